/*
 * Checks that replaceFile either puts the whole new content in a file's place or reports an error
 * and leaves the old file as it was, with no temporary beside it. The tests work in a fresh
 * temporary folder: they call it through replaceError, read the file back and usually list the
 * folder to catch leftovers. Attributes and files held open are checked on Windows; permissions,
 * symbolic links and a writer killed halfway are checked elsewhere.
 */
#include "ErrorMessage.h"
#include "ReplaceFile.h"
#include "TestFiles.h"
#include "UserError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A name as the file system's calls take it: UTF-16 on Windows, Qt's bytes elsewhere.
std::filesystem::path nativeName(const QString &fileName)
{
#ifdef _WIN32
    return fileName.toStdWString();
#else
    // The same encoding that Qt's file calls use, so replaceFile and the checks that go through Qt
    // mean the same file.
    return QFile::encodeName(fileName).toStdString();
#endif
}

// Gives the error text, or an empty string on success, so both outcomes can be compared in one
// line.
QString replaceError(const QString &fileName, const std::string &bytes)
{
    return errorMessage([&] { replaceFile(nativeName(fileName), bytes); });
}

// Every name in a folder, hidden ones included.
QStringList everything(const QString &folder)
{
    // Without Hidden a temporary whose name starts with a dot would go unseen, and System adds
    // broken links and special files. Dropping "." and ".." lets an empty folder compare equal to
    // an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestReplaceFile : public QObject
{
    Q_OBJECT

private slots:
    void createsAndReplacesWhole()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("17 TQ.txt");
        QCOMPARE(replaceError(name, "first\r\n"), QString());
        QCOMPARE(contents(name), QByteArray("first\r\n"));
        // The length of 3 is needed, or the string would end at the zero byte and hold just "x".
        QCOMPARE(replaceError(name, std::string("x\0y", 3)), QString());
        QCOMPARE(contents(name), QByteArray("x\0y", 3));
        QCOMPARE(replaceError(name, ""), QString());
        // QFileInfo gives size 0 for a missing file too; the folder listing that follows proves
        // the file exists.
        QCOMPARE(QFileInfo(name).size(), 0);
        QCOMPARE(everything(dir.path()), QStringList{"17 TQ.txt"});
    }

#ifdef _WIN32
    // The file that takes the target's place has the target's attributes.
    void keepsTheTargetsAttributes()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("17 TQ.txt");
        const std::wstring wide = nativeName(name).native();
        QCOMPARE(replaceError(name, "first"), QString());
        QVERIFY(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        QCOMPARE(replaceError(name, "second"), QString());
        QCOMPARE(contents(name), QByteArray("second"));
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        QVERIFY(attributes != INVALID_FILE_ATTRIBUTES);
        // Other bits are masked out, as the file system may set some of its own. Read-only is in
        // the mask so that the check fails if the replacement gained it.
        QCOMPARE(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY),
                 DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
        QCOMPARE(everything(dir.path()), QStringList{"17 TQ.txt"});
    }

    // A file the user marked read-only is not replaced; one that another program holds open
    // without letting it go (an editor showing it) cannot be: either way the old content
    // stays and nothing else is left in the folder.
    void fileThatCannotBeReplacedKeepsItsContent_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("marked read-only") << true;
        QTest::newRow("held open by another program") << false;
    }

    void fileThatCannotBeReplacedKeepsItsContent()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString name = dir.filePath("keep.txt");
        const std::wstring wide = nativeName(name).native();
        writeFile(name, "old");
        // The handle shares reading only, so while it is open others can neither write, delete nor
        // rename the file.
        HANDLE held = INVALID_HANDLE_VALUE;
        if (readOnly)
            QVERIFY(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
        else
            held = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(readOnly || held != INVALID_HANDLE_VALUE);
        const QString message = replaceError(name, "new");
        // Closed before the checks, because a failing QCOMPARE leaves the function at once and the
        // open handle would then keep the temporary folder from being removed.
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        QCOMPARE(message, "Cannot create file " + QDir::toNativeSeparators(name));
        QCOMPARE(contents(name), QByteArray("old"));
        QCOMPARE(everything(dir.path()), QStringList{"keep.txt"});
        ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
#else
    // The permissions of the file it replaced.
    void keepsTheTargetsPermissions()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("17 TQ.txt");
        QCOMPARE(replaceError(name, "first"), QString());
        // 0640 differs from the 0644 a new file gets under the common umask 022, so permissions
        // that were not carried over would show.
        QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0640), 0);
        QCOMPARE(replaceError(name, "second"), QString());
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(name).constData(), &status), 0);
        // The mask drops the file type bits that st_mode also holds.
        QCOMPARE(status.st_mode & 0777, mode_t{0640});
        QCOMPARE(everything(dir.path()), QStringList{"17 TQ.txt"});
    }

    // A link at the target is replaced by the file; what it pointed to stays as it was.
    void symbolicLinkIsReplacedNotWrittenThrough()
    {
        QTemporaryDir dir;
        const QString elsewhere = dir.filePath("elsewhere.txt");
        writeFile(elsewhere, "not ours to change");
        const QString name = dir.filePath("a.gif");
        QVERIFY(QFile::link(elsewhere, name));
        QCOMPARE(replaceError(name, "picture"), QString());
        // Writing through the link would leave it a link and change elsewhere.txt, so both ends
        // are checked.
        QVERIFY(!QFileInfo(name).isSymLink());
        QCOMPARE(contents(name), QByteArray("picture"));
        QCOMPARE(contents(elsewhere), QByteArray("not ours to change"));
    }

