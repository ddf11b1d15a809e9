#include "GifWriter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <numeric>

namespace {

constexpr int MaxEntries = 2049;
constexpr int PaletteSize = 256;
constexpr PaletteColor Filler{128, 128, 128};

PaletteColor unpack(std::uint32_t color)
{
    return {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color >> 16)};
}

struct Masks
{
    std::uint8_t red = 0xFF;
    std::uint8_t green = 0xFF;
    std::uint8_t blue = 0xFF;

    std::uint32_t word() const
    {
        return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
               static_cast<std::uint32_t>(blue) << 16;
    }

    // Drops the lowest remaining bit of one mask: green while red is narrower than green,
    // else red while red is wider than blue, else blue (so blue, red, green, blue, ...).
    void narrow()
    {
        std::uint8_t &mask = red < green ? green : red > blue ? red : blue;
        mask = static_cast<std::uint8_t>(mask << 1);
    }
};

// Up to 2049 masked colors with their pixel counts, numbered in the order the scan met
// them, found through an open-addressing index.
//
// When a color does not fit, the masks are narrowed and the histogram is folded onto them
// instead of counting again from the first pixel: the colors counted so far that now
// agree become one entry, placed where the first of them was and holding all their pixels.
// That is exactly what a new count with the narrower masks would hold at this pixel, and
// it can hold no more colors than before, so the scan goes on from here.
class ColorHistogram
{
public:
    ColorHistogram() { clear(); }

    // The entry of a masked color, made with a count of 0 if it is new; −1 when it is new
    // and the histogram is full.
    int entryOf(std::uint32_t color)
    {
        for (std::uint32_t slot = home(color);; slot = (slot + 1) & (Slots - 1)) {
            const std::uint16_t held = m_slotEntries[slot];
            if (held == EmptySlot) [[unlikely]] {
                if (m_entries == MaxEntries)
                    return -1;
                const int entry = m_entries++;
                m_slotEntries[slot] = static_cast<std::uint16_t>(entry);
                m_colors[static_cast<std::size_t>(entry)] = color;
                m_counts[static_cast<std::size_t>(entry)] = 0;
                return entry;
            }
            if (m_colors[held] == color)
                return held;
        }
    }

    // Neighbours of one color are counted in turn into four banks, so that no sum waits
    // for the one before.
    void count(int entry, std::size_t pixels, std::size_t bank)
    {
        m_banks[bank % Banks][static_cast<std::size_t>(entry)] += static_cast<std::uint32_t>(pixels);
    }

    // Adds the banks up into the counts.
    void gather()
    {
        for (auto &bank : m_banks) {
            for (std::size_t e = 0; e < static_cast<std::size_t>(m_entries); ++e) {
                m_counts[e] += bank[e];
                bank[e] = 0;
            }
        }
    }

    // Folds the entries onto narrower masks; newEntry gets each old entry's new number.
    void foldOnto(std::uint32_t mask, std::array<std::uint16_t, MaxEntries> &newEntry)
    {
        const int entries = m_entries;
        const std::array<std::uint32_t, MaxEntries> colors = m_colors;
        gather();
        const std::array<std::uint32_t, MaxEntries> counts = m_counts;
        clear();
        for (std::size_t i = 0; i < static_cast<std::size_t>(entries); ++i) {
            const int entry = entryOf(colors[i] & mask);
            m_counts[static_cast<std::size_t>(entry)] += counts[i];
            newEntry[i] = static_cast<std::uint16_t>(entry);
        }
    }

    int entries() const { return m_entries; }
    std::uint32_t color(int entry) const { return m_colors[static_cast<std::size_t>(entry)]; }
    std::uint32_t count(int entry) const { return m_counts[static_cast<std::size_t>(entry)]; }

private:
    // At most a sixteenth of the slots full: a look-up that meets another color first is a
    // jump the processor did not expect, and in a photo every pixel is looked up.
    static constexpr int SlotBits = 15;
    static constexpr std::uint32_t Slots = 1u << SlotBits;
    static constexpr std::uint16_t EmptySlot = 0xFFFF; // above every entry

    static std::uint32_t home(std::uint32_t color) { return (color * 0x9E3779B1u) >> (32 - SlotBits); }

    void clear()
    {
        m_entries = 0;
        m_slotEntries.fill(EmptySlot);
    }

    int m_entries = 0;
    // The index holds entry numbers only, each checked against its entry's color, which
    // the scan reads from the small array of entries anyway: two bytes a slot instead of
    // six, so that more of the index stays in the nearest caches.
    std::array<std::uint16_t, Slots> m_slotEntries;
    // Only what clear() and entryOf() wrote is ever read: no need to clear it beforehand.
    std::array<std::uint32_t, MaxEntries> m_colors;
    std::array<std::uint32_t, MaxEntries> m_counts;
    static constexpr std::size_t Banks = 4;
    std::array<std::array<std::uint32_t, MaxEntries>, Banks> m_banks{};
};

// Each mask can lose all 8 of its bits: at most 24 folds.
constexpr std::size_t MaxStages = 25;

