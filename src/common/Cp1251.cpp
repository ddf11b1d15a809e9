/*
 * Converts text between Windows-1251 bytes and Unicode, through one table for the bytes 0x80 to
 * 0xBF and plain arithmetic for the rest. Decoding looks a byte up by index and writes the
 * character as UTF-8; encoding searches the same table backwards, so the two directions cannot
 * disagree. The search for characters without a byte relies on the encoder's 0 result.
 */
#include "Cp1251.h"

#include <algorithm>
#include <array>

namespace {

// Characters of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are the Cyrillic letters U+0410 to
// U+044F in order, and 0x00 to 0x7F are ASCII.
constexpr std::array<char16_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

char16_t toUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return upperHalf[byte - 0x80];
    // Byte 0xE0 gives 0x0410 + 0x20 = U+0430, which appendUtf8 writes as D0 B0.
    return static_cast<char16_t>(0x0410 + (byte - 0xC0));
}

void appendUtf8(std::string &out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes are enough for any char16_t: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    // The cast matters where char is signed: a byte from 0x80 up would otherwise arrive negative.
    for (const char byte : bytes)
        appendUtf8(out, toUnicode(static_cast<unsigned char>(byte)));
    return out;
}

char cp1251FromUnicode(char16_t unit)
{
    if (unit < 0x80)
        return static_cast<char>(unit);
    if (unit >= 0x0410 && unit <= 0x044F)
        return static_cast<char>(0xC0 + (unit - 0x0410));
    // The index found is the byte's offset from 0x80: U+20AC is at index 8, hence 0x88.
    for (std::size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return 0;
}

std::string utf16ToCp1251(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        const char byte = cp1251FromUnicode(unit);
        // A 0 result means "no byte" unless the unit is itself NUL, which is kept as a zero byte.
        out += (byte != 0 || unit == 0) ? byte : '?';
    }
    return out;
}

std::vector<std::u16string> cp1251MissingCharacters(std::u16string_view text, std::size_t limit)
{
    std::vector<std::u16string> missing;
    for (std::size_t at = 0; at < text.size() && missing.size() < limit;) {
        const char16_t unit = text[at];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
                          text[at + 1] <= 0xDFFF;
        const std::size_t length = pair ? 2 : 1;
        // A pair is missing without a lookup, since the table and both ranges lie below the
        // surrogates.
        if (pair || (unit != 0 && cp1251FromUnicode(unit) == 0)) {
            std::u16string character(text.substr(at, length));
            if (std::find(missing.begin(), missing.end(), character) == missing.end())
                missing.push_back(std::move(character));
        }
        at += length;
    }
    return missing;
}
