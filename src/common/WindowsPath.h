#pragma once

#include <filesystem>
#include <string>

// A file name as Windows' wide calls take it, made absolute and given the "\\?\" prefix, so
// that no name is cut at the old 260-character limit; "\\server\share\..." becomes
// "\\?\UNC\server\share\...". Device names ("NUL", "COM1", "\\.\pipe\...") come back in
// the "\\.\" form, without the prefix. Empty when the name is not valid at all.
std::wstring extendedPath(const std::filesystem::path &fileName);

// Whether a name given by extendedPath is a device rather than a file on a disk.
bool isDevicePath(const std::wstring &path);