// The count: the histogram, and each pixel's entry as it was numbered when the pixel was
// counted: its low byte in the pixel's index (to be replaced by the palette index) and its
// high bits in `high`. The masks narrow in stages; stage k, from scan position
// stageStart[k] on (0 = the first pixel of the bottom row), counted with the k-th masks,
// and foldMap[k] renumbers its entries to those of stage k + 1.
struct ColorCount
{
    ColorCount() { stageStart[0] = 0; }

    ColorHistogram histogram;
    std::uint32_t mask = 0; // the masks of the last stage
    std::size_t stages = 1;
    // Only the stages made, and the entries each had, are ever read.
    std::array<std::size_t, MaxStages> stageStart;
    std::array<std::size_t, MaxStages> stageEntries;
    std::array<std::array<std::uint16_t, MaxEntries>, MaxStages> foldMap;
};

std::uint64_t load64(const std::uint8_t *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t load32(const std::uint8_t *p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The pixels as three-byte words read four bytes at a time wherever a fourth byte follows,
// which is everywhere but at the very last pixel.
class PixelReader
{
public:
    explicit PixelReader(const RgbPicture &picture) : m_end(picture.pixels.data() + picture.pixels.size()) {}

    // A color as one word in the order of the picture's bytes: red in the low byte.
    std::uint32_t colorAt(const std::uint8_t *p) const
    {
        if (m_end - p >= 4) [[likely]]
            return load32(p) & 0xFFFFFF;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16;
    }

    // How many equal pixels follow one another from p, at most `limit`; equal pixels
    // repeat every three bytes, so a run is followed eight bytes at a time.
    std::size_t runLength(const std::uint8_t *p, std::size_t limit) const
    {
        if (limit == 1 || colorAt(p + 3) != colorAt(p))
            return 1;
        const std::uint8_t *const end = p + 3 * limit;
        const std::uint8_t *q = p + 6;
        for (; end - q >= 8; q += 8) {
            if (const std::uint64_t differ = load64(q) ^ load64(q - 3)) {
                q += std::countr_zero(differ) >> 3;
                return static_cast<std::size_t>(q - p) / 3;
            }
        }
        while (q < end && *q == *(q - 3))
            ++q;
        return static_cast<std::size_t>(q - p) / 3;
    }

private:
    const std::uint8_t *m_end;
};

// `count` bytes of one value, for the short runs of a picture without a call each: a
// single pixel is one store, a short run a few that may overlap.
void fill(std::uint8_t *out, std::uint8_t value, std::size_t count)
{
    if (count < 4) {
        out[0] = value;
        if (count > 1)
            out[1] = out[count - 1] = value;
        return;
    }
    if (count < 8) {
        const std::uint32_t word = 0x01010101u * value;
        std::memcpy(out, &word, sizeof word);
        std::memcpy(out + count - 4, &word, sizeof word);
        return;
    }
    const std::uint64_t word = 0x0101010101010101ull * value;
    for (std::size_t i = 0; i + 8 <= count; i += 8)
        std::memcpy(out + i, &word, sizeof word);
    std::memcpy(out + count - 8, &word, sizeof word);
}

// Counts the picture from its bottom row up, each row left to right, narrowing the masks
// whenever a color does not fit.
void countColors(const RgbPicture &picture, ColorCount &count, std::uint8_t *low, std::uint8_t *high)
{
    Masks masks;
    std::uint32_t mask = masks.word();
    const auto width = static_cast<std::size_t>(picture.width);
    const PixelReader pixels(picture);
    std::size_t scanned = 0;
    // A run of one pixel color is counted at once. Every run is looked up, whether or not
    // its masked color is the one before: in a photo that is a coin toss, and a guess the
    // processor gets wrong costs more than the look-up.
    std::size_t bank = 0;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * width;
        const std::uint8_t *const row = picture.pixels.data() + rowStart * 3;
        for (std::size_t x = 0; x < width;) {
            const std::uint8_t *const p = row + 3 * x;
            const std::size_t run = pixels.runLength(p, width - x);
            int entry = count.histogram.entryOf(pixels.colorAt(p) & mask);
            while (entry < 0)
                [[unlikely]]
                {
                    masks.narrow();
                    mask = masks.word();
                    count.stageEntries[count.stages - 1] = static_cast<std::size_t>(count.histogram.entries());
                    count.histogram.foldOnto(mask, count.foldMap[count.stages - 1]);
                    count.stageStart[count.stages++] = scanned + x;
                    entry = count.histogram.entryOf(pixels.colorAt(p) & mask);
                }
            count.histogram.count(entry, run, bank++);
            fill(low + rowStart + x, static_cast<std::uint8_t>(entry), run);
            fill(high + rowStart + x, static_cast<std::uint8_t>(entry >> 8), run);
            x += run;
        }
        scanned += width;
    }
    count.histogram.gather();
    count.mask = mask;
}

// Replaces `count` entries, split into low bytes (overwritten) and high bytes, by their
// palette indexes; eight at a time, a word read and written for each eight.
void mapEntries(const std::uint8_t *table, std::uint8_t *low, const std::uint8_t *high, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t lows, highs, indexes = 0;
        std::memcpy(&lows, low + i, sizeof lows);
        std::memcpy(&highs, high + i, sizeof highs);
        // Eight pixels of one entry, as in most runs of a screen: one look-up for them.
        if (((lows ^ lows >> 8) | (highs ^ highs >> 8)) << 8 == 0) {
            indexes = 0x0101010101010101ull * table[(highs & 0xFF) << 8 | (lows & 0xFF)];
            std::memcpy(low + i, &indexes, sizeof indexes);
            continue;
        }
        for (unsigned k = 0; k < 64; k += 8)
            indexes |= static_cast<std::uint64_t>(table[(highs >> k & 0xFF) << 8 | (lows >> k & 0xFF)]) << k;
        std::memcpy(low + i, &indexes, sizeof indexes);
    }
    for (; i < count; ++i)
        low[i] = table[static_cast<std::size_t>(high[i]) << 8 | low[i]];
}

