#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

// A file name from the windows as the file system's own calls take it: UTF-16 on Windows,
// the bytes Qt gives the name elsewhere.
inline std::filesystem::path nativePath(const QString &fileName)
{
#ifdef _WIN32
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}
