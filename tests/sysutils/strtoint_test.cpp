/*
 * Tests the conversion between text and 32-bit integers: a table of fixed texts, the error
 * message, a round trip through IntToStr, and a comparison with a second parser written here. The
 * table and the comparison go through convert, which turns a rejection into nullopt, so that
 * accepted and rejected texts are compared in the same way. The generated texts come from a fixed
 * seed and are the same on each run.
 */
#include "rtl/sysutils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

using rtl::String;

namespace {

// Only EConvertError counts as a rejection; another exception type passes through and fails the
// test that called.
std::optional<std::int32_t> convert(const String& text) {
    try {
        return rtl::StrToInt(text);
    } catch (const rtl::EConvertError&) {
        return std::nullopt;
    }
}

struct Case {
    const char* text;
    std::optional<std::int32_t> expected; // nullopt: rejected
};

// Hex digits give a 32-bit pattern, read as signed before the sign is applied: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1. Decimal texts must fit the signed range, so 2147483648 is rejected while
// $80000000 is accepted.
const Case kCases[] = {
    // what users type
    {"42", 42},
    {"  42", 42},
    {"42 ", std::nullopt},
    {"\t42", std::nullopt},
    {"+7", 7},
    {"- 7", std::nullopt},
    {"-0", 0},
    {"007", 7},
    {"$1F", 31},
    {"$1f", 31},
    {"x1F", 31},
    {"X1F", 31},
    {"0x1f", 31},
    {"0X1F", 31},
    {"-$10", -16},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"12a", std::nullopt},
    {"4 2", std::nullopt},
    // the ends of the range
    {"2147483647", 2147483647},
    {"2147483648", std::nullopt},
    {"-2147483648", INT32_MIN},
    {"-2147483649", std::nullopt},
    {"00000000002147483647", 2147483647},
    {"99999999999999999999", std::nullopt},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"$7fffffff", 2147483647},
    {"$000000001", 1},
    {"$0000000000FFFFFFFF", -1},
    {"$100000000", std::nullopt},
    {"-$80000000", INT32_MIN},
    {"-$FFFFFFFF", 1},
    {"+0x7B", 123},
    // nothing that is a number
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"-x", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"$-1", std::nullopt},
    {"0x$1", std::nullopt},
    {"$$1", std::nullopt},
    {"00x1", std::nullopt},
    {"1x1", std::nullopt},
    {"$1g", std::nullopt},
    {"h10", std::nullopt},
    {"1h", std::nullopt},
    {"\xC2\xB9", std::nullopt},
    {" +$ab", 171},
};

TEST(StrToInt, TableOfTexts) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        EXPECT_EQ(convert(c.text), c.expected);
    }
}

TEST(StrToInt, EmbeddedNulIsNotTheEnd) {
    // The explicit length of 3 keeps the NUL in the string; without it the text would end there
    // and be a plain 12.
    EXPECT_EQ(convert(String("12\0", 3)), std::nullopt);
    // The literal is split because "\012" would be read as one octal escape, a newline, instead of
    // a NUL followed by 12.
    EXPECT_EQ(convert(String("\0"
                             "12",
                             3)),
              std::nullopt);
}

