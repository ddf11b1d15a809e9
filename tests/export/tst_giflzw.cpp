#include "GifTestSupport.h"
#include "HexBytes.h"

#include <QtTest>

#include <set>

namespace {

// Makes a picture one pixel high; an empty list gives width 0. The palette is not set here.
IndexedPicture indexedOf(std::vector<std::uint8_t> indexes)
{
    IndexedPicture picture;
    // The size is taken before the vector is moved away below.
    picture.width = static_cast<int>(indexes.size());
    picture.height = 1;
    picture.indexes = std::move(indexes);
    return picture;
}

// Each pair is a value and its length. Neighboring pairs of the same value join into one longer
// run, which happens often in the lists with random values.
std::vector<std::uint8_t> runs(const std::vector<std::pair<std::uint8_t, int>> &list)
{
    std::vector<std::uint8_t> pixels;
    for (const auto &[value, length] : list)
        pixels.insert(pixels.end(), static_cast<std::size_t>(length), value);
    return pixels;
}

// Pixels run from 0 to values - 1, so values must be above 0. The same seed repeats the same
// pixels.
std::vector<std::uint8_t> noise(std::size_t count, unsigned values, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(count);
    for (auto &p : pixels)
        p = static_cast<std::uint8_t>(random() % values);
    return pixels;
}

// Runs of random values and lengths (1 to 2 * meanRun), `count` pixels in all.
std::vector<std::uint8_t> randomRuns(std::size_t count, unsigned values, unsigned meanRun, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels;
    while (pixels.size() < count)
        pixels.insert(pixels.end(), 1 + random() % (2 * meanRun), static_cast<std::uint8_t>(random() % values));
    pixels.resize(count);
    return pixels;
}

// Where the table was reset: for each Clear after the first, the number of pixels that the
// codes before it stand for, counted as a decoder counts them (a code below 256 is one
// pixel; each code assigned after a Clear's first string is its string and one pixel).
std::vector<std::size_t> pixelsBeforeResets(const std::vector<int> &codes)
{
    std::vector<std::size_t> resets;
    std::vector<std::size_t> length(4096, 1);
    std::size_t pixels = 0;
    int next = 258, previous = -1;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 257)
            break;
        if (code == 256) {
            resets.push_back(pixels);
            next = 258;
            previous = -1;
            continue;
        }
        if (previous >= 0 && next < 4096)
            length[static_cast<std::size_t>(next++)] = length[static_cast<std::size_t>(previous)] + 1;
        pixels += length[static_cast<std::size_t>(code)];
        previous = code;
    }
    return resets;
}

// The table is reset once code 4094 is assigned: 3837 codes after Clear assign 258 to 4094,
// then the one-pixel code and Clear again. Checks that every Clear stands where that rule
// puts it, and returns how many of the resets split a run of one value.
int resetsInsideRuns(const std::vector<std::uint8_t> &pixels, const std::vector<int> &codes)
{
    for (std::size_t i = 1; i < codes.size(); ++i) {
        if (codes[i] == 256 && i % 3839 != 0)
            return -1;
    }
    int inside = 0;
    for (const std::size_t at : pixelsBeforeResets(codes)) {
        if (at > 0 && at < pixels.size() && pixels[at - 1] == pixels[at])
            ++inside;
    }
    return inside;
}

IndexedPicture indexedOf(int width, int height, std::vector<std::uint8_t> indexes)
{
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.indexes = std::move(indexes);
    return picture;
}

} // namespace

