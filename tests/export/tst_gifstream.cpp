#include "GifTestSupport.h"
#include "HexBytes.h"
#include "UserError.h"

#include <QtTest>

class TestGifStream : public QObject
{
    Q_OBJECT

private slots:
    void onePixel()
    {
        IndexedPicture picture;
        picture.width = 1;
        picture.height = 1;
        picture.palette.fill({128, 128, 128});
        picture.palette[0] = {0x12, 0x34, 0x56};
        picture.indexes = {0};
        const Bytes stream = EncodeGifStream(picture);
        // The 7 is the image data with its size byte and ending 0, the 1 the trailer 3B.
        QCOMPARE(stream.size(), std::size_t{13 + 768 + 10 + 7 + 1});
        QCOMPARE(hex(stream, 0, 13), QString("47 49 46 38 37 61 01 00 01 00 F7 00 00"));
        QCOMPARE(hex(stream, 13, 6), QString("12 34 56 80 80 80"));
        QCOMPARE(hex(stream, 13 + 3 * 255, 3), QString("80 80 80"));
        QCOMPARE(hex(stream, 781, 10), QString("2C 00 00 00 00 01 00 01 00 00"));
        QCOMPARE(hex(stream, 791, 8), QString("08 04 00 01 04 04 00 3B"));
    }

    // Sizes are little-endian 16-bit words, the largest one the format holds included.
    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("words");
        QTest::newRow("300 x 2") << 300 << 2 << "2C 01 02 00";
        QTest::newRow("65535 x 1") << 65535 << 1 << "FF FF 01 00";
    }

    void sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, words);
        IndexedPicture picture;
        picture.width = width;
        picture.height = height;
        picture.indexes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 3);
        const Bytes stream = EncodeGifStream(picture);
        QCOMPARE(hex(stream, 6, 4), words);
        // 786 is 781 plus the separator byte and two 16-bit offsets. 300 is 0x012C, hence 2C 01.
        QCOMPARE(hex(stream, 786, 4), words);
        const DecodedGif decoded = decodeWithGiflib(stream);
        QVERIFY(decoded.ok);
        QCOMPARE(decoded.indexes, picture.indexes);
    }

    void tooLarge()
    {
        IndexedPicture picture;
        // One more than 16 bits can hold; the index count matches, so only the width is out of
        // range.
        picture.width = 65536;
        picture.height = 1;
        picture.indexes.assign(65536, 0);
        QVERIFY_THROWS_EXCEPTION(UserError, EncodeGifStream(picture));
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
};

QTEST_APPLESS_MAIN(TestGifStream)
#include "tst_gifstream.moc"
