#include "Cp1251.h"
#include "FileWriters.h"
#include "ReadingTestSupport.h"

#include <QTemporaryDir>

#include <fcntl.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file of any name's bytes, which the toolkit's own files cannot make.
void writeNamed(const std::string &name, const std::string &bytes)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

const std::string IvanovUtf8 = "Иванов.txt", IvanovCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2.txt";
const std::string DataCp1251 = "\xC4\xE0\xED\xED\xFB\xE5";

} // namespace

// Reading a results file where Linux differs: pipes and devices, symbolic links, the read
// lease that another user's file does not give, and names that are not UTF-8.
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

    // A name that is not UTF-8 (Windows-1251 bytes from an archive) is asked for by the name
    // the windows show, its Windows-1251 reading; the file read is the one whose bytes those
    // are, and a name that two files of the folder read as is refused.
    void namesInOtherEncodings_data()
    {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("failure");
        const auto raw = [](const std::string &name) { return QByteArray::fromStdString(name); };
        const QString ambiguous = QStringLiteral("Файл %1 не открыт: так называются несколько файлов этой папки, их "
                                                 "имена записаны в разных кодировках. Переименуйте один из них");
        QTest::newRow("UTF-8 name") << QByteArrayList{raw(IvanovUtf8)} << "Иванов.txt" << raw(IvanovUtf8) << QString();
        QTest::newRow("Windows-1251 name by its reading")
            << QByteArrayList{raw(IvanovCp1251), "a.txt"} << "Иванов.txt" << raw(IvanovCp1251) << QString();
        QTest::newRow("Windows-1251 name by its bytes")
            << QByteArrayList{raw(IvanovCp1251)} << QString::fromLatin1(raw(IvanovCp1251)) << raw(IvanovCp1251)
            << QString();
        QTest::newRow("Windows-1251 beside UTF-8")
            << QByteArrayList{raw(IvanovCp1251), "Петров.txt"} << "Петров.txt" << QByteArray("Петров.txt") << QString();
        QTest::newRow("Windows-1251 folder and name")
            << QByteArrayList{raw(DataCp1251 + "/" + IvanovCp1251)} << "Данные/Иванов.txt"
            << raw(DataCp1251 + "/" + IvanovCp1251) << QString();
        QTest::newRow("two names read alike")
            << QByteArrayList{raw(IvanovUtf8), raw(IvanovCp1251)} << "Иванов.txt" << QByteArray() << ambiguous;
        QTest::newRow("a UTF-8 name is not read as Windows-1251")
            << QByteArrayList{raw(IvanovUtf8)} << QString::fromStdString(cp1251ToUtf8(IvanovUtf8)) << QByteArray()
            << "Cannot open file %1";
        QTest::newRow("missing") << QByteArrayList{raw(IvanovCp1251)} << "Сидоров.txt" << QByteArray()
                                 << "Cannot open file %1";
    }

    void namesInOtherEncodings()
    {
        QFETCH(QByteArrayList, files);
        QFETCH(QString, asked);
        QFETCH(QByteArray, text);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString() + "/";
        // The toolkit's removal of the folder leaves the names it cannot list behind.
        const auto removeFiles = qScopeGuard([&] {
            for (const QByteArray &file : files) {
                ::unlink((base + file.toStdString()).c_str());
                if (const qsizetype slash = file.indexOf('/'); slash > 0)
                    ::rmdir((base + file.left(slash).toStdString()).c_str());
            }
        });
        for (const QByteArray &file : files) {
            if (const qsizetype slash = file.indexOf('/'); slash > 0)
                QCOMPARE(::mkdir((base + file.left(slash).toStdString()).c_str(), 0755), 0);
            // Each file holds its own name's bytes, which tell which one was read.
            writeNamed(base + file.toStdString(), file.toStdString());
        }
        // A name given by its bytes goes in as bytes; the others as the windows give them.
        const std::string path = base + (asked.startsWith(u'\xC8') ? asked.toLatin1() : asked.toUtf8()).toStdString();
        if (failure.isEmpty()) {
            QCOMPARE(QByteArray::fromStdString(readResultsFile(path)), text);
        } else {
            QCOMPARE(openFailure(path), failure.arg(QString::fromStdString(path)));
        }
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
