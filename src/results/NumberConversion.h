#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number fields of a results file, read exactly as the results program writes them.
// Texts are Windows-1251 bytes; only the space 0x20 counts as a blank.

enum class NumberStatus {
    Valid,
    Invalid,  // not a number by the syntax, or beyond the 80-bit extended range
    Overflow, // a well-formed number beyond the double range
};

struct DecimalValue
{
    NumberStatus status = NumberStatus::Invalid;
    double value = 0; // correctly rounded; meaningful only when Valid
};

// An integer field: leading spaces, then a sign and decimal digits in the 32-bit range, or
// one of the prefixes "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal
// digits read as 32-bit two's complement; nothing after the digits.
std::optional<std::int32_t> parseInteger(std::string_view text);

// A decimal number: spaces, sign, digits with the given decimal separator, an optional
// exponent ("E" or "e", sign, digits; no digits means 0, and a digit once the exponent has
// reached 500 makes the text invalid), spaces. Underflow passes silently.
DecimalValue parseDecimal(std::string_view text, char separator);

// The same, throwing UserError with the user-facing message naming the text.
std::int32_t toInteger(std::string_view text);
double toDecimal(std::string_view text, char separator);

// mean + 2 × sd (sign +1) or mean − 2 × sd (sign −1), computed wider than a double and
// refused with "Floating point overflow" when the result does not fit one.
double bandValue(double mean, double sd, int sign);

// The decimal separator that a locale's decimal symbol gives: that symbol when it is one
// Windows-1251 character, else ".".
char decimalSeparatorFor(std::u16string_view decimalSymbol);

inline constexpr const char *InvalidIntegerMessage = "'%s' is not a valid integer value";
inline constexpr const char *InvalidFloatMessage = "'%s' is not a valid floating point value";
inline constexpr const char *FloatOverflowMessage = "Floating point overflow";
