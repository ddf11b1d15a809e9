#include "GifWriter.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <numeric>

namespace {

constexpr int MaxEntries = 2049;
constexpr int PaletteSize = 256;
constexpr PaletteColour Filler{128, 128, 128};

// A colour as one word in the order of the picture's bytes: red in the low byte.
std::uint32_t colourAt(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
}

PaletteColour unpack(std::uint32_t colour)
{
    return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour >> 16)};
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

// Up to 2049 masked colours with their pixel counts, numbered in the order the scan met
// them, found through an open-addressing index.
//
// When a colour does not fit, the masks are narrowed and the histogram is folded onto them
// instead of counting again from the first pixel: the colours counted so far that now
// agree become one entry, placed where the first of them was and holding all their pixels.
// That is exactly what a new count with the narrower masks would hold at this pixel, and
// it can hold no more colours than before, so the scan goes on from here.
class ColorHistogram
{
public:
    ColorHistogram() { clear(); }

    // The entry of a masked colour, made with a count of 0 if it is new; −1 when it is new
    // and the histogram is full.
    int entryOf(std::uint32_t colour)
    {
        std::uint32_t slot = home(colour);
        while (m_slotEntries[slot] != EmptySlot) {
            if (m_slotColours[slot] == colour)
                return m_slotEntries[slot];
            slot = (slot + 1) & (Slots - 1);
        }
        if (m_entries == MaxEntries)
            return -1;
        const int entry = m_entries++;
        m_slotColours[slot] = colour;
        m_slotEntries[slot] = static_cast<std::uint16_t>(entry);
        m_colours[static_cast<std::size_t>(entry)] = colour;
        m_counts[static_cast<std::size_t>(entry)] = 0;
        return entry;
    }

    void countOne(int entry) { ++m_counts[static_cast<std::size_t>(entry)]; }

    void foldOnto(std::uint32_t mask)
    {
        const int entries = m_entries;
        const std::array<std::uint32_t, MaxEntries> colours = m_colours;
        const std::array<std::uint32_t, MaxEntries> counts = m_counts;
        clear();
        for (std::size_t i = 0; i < static_cast<std::size_t>(entries); ++i)
            m_counts[static_cast<std::size_t>(entryOf(colours[i] & mask))] += counts[i];
    }

    int entries() const { return m_entries; }
    std::uint32_t colour(int entry) const { return m_colours[static_cast<std::size_t>(entry)]; }
    std::uint32_t count(int entry) const { return m_counts[static_cast<std::size_t>(entry)]; }

private:
    static constexpr int SlotBits = 13;
    static constexpr std::uint32_t Slots = 1u << SlotBits; // at most a quarter of them full
    static constexpr std::uint16_t EmptySlot = 0xFFFF;

    static std::uint32_t home(std::uint32_t colour) { return (colour * 0x9E3779B1u) >> (32 - SlotBits); }

    void clear()
    {
        m_entries = 0;
        m_slotEntries.fill(EmptySlot);
    }

    int m_entries = 0;
    std::array<std::uint32_t, Slots> m_slotColours{};
    std::array<std::uint16_t, Slots> m_slotEntries{};
    std::array<std::uint32_t, MaxEntries> m_colours{};
    std::array<std::uint32_t, MaxEntries> m_counts{};
};

// Counts the picture from its bottom row up, each row left to right, narrowing the masks
// whenever a colour does not fit. Gives the masks that every pixel was counted with.
std::uint32_t countColours(const RgbPicture &picture, ColorHistogram &histogram)
{
    Masks masks;
    std::uint32_t mask = masks.word();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // Neighbours mostly share their colour: the last one found is kept at hand.
    std::uint32_t lastColour = 0xFFFFFFFF;
    int lastEntry = 0;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t *p = picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint8_t *const end = p + rowBytes;
        for (; p != end; p += 3) {
            std::uint32_t colour = colourAt(p) & mask;
            if (colour != lastColour) {
                int entry = histogram.entryOf(colour);
                while (entry < 0) {
                    masks.narrow();
                    mask = masks.word();
                    histogram.foldOnto(mask);
                    colour = colourAt(p) & mask;
                    entry = histogram.entryOf(colour);
                }
                lastColour = colour;
                lastEntry = entry;
            }
            histogram.countOne(lastEntry);
        }
    }
    return mask;
}

int squaredDistance(PaletteColour a, PaletteColour b)
{
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

// The nearest palette colour, the lowest index on a tie.
std::uint8_t nearest(PaletteColour colour, const std::array<PaletteColour, 256> &palette)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int j = 0; j < PaletteSize; ++j) {
        const int distance = squaredDistance(colour, palette[static_cast<std::size_t>(j)]);
        if (distance < bestDistance) {
            best = j;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace

IndexedPicture ReduceColors(const RgbPicture &picture)
{
    IndexedPicture result;
    result.width = picture.width;
    result.height = picture.height;
    if (picture.empty())
        return result;

    const auto histogram = std::make_unique<ColorHistogram>();
    const std::uint32_t mask = countColours(picture, *histogram);

    // The palette by falling count; equal counts keep the order of the scan.
    const int entries = histogram->entries();
    std::vector<int> order(static_cast<std::size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return histogram->count(a) > histogram->count(b); });
    const int chosen = std::min(entries, PaletteSize);
    result.palette.fill(Filler);
    std::array<std::uint8_t, MaxEntries> indexOfEntry{};
    for (int i = 0; i < chosen; ++i) {
        const int entry = order[static_cast<std::size_t>(i)];
        result.palette[static_cast<std::size_t>(i)] = unpack(histogram->colour(entry));
        indexOfEntry[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(i);
    }
    // Only when more colours than palette entries were met; the palette is then all theirs.
    for (int i = chosen; i < entries; ++i) {
        const int entry = order[static_cast<std::size_t>(i)];
        indexOfEntry[static_cast<std::size_t>(entry)] = nearest(unpack(histogram->colour(entry)), result.palette);
    }

    // Each pixel's index, found again through the histogram with the final masks.
    result.indexes.resize(picture.pixelCount());
    const std::uint8_t *p = picture.pixels.data();
    const std::uint8_t *const end = p + picture.pixelCount() * 3;
    std::uint8_t *out = result.indexes.data();
    std::uint32_t lastColour = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (; p != end; p += 3) {
        const std::uint32_t colour = colourAt(p) & mask;
        if (colour != lastColour) {
            lastIndex = indexOfEntry[static_cast<std::size_t>(histogram->entryOf(colour))];
            lastColour = colour;
        }
        *out++ = lastIndex;
    }
    return result;
}
