#pragma once

#include <QString>

#include <filesystem>

// A file name from the windows as the file system's own calls take it: UTF-16 on Windows,
// the bytes Qt gives the name elsewhere. One file per platform.
std::filesystem::path nativePath(const QString &fileName);
