#include "ProgramDataFolder.h"

#include "KLan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Copies the samples into a new folder beside Data and gives it the name Data once every
// file is in, so that a start cut short leaves no half-filled Data to be taken as laid out.
void layOut(const QString &userFolder, const QString &samplesFolder)
{
    if (!QDir().mkpath(userFolder + QStringLiteral("Results")))
        return;
    QTemporaryDir partial(userFolder + QStringLiteral("Data-XXXXXX"));
    if (!partial.isValid())
        return;
    const QDir samples(samplesFolder);
    for (const QString &name : samples.entryList(QDir::Files)) {
        if (!QFile::copy(samples.filePath(name), partial.filePath(name)))
            return;
    }
    if (QDir().rename(partial.path(), userFolder + QStringLiteral("Data")))
        partial.setAutoRemove(false);
}

} // namespace

QString programDataFolder(const QString &programFolder, const QString &userFolder, const QString &samplesFolder)
{
    if (QFileInfo(programFolder + QStringLiteral("Data")).isDir())
        return programFolder;
    if (!QFileInfo::exists(userFolder + QStringLiteral("Data")))
        layOut(userFolder, samplesFolder);
    return userFolder;
}

QString programDataFolder()
{
    const QString programFolder = TForm1::programFolder();
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator();
    return programDataFolder(programFolder, userFolder,
                             programFolder + QStringLiteral(TQ_INSTALLED_SAMPLES) + QDir::separator());
}
