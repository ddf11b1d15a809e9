#include "GifWriter.h"

#include "ReplaceFile.h"
#include "UserError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>

namespace {

// ---------------------------------------------------------------------------------------
// Colour reduction

// Colours are packed as 0x00RRGGBB so that one AND applies all three masks.
constexpr std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

class ColorHistogram
{
public:
    static constexpr int MaxEntries = 2049;
    static constexpr int Slots = 5191;
    static constexpr std::uint16_t EmptySlot = 0xFFFF;

    void clear()
    {
        m_entries = 0;
        std::fill(m_slots.begin(), m_slots.end(), EmptySlot);
    }

    // The entry of a masked colour, made with a count of 0 if it is new; −1 when it is new
    // and the histogram is full.
    int entryOf(std::uint32_t colour)
    {
        const std::uint32_t r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
        std::uint32_t slot = ((r + g) * (g + b) * (b + r)) % Slots;
        for (;;) {
            const std::uint16_t entry = m_slots[slot];
            if (entry == EmptySlot)
                break;
            if (m_colours[entry] == colour)
                return entry;
            slot = slot + 1 == Slots ? 0 : slot + 1;
        }
        if (m_entries == MaxEntries)
            return -1;
        const int entry = m_entries++;
        m_slots[slot] = static_cast<std::uint16_t>(entry);
        m_colours[static_cast<std::size_t>(entry)] = colour;
        m_counts[static_cast<std::size_t>(entry)] = 0;
        return entry;
    }

