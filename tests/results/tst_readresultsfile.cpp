#include "FileWriters.h"
#include "LineBuffer.h"
#include "ReadingTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The message naming the file in the platform's form, as the user reads it.
QString cannotOpen(const std::string &name)
{
    return "Cannot open file " + QDir::toNativeSeparators(QString::fromStdString(name));
}

} // namespace

// Reading a results file's bytes from disk, on every platform; what differs between them is
// in tst_readresultsfileposix and tst_readresultsfilewindows.
class TestReadResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void fileErrors()
    {
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString();

        QCOMPARE(openFailure(base + "/missing.txt"), cannotOpen(base + "/missing.txt"));
        QCOMPARE(openFailure(base), cannotOpen(base));

        const std::string large = base + "/large.txt";
        writeBytes(large, std::string(MemoCapacity + 1, 'x'));
        QCOMPARE(openFailure(large), QString("Text exceeds memo capacity"));

        const std::string fits = base + "/fits.txt";
        writeBytes(fits, std::string(MemoCapacity, 'x'));
        QCOMPARE(readResultsFile(fits).size(), MemoCapacity);

        // The text ends at a NUL: what follows it is neither read nor counted.
        const std::string padded = base + "/padded.txt";
        writeBytes(padded, "h\r\nn\r\n" + std::string(1, '\0') + std::string(5 << 20, '\0'));
        QCOMPARE(readResultsFile(padded), std::string("h\r\nn\r\n"));
    }

    // A file that another program holds open for writing is refused, for as long as it does.
    // The reader owns the file here (or is root), so the refusal must show.
    void fileOpenForWritingElsewhereIsRefused()
    {
        QTemporaryDir dir;
        const std::string name = dir.path().toStdString() + "/busy.txt";
        writeBytes(name, "h\r\n");
        QString message;
        {
            const HeldWriter writer(name);
            QVERIFY(writer.holding());
            message = openFailure(name);
        }
        QCOMPARE(message, cannotOpen(name));
        QCOMPARE(openFailure(name), QString()); // once the writer is gone it reads
    }

    // Another program opening the file for writing while it is being read breaks the read
    // lease: that must neither end the reader nor hang it. Every read either gets the whole
    // text or is refused.
    void writersOpeningDuringReadsAreSurvived()
    {
        QTemporaryDir dir;
        const std::string name = dir.path().toStdString() + "/contested.txt";
        const std::string text(1000, 'x');
        writeBytes(name, text);
        int read = 0, refused = 0;
        {
            RepeatedWriter writer(name);
            QVERIFY(writer.running());
            // At least a thousand attempts, and on until the writer has been met while open.
            for (int i = 0; i < 1000 || writer.heldThroughAnAttempt() == 0; ++i) {
                std::string got;
                const QString message = errorMessage([&] { got = readResultsFile(name); });
                if (message.isEmpty()) {
                    QCOMPARE(got, text);
                    ++read;
                } else {
                    QCOMPARE(message, cannotOpen(name));
                    ++refused;
                }
                writer.attemptEnded();
            }
        }
        QVERIFY(read + refused >= 1000);
        QVERIFY2(refused > 0, "the writer's opens were never seen");
    }
};

QTEST_APPLESS_MAIN(TestReadResultsFile)
#include "tst_readresultsfile.moc"
