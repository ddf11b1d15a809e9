#include "FileWriters.h"
#include "ReadingTestSupport.h"

#include <QTemporaryDir>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Reading a results file where Linux differs: pipes and devices, symbolic links, and the
// read lease that another user's file does not give.
class TestReadResultsFilePosix : public QObject
{
    Q_OBJECT

private slots:
    // A pipe and a device are refused, not read (nor waited on).
    void pipeAndDeviceAreRefused()
    {
        QTemporaryDir dir;
        const std::string fifo = dir.path().toStdString() + "/fifo.txt";
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        QCOMPARE(openFailure(fifo), QString::fromStdString("Cannot open file " + fifo));
        QCOMPARE(openFailure("/dev/null"), QString("Cannot open file /dev/null"));
    }

    // A symbolic link to a results file reads as the file; one to a pipe is refused.
    void symbolicLinks()
    {
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString();
        const std::string fits = base + "/fits.txt", fifo = base + "/fifo.txt";
        writeBytes(fits, "h\r\nn\r\n");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string link = base + "/link.txt";
        QCOMPARE(::symlink(fits.c_str(), link.c_str()), 0);
        QCOMPARE(readResultsFile(link), std::string("h\r\nn\r\n"));
        const std::string pipeLink = base + "/pipe-link.txt";
        QCOMPARE(::symlink(fifo.c_str(), pipeLink.c_str()), 0);
        QCOMPARE(openFailure(pipeLink), QString::fromStdString("Cannot open file " + pipeLink));
    }

    // A file of another user gives no lease; a writer that this user can see still keeps it out.
    void writerOfFileWithoutLeaseIsSeen()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to read as another user");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther));
        const std::string name = dir.path().toStdString() + "/foreign.txt";
        writeBytes(name, "h\r\n");
        QCOMPARE(::chmod(name.c_str(), 0666), 0);
        // Both the writer and the reader run as "nobody"; the file stays root's. A changed
        // user makes a process undumpable, which hides its descriptors; a process that the
        // user starts is not.
        static const auto asNobody = [] {
            return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
        };
        int status = 0;
        {
            const HeldWriter writer(name, +asNobody);
            QVERIFY(writer.holding());
            const pid_t reader = ::fork();
            if (reader == 0) {
                if (!asNobody())
                    ::_exit(3);
                ::_exit(openFailure(name) == QString::fromStdString("Cannot open file " + name) ? 0 : 1);
            }
            QCOMPARE(::waitpid(reader, &status, 0), reader);
        }
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_APPLESS_MAIN(TestReadResultsFilePosix)
#include "tst_readresultsfileposix.moc"