    int entries() const { return m_entries; }
    std::uint32_t colour(int entry) const { return m_colours[static_cast<std::size_t>(entry)]; }
    std::uint32_t &count(int entry) { return m_counts[static_cast<std::size_t>(entry)]; }
    std::uint8_t &paletteIndex(int entry) { return m_paletteIndexes[static_cast<std::size_t>(entry)]; }

private:
    int m_entries = 0;
    std::array<std::uint16_t, Slots> m_slots{};
    std::array<std::uint32_t, MaxEntries> m_colours{};
    std::array<std::uint32_t, MaxEntries> m_counts{};
    std::array<std::uint8_t, MaxEntries> m_paletteIndexes{};
};

std::uint32_t pixelAt(const std::uint8_t *p) { return pack(p[0], p[1], p[2]); }

bool samePixel(const std::uint8_t *a, const std::uint8_t *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

std::uint64_t load64(const std::uint8_t *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The end of the run of pixels equal to the one at p, before end. Equal pixels repeat every
// three bytes, so a run is followed eight bytes at a time.
inline const std::uint8_t *runEnd(const std::uint8_t *p, const std::uint8_t *end)
{
    const std::uint8_t *q = p + 3;
    if (q == end || !samePixel(q, p))
        return q;
    while (end - q >= 8 && load64(q) == load64(q - 3))
        q += 8;
    while (q < end && *q == *(q - 3))
        ++q;
    return p + (q - p) / 3 * 3;
}

// One histogram pass from the bottom row up, noting each pixel's entry (by its place in
// the picture). False when a 2050th colour turns up.
bool countColours(const RgbPicture &picture, std::uint32_t mask, ColorHistogram &histogram, std::uint16_t *entries)
{
    histogram.clear();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // Neighbouring pixels mostly share their colour: a run is counted at once, and the
    // last colour found is kept at hand.
    std::uint32_t lastColour = 0xFFFFFFFF;
    int lastEntry = -1;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t *const row = picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint16_t *rowEntries = entries + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        const std::uint8_t *p = row;
        const std::uint8_t *const end = row + rowBytes;
        while (p != end) {
            const std::uint8_t *const next = runEnd(p, end);
            const std::uint32_t colour = pixelAt(p) & mask;
            if (colour != lastColour) {
                lastEntry = histogram.entryOf(colour);
                if (lastEntry < 0)
                    return false;
                lastColour = colour;
            }
            const auto run = static_cast<std::size_t>(next - p) / 3;
            histogram.count(lastEntry) += static_cast<std::uint32_t>(run);
            std::fill_n(rowEntries, run, static_cast<std::uint16_t>(lastEntry));
            rowEntries += run;
            p = next;
        }
    }
    return true;
}

// The histogram pass once the masks leave a narrow colour space (few enough bits that a
// table can name every masked colour): the same entries in the same order with the same
// counts as countColours, found by direct look-up instead of the index.
constexpr int DirectBits = 20;

int maskBits(std::uint8_t mask) { return __builtin_popcount(mask); }

bool countColoursDirect(const RgbPicture &picture, std::uint8_t redMask, std::uint8_t greenMask, std::uint8_t blueMask,
                        ColorHistogram &histogram, std::uint16_t *entries)
{
    const int redBits = maskBits(redMask), greenBits = maskBits(greenMask), blueBits = maskBits(blueMask);
    std::vector<std::uint16_t> entryOf(std::size_t{1} << (redBits + greenBits + blueBits), ColorHistogram::EmptySlot);
    const auto place = [&](const std::uint8_t *p) {
        return (static_cast<std::uint32_t>(p[0] >> (8 - redBits)) << (greenBits + blueBits)) |
               (static_cast<std::uint32_t>(p[1] >> (8 - greenBits)) << blueBits) |
               static_cast<std::uint32_t>(p[2] >> (8 - blueBits));
    };
    const std::uint32_t mask = pack(redMask, greenMask, blueMask);
    histogram.clear();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t *p = picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint8_t *const end = p + rowBytes;
        std::uint16_t *rowEntries = entries + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
        while (p != end) {
            const std::uint8_t *const next = runEnd(p, end);
            std::uint16_t &known = entryOf[place(p)];
            if (known == ColorHistogram::EmptySlot) {
                const int entry = histogram.entryOf(pixelAt(p) & mask);
                if (entry < 0)
                    return false;
                known = static_cast<std::uint16_t>(entry);
            }
            const auto run = static_cast<std::size_t>(next - p) / 3;
            histogram.count(known) += static_cast<std::uint32_t>(run);
            std::fill_n(rowEntries, run, known);
            rowEntries += run;
            p = next;
        }
    }
    return true;
}

// Whether a set of colours keeps at most MaxEntries distinct colours under a mask.
bool fitsHistogram(const std::vector<std::uint32_t> &colours, std::uint32_t mask)
{
    // A small open-addressing set: it never needs to hold more than MaxEntries + 1.
    constexpr std::uint32_t Size = 8192;
    std::vector<std::uint32_t> set(Size, 0xFFFFFFFF);
    std::size_t distinct = 0;
    for (const std::uint32_t colour : colours) {
        const std::uint32_t masked = colour & mask;
        std::uint32_t slot = (masked * 0x9E3779B1u) >> 19;
        while (set[slot] != 0xFFFFFFFF && set[slot] != masked)
            slot = (slot + 1) & (Size - 1);
        if (set[slot] == masked)
            continue;
        set[slot] = masked;
        if (++distinct > static_cast<std::size_t>(ColorHistogram::MaxEntries))
            return false;
    }
    return true;
}

// Every distinct colour of the picture, each once.
std::vector<std::uint32_t> allColours(const RgbPicture &picture)
{
    std::vector<std::uint64_t> seen(std::size_t{1} << 18); // one bit for each of 2^24 colours
    std::vector<std::uint32_t> colours;
    const std::uint8_t *p = picture.pixels.data();
    const std::uint8_t *const end = p + picture.pixelCount() * 3;
    while (p != end) {
        const std::uint8_t *const next = runEnd(p, end);
        const std::uint32_t colour = pixelAt(p);
        std::uint64_t &word = seen[colour >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (colour & 63);
        if ((word & bit) == 0) {
            word |= bit;
            colours.push_back(colour);
        }
        p = next;
    }
    return colours;
}

// Drops the lowest remaining bit of one mask: green while red is narrower than green, else
// red while red is wider than blue, else blue (so blue, red, green, blue, ...).
void narrowMasks(std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue)
{
    const auto narrow = [](std::uint8_t &mask) { mask = static_cast<std::uint8_t>(mask << 1); };
    if (red < green)
        narrow(green);
    else if (red > blue)
        narrow(red);
    else
        narrow(blue);
}

PaletteColour unpack(std::uint32_t colour)
{
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

int squaredDistance(PaletteColour a, PaletteColour b)
{
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

// ---------------------------------------------------------------------------------------
// LZW

constexpr int ClearCode = 256;
constexpr int EndOfInformation = 257;
constexpr int FirstCode = 258;
constexpr int LastCode = 4094;
constexpr int MinimumCodeSize = 8;
constexpr std::size_t SubBlockSize = 255;

// The code table's strings of two or more pixels that are not a repeat of one pixel, found
// from (prefix code, pixel). 17777 slots with linear probing from a multiplicative hash of
// that key; each slot holds its key and code side by side, so a probe is one load. A slot
// counts only when it carries the table's current generation, so a reset costs nothing.
class Dictionary
{
public:
    static constexpr std::uint32_t Slots = 17777;

    Dictionary() : m_slots(Slots) {}

    // The slot that holds the key, or the empty slot where it belongs.
    std::uint32_t find(std::uint32_t key, bool &found) const
    {
        const std::uint32_t tag = key | m_generation;
        std::uint32_t slot = static_cast<std::uint32_t>((std::uint64_t{key * 0x9E3779B1u} * Slots) >> 32);
        for (;;) {
            const std::uint32_t held = m_slots[slot].tag;
            if (held == tag) {
                found = true;
                return slot;
            }
            if ((held & GenerationMask) != m_generation) {
                found = false;
                return slot;
            }
            slot = slot + 1 == Slots ? 0 : slot + 1;
        }
    }
    std::uint16_t code(std::uint32_t slot) const { return m_slots[slot].code; }
    void add(std::uint32_t slot, std::uint32_t key, int code)
    {
        m_slots[slot] = {key | m_generation, static_cast<std::uint16_t>(code)};
    }

    void clear()
    {
        m_generation += GenerationStep;
        if (m_generation == 0) { // wrapped: old tags could look current again
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_generation = GenerationStep;
        }
    }

private:
    // Keys take 20 bits (a 12-bit code and a pixel); the generation the 12 above them.
    static constexpr std::uint32_t GenerationStep = 1u << 20;
    static constexpr std::uint32_t GenerationMask = ~(GenerationStep - 1);
    struct Slot
    {
        std::uint32_t tag = 0;
        std::uint16_t code = 0;
    };
    std::vector<Slot> m_slots;
    std::uint32_t m_generation = GenerationStep;
};

// The strings that repeat one pixel value v: v, vv, vvv, ... They are made in order of
// length, so the known ones are exactly the lengths 1 to known(v), and a run of v in the
// picture can be followed through them without a look-up per pixel.
class RepeatCodes
{
public:
    std::size_t known(std::uint32_t v) const { return m_codes[v].size() + 1; }
    std::uint32_t code(std::uint32_t v, std::size_t length) const
    {
        return length == 1 ? v : m_codes[v][length - 2];
    }
    void add(std::uint32_t v, int code)
    {
        if (m_codes[v].empty())
            m_used.push_back(static_cast<std::uint8_t>(v));
        m_codes[v].push_back(static_cast<std::uint16_t>(code));
    }
    void clear()
    {
        for (const std::uint8_t v : m_used)
            m_codes[v].clear();
        m_used.clear();
    }

private:
    std::array<std::vector<std::uint16_t>, 256> m_codes;
    std::vector<std::uint8_t> m_used;
};

// The codes of a picture as bytes, packed least significant bit first, before they are cut
// into sub-blocks.
//
// The codes are those of plain LZW, pixel by pixel; only the way they are found is faster:
// while the current string repeats the pixel that follows, the whole run of that pixel is
// taken at once through RepeatCodes.
struct CodeBytes
{
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

CodeBytes lzwCodeBytes(const IndexedPicture &picture)
{
    const std::size_t pixels = picture.indexes.size();
    // At most one code a pixel, two more at each reset, three at the ends; 12 bits each;
    // plus a word of slack for the 32-bit flushes.
    const std::size_t maxCodes = pixels + 2 * (pixels / (LastCode - FirstCode + 1) + 1) + 3;
    // Filled as it goes: no need to clear it first.
    CodeBytes bytes{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[maxCodes * 12 / 8 + 8]), 0};
    std::uint8_t *out = bytes.data.get();
    std::uint64_t bits = 0;
    int count = 0;
    int width = 9;
    const auto put = [&](std::uint32_t code) {
        bits |= static_cast<std::uint64_t>(code) << count;
        count += width;
        if (count >= 32) {
            const auto word = static_cast<std::uint32_t>(bits);
            out[0] = static_cast<std::uint8_t>(word);
            out[1] = static_cast<std::uint8_t>(word >> 8);
            out[2] = static_cast<std::uint8_t>(word >> 16);
            out[3] = static_cast<std::uint8_t>(word >> 24);
            out += 4;
            bits >>= 32;
            count -= 32;
        }
    };

    auto dictionary = std::make_unique<Dictionary>();
    auto repeats = std::make_unique<RepeatCodes>();
    int nextCode = FirstCode;
    // After a code is assigned: the width grows past 2^width; after 4094 the table is full,
    // so the string just begun (one pixel) goes out, then Clear, and all starts afresh.
    // True on such a reset.
    const auto assigned = [&](int code, std::uint32_t current) {
        if (code == (1 << width)) {
            ++width;
        } else if (code == LastCode) {
            put(current);
            put(ClearCode);
            dictionary->clear();
            repeats->clear();
            width = 9;
            nextCode = FirstCode;
            return true;
        }
        return false;
    };

    put(ClearCode);
    const std::uint8_t *p = picture.indexes.data();
    const std::uint8_t *const end = p + pixels;
    while (p != end) {
        // A new string, at the start or after a reset.
        std::uint32_t current = *p++;
        bool repeating = true; // the current string repeats one pixel value...
        std::uint32_t repeated = current; // ...this one
        std::size_t length = 1;           // ...this many times
        bool reset = false;
        while (p != end && !reset) {
            const std::uint32_t pixel = *p;
            if (repeating && pixel == repeated) {
                const std::uint8_t *runEnd = p + 1;
                while (runEnd != end && *runEnd == pixel)
                    ++runEnd;
                std::size_t run = static_cast<std::size_t>(runEnd - p);
                while (run > 0) {
                    const std::size_t known = repeats->known(pixel);
                    if (length + run <= known) {
                        length += run;
                        run = 0;
                        break;
                    }
                    // Up to the longest known repeat, then one pixel more is new.
                    run -= known - length + 1;
                    put(repeats->code(pixel, known));
                    const int code = nextCode++;
                    repeats->add(pixel, code);
                    length = 1;
                    if (assigned(code, pixel)) {
                        reset = true;
                        break;
                    }
                }
                current = repeats->code(pixel, length);
                p = runEnd - static_cast<std::ptrdiff_t>(run);
                continue;
            }
            ++p;
            const std::uint32_t key = (current << 8) | pixel;
            bool found = false;
            const std::uint32_t slot = dictionary->find(key, found);
            if (found) {
                current = dictionary->code(slot);
                repeating = false;
                continue;
            }
            put(current);
            const int code = nextCode++;
            dictionary->add(slot, key, code);
            current = pixel;
            repeating = true;
            repeated = pixel;
            length = 1;
            reset = assigned(code, pixel);
        }
        if (!reset)
            put(current);
    }
    put(EndOfInformation);
    while (count > 0) {
        *out++ = static_cast<std::uint8_t>(bits);
        bits >>= 8;
        count -= 8;
    }
    bytes.size = static_cast<std::size_t>(out - bytes.data.get());
    return bytes;
}

// Appends the image data, with room left for one byte more (the trailer).
void appendLzw(std::vector<std::uint8_t> &stream, const IndexedPicture &picture)
{
    const CodeBytes codes = lzwCodeBytes(picture);
    const std::size_t blocks = (codes.size + SubBlockSize - 1) / SubBlockSize;
    const std::size_t start = stream.size();
    const std::size_t size = start + 1 + blocks + codes.size + 1;
    stream.reserve(size + 1);
    stream.resize(size);
    std::uint8_t *out = stream.data() + start;
    *out++ = MinimumCodeSize;
    for (std::size_t at = 0; at < codes.size; at += SubBlockSize) {
        const std::size_t block = std::min(SubBlockSize, codes.size - at);
        *out++ = static_cast<std::uint8_t>(block);
        std::memcpy(out, codes.data.get() + at, block);
        out += block;
    }
    *out = 0;
}

void appendWord(std::vector<std::uint8_t> &stream, int value)
{
    stream.push_back(static_cast<std::uint8_t>(value & 0xFF));
    stream.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

IndexedPicture ReduceColors(const RgbPicture &picture)
{
    IndexedPicture result;
    result.width = picture.width;
    result.height = picture.height;
    if (picture.empty())
        return result;

    auto histogram = std::make_unique<ColorHistogram>();
    // Each pixel's histogram entry, so that the indexes need no second search.
    const std::unique_ptr<std::uint16_t[]> entries(new std::uint16_t[picture.pixelCount()]);
    std::uint8_t redMask = 0xFF, greenMask = 0xFF, blueMask = 0xFF;
    if (!countColours(picture, pack(redMask, greenMask, blueMask), *histogram, entries.get())) {
        // A pass with narrower masks fails exactly when they still leave more than 2049
        // colours, wherever in the picture those are met. The picture's own colours tell
        // which masks those are without scanning it once for each.
        const std::vector<std::uint32_t> colours = allColours(picture);
        do
            narrowMasks(redMask, greenMask, blueMask);
        while (!fitsHistogram(colours, pack(redMask, greenMask, blueMask)));
        if (maskBits(redMask) + maskBits(greenMask) + maskBits(blueMask) <= DirectBits)
            countColoursDirect(picture, redMask, greenMask, blueMask, *histogram, entries.get());
        else
            countColours(picture, pack(redMask, greenMask, blueMask), *histogram, entries.get());
    }

    // The palette by falling count; equal counts keep the order of the scan.
    const int entryCount = histogram->entries();
    std::vector<int> order(static_cast<std::size_t>(entryCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return histogram->count(a) > histogram->count(b); });
    const int chosen = std::min(entryCount, 256);
    for (int i = 0; i < 256; ++i) {
        if (i < chosen) {
            result.palette[static_cast<std::size_t>(i)] = unpack(histogram->colour(order[static_cast<std::size_t>(i)]));
            histogram->paletteIndex(order[static_cast<std::size_t>(i)]) = static_cast<std::uint8_t>(i);
        } else {
            result.palette[static_cast<std::size_t>(i)] = {128, 128, 128};
        }
    }
    for (int i = chosen; i < entryCount; ++i) {
        const PaletteColour colour = unpack(histogram->colour(order[static_cast<std::size_t>(i)]));
        int best = 0;
        int bestDistance = squaredDistance(colour, result.palette[0]);
        for (int j = 1; j < 256 && bestDistance > 0; ++j) {
            const int distance = squaredDistance(colour, result.palette[static_cast<std::size_t>(j)]);
            if (distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        histogram->paletteIndex(order[static_cast<std::size_t>(i)]) = static_cast<std::uint8_t>(best);
    }

    result.indexes.resize(picture.pixelCount());
    std::array<std::uint8_t, ColorHistogram::MaxEntries> indexOfEntry{};
    for (int entry = 0; entry < histogram->entries(); ++entry)
        indexOfEntry[static_cast<std::size_t>(entry)] = histogram->paletteIndex(entry);
    const std::size_t pixels = picture.pixelCount();
    std::uint8_t *const out = result.indexes.data();
    const std::uint16_t *const entryOfPixel = entries.get();
    for (std::size_t i = 0; i < pixels; ++i)
        out[i] = indexOfEntry[entryOfPixel[i]];
    return result;
}

std::vector<std::uint8_t> EncodeLzw(const IndexedPicture &picture)
{
    std::vector<std::uint8_t> data;
    appendLzw(data, picture);
    return data;
}

std::vector<std::uint8_t> EncodeGifStream(const IndexedPicture &picture)
{
    if (picture.width > 0xFFFF || picture.height > 0xFFFF)
        throw UserError(GifTooLargeMessage);
    std::vector<std::uint8_t> stream = {'G', 'I', 'F', '8', '7', 'a'};
    appendWord(stream, picture.width);
    appendWord(stream, picture.height);
    stream.insert(stream.end(), {0xF7, 0, 0});
    for (const PaletteColour &colour : picture.palette)
        stream.insert(stream.end(), {colour.red, colour.green, colour.blue});
    stream.push_back(0x2C);
    appendWord(stream, 0);
    appendWord(stream, 0);
    appendWord(stream, picture.width);
    appendWord(stream, picture.height);
    stream.push_back(0x00);
    appendLzw(stream, picture);
    stream.push_back(0x3B);
    return stream;
}

void TGIFImage::WriteGifFile(const std::filesystem::path &fileName) const
{
    if (!m_picture || m_picture->empty())
        throw UserError(NoGifDataMessage);
    if (m_picture->width > 0xFFFF || m_picture->height > 0xFFFF)
        throw UserError(GifTooLargeMessage);
    const std::vector<std::uint8_t> stream = EncodeGifStream(ReduceColors(*m_picture));
    replaceFile(fileName, std::string_view(reinterpret_cast<const char *>(stream.data()), stream.size()));
}
