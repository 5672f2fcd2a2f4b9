#pragma once
// System utilities: the exception classes and the string conversions.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rtl {

// Text is UTF-8 throughout the program.
using String = std::string;

// Base of every error the platform raises; `Message` is what the default
// report shows. It is kept whole: what() ends at a NUL that the message may
// quote from the user's text.
class Exception : public std::runtime_error {
public:
    // Where the message quotes outside text (what the user typed, a file's
    // path): byte offsets [first, second) into the message.
    using Quotes = std::vector<std::pair<std::size_t, std::size_t>>;

    explicit Exception(const String& message, Quotes quoted = {})
        : std::runtime_error(message), message_(message), quoted_(std::move(quoted)) {}
    const String& Message() const { return message_; }
    const Quotes& Quoted() const { return quoted_; }

private:
    String message_;
    Quotes quoted_;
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
