#pragma once

#include <string>
#include <string_view>
#include <vector>

// File names as Linux keeps them: bytes. The system writes UTF-8, but a name that came from
// elsewhere (an archive made on Windows, unpacked as it is) holds the bytes of its old code
// page, Windows-1251 for the program's users, and is then not valid UTF-8. The toolkit lists
// and opens only UTF-8 names; these functions give the others a readable name and find the
// file that a readable name stands for.

// Whether the bytes are UTF-8 as the toolkit takes it: no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The name as the program shows it, in UTF-8: the name itself where it is valid UTF-8, its
// Windows-1251 reading otherwise. Every byte is a character of that code page, so two
// different names that are not UTF-8 never read alike; a UTF-8 name can read as one of them.
std::string readableFileName(std::string_view name);

// The path with each name between its "/" separators read as above.
std::string readablePath(std::string_view path);

// Of a folder's entries (names as bytes), those that the readable `name` (UTF-8) stands for:
// the entry that is `name` itself, and those that are not UTF-8 and read as it; in the order
// given. More than one means the name alone cannot tell which file is meant.
std::vector<std::string> entriesReadAs(const std::vector<std::string> &entries, std::string_view name);
