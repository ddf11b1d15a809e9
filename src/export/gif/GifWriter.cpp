#include "GifWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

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

// One histogram pass from the bottom row up. False when a 2050th colour turns up.
bool countColours(const RgbPicture &picture, std::uint32_t mask, ColorHistogram &histogram)
{
    histogram.clear();
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // Neighbouring pixels mostly share their colour: the last one found is kept at hand.
    std::uint32_t lastColour = 0xFFFFFFFF;
    int lastEntry = -1;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t *p = picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint8_t *const end = p + rowBytes;
        for (; p != end; p += 3) {
            const std::uint32_t colour = pixelAt(p) & mask;
            if (colour != lastColour) {
                lastEntry = histogram.entryOf(colour);
                if (lastEntry < 0)
                    return false;
                lastColour = colour;
            }
            ++histogram.count(lastEntry);
        }
    }
    return true;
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
constexpr std::uint32_t CodeSlots = 17777;
constexpr std::uint16_t NoCode = 0xFFFF;
constexpr std::size_t SubBlockSize = 255;

// Codes packed least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(std::size_t capacity) : m_bytes(capacity) {}

    void put(std::uint32_t code, int width)
    {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        if (m_count >= 32) {
            std::uint8_t *out = m_bytes.data() + m_size;
            out[0] = static_cast<std::uint8_t>(m_bits);
            out[1] = static_cast<std::uint8_t>(m_bits >> 8);
            out[2] = static_cast<std::uint8_t>(m_bits >> 16);
            out[3] = static_cast<std::uint8_t>(m_bits >> 24);
            m_size += 4;
            m_bits >>= 32;
            m_count -= 32;
        }
    }

    // The bytes, the last one padded with zero bits.
    std::vector<std::uint8_t> &finish()
    {
        while (m_count > 0) {
            m_bytes[m_size++] = static_cast<std::uint8_t>(m_bits);
            m_bits >>= 8;
            m_count -= 8;
        }
        m_bytes.resize(m_size);
        return m_bytes;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_size = 0;
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

// The codes of a picture as packed bytes, before they are cut into sub-blocks.
std::vector<std::uint8_t> lzwCodeBytes(const IndexedPicture &picture)
{
    const std::size_t pixels = picture.indexes.size();
    // At most one code a pixel, two more at each reset, three at the ends; 12 bits each;
    // plus a word of slack for the 32-bit flushes.
    const std::size_t maxCodes = pixels + 2 * (pixels / (LastCode - FirstCode + 1) + 1) + 3;
    BitWriter out(maxCodes * 12 / 8 + 8);

    // The index of the code table: the code of each known string of two or more pixels,
    // found from its slot onwards. prefix and last pixel are packed in one record per code.
    std::vector<std::uint16_t> slots(CodeSlots, NoCode);
    std::vector<std::uint32_t> records(4096);
    const auto record = [](std::uint32_t prefix, std::uint32_t pixel) { return (prefix << 8) | pixel; };

    int width = 9;
    int nextCode = FirstCode;
    out.put(ClearCode, width);
    if (pixels == 0) {
        out.put(EndOfInformation, width);
        return std::move(out.finish());
    }

    const std::uint8_t *p = picture.indexes.data();
    const std::uint8_t *const end = p + pixels;
    std::uint32_t current = *p++;
    std::uint32_t length = 1;
    std::uint32_t hash = (current + 3) * 301;
    bool haveCurrent = true;

    while (p != end) {
        const std::uint32_t pixel = *p++;
        if (!haveCurrent) {
            current = pixel;
            length = 1;
            hash = (pixel + 3) * 301;
            haveCurrent = true;
            continue;
        }
        const std::uint32_t wanted = record(current, pixel);
        const std::uint32_t extendedHash = ((pixel + length + 1 + 4) * hash) % CodeSlots;
        std::uint32_t slot = extendedHash;
        std::uint16_t code;
        while ((code = slots[slot]) != NoCode && records[code] != wanted)
            slot = slot + 1 == CodeSlots ? 0 : slot + 1;
        if (code != NoCode) {
            current = code;
            ++length;
            hash = extendedHash;
            continue;
        }

        out.put(current, width);
        const int assigned = nextCode++;
        slots[slot] = static_cast<std::uint16_t>(assigned);
        records[static_cast<std::size_t>(assigned)] = wanted;
        current = pixel;
        length = 1;
        hash = (pixel + 3) * 301;
        if (assigned == (1 << width)) {
            ++width;
        } else if (assigned == LastCode) {
            // The table is full: the pixel goes out as its own code, then Clear, and the
            // next pixel starts afresh.
            out.put(current, width);
            out.put(ClearCode, width);
            std::fill(slots.begin(), slots.end(), NoCode);
            width = 9;
            nextCode = FirstCode;
            haveCurrent = false;
        }
    }
    if (haveCurrent)
        out.put(current, width);
    out.put(EndOfInformation, width);
    return std::move(out.finish());
}

void appendLzw(std::vector<std::uint8_t> &stream, const IndexedPicture &picture)
{
    const std::vector<std::uint8_t> codes = lzwCodeBytes(picture);
    stream.reserve(stream.size() + codes.size() + codes.size() / SubBlockSize + 4);
    stream.push_back(MinimumCodeSize);
    for (std::size_t at = 0; at < codes.size(); at += SubBlockSize) {
        const std::size_t size = std::min(SubBlockSize, codes.size() - at);
        stream.push_back(static_cast<std::uint8_t>(size));
        stream.insert(stream.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                      codes.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    stream.push_back(0);
}

void appendWord(std::vector<std::uint8_t> &stream, int value)
{
    stream.push_back(static_cast<std::uint8_t>(value & 0xFF));
    stream.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// ---------------------------------------------------------------------------------------
// Files

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        if (m_fd < 0)
            return true;
        const bool ok = ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryName
{
public:
    explicit TemporaryName(std::string name) : m_name(std::move(name)) {}
    ~TemporaryName()
    {
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;
    const std::string &name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    std::string m_name;
};

mode_t newFileMode(const std::string &fileName)
{
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    std::uint8_t redMask = 0xFF, greenMask = 0xFF, blueMask = 0xFF;
    for (;;) {
        const std::uint32_t mask = pack(redMask, greenMask, blueMask);
        if (countColours(picture, mask, *histogram))
            break;
        narrowMasks(redMask, greenMask, blueMask);
    }
    const std::uint32_t mask = pack(redMask, greenMask, blueMask);

    // The palette by falling count; equal counts keep the order of the scan.
    const int entries = histogram->entries();
    std::vector<int> order(static_cast<std::size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return histogram->count(a) > histogram->count(b); });
    const int chosen = std::min(entries, 256);
    for (int i = 0; i < 256; ++i) {
        if (i < chosen) {
            result.palette[static_cast<std::size_t>(i)] = unpack(histogram->colour(order[static_cast<std::size_t>(i)]));
            histogram->paletteIndex(order[static_cast<std::size_t>(i)]) = static_cast<std::uint8_t>(i);
        } else {
            result.palette[static_cast<std::size_t>(i)] = {128, 128, 128};
        }
    }
    for (int i = chosen; i < entries; ++i) {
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
    std::uint8_t *out = result.indexes.data();
    const std::uint8_t *p = picture.pixels.data();
    const std::uint8_t *const end = p + picture.pixelCount() * 3;
    std::uint32_t lastColour = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (; p != end; p += 3) {
        const std::uint32_t colour = pixelAt(p) & mask;
        if (colour != lastColour) {
            lastColour = colour;
            lastIndex = histogram->paletteIndex(histogram->entryOf(colour));
        }
        *out++ = lastIndex;
    }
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
        throw GifError(GifTooLargeMessage);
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

void writeFileReplacing(const std::string &fileName, const std::vector<std::uint8_t> &bytes, const WriteBytes &write)
{
    const GifError cannotCreate("Cannot create file " + fileName);
    // An existing file that may not be written is not replaced behind the user's back.
    if (::access(fileName.c_str(), F_OK) == 0 && ::access(fileName.c_str(), W_OK) != 0)
        throw cannotCreate;

    std::string pattern = fileName + ".XXXXXX";
    Descriptor file(::mkstemp(pattern.data()));
    if (file.get() < 0)
        throw cannotCreate;
    TemporaryName temporary(pattern);
    ::fchmod(file.get(), newFileMode(fileName));

    const std::uint8_t *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write ? write(file.get(), data, left) : ::write(file.get(), data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw GifError("Stream write error");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0 || !file.close())
        throw GifError("Stream write error");
    if (::rename(temporary.name().c_str(), fileName.c_str()) != 0)
        throw cannotCreate;
    temporary.release();
}

void TGIFImage::WriteGifFile(const std::string &fileName, const WriteBytes &write) const
{
    if (!m_picture || m_picture->empty())
        throw GifError(NoGifDataMessage);
    if (m_picture->width > 0xFFFF || m_picture->height > 0xFFFF)
        throw GifError(GifTooLargeMessage);
    writeFileReplacing(fileName, EncodeGifStream(ReduceColors(*m_picture)), write);
}
