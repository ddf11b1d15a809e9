/*
 * Compares the codes that EncodeLzw writes with those of plainLzwCodes, mostly for pixels with
 * runs of one value. The pixels come from runs, noise or a written list, and indexedOf makes them
 * a picture of one row. codeValues drops the widths, but a code written with a wrong width would
 * still show, since the codes after it would be read from the wrong bits. The slot codes also
 * holds plainLzwCodes itself to lists worked out by hand.
 */
#include "GifTestSupport.h"

#include <QtTest>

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
        std::mt19937 random(5);
        std::vector<std::pair<std::uint8_t, int>> list;
        for (int length = 1; length <= 120; ++length)
            list.push_back({static_cast<std::uint8_t>(random() % 3), length});
        for (int length = 120; length >= 1; --length)
            list.push_back({static_cast<std::uint8_t>(random() % 3), length});
        QTest::newRow("runs of every length up and down") << runs(list);

        list.clear();
        for (int i = 0; i < 3000; ++i)
            list.push_back({static_cast<std::uint8_t>(random() % 256), 1 + static_cast<int>(random() % 40)});
        QTest::newRow("runs of every value") << runs(list);

        list.clear();
        for (int i = 0; i < 400; ++i)
            list.push_back({static_cast<std::uint8_t>(i % 2), 3000 + i});
        QTest::newRow("long runs of two values across resets") << runs(list);

        // The nth code covers n pixels: 1413 codes cover 998991, and one more covers the last
        // 1009. These 1414 codes are too few to fill the table.
        QTest::newRow("one value, a million pixels") << runs({{7, 1000000}});
    }

    // The strings that repeat one value, the strings followed by their own last pixel and
    // the others are found in different places; the codes must be those of plain LZW.
    void codesEqualPlainLzw()
    {
        QFETCH(std::vector<std::uint8_t>, pixels);
        QCOMPARE(codeValues(EncodeLzw(indexedOf(pixels))), plainLzwCodes(pixels));
    }

    // The table fills at every place in a run and just before and after one.
    void resetAtEveryPlaceOfARun()
    {
        const std::vector<std::uint8_t> start = noise(3900, 256, 3);
        // Each step moves the run one pixel further along the same noise, for 120 starting places.
        for (std::size_t cut = 3780; cut < 3900; ++cut) {
            std::vector<std::uint8_t> pixels(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(cut));
            pixels.insert(pixels.end(), 30, 9);
            // Seeded with cut, so the pixels after the run differ from step to step but repeat
            // from one test run to the next.
            const std::vector<std::uint8_t> tail = noise(50, 4, static_cast<unsigned>(cut));
            pixels.insert(pixels.end(), tail.begin(), tail.end());
            pixels.insert(pixels.end(), 12, 9);
            const std::vector<int> expected = plainLzwCodes(pixels);
            QCOMPARE(codeValues(EncodeLzw(indexedOf(pixels))), expected);
            // And the picture ends right after the run.
            pixels.resize(cut + 30);
            // The expected codes are worked out again, because the last string now ends with the
            // run.
            QCOMPARE(codeValues(EncodeLzw(indexedOf(pixels))), plainLzwCodes(pixels));
        }
    }

    // With no pixels there is no string to send, so End of Information comes right after Clear.
    void noPixels() { QCOMPARE(codeValues(EncodeLzw(indexedOf({}))), (std::vector<int>{256, 257})); }
};

QTEST_APPLESS_MAIN(TestLzw)
#include "tst_giflzw.moc"
