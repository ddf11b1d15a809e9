#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Windows-1251, the code page of every text the program reads and writes.
//
// Decoding maps every one of the 256 bytes to a character (the unassigned 0x98 to U+0098),
// so that a text decoded and encoded again comes back byte for byte.

// The bytes as UTF-8.
std::string cp1251ToUtf8(std::string_view bytes);

// The UTF-16 text as Windows-1251 bytes, one byte per UTF-16 unit; a unit that the code
// page cannot hold (half of a surrogate pair included) becomes "?".
std::string utf16ToCp1251(std::u16string_view text);

// The byte that stands for one character, or 0 when the code page has none for it
// (NUL itself never occurs in the program's texts).
char cp1251FromUnicode(char16_t unit);

// The characters of the UTF-16 text that the code page cannot hold, each named once, in the
// order of their first appearance, at most `limit` of them; empty when the text encodes
// without loss. A character is a whole code point: a surrogate pair counts as one, a lone
// half of one as itself.
std::vector<std::u16string> cp1251MissingCharacters(std::u16string_view text, std::size_t limit);
