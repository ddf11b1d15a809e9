/*
 * Turns text fields into 32-bit integers and doubles, and computes the band limits from such
 * doubles. The parse functions report failure in their return value, and toInteger and toDecimal
 * wrap them and throw UserError instead. Integers are accumulated digit by digit with range
 * checks. Decimals are first rewritten as plain digits with an exponent, then converted by the C
 * library. No state is kept between calls, apart from errno, which the decimal conversion clears.
 */
#include "NumberConversion.h"

#include "Cp1251.h"
#include "UserError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

// Deciding "too large for a double" versus "not a number at all" needs the range of the
// x86 80-bit extended format, which is what long double is on this platform.
static_assert(std::numeric_limits<long double>::max_exponent >= 16384,
              "long double must be at least as wide as the 80-bit extended format");

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hexadecimal digit, which parseHex takes as the end of a
// valid text.
int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t skipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

std::optional<std::int32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        // Leading zeros are not counted, so "00000000FF" still gives 255, while nine digits
        // starting with a nonzero one are refused before the shift could drop bits.
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // The bits are kept and the top one becomes the sign: "FFFFFFFF" gives -1 and "80000000" gives
    // -2147483648.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parseSignedDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // One more than the largest positive result, so that the digits of "-2147483648" pass the
    // loop. Testing after each digit also keeps the 64-bit value from overflowing on a long text.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Without a minus sign, 2147483648 gets through the loop and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text)
{
    text.remove_prefix(skipSpaces(text, 0));
    // The prefix must come straight after the spaces: "-$1F" goes to the decimal parser and fails
    // at the "$", and "$-1" fails in parseHex.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return parseHex(text.substr(2));
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return parseHex(text.substr(1));
    return parseSignedDecimal(text);
}

DecimalValue parseDecimal(std::string_view text, char separator)
{
    const DecimalValue invalid{};
    std::size_t i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // The digits without the separator, and the power of ten that scales them.
    std::string digits;
    // With ',' as separator, "12,50e3" gives the digits "1250" and scale -2 + 3 = 1, so "1250e1"
    // is converted, which is 12500.
    long long scale = 0;
    bool hasMantissa = false;
    while (i < text.size() && isDigit(text[i])) {
        digits += text[i++];
        hasMantissa = true;
    }
    if (i < text.size() && text[i] == separator) {
        ++i;
        // A separator alone is enough of a mantissa: "," leaves digits empty and is read as 0.
        hasMantissa = true;
        while (i < text.size() && isDigit(text[i])) {
            digits += text[i++];
            --scale;
        }
    }
    if (!hasMantissa)
        return invalid;

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        long long exponent = 0;
        while (i < text.size() && isDigit(text[i])) {
            // The test comes before the digit is added, so "4999" is accepted and "5000" is not.
            // This also keeps the exponent small enough never to overflow.
            if (exponent >= 500)
                return invalid;
            exponent = exponent * 10 + (text[i++] - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    i = skipSpaces(text, i);
    if (i != text.size())
        return invalid;

    // Only digits and an exponent reach the C library, so the locale's own decimal point
    // plays no part; glibc rounds such a text correctly whatever its length.
    const std::string canonical = (digits.empty() ? std::string("0") : digits) + "e" + std::to_string(scale);
    errno = 0;
    const long double wide = std::strtold(canonical.c_str(), nullptr);
    // ERANGE is also set on underflow, so infinity is what tells a number that is too large from
    // one that is too small.
    if (errno == ERANGE && std::isinf(wide))
        return invalid;
    errno = 0;
    // Converted again from the text, since narrowing the long double would round twice and could
    // miss the nearest double.
    const double value = std::strtod(canonical.c_str(), nullptr);
    if (std::isinf(value))
        return {NumberStatus::Overflow, 0};
    // The canonical text carries no sign, so it is applied here; "-0" gives negative zero.
    return {NumberStatus::Valid, negative ? -value : value};
}

std::int32_t toInteger(std::string_view text)
{
    const auto value = parseInteger(text);
    if (!value)
        throw UserError(formatMessage(InvalidIntegerMessage, cp1251ToUtf8(text)));
    return *value;
}

double toDecimal(std::string_view text, char separator)
{
    const DecimalValue number = parseDecimal(text, separator);
    switch (number.status) {
    case NumberStatus::Valid:
        return number.value;
    case NumberStatus::Overflow:
        // Unlike the invalid case, this message does not quote the text.
        throw UserError(FloatOverflowMessage);
    case NumberStatus::Invalid:
        break;
    }
    throw UserError(formatMessage(InvalidFloatMessage, cp1251ToUtf8(text)));
}

double bandValue(double mean, double sd, int sign)
{
    // The wider type matters for the intermediate product: with mean -1e308, sd 1e308 and sign +1,
    // 2 × sd is beyond a double, yet the sum 1e308 fits one.
    const long double wide = static_cast<long double>(mean) + sign * 2.0L * static_cast<long double>(sd);
    const double value = static_cast<double>(wide);
    if (std::isinf(value))
        throw UserError(FloatOverflowMessage);
    return value;
}

char decimalSeparatorFor(std::u16string_view decimalSymbol)
{
    if (decimalSymbol.size() != 1)
        return '.';
    // A zero byte is taken to mean that the symbol has no usable character, and '.' is used.
    const char byte = cp1251FromUnicode(decimalSymbol[0]);
    return byte != 0 ? byte : '.';
}