TEST(StrToInt, MessageQuotesTheWholeText) {
    // Malformed and overflowing texts share one message, and the text goes in unchanged: spaces
    // stay and a quote is not doubled.
    for (const String text : {"12a", "", "  42 ", "'", "$100000000", "Čára"}) {
        try {
            rtl::StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(StrToInt, ConvertErrorIsAnException) {
    EXPECT_THROW(rtl::StrToInt("x"), rtl::Exception);
}

TEST(IntToStr, RoundTripsThroughStrToInt) {
    for (const std::int32_t v : {0, 7, -7, 1000, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(rtl::StrToInt(rtl::IntToStr(v)), v);
    }
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the plain literal
    // would have a wider type.
    EXPECT_EQ(rtl::IntToStr(-2147483647 - 1), "-2147483648");
}

// An independent statement of the grammar: a regular expression for the
// shape and 128-bit arithmetic for the value.
__extension__ typedef __int128 i128;

// Group 1 is the sign, group 2 decimal digits, group 3 hex digits; whether group 3 matched picks
// the base.
std::optional<std::int32_t> reference(const String& text) {
    static const std::regex grammar("^ *([+-]?)(?:([0-9]+)|(?:\\$|x|X|0x|0X)([0-9a-fA-F]+))$");
    std::smatch m;
    if (!std::regex_match(text, m, grammar))
        return std::nullopt;
    const bool negative = m[1].str() == "-";
    const bool hex = m[3].matched;
    std::string digits = hex ? m[3].str() : m[2].str();
    // Leading zeros must not count towards the length limit below. For a text of zeros only, the
    // search gives npos, all digits are erased and the value stays 0.
    digits.erase(0, digits.find_first_not_of('0'));
    // Eight hex digits fill 32 bits, so a ninth is an overflow. The decimal limit only keeps the
    // arithmetic small; the exact range is checked at the end.
    if (digits.size() > (hex ? 8u : 12u))
        return std::nullopt;
    i128 value = 0;
    for (const char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value * (hex ? 16 : 10) + d;
    }
    const i128 two32 = i128(1) << 32;
    if (hex) {
        // Reads the pattern as two's complement: $80000000 is 2147483648, less 4294967296 gives
        // -2147483648.
        if (value >= two32 / 2)
            value -= two32;
        if (negative)
            value = -value;
        if (value >= two32 / 2) // only -(-2^31)
            value -= two32;
    } else {
        // The sign comes before the range check, since -2147483648 is valid and 2147483648 is not.
        if (negative)
            value = -value;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

TEST(StrToInt, AgreesWithReferenceOnGeneratedTexts) {
    // The long pieces bring a text to the 32-bit limits in one step, which single digits would
    // seldom do.
    const std::vector<String> pieces = {
        " ",  " ",        "\t",       "+",        "-",          "0",          "0",       "1",
        "2",  "7",        "8",        "9",        "a",          "F",          "f",       "e",
        "x",  "X",        "$",        "0x",       "0X",         "g",          ".",       "'",
        "\n", "00000000", "FFFFFFFF", "80000000", "2147483647", "2147483648", "\xC3\xA1"};
    std::mt19937 rng(20261215);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    const String leads[] = {"", " ", "  ", "\t", "+", "-", " -", " +", "- "};
    // The empty prefix is listed twice, which doubles the share of texts without one.
    const String prefixes[] = {"", "", "$", "x", "X", "0x", "0X", "$$", "0"};
    // The ten decimal digits must come first: an alphabet of 10 below picks from them alone.
    const String digits = "0123456789abcdefABCDEF";

    int accepted = 0, rejected = 0;
    for (int round = 0; round < 200000; ++round) {
        String text;
        if (round % 2 == 0) {
            // anything from the alphabet
            const std::size_t length = pick(8);
            for (std::size_t k = 0; k < length; ++k)
                text += pieces[pick(pieces.size())];
        } else {
            // near the grammar, so that many texts are numbers and many miss by little
            text = leads[pick(std::size(leads))] + prefixes[pick(std::size(prefixes))];
            const std::size_t length = pick(13);
            // One text in three draws on the hex digits too, whatever its prefix, so some decimal
            // texts get stray letters.
            const std::size_t alphabet = pick(3) == 0 ? digits.size() : 10;
            for (std::size_t k = 0; k < length; ++k)
                text += digits[pick(alphabet)];
            // One text in eight gets a stray piece at a random place, the end included.
            if (pick(8) == 0)
                text.insert(pick(text.size() + 1), pieces[pick(pieces.size())]);
        }
        const auto expected = reference(text);
        // ASSERT stops at the first disagreement, so one fault does not print thousands of
        // failures.
        ASSERT_EQ(convert(text), expected) << "text: '" << text << "'";
        (expected ? accepted : rejected) += 1;
    }
    // Both outcomes must be well represented for the comparison to mean much.
    EXPECT_GT(accepted, 30000);
    EXPECT_GT(rejected, 30000);
}

} // namespace
