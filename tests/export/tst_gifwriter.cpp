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
#include <set>

namespace {

RgbPicture pictureOf(int width, int height, const std::vector<PaletteColor> &pixels)
{
    RgbPicture picture(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        picture.pixels[3 * i] = pixels[i].red;
        picture.pixels[3 * i + 1] = pixels[i].green;
        picture.pixels[3 * i + 2] = pixels[i].blue;
    }
    return picture;
}

IndexedPicture indexedOf(int width, int height, std::vector<std::uint8_t> indexes)
{
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.indexes = std::move(indexes);
    return picture;
}

// n distinct colors, none of them the grey filler.
std::vector<PaletteColor> distinctColors(int n)
{
    std::vector<PaletteColor> colors;
    for (int i = 0; static_cast<int>(colors.size()) < n; ++i) {
        const PaletteColor c{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i / 37 * 11),
                             static_cast<std::uint8_t>(255 - i % 251)};
        if (!(c == PaletteColor{128, 128, 128}))
            colors.push_back(c);
    }
    return colors;
}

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
    void onePixelImageData()
    {
        const Bytes data = EncodeLzw(indexedOf(1, 1, {0}));
        QCOMPARE(hex(data), QString("08 04 00 01 04 04 00"));
    }

    void twoByTwoOfOneColor()
    {
        const Bytes data = EncodeLzw(indexedOf(2, 2, {0, 0, 0, 0}));
        QCOMPARE(hex(data), QString("08 06 00 01 08 04 10 10 00"));
        const std::vector<Code> codes = readCodes(data);
        QCOMPARE(codes.size(), std::size_t{5});
        QCOMPARE(codes[2].value, 258);
    }

    void headerAndDescriptorAtTheChartSize()
    {
        const Bytes stream = EncodeGifStream(ReduceColors(RgbPicture(1023, 369)));
        QCOMPARE(hex(Bytes(stream.begin(), stream.begin() + 13)), QString("47 49 46 38 37 61 FF 03 71 01 F7 00 00"));
        QCOMPARE(hex(Bytes(stream.begin() + 781, stream.begin() + 791)), QString("2C 00 00 00 00 FF 03 71 01 00"));
        QCOMPARE(stream[791], std::uint8_t{8});
        QCOMPARE(stream.back(), std::uint8_t{0x3B});
        QCOMPARE(stream[stream.size() - 2], std::uint8_t{0x00});
    }

    void singleColor()
    {
        RgbPicture picture(5, 3);
        for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
            picture.pixels[3 * i] = 10;
            picture.pixels[3 * i + 1] = 200;
            picture.pixels[3 * i + 2] = 30;
        }
        const IndexedPicture reduced = ReduceColors(picture);
        QVERIFY(reduced.palette[0] == (PaletteColor{10, 200, 30}));
        for (int i = 1; i < 256; ++i)
            QVERIFY(reduced.palette[static_cast<std::size_t>(i)] == (PaletteColor{128, 128, 128}));
        QCOMPARE(reduced.indexes, std::vector<std::uint8_t>(15, 0));
    }

    void paletteByCountTiesToTheColorMetFirst()
    {
        // Scanned from the bottom row up: C, D, B, A, A, A, B, C. A counts 3; B and C count
        // 2 each, C met first; D counts 1.
        const PaletteColor A{1, 0, 0}, B{2, 0, 0}, C{3, 0, 0}, D{4, 0, 0};
        const IndexedPicture reduced = ReduceColors(pictureOf(4, 2, {A, A, B, C, C, D, B, A}));
        QVERIFY(reduced.palette[0] == A);
        QVERIFY(reduced.palette[1] == C);
        QVERIFY(reduced.palette[2] == B);
        QVERIFY(reduced.palette[3] == D);
        QVERIFY(reduced.palette[4] == (PaletteColor{128, 128, 128}));
        QCOMPARE(reduced.indexes, (std::vector<std::uint8_t>{0, 0, 2, 1, 1, 3, 2, 0}));
    }

    void exactly256ColorsHaveNoFiller()
    {
        const std::vector<PaletteColor> colors = distinctColors(256);
        const IndexedPicture reduced = ReduceColors(pictureOf(16, 16, colors));
        // One pixel each: the palette follows the scan, bottom row first.
        for (int i = 0; i < 256; ++i) {
            const int row = 15 - i / 16, column = i % 16;
            QVERIFY(reduced.palette[static_cast<std::size_t>(i)] ==
                    colors[static_cast<std::size_t>(row * 16 + column)]);
        }
        std::set<std::uint8_t> used(reduced.indexes.begin(), reduced.indexes.end());
        QCOMPARE(used.size(), std::size_t{256});
    }

    void moreThan256ColorsTakeTheNearest()
    {
        // 256 colors twice each, then rare colors: one a step from color 5, one halfway
        // between colors 1 and 2 (the lower index wins), one nearest to color 255.
        std::vector<PaletteColor> common;
        for (int i = 0; i < 128; ++i)
            common.push_back({static_cast<std::uint8_t>(2 * i), 0, 0});
        for (int i = 0; i < 128; ++i)
            common.push_back({static_cast<std::uint8_t>(2 * i), 0, 200});
        std::vector<PaletteColor> pixels = common;
        pixels.insert(pixels.end(), common.begin(), common.end());
        const std::vector<PaletteColor> rare = {{10, 1, 0}, {3, 0, 0}, {255, 0, 140}, {3, 0, 0}};
        pixels.insert(pixels.end(), rare.begin(), rare.end());
        const IndexedPicture reduced = ReduceColors(pictureOf(static_cast<int>(pixels.size()), 1, pixels));
        for (int i = 0; i < 256; ++i)
            QVERIFY(reduced.palette[static_cast<std::size_t>(i)] == common[static_cast<std::size_t>(i)]);
        QCOMPARE(reduced.indexes[512], std::uint8_t{5});
        QCOMPARE(reduced.indexes[513], std::uint8_t{1});
        QCOMPARE(reduced.indexes[514], std::uint8_t{255});
        QCOMPARE(reduced.indexes[515], std::uint8_t{1});
    }

    void masksNarrowBlueThenRedThenGreen()
    {
        // 1025 base colors with even red and blue, each in the four variants of the lowest
        // red and blue bit: 4100 colors. Dropping blue's bit leaves 2050 (too many), then
        // dropping red's leaves the 1025 base colors.
        std::vector<PaletteColor> pixels;
        for (int i = 0; i < 1025; ++i) {
            const auto r = static_cast<std::uint8_t>((i % 32) * 2), g = static_cast<std::uint8_t>(i / 32 * 7),
                       b = static_cast<std::uint8_t>((i % 29) * 2 + 100);
            for (int variant = 0; variant < 4; ++variant)
                pixels.push_back({static_cast<std::uint8_t>(r | (variant & 1)), static_cast<std::uint8_t>(g | 1),
                                  static_cast<std::uint8_t>(b | (variant >> 1))});
        }
        const IndexedPicture reduced = ReduceColors(pictureOf(4100, 1, pixels));
        for (const PaletteColor &c : reduced.palette) {
            if (c == PaletteColor{128, 128, 128})
                continue;
            QVERIFY(c.red % 2 == 0);
            QVERIFY(c.blue % 2 == 0);
            QVERIFY(c.green % 2 == 1); // green keeps its bit
        }
        // Only blue's bit: 2050 colors differing in blue alone lose it, red stays.
        std::vector<PaletteColor> blueOnly;
        for (int i = 0; i < 1025; ++i)
            for (int bit = 0; bit < 2; ++bit)
                blueOnly.push_back({static_cast<std::uint8_t>(i % 256 | 1), static_cast<std::uint8_t>(i / 256),
                                    static_cast<std::uint8_t>(2 * (i % 100) + bit)});
        const IndexedPicture blueReduced = ReduceColors(pictureOf(2050, 1, blueOnly));
        bool oddRed = false;
        for (const PaletteColor &c : blueReduced.palette) {
            QVERIFY(c == (PaletteColor{128, 128, 128}) || c.blue % 2 == 0);
            oddRed = oddRed || c.red % 2 == 1;
        }
        QVERIFY(oddRed);
    }

    void tableResetsWithAOnePixelCodeAndClear()
    {
        const RgbPicture picture = randomPicture(160, 160, 200, 7);
        const IndexedPicture reduced = ReduceColors(picture);
        const std::vector<Code> codes = readCodes(EncodeLzw(reduced));
        QCOMPARE(codes.front().value, 256);
        QCOMPARE(codes.front().width, 9);
        QCOMPARE(codes.back().value, 257);
        int resets = 0;
        for (std::size_t i = 1; i + 1 < codes.size(); ++i) {
            if (codes[i].value != 256)
                continue;
            ++resets;
            QCOMPARE(codes[i].width, 12);
            QCOMPARE(codes[i - 1].width, 12);
            QVERIFY(codes[i - 1].value < 256);
            QCOMPARE(codes[i + 1].width, 9);
        }
        QVERIFY(resets >= 2);
        // Between two Clears: 3837 codes that assign 258..4094, and the one-pixel code.
        std::vector<std::size_t> clears;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i].value == 256)
                clears.push_back(i);
        QCOMPARE(clears[1] - clears[0] - 1, std::size_t{3838});
        // After each Clear the codes are assigned from 258 again: no code refers to one not
        // yet assigned since the Clear (the k-th code after it may use at most 257 + k).
        for (const std::size_t clear : clears) {
            for (std::size_t k = 1; clear + k < codes.size() && codes[clear + k].value != 256; ++k) {
                if (codes[clear + k].value != 257)
                    QVERIFY(codes[clear + k].value < 257 + static_cast<int>(k));
            }
        }
        const DecodedGif decoded = decodeWithGiflib(EncodeGifStream(reduced));
        QVERIFY(decoded.ok);
        QCOMPARE(decoded.indexes, reduced.indexes);
    }

    void resetOnTheLastPixelEndsWithEndOfInformation()
    {
        // Find the length at which the reset falls on the very last pixel.
        std::mt19937 random(11);
        std::vector<std::uint8_t> pixels(9000);
        for (auto &p : pixels)
            p = static_cast<std::uint8_t>(random() % 256);
        for (std::size_t n = 3838; n < pixels.size(); ++n) {
            const IndexedPicture picture =
                indexedOf(static_cast<int>(n), 1, {pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(n)});
            const std::vector<Code> codes = readCodes(EncodeLzw(picture));
            const std::size_t k = codes.size();
            if (k >= 3 && codes[k - 2].value == 256) {
                QCOMPARE(codes[k - 3].width, 12);
                QCOMPARE(codes[k - 1].value, 257);
                QCOMPARE(codes[k - 1].width, 9);
                const DecodedGif decoded = decodeWithGiflib(EncodeGifStream(picture));
                QVERIFY(decoded.ok);
                QCOMPARE(decoded.indexes, picture.indexes);
                return;
            }
        }
        QFAIL("no length put the reset on the last pixel");
    }

    void subBlocksAreFullButTheLast()
    {
        const Bytes data = EncodeLzw(ReduceColors(randomPicture(120, 90, 64, 3)));
        std::size_t at = 1, blocks = 0;
        while (data[at] != 0) {
            const std::size_t size = data[at];
            at += size + 1;
            ++blocks;
            if (data[at] != 0)
                QCOMPARE(size, std::size_t{255});
        }
        QVERIFY(blocks > 3);
        QCOMPARE(at, data.size() - 1);
    }

    void roundTripThroughGiflib_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("colors");
        QTest::newRow("1 x 1") << 1 << 1 << 1;
        QTest::newRow("one row") << 700 << 1 << 5;
        QTest::newRow("one column") << 1 << 700 << 5;
        QTest::newRow("two colors") << 97 << 61 << 2;
        QTest::newRow("256 colors") << 123 << 77 << 256;
        QTest::newRow("1500 colors") << 211 << 97 << 1500;
        QTest::newRow("many colors") << 150 << 150 << 22500;
    }

    void roundTripThroughGiflib()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, colors);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const RgbPicture picture = randomPicture(width, height, colors, seed);
            const IndexedPicture reduced = ReduceColors(picture);
            const DecodedGif decoded = decodeWithGiflib(EncodeGifStream(reduced));
            QVERIFY(decoded.ok);
            QCOMPARE(decoded.width, width);
            QCOMPARE(decoded.height, height);
            QCOMPARE(decoded.palette.size(), std::size_t{256});
            for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
                const PaletteColor shown = decoded.palette[decoded.indexes[i]];
                QVERIFY(shown == reduced.palette[reduced.indexes[i]]);
                if (colors <= 256) {
                    const PaletteColor original{picture.pixels[3 * i], picture.pixels[3 * i + 1],
                                                picture.pixels[3 * i + 2]};
                    QVERIFY(shown == original);
                }
            }
        }
    }

    void writesTheFileAndReplacesAnOldOne()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("chart.gif");
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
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
        QCOMPARE(writeError(image, missing), "Cannot create file " + missing);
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
        QCOMPARE(writeError(image, name), "Cannot create file " + name);
        QVERIFY(!QFile::exists(name));
    }

    void commandLineFront()
    {
        QTemporaryDir dir;
        const RgbPicture picture = randomPicture(33, 21, 40, 9);
        const QString in = dir.filePath("in.ppm"), out = dir.filePath("out.gif");
        {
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
        writeFile(name, "previous good picture");
        TGIFImage image;
        image.AssignPicture(std::make_shared<RgbPicture>(randomPicture(400, 400, 256, 2)));
        QCOMPARE(writeError(image, name), QString("Stream write error"));
        QCOMPARE(contents(name), QByteArray("previous good picture"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.gif"});
    }
};

QTEST_APPLESS_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
