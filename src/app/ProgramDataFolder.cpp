#include "ProgramDataFolder.h"

#include "KLan.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

// The file a Data folder holds while its samples are being copied in; a folder with it is
// what a start cut short left behind, and nothing of the user's.
const QString PartialMark = QStringLiteral(".tqan-partial");

QString shown(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

// Whether a file can be made in the folder: the one test that every system's rights
// (modes, access lists, a read-only disk) answer alike.
bool takesFiles(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}

// Moves a file that is in the way of a folder aside, under the first free name of the form
// "Data (файл)", "Data (файл 2)", ...; the new name, or an empty string when it could not.
QString moveAside(const QString &userFolder, const QString &name)
{
    for (int n = 1; n < 100; ++n) {
        const QString aside = name + (n == 1 ? QStringLiteral(" (файл)") : QStringLiteral(" (файл %1)").arg(n));
        if (QFileInfo::exists(userFolder + aside))
            continue;
        return QFile::rename(userFolder + name, userFolder + aside) ? aside : QString();
    }
    return QString();
}

// Clears the way for the folder userFolder + name: a file of that name is moved aside.
// Adds to `said` what the user is to hear. Whether the name is now free or a folder.
bool clearWay(const QString &userFolder, const QString &name, QStringList &said)
{
    const QFileInfo info(userFolder + name);
    if (info.isDir() || (!info.exists() && !info.isSymLink()))
        return true;
    const QString aside = moveAside(userFolder, name);
    if (aside.isEmpty()) {
        said << QStringLiteral("На месте папки «%1» лежит файл, и его не удалось переименовать.")
                    .arg(shown(userFolder + name));
        return false;
    }
    said << QStringLiteral("На месте папки «%1» лежал файл; он переименован в «%2».")
                .arg(shown(userFolder + name), aside);
    return true;
}

// Copies the samples into a new folder beside Data and gives it the name Data once every
// file is in, so that a start cut short leaves no half-filled Data to be taken as laid out.
bool layOutData(const QString &userFolder, const QString &samplesFolder)
{
    QTemporaryDir partial(userFolder + QStringLiteral("Data-XXXXXX"));
    if (!partial.isValid())
        return false;
    QFile mark(partial.filePath(PartialMark));
    if (!mark.open(QIODevice::WriteOnly))
        return false;
    mark.close();
    const QDir samples(samplesFolder);
    for (const QString &name : samples.entryList(QDir::Files)) {
        if (!QFile::copy(samples.filePath(name), partial.filePath(name)))
            return false;
    }
    if (!mark.remove() || !QDir().rename(partial.path(), userFolder + QStringLiteral("Data")))
        return false;
    partial.setAutoRemove(false);
    return true;
}

// Removes what earlier starts, cut short while copying, left behind.
void removeLeftovers(const QString &userFolder)
{
    const QDir folder(userFolder);
    for (const QString &name : folder.entryList({QStringLiteral("Data-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir leftover(folder.filePath(name));
        if (leftover.exists(PartialMark))
            leftover.removeRecursively();
    }
}

QString layOut(const QString &userFolder, const QString &samplesFolder)
{
    if (!QDir().mkpath(userFolder))
        return QStringLiteral("Не удалось создать папку «%1»: файлы результатов в ней сохранить нельзя.")
            .arg(shown(userFolder));
    QStringList said;
    removeLeftovers(userFolder);
    const QString data = userFolder + QStringLiteral("Data");
    if (clearWay(userFolder, QStringLiteral("Data"), said) && !QFileInfo(data).isDir()) {
        if (!layOutData(userFolder, samplesFolder))
            said << QStringLiteral("Не удалось создать папку «%1» с примерами.").arg(shown(data));
        else if (QDir(data).isEmpty())
            said << QStringLiteral("Примеры файлов результатов не найдены. Файлы результатов кладите в папку «%1».")
                        .arg(shown(data));
    }
    const QString results = userFolder + QStringLiteral("Results");
    if (clearWay(userFolder, QStringLiteral("Results"), said)) {
        if (!QFileInfo(results).isDir() && !QDir().mkdir(results))
            said << QStringLiteral("Не удалось создать папку «%1».").arg(shown(results));
        else if (!takesFiles(results))
            said << QStringLiteral("В папку «%1» нельзя записать файлы.").arg(shown(results));
    }
    return said.join(u'\n');
}

} // namespace

DataFolder programDataFolder(const QString &programFolder, const QString &userFolder, const QString &samplesFolder)
{
    QString samples = samplesFolder;
    if (QFileInfo(programFolder + QStringLiteral("Data")).isDir()) {
        const QFileInfo results(programFolder + QStringLiteral("Results"));
        if (!results.exists() || (results.isDir() && takesFiles(results.filePath())))
            return {programFolder, QString()};
        samples = programFolder + QStringLiteral("Data") + QDir::separator();
    }
    return {userFolder, layOut(userFolder, samples)};
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/VORKA.TQan") +
           QDir::separator();
}

DataFolder programDataFolder()
{
    const QString programFolder = TForm1::programFolder();
    return programDataFolder(programFolder, userDataFolder(),
                             programFolder + QStringLiteral(TQ_INSTALLED_SAMPLES) + QDir::separator());
}
