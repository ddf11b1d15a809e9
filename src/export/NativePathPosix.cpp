/*
 * Goes through QFile::encodeName, so the path matches what Qt itself opens.
 */
#include "NativePath.h"

#include <QFile>

std::filesystem::path nativePath(const QString &fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}