// The palette, one array a component, for the search of the nearest color: the distances
// to all 256 colors are worked out side by side, then the first smallest is taken.
class NearestColor
{
public:
    explicit NearestColor(const std::array<PaletteColor, 256> &palette)
    {
        for (std::size_t j = 0; j < PaletteSize; ++j) {
            m_red[j] = palette[j].red;
            m_green[j] = palette[j].green;
            m_blue[j] = palette[j].blue;
        }
    }

    // By squared distance, the lowest index on a tie.
    std::uint8_t operator()(PaletteColor color)
    {
        int smallest = INT_MAX;
        for (std::size_t j = 0; j < PaletteSize; ++j) {
            const int dr = m_red[j] - color.red, dg = m_green[j] - color.green, db = m_blue[j] - color.blue;
            m_distance[j] = dr * dr + dg * dg + db * db;
            smallest = std::min(smallest, m_distance[j]);
        }
        std::size_t j = 0;
        while (m_distance[j] != smallest)
            ++j;
        return static_cast<std::uint8_t>(j);
    }

private:
    std::array<int, PaletteSize> m_red{}, m_green{}, m_blue{}, m_distance{};
};

} // namespace

IndexedPicture ReduceColors(const RgbPicture &picture)
{
    IndexedPicture result;
    result.width = picture.width;
    result.height = picture.height;
    if (picture.empty())
        return result;

    const auto count = std::make_unique<ColorCount>();
    result.indexes.resize(picture.pixelCount());
    const std::unique_ptr<std::uint8_t[]> high(new std::uint8_t[picture.pixelCount()]);
    countColors(picture, *count, result.indexes.data(), high.get());
    const ColorHistogram *const histogram = &count->histogram;

    // The palette by falling count; equal counts keep the order of the scan.
    const int entries = histogram->entries();
    std::vector<int> order(static_cast<std::size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return histogram->count(a) > histogram->count(b); });
    const int chosen = std::min(entries, PaletteSize);
    result.palette.fill(Filler);
    std::array<std::uint8_t, MaxEntries> indexOfEntry{};
    for (int i = 0; i < chosen; ++i) {
        const int entry = order[static_cast<std::size_t>(i)];
        result.palette[static_cast<std::size_t>(i)] = unpack(histogram->color(entry));
        indexOfEntry[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(i);
    }
    // Only when more colors than palette entries were met; the palette is then all theirs.
    NearestColor nearest(result.palette);
    for (int i = chosen; i < entries; ++i) {
        const int entry = order[static_cast<std::size_t>(i)];
        indexOfEntry[static_cast<std::size_t>(entry)] = nearest(unpack(histogram->color(entry)));
    }

    // Each pixel's entry, renumbered from its stage to the last, gives its palette index.
    std::vector<std::array<std::uint8_t, MaxEntries>> indexOf(count->stages);
    indexOf[count->stages - 1] = indexOfEntry;
    for (std::size_t k = count->stages - 1; k-- > 0;)
        for (std::size_t e = 0; e < count->stageEntries[k]; ++e)
            indexOf[k][e] = indexOf[k + 1][count->foldMap[k][e]];
    const auto width = static_cast<std::size_t>(picture.width);
    std::size_t stage = 0;
    for (std::size_t scanned = 0; scanned < picture.pixelCount(); scanned += width) {
        const std::size_t rowStart = picture.pixelCount() - width - scanned; // bottom row first
        std::uint8_t *const low = result.indexes.data() + rowStart;
        const std::uint8_t *const highBits = high.get() + rowStart;
        for (std::size_t x = 0; x < width;) {
            while (stage + 1 < count->stages && count->stageStart[stage + 1] <= scanned + x)
                ++stage;
            const std::size_t stop =
                stage + 1 < count->stages ? std::min(width, count->stageStart[stage + 1] - scanned) : width;
            mapEntries(indexOf[stage].data(), low + x, highBits + x, stop - x);
            x = stop;
        }
    }
    return result;
}