#endif

    // Any legal name works, however long, since the temporary's name does not grow with it.
    void namesUpToTheLimit()
    {
        QTemporaryDir dir;
        // Both names are 255 bytes long in UTF-8, a common limit for one name: 255 times one byte,
        // and 127 letters of two bytes plus one more byte.
        for (const QString &leaf : {QString(255, 'n'), QString(127, QChar(u'ж')) + "x"}) {
            const QString name = dir.filePath(leaf);
            QCOMPARE(replaceError(name, "new"), QString());
            // The second call replaces an existing file, where the first one created it.
            QCOMPARE(replaceError(name, "again"), QString());
            QCOMPARE(contents(name), QByteArray("again"));
            QVERIFY(QFile::remove(name));
        }
        // One character over the limit, so this must fail and leave the folder empty.
        const QString tooLong = dir.filePath(QString(256, 'n'));
        QCOMPARE(replaceError(tooLong, "x"), "Cannot create file " + QDir::toNativeSeparators(tooLong));
        QCOMPARE(everything(dir.path()), QStringList());
    }

    void cannotCreate_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::newRow("missing folder") << "Results/17 TQ.txt";
        QTest::newRow("a folder of that name") << "folder";
        // Nothing follows the separator, so there is no file name to create.
        QTest::newRow("name ending in a separator") << "folder/";
    }

    void cannotCreate()
    {
        QFETCH(QString, leaf);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString name = dir.filePath(leaf);
        QCOMPARE(replaceError(name, "x"), "Cannot create file " + QDir::toNativeSeparators(name));
        QCOMPARE(everything(dir.path()), QStringList{"folder"});
        // The folder is looked into as well, since a leftover could lie inside it rather than
        // beside it.
        QCOMPARE(everything(dir.filePath("folder")), QStringList());
    }

    void readOnlyFolder()
    {
        QTemporaryDir dir;
        ReadOnlyFolder folder(dir.filePath("locked"));
        REQUIRE_FOLDER(folder);
        const QString name = dir.filePath("locked/x.txt");
        QCOMPARE(replaceError(name, "x"), "Cannot create file " + QDir::toNativeSeparators(name));
    }

    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        SmallFileSystem disk(dir.path(), "size=64k");
        REQUIRE_FOLDER(disk);
        const QString name = dir.filePath("keep.txt");
        QCOMPARE(replaceError(name, "old"), QString());
        // 100000 bytes cannot fit in 64k, which is 65536, so the failure comes while writing and
        // its message differs from the one for a file that cannot be created.
        QCOMPARE(replaceError(name, std::string(100000, 'x')), QString("Stream write error"));
        QCOMPARE(contents(name), QByteArray("old"));
        QCOMPARE(everything(dir.path()), QStringList{"keep.txt"});
    }

#ifndef _WIN32
    // A program ended while it writes leaves the old file and nothing else behind.
    void killedWhileWritingLeavesNothing()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("keep.gif");
        writeFile(name, "old");
        // 256 MiB, so that writing is still under way when the signal comes. It is built before
        // the fork, so the child spends no time on it after reporting its start.
        const std::string bytes(std::size_t{256} << 20, 'x');
        // Different delays stop the writer at different stages of its work.
        for (int delayMs : {0, 5, 30}) {
            int started[2];
            QCOMPARE(::pipe(started), 0);
            const pid_t writer = ::fork();
            // This must hold before kill is reached: a failed fork gives -1, and kill with -1
            // signals every process it is permitted to.
            QVERIFY(writer >= 0);
            if (writer == 0) {
                const char go = 'g';
                // The byte tells the parent that the child is about to call replaceFile, so the
                // delay is not used up by a slow start.
                if (::write(started[1], &go, 1) == 1)
                    replaceFile(nativeName(name), bytes);
                ::_exit(0);
            }
            char go = 0;
            // Blocks until the child has sent its byte.
            QCOMPARE(::read(started[0], &go, 1), ssize_t{1});
            ::close(started[0]);
            ::close(started[1]);
            QTest::qSleep(delayMs);
            ::kill(writer, SIGKILL);
            int status = 0;
            // Waits until the child is truly gone, so nothing can change in the folder during the
            // checks.
            QCOMPARE(::waitpid(writer, &status, 0), writer);
            // A child that reached _exit was not interrupted, and the checks after it would prove
            // nothing.
            QVERIFY2(WIFSIGNALED(status), "the writer finished before it was stopped");
            QCOMPARE(contents(name), QByteArray("old"));
            // SIGKILL cannot be caught, so the writer had no chance to clean up: a half-written
            // file must not depend on that to disappear.
            QCOMPARE(everything(dir.path()), QStringList{"keep.gif"});
        }
    }
#endif
};

QTEST_APPLESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"
