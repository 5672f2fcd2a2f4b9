#pragma once
// System utilities: the exception classes and the string conversions.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rtl {

// Text is UTF-8 throughout the program.
using String = std::string;

// Base of every error the platform raises; `Message` is what the default
// report shows. It is kept whole: what() ends at a NUL that the message may
// quote from the user's text.
class Exception : public std::runtime_error {
public:
    explicit Exception(const String& message) : std::runtime_error(message), message_(message) {}
    const String& Message() const { return message_; }

private:
    String message_;
};

// A text that is no integer.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A file that could be created but not written in full.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// Decimal text: a minus for negative values, no leading zeros, no grouping.
String IntToStr(std::int32_t value);

// Leading spaces, an optional sign, then decimal or $/x/X/0x/0X hexadecimal
// (at most eight significant digits, a two's-complement pattern), and nothing
// after. Anything else raises EConvertError "'TEXT' is not a valid integer value".
std::int32_t StrToInt(const String& text);

} // namespace rtl

// The platform layer and the forms speak these names as their own.
namespace vcl {
using namespace rtl;
} // namespace vcl
