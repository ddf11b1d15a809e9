/*
 * Wide characters are the path's native form here, so no code page intervenes.
 */
#include "NativePath.h"

std::filesystem::path nativePath(const QString &fileName) { return std::filesystem::path(fileName.toStdWString()); }
