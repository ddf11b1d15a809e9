/*
 * Checks where programDataFolder() puts the program's data and what it leaves on disk: the
 * program's own folder when Data is beside it, otherwise a user folder filled from the samples.
 * init() makes the program and samples folders but not the user's, so a user folder found later is
 * the work of the function under test. The tests call it with those three paths and compare the
 * returned name and the disk's contents.
 */
#include "ProgramDataFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The files of a folder with their bytes.
QMap<QString, QByteArray> folderFiles(const QString &path)
{
    // The map orders by name, so two folders compare equal whatever order the disk lists them in.
    // A missing folder gives an empty map, just as an empty one does.
    QMap<QString, QByteArray> files;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, contents(dir.filePath(name)));
    return files;
}

QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_temporary;
    QString m_base, m_program, m_user, m_samples;

private slots:
    // Each test in a folder of its own: the program's, the user's and the installed samples.
    void init()
    {
        QVERIFY(m_temporary.isValid());
        // Named after the running test, because the tests share m_temporary and would otherwise
        // see each other's folders.
        m_base = m_temporary.filePath(QTest::currentTestFunction());
        m_program = m_base + "/bin/";
        m_user = m_base + "/home/VORKA.TQan/";
        m_samples = m_base + "/share/tqan/Data/";
        QVERIFY(QDir().mkpath(m_program));
        QVERIFY(QDir().mkpath(m_samples));
        // Bytes that are not valid UTF-8, with a CR LF, show up a copy that passes through text
        // conversion.
        writeFile(m_samples + "Petrova 1047.txt", "\xcf\xe5\xf2\xf0\xee\xe2\xe0\r\n");
        writeFile(m_samples + "Sokolov 3090.cry", "12\r\n");
    }

    void dataBesideTheProgramKeepsItsFolder()
    {
        QVERIFY(QDir().mkpath(m_program + "Data"));
        QCOMPARE(programDataFolder(m_program, m_user, m_samples), m_program);
        QVERIFY(!QFileInfo::exists(m_base + "/home"));
        QCOMPARE(entries(m_program), QStringList{"Data"});
    }

    void firstStartLaysOutTheUserFolder()
    {
        QCOMPARE(programDataFolder(m_program, m_user, m_samples), m_user);
        QCOMPARE(entries(m_user), (QStringList{"Data", "Results"}));
        QCOMPARE(folderFiles(m_user + "Data"), folderFiles(m_samples));
        // Two empty maps would also compare equal; the count rules that out.
        QCOMPARE(folderFiles(m_user + "Data").size(), 2);
        QCOMPARE(entries(m_user + "Results"), QStringList());
        QCOMPARE(entries(m_program), QStringList());
    }

    void laterStartsLeaveTheUserFolderAlone()
    {
        QCOMPARE(programDataFolder(m_program, m_user, m_samples), m_user);
        QVERIFY(QFile::remove(m_user + "Data/Sokolov 3090.cry"));
        writeFile(m_user + "Data/mine.txt", "x");
        writeFile(m_user + "Data/Petrova 1047.txt", "edited");
        QVERIFY(QDir(m_user + "Results").removeRecursively());

        // The deleted sample, the edit, the added file and the removed Results must all outlast
        // this second call.
        QCOMPARE(programDataFolder(m_program, m_user, m_samples), m_user);
        QCOMPARE(entries(m_user), QStringList{"Data"});
        const QMap<QString, QByteArray> expected{{"Petrova 1047.txt", "edited"}, {"mine.txt", "x"}};
        QCOMPARE(folderFiles(m_user + "Data"), expected);
    }

    // A file where the user folder's parent should be: nothing can be laid out, and the
    // start goes on with the folder named all the same.
    void aFolderThatCannotBeMadeIsLeftAsItWas()
    {
        writeFile(m_base + "/home", "a file, not a folder");
        QCOMPARE(programDataFolder(m_program, m_user, m_samples), m_user);
        QCOMPARE(contents(m_base + "/home"), QByteArray("a file, not a folder"));
        QCOMPARE(entries(m_base), (QStringList{"bin", "home", "share"}));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
