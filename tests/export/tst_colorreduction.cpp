#include "GifTestSupport.h"

#include <QtTest>

#include <set>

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
};

QTEST_APPLESS_MAIN(TestColorReduction)
#include "tst_colorreduction.moc"
