/*
 * Compares cleaned paths without regard to case, so C:/ and c:/ are one drive.
 */
#include "FileDialogPlaces.h"

#include <QDir>

bool isUserVolume(const QString &rootPath, const QByteArray &fileSystemType)
{
    Q_UNUSED(fileSystemType);
    const QString system = QDir::rootPath();
    return QDir::cleanPath(rootPath).compare(QDir::cleanPath(system), Qt::CaseInsensitive) != 0;
}