class TestLzw : public QObject
{
    Q_OBJECT

private slots:
    // In the second row 258 stands for 1 2, 259 for 2 2 and 260 for 2 2 2; 261 to 263 are assigned
    // as well but not used.
    void codes_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("pixels");
        QTest::addColumn<std::vector<int>>("codes");
        // 0 | 0 0 | 0 0 0: the repeats 00 (258) and 000 (259) are made and used.
        QTest::newRow("six of one value") << runs({{0, 6}}) << std::vector<int>{256, 0, 258, 259, 257};
        // 1 | 2 | 2 2 | 2 | 1 | 1 2 | 2 2 2: strings that a run of another value extends.
        QTest::newRow("runs after other strings") << std::vector<std::uint8_t>{1, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2}
                                                  << std::vector<int>{256, 1, 2, 259, 2, 1, 258, 260, 257};
    }

    void codes()
    {
        QFETCH(std::vector<std::uint8_t>, pixels);
        QFETCH(std::vector<int>, codes);
        QCOMPARE(plainLzwCodes(pixels), codes); // the reference agrees with the hand count
        QCOMPARE(codeValues(EncodeLzw(indexedOf(pixels))), codes);
    }

    void codesEqualPlainLzw_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("pixels");
        QTest::addColumn<int>("resets");
        QTest::addColumn<bool>("everyResetInARun");
        std::mt19937 random(5);
        std::vector<std::pair<std::uint8_t, int>> list;
        for (int length = 1; length <= 120; ++length)
            list.push_back({static_cast<std::uint8_t>(random() % 3), length});
        for (int length = 120; length >= 1; --length)
            list.push_back({static_cast<std::uint8_t>(random() % 3), length});
        QTest::newRow("runs of every length up and down") << runs(list) << 0 << false;

        list.clear();
        for (int i = 0; i < 3000; ++i)
            list.push_back({static_cast<std::uint8_t>(random() % 256), 1 + static_cast<int>(random() % 40)});
        QTest::newRow("runs of every value") << runs(list) << 2 << false;

        list.clear();
        for (unsigned block = 0; block < 2; ++block) {
            // Noise brings the table close to full, so that it fills inside the long runs.
            for (const std::uint8_t pixel : noise(3650, 256, block))
                list.push_back({pixel, 1});
            for (int i = 0; i < 12; ++i)
                list.push_back({static_cast<std::uint8_t>(i % 2), 3000 + static_cast<int>(block) * 12 + i});
        }
        QTest::newRow("long runs of two values across resets") << runs(list) << 2 << true;

        QTest::newRow("noise") << randomRuns(60000, 256, 1, 1) << 11 << false;
        QTest::newRow("few values") << randomRuns(60000, 3, 1, 2) << 2 << false;
        QTest::newRow("short runs") << randomRuns(120000, 20, 4, 3) << 6 << false;
        QTest::newRow("long runs") << randomRuns(200000, 6, 300, 4) << 0 << false;
        QTest::newRow("runs across resets") << randomRuns(400000, 16, 40, 5) << 3 << true;
        QTest::newRow("one value, a million pixels") << runs({{7, 1000000}}) << 0 << false;
    }

    // The strings that repeat one value, the strings followed by their own last pixel and
    // the others are found in different places; the codes must be those of plain LZW, and
    // every reset where the table's size puts it.
    void codesEqualPlainLzw()
    {
        QFETCH(std::vector<std::uint8_t>, pixels);
        QFETCH(int, resets);
        QFETCH(bool, everyResetInARun);
        const std::vector<int> codes = codeValues(EncodeLzw(indexedOf(pixels)));
        QCOMPARE(codes, plainLzwCodes(pixels));
        const int inside = resetsInsideRuns(pixels, codes);
        QVERIFY2(inside >= 0, "a Clear that the table's size does not put there");
        QCOMPARE(static_cast<int>(pixelsBeforeResets(codes).size()), resets);
        if (everyResetInARun)
            QCOMPARE(inside, resets);
    }
    // The table fills at every place in a run and just before and after one: a run of 30
    // pixels of one value is moved over the place where noise fills the table.
    void resetAtEveryPlaceOfARun()
    {
        const std::vector<std::uint8_t> start = noise(5000, 256, 3);
        const std::size_t fills = pixelsBeforeResets(plainLzwCodes(start)).at(0);
        std::set<std::ptrdiff_t> places; // where the reset fell, from the run's first pixel
        for (std::size_t cut = fills - 40; cut <= fills + 1; ++cut) {
            std::vector<std::uint8_t> pixels(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(cut));
            pixels.insert(pixels.end(), 30, 9);
            const std::vector<std::uint8_t> tail = noise(50, 4, static_cast<unsigned>(cut));
            pixels.insert(pixels.end(), tail.begin(), tail.end());
            pixels.insert(pixels.end(), 12, 9);
            std::vector<int> codes = codeValues(EncodeLzw(indexedOf(pixels)));
            QCOMPARE(codes, plainLzwCodes(pixels));
            QVERIFY(resetsInsideRuns(pixels, codes) >= 0);
            const std::vector<std::size_t> resets = pixelsBeforeResets(codes);
            QCOMPARE(resets.size(), std::size_t{1});
            places.insert(static_cast<std::ptrdiff_t>(resets[0]) - static_cast<std::ptrdiff_t>(cut));
            // And the picture ends right after the run.
            pixels.resize(cut + 30);
            codes = codeValues(EncodeLzw(indexedOf(pixels)));
            QCOMPARE(codes, plainLzwCodes(pixels));
            QVERIFY(resetsInsideRuns(pixels, codes) >= 0);
        }
        // Right before the run, after it, and inside it at the places its strings leave
        // between their codes (9, 99, 999, ... after the one that the noise's last string
        // takes).
        QVERIFY(places.count(0));
        QVERIFY(*places.rbegin() >= 30);
        int inside = 0;
        for (const std::ptrdiff_t place : places)
            inside += place > 0 && place < 30;
        QVERIFY(inside >= 6);
    }

    // With no pixels there is no string to send, so End of Information comes right after Clear.
    void noPixels() { QCOMPARE(codeValues(EncodeLzw(indexedOf({}))), (std::vector<int>{256, 257})); }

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
};

QTEST_APPLESS_MAIN(TestLzw)
#include "tst_giflzw.moc"
