#include "GifTestSupport.h"
#include "HexBytes.h"
#include "TestFiles.h"
#include "UserError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

// Turns the outcome of a write into a string that QCOMPARE can show: the text of the UserError, or
// an empty string when nothing was thrown. Other exception types are not caught here.
QString writeError(const TGIFImage &image, const QString &fileName)
{
    try {
        image.WriteGifFile(fileName.toStdString());
    } catch (const UserError &error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

} // namespace

class TestGifWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFileAndReplacesAnOldOne()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("chart.gif");
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far longer than a GIF of 1200 pixels, so a leftover tail would show in
        // the comparison.
        old.write(QByteArray(100000, 'x'));
        old.close();
        // These rights are set before the write, because the new file has to take them over from
        // the old one.
        QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        auto picture = std::make_shared<RgbPicture>(randomPicture(40, 30, 9, 5));
        TGIFImage image;
        image.AssignPicture(picture);
        QCOMPARE(writeError(image, name), QString());
        const QByteArray written = contents(name);
        const Bytes expected = EncodeGifStream(ReduceColors(*picture));
        QCOMPARE(written, QByteArray(reinterpret_cast<const char *>(expected.data()), qsizetype(expected.size())));
#ifndef _WIN32
        // Windows files have no permission bits; their rights are ReplaceFileW's to keep.
        QCOMPARE(QFile::permissions(name),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser);
#endif
        // No temporary file may be left beside the result.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"chart.gif"});
    }

    void errors()
    {
        QTemporaryDir dir;
        TGIFImage image;
        const QString name = dir.filePath("x.gif");
        QCOMPARE(writeError(image, name), QString("Нет данных для записи в формате GIF"));
        image.AssignPicture(std::make_shared<RgbPicture>(0, 5));
        QCOMPARE(writeError(image, name), QString("Нет данных для записи в формате GIF"));
        image.AssignPicture(std::make_shared<RgbPicture>(7, 0));
        QCOMPARE(writeError(image, name), QString("Нет данных для записи в формате GIF"));
        QVERIFY(!QFile::exists(name));

        image.AssignPicture(std::make_shared<RgbPicture>(70000, 1));
        QCOMPARE(writeError(image, name), QString::fromStdString(GifTooLargeMessage));
        QVERIFY(!QFile::exists(name));

        image.AssignPicture(std::make_shared<RgbPicture>(3, 3));
        const QString missing = dir.filePath("no such folder/x.gif");
        QCOMPARE(writeError(image, missing), "Cannot create file " + QDir::toNativeSeparators(missing));
    }

    void readOnlyFolder()
    {
        QTemporaryDir dir;
        ReadOnlyFolder folder(dir.filePath("locked"));
        if (!folder.ok())
            QSKIP(ReadOnlyFolder::reason());
        TGIFImage image;
        image.AssignPicture(std::make_shared<RgbPicture>(3, 3));
        const QString name = dir.filePath("locked/x.gif");
        QCOMPARE(writeError(image, name), "Cannot create file " + QDir::toNativeSeparators(name));
        QVERIFY(!QFile::exists(name));
    }

    void commandLineFront()
    {
        QTemporaryDir dir;
        const RgbPicture picture = randomPicture(33, 21, 40, 9);
        const QString in = dir.filePath("in.ppm"), out = dir.filePath("out.gif");
        {
            // The inner block closes the file, so its buffered bytes are written out before the
            // tool reads it.
            QFile ppm(in);
            QVERIFY(ppm.open(QIODevice::WriteOnly));
            ppm.write("P6\n# made by the test\n33 21\n255\n");
            ppm.write(reinterpret_cast<const char *>(picture.pixels.data()), qsizetype(picture.pixels.size()));
        }
        const QString tool = TQ_BIN_DIR "/tqan-gif";
        // Run directly, with no shell between: any name reaches the tool as it is.
        const auto run = [&tool](const QStringList &arguments) {
            QProcess process;
            process.start(tool, arguments);
            // -1 stands for a tool that did not start, did not finish in time or crashed. It
            // differs from both exit codes expected below.
            return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        QCOMPARE(run({in, out}), 0);
        const Bytes expected = EncodeGifStream(ReduceColors(picture));
        QCOMPARE(contents(out),
                 QByteArray(reinterpret_cast<const char *>(expected.data()), qsizetype(expected.size())));
        // A folder that is not there, and a picture cut short: a message and a failure.
        QCOMPARE(run({in, dir.filePath("none/x.gif")}), 1);
        {
            QFile ppm(in);
            QVERIFY(ppm.open(QIODevice::WriteOnly));
            // The header promises 33 × 21 × 3 = 2079 bytes of pixels, but only four follow.
            ppm.write("P6 33 21 255\n abc");
        }
        QCOMPARE(run({in, out}), 1);
    }

    void fullDisk()
    {
        QTemporaryDir dir;
        SmallFileSystem disk(dir.path(), "size=64k");
        if (!disk.ok())
            QSKIP(SmallFileSystem::reason());
        const QString name = dir.filePath("keep.gif");
        // Written after the small disk is set up on the folder, so the old picture lies on that
        // disk too.
        writeFile(name, "previous good picture");
        TGIFImage image;
        image.AssignPicture(std::make_shared<RgbPicture>(randomPicture(400, 400, 256, 2)));
        // 160000 pixels are too many for 64k. The failed write must leave the old picture whole
        // and no partial file beside it.
        QCOMPARE(writeError(image, name), QString("Stream write error"));
        QCOMPARE(contents(name), QByteArray("previous good picture"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.gif"});
    }
};

// No application object is needed: QProcess is waited for with waitForFinished, not through an
// event loop.
QTEST_APPLESS_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
