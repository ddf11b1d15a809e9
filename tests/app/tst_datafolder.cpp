/*
 * Checks which folder programDataFolder() chooses for the program's data, what it creates or
 * copies there, and what message it returns. The simpler tests call it directly with folders that
 * init() makes afresh for each run. The cases that depend on user rights and on the Documents
 * folder start this same executable again with "--probe", usually as another user and with another
 * home, and read the answer from its output. main() therefore has two roles and must recognise the
 * probe before handing over to QTest.
 */
#include "ProgramDataFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// The files of a folder with their bytes.
QMap<QString, QByteArray> folderFiles(const QString &path)
{
    // A map keyed by name compares equal whatever order the folder was listed in. Hidden files are
    // included, so a stray marker file would show up as a difference.
    QMap<QString, QByteArray> files;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, contents(dir.filePath(name)));
    return files;
}

// Lists files and folders, hidden ones included, sorted by name so that results can be compared
// with fixed lists. A folder that does not exist gives an empty list, just as an empty one does.
QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it, so the folders of all runs stay
    // until the end.
    QTemporaryDir m_temporary;
    QString m_base, m_program, m_user, m_samples;
    int m_run = 0;

private slots:
    // Each test in a folder of its own: the program's, the user's and the installed samples.
    void init()
    {
        QVERIFY(m_temporary.isValid());
        // Open to the ordinary user that some tests start the program as.
        QVERIFY(QFile::setPermissions(m_temporary.path(),
                                      QFile::permissions(m_temporary.path()) | QFile::ReadOther | QFile::ExeOther));
        // The rows of a data-driven test share one function name, so the running number is what
        // keeps their folders apart. A run that is the second in order gets a name ending in 2.
        m_base = m_temporary.filePath(QString(QTest::currentTestFunction()) + QString::number(++m_run));
        // The folder paths end in a slash because file names are simply appended to them, and
        // because the returned folder is compared with them as text.
        m_program = m_base + "/bin/";
        m_user = m_base + "/home/VORKA.TQan/";
        m_samples = m_base + "/share/tqan/Data/";
        QVERIFY(QDir().mkpath(m_program));
        QVERIFY(QDir().mkpath(m_samples));
        // Bytes beyond ASCII make the later comparison show that a copy keeps the contents byte
        // for byte.
        writeFile(m_samples + "Petrova 1047.txt", "\xcf\xe5\xf2\xf0\xee\xe2\xe0\r\n");
        writeFile(m_samples + "Sokolov 3090.cry", "12\r\n");
    }

    void dataBesideTheProgramKeepsItsFolder()
    {
        // Data beside the program is enough to choose that folder; the checks below make sure that
        // no Results is added to it and that no user folder appears.
        QVERIFY(QDir().mkpath(m_program + "Data"));
        QCOMPARE(programDataFolder(m_program, m_user, m_samples).folder, m_program);
        QVERIFY(!QFileInfo::exists(m_base + "/home"));
        QCOMPARE(entries(m_program), QStringList{"Data"});
    }

    void firstStartLaysOutTheUserFolder()
    {
        // The program's folder has no Data here, so the user folder is laid out with the installed
        // samples and an empty Results, and the program's folder stays empty.
        QCOMPARE(programDataFolder(m_program, m_user, m_samples).folder, m_user);
        QCOMPARE(entries(m_user), (QStringList{"Data", "Results"}));
        QCOMPARE(folderFiles(m_user + "Data"), folderFiles(m_samples));
        QCOMPARE(folderFiles(m_user + "Data").size(), 2);
        QCOMPARE(entries(m_user + "Results"), QStringList());
        QCOMPARE(entries(m_program), QStringList());
    }

    // The user's Data is theirs: a later start changes nothing in it, and makes a missing
    // Results again.
    void laterStartsLeaveTheUserDataAlone()
    {
        QCOMPARE(programDataFolder(m_program, m_user, m_samples).folder, m_user);
        // One sample is deleted, one edited and one file added. Copying the samples again would
        // bring back the first or overwrite the second, and clearing the folder would lose the
        // third.
        QVERIFY(QFile::remove(m_user + "Data/Sokolov 3090.cry"));
        writeFile(m_user + "Data/mine.txt", "x");
        writeFile(m_user + "Data/Petrova 1047.txt", "edited");
        QVERIFY(QDir(m_user + "Results").removeRecursively());

        const DataFolder again = programDataFolder(m_program, m_user, m_samples);
        QCOMPARE(again.folder, m_user);
        QCOMPARE(again.message, QString());
        QCOMPARE(entries(m_user), (QStringList{"Data", "Results"}));
        const QMap<QString, QByteArray> expected{{"Petrova 1047.txt", "edited"}, {"mine.txt", "x"}};
        QCOMPARE(folderFiles(m_user + "Data"), expected);
    }

    // A file where the user folder's parent should be: nothing can be laid out, the start
    // goes on with the folder named all the same, and the message says which folder.
    void aFolderThatCannotBeMadeIsSaid()
    {
        // The user folder would need "home" as a parent folder, and a file of that name makes
        // creating it fail for any user, root included.
        writeFile(m_base + "/home", "a file, not a folder");
        const DataFolder folder = programDataFolder(m_program, m_user, m_samples);
        QCOMPARE(folder.folder, m_user);
        QVERIFY2(folder.message.contains(QDir::toNativeSeparators(QDir::cleanPath(m_user))),
                 qPrintable(folder.message));
        QCOMPARE(contents(m_base + "/home"), QByteArray("a file, not a folder"));
        // Nothing was put elsewhere instead: the base holds just the two folders from init() and
        // the file.
        QCOMPARE(entries(m_base), (QStringList{"bin", "home", "share"}));
    }

    // The cases a user meets, as a fresh ordinary user (folder rights stop no root) with a
    // fresh home, through the real Documents folder: what the folder holds after the start,
    // and what the start says.
    void asAFreshUser_data()
    {
        QTest::addColumn<QString>("situation");
        // Compared after the home's path and a slash are added, so that the localised name of
        // Documents is checked as well.
        QTest::addColumn<QString>("userFolder"); // below the home; "" when the program's own serves
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("said"); // a part of the message; "" for none
        const QStringList whole{"Data", "Results"};
        QTest::newRow("missing") << "missing"
                                 << "Documents/VORKA.TQan" << whole << "";
        QTest::newRow("localised Documents") << "localised"
                                             << "Документы/VORKA.TQan" << whole << "";
        QTest::newRow("half-made: Results missing") << "no Results"
                                                    << "Documents/VORKA.TQan" << whole << "";
        // The list has no third entry, so the unfinished copy must be gone after the start.
        QTest::newRow("half-made: a copy cut short") << "leftover"
                                                     << "Documents/VORKA.TQan" << whole << "";
        // The user's file is kept under a new name and the message says so; the folder then takes
        // the old name.
        QTest::newRow("a file in the way of Results")
            << "Results a file"
            << "Documents/VORKA.TQan" << QStringList{"Data", "Results", "Results (файл)"} << "переименован";
        QTest::newRow("a file in the way of Data")
            << "Data a file"
            << "Documents/VORKA.TQan" << QStringList{"Data", "Data (файл)", "Results"} << "переименован";
        // An empty list of entries means that nothing could be created below Documents.
        QTest::newRow("read-only parent") << "read-only Documents"
                                          << "Documents/VORKA.TQan" << QStringList() << "Не удалось создать папку";
        QTest::newRow("program folder not writable") << "read-only program Results"
                                                     << "Documents/VORKA.TQan" << whole << "";
        // Here the program's folder itself is returned, so the test ends before it looks into a
        // user folder.
        QTest::newRow("program folder writable") << "program Results"
                                                 << "" << QStringList() << "";
        QTest::newRow("program copied alone") << "alone"
                                              << "Documents/VORKA.TQan" << whole << "Файлы результатов кладите";
    }

    void asAFreshUser()
    {
#ifdef _WIN32
        QSKIP("Windows gives the Documents folder whatever the environment says (tested on Linux)");
#else
        QFETCH(QString, situation);
        QFETCH(QString, userFolder);
        // This local variable hides the helper function of the same name, which is why the calls
        // below are written ::entries.
        QFETCH(QStringList, entries);
        QFETCH(QString, said);
        const QString home = m_base + "/home";
        const QString documents = home + (situation == "localised" ? "/Документы" : "/Documents");
        const QString user = documents + "/VORKA.TQan/";
        QVERIFY(QDir().mkpath(home));
        if (situation == "localised") {
            QVERIFY(QDir().mkpath(home + "/.config"));
            writeFile(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
        }
        // This path is never created, so the program finds no samples to copy.
        const QString samples = situation == "alone" ? m_base + "/nothing/" : m_samples;
        // These four start with a Data folder that holds a file of the user's; for "Data a file"
        // it is replaced again below.
        if (situation == "no Results" || situation == "leftover" || situation == "Results a file" ||
            situation == "Data a file") {
            QVERIFY(QDir().mkpath(user + "Data"));
            writeFile(user + "Data/mine.txt", "the user's");
        }
        // Imitates a copy that was interrupted: a folder with a suffixed name, a marker file and
        // half of a sample, beside a Data that is already in use.
        if (situation == "leftover") {
            QVERIFY(QDir().mkpath(user + "Results"));
            QVERIFY(QDir().mkpath(user + "Data-a1B2c3"));
            writeFile(user + "Data-a1B2c3/.tqan-partial", "");
            writeFile(user + "Data-a1B2c3/Petrova 1047.txt", "half");
        }
        if (situation == "Results a file")
            writeFile(user + "Results", "the user's file");
        if (situation == "Data a file") {
            QVERIFY(QDir(user + "Data").removeRecursively());
            writeFile(user + "Data", "the user's file");
        }
        if (situation == "read-only Documents")
            QVERIFY(QDir().mkpath(documents));
        // Matches both "program Results" and "read-only program Results". The sample gets a text
        // of its own, so that a copy of it can be told from one of the installed samples.
        if (situation.contains("program Results")) {
            QVERIFY(QDir().mkpath(m_program + "Data"));
            writeFile(m_program + "Data/Petrova 1047.txt", "program's sample");
            QVERIFY(QDir().mkpath(m_program + "Results"));
            if (situation == "read-only program Results")
                QVERIFY(QFile::setPermissions(m_program + "Results",
                                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        }
        // Everything below the home is the user's; the program's folder stays root's.
        QVERIFY(QProcess::execute("chown", {"-R", "65534:65534", home}) == 0 || ::geteuid() != 0);
        // The probe runs as a user who is neither owner nor group of this folder when the test is
        // root, so the right to write has to come from the bits for others.
        if (situation == "program Results")
            QVERIFY(QFile::setPermissions(m_program + "Results", QFile::permissions(m_program) | QFile::WriteOther));
        // Comes after the folders are made and handed over. Documents belongs to the probe's user
        // by then, so it is the owner's write bit that has to be missing.
        if (situation == "read-only Documents")
            QVERIFY(QFile::setPermissions(documents,
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

        // A separate process is needed because the home and the user must differ from those of the
        // running test.
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        // If set, this variable would send the search for user-dirs.dirs to another folder than
        // the .config written above.
        environment.remove("XDG_CONFIG_HOME");
        probe.setProcessEnvironment(environment);
        QStringList command{QCoreApplication::applicationFilePath(), "--probe", m_program, samples};
        // Only root can change to another user, and root would pass the read-only folders.
        // Otherwise the probe runs as the current user, who then owns everything made here.
        if (::geteuid() == 0)
            command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
        // start() takes the list by reference, so it sees the arguments without the program's name
        // whichever argument is evaluated first.
        probe.start(command.takeFirst(), command);
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        const QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n');
        QVERIFY(out.size() >= 2);
        const QString expectedFolder = userFolder.isEmpty() ? m_program : home + "/" + userFolder + "/";
        QCOMPARE(out[0], expectedFolder);
        // The message may span several lines, so all after the first are joined again; trimming
        // removes the line break printed at the end, which leaves "" when there is no message.
        const QString message = out.mid(1).join(u'\n').trimmed();
        if (said.isEmpty())
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(said), qPrintable(message));
        // When the program's own folder serves, not even Documents may have been created.
        if (userFolder.isEmpty()) {
            QVERIFY(!QFileInfo::exists(documents));
            return;
        }
        QCOMPARE(::entries(user), entries);
        if (entries.isEmpty())
            return;
        QCOMPARE(::entries(user + "Results"), QStringList());
        // Only the read-only row gets here, the writable one having returned above. Its user
        // folder must hold the program's own Data, although installed samples were offered too.
        // Where mine.txt exists, Data must hold nothing else, so no samples were mixed in.
        if (situation.contains("program Results"))
            QCOMPARE(folderFiles(user + "Data"), folderFiles(m_program + "Data"));
        else if (situation == "alone")
            QCOMPARE(::entries(user + "Data"), QStringList());
        else if (QFile::exists(user + "Data/mine.txt"))
            QCOMPARE(folderFiles(user + "Data"), (QMap<QString, QByteArray>{{"mine.txt", "the user's"}}));
        else
            QCOMPARE(folderFiles(user + "Data"), folderFiles(m_samples));
        // The first word of the situation is the name that was in the way: "Results a file" leads
        // to "Results (файл)", which must still have the user's text.
        if (situation.endsWith("a file"))
            QCOMPARE(contents(user + situation.section(' ', 0, 0) + " (файл)"), QByteArray("the user's file"));
#endif
    }
};

// Run with "--probe PROGRAM SAMPLES", it starts as the program does for that folder and
// prints the folder it takes on one line and its message after it.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Any other arguments go on to QTest, so its usual options keep working.
    if (argc == 4 && QByteArray(argv[1]) == "--probe") {
        // userDataFolder() is called in the probe, not passed in by the test, so it answers for
        // the home and the user that the probe was started with.
        const DataFolder folder =
            programDataFolder(QString::fromLocal8Bit(argv[2]), userDataFolder(), QString::fromLocal8Bit(argv[3]));
        // Written as UTF-8 because the test decodes it so; the folder must stay alone on the first
        // line, where the test looks for it.
        std::printf("%s\n%s\n", folder.folder.toUtf8().constData(), folder.message.toUtf8().constData());
        return 0;
    }
    TestDataFolder test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafolder.moc"
