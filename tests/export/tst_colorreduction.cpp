#include "GifTestSupport.h"

#include <QtTest>

Q_DECLARE_METATYPE(RgbPicture)

namespace {

void setPixel(RgbPicture &picture, std::size_t i, PaletteColor c)
{
    picture.pixels[3 * i] = c.red;
    picture.pixels[3 * i + 1] = c.green;
    picture.pixels[3 * i + 2] = c.blue;
}

PaletteColor pixelAt(const RgbPicture &picture, std::size_t i)
{
    return {picture.pixels[3 * i], picture.pixels[3 * i + 1], picture.pixels[3 * i + 2]};
}

// Random colors from a few bits of each component, so that narrowing merges them.
RgbPicture bitsPicture(int width, int height, int redBits, int greenBits, int blueBits, unsigned seed)
{
    std::mt19937 random(seed);
    RgbPicture picture(width, height);
    const auto component = [&](int bits) { return static_cast<std::uint8_t>((random() % (1u << bits)) << (8 - bits)); };
    for (std::size_t i = 0; i < picture.pixelCount(); ++i)
        setPixel(picture, i, {component(redBits), component(greenBits), component(blueBits)});
    return picture;
}

} // namespace

class TestColorReduction : public QObject
{
    Q_OBJECT

private slots:
    // One row: X, Z, Z, then 2047 colors c0, c1, ... of even blue, then Y. X = (0, 0, 1)
    // differs from c0 = (0, 0, 0) in blue's lowest bit only; Y, the 2050th color, makes blue
    // lose that bit, and X and c0 become one color of two pixels, met first where X is. It
    // ties with Z, met later, and comes first.
    void mergedColorsKeepTheFirstPlace()
    {
        const PaletteColor X{0, 0, 1}, Z{0, 0, 4}, Y{0, 0, 2};
        std::vector<PaletteColor> pixels = {X, Z, Z};
        for (int i = 0; i < 2047; ++i)
            pixels.push_back({static_cast<std::uint8_t>(i & 255), static_cast<std::uint8_t>(i >> 8), 0});
        pixels.push_back(Y);
        RgbPicture picture(static_cast<int>(pixels.size()), 1);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            setPixel(picture, i, pixels[i]);

        const IndexedPicture reduced = ReduceColors(picture);
        QVERIFY(reduced.palette[0] == (PaletteColor{0, 0, 0}));
        QVERIFY(reduced.palette[1] == Z);
        for (int k = 1; k <= 254; ++k)
            QVERIFY(reduced.palette[static_cast<std::size_t>(k + 1)] == pixels[static_cast<std::size_t>(3 + k)]);
        QCOMPARE(int(reduced.indexes[0]), 0); // X
        QCOMPARE(int(reduced.indexes[1]), 1);
        QCOMPARE(int(reduced.indexes[2]), 1);
        QCOMPARE(int(reduced.indexes[3]), 0); // c0
        for (std::size_t k = 1; k <= 254; ++k)
            QCOMPARE(int(reduced.indexes[3 + k]), int(k + 1));
        // Y: (0, 0, 0) and Z are both 2 * 2 away; the lower index wins.
        QCOMPARE(int(reduced.indexes.back()), 0);
    }

    void equalsThePlainReduction_data()
    {
        QTest::addColumn<RgbPicture>("picture");
        // 2049 colors in the bottom rows and again at the top, more only in the middle rows.
        RgbPicture late = bitsPicture(97, 60, 4, 4, 4, 1);
        for (std::size_t i = 0; i < 2049; ++i)
            setPixel(late, late.pixelCount() - 1 - i,
                     {static_cast<std::uint8_t>(i % 13 * 16), static_cast<std::uint8_t>(i / 13 % 13 * 16),
                      static_cast<std::uint8_t>(i / 169 * 16)});
        for (std::size_t i = 0; i < 97 * 20; ++i)
            setPixel(late, i, pixelAt(late, i + 97 * 40));
        QTest::newRow("narrowed in the middle rows") << late;
        QTest::newRow("narrowed in the first row") << bitsPicture(3000, 40, 8, 8, 8, 2);
        QTest::newRow("5 bits each: narrowed a few times") << bitsPicture(300, 200, 5, 5, 5, 3);
        QTest::newRow("blue only") << bitsPicture(300, 200, 1, 1, 8, 4);
        QTest::newRow("green only") << bitsPicture(300, 200, 0, 8, 2, 5);
        QTest::newRow("every bit: down to a handful") << bitsPicture(256, 256, 8, 8, 8, 6);
        // Random pictures around the 2049-color limit and far beyond it.
        for (int colors : {300, 2049, 2050, 5000, 40000})
            QTest::addRow("random, %d colors", colors)
                << randomPicture(230, 230, colors, static_cast<unsigned>(colors));
    }

    void equalsThePlainReduction()
    {
        QFETCH(RgbPicture, picture);
        const IndexedPicture reduced = ReduceColors(picture);
        const IndexedPicture plain = plainReduceColors(picture);
        QVERIFY(reduced.palette == plain.palette);
        QCOMPARE(reduced.indexes, plain.indexes);
    }
};

QTEST_APPLESS_MAIN(TestColorReduction)
#include "tst_colorreduction.moc"
