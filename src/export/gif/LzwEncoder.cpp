#include "LzwEncoder.h"

#include "CodePacker.h"

#include <cstring>
#include <memory>

namespace {

constexpr int MinimumCodeSize = 8;
constexpr std::uint32_t ClearCode = 256;
constexpr std::uint32_t EndOfInformation = 257;
constexpr std::uint32_t FirstCode = 258;
constexpr std::uint32_t LastCode = 4094; // the table is full once this code is assigned
constexpr int FirstWidth = 9;
constexpr int LastWidth = 12;
constexpr std::size_t MaxCodes = 4096;

// The code table, keyed by (string's code, next pixel), kept in three parts by the kind of
// string the key makes. Each key belongs to exactly one part, so each is looked up in one
// place only:
//
// - `repeat`: the strings of one pixel value v repeated, v, vv, vvv, ... They are made in
//   order of length, so the known ones are the lengths 1 to known(v): a run of v follows
//   them by its length, with no look-up per pixel.
// - `sameChild`: a string that is not such a repeat, followed by its own last pixel: one
//   array over the codes, so a run after such a string costs one load a pixel.
// - `slots`: a string followed by a pixel other than its last one: an open-addressing hash
//   of packed (key, code) words, one load per probe; at most an eighth of it is ever full,
//   so a probe rarely goes on, and it stays in the processor's cache.
//
// A reset empties only what was filled.
class CodeTable
{
public:
    CodeTable() : m_repeat(new std::uint16_t[256 * RepeatRow])
    {
        for (std::uint32_t v = 0; v < 256; ++v) {
            m_known[v] = 1;
            m_repeat[v * RepeatRow + 1] = static_cast<std::uint16_t>(v);
        }
        for (std::uint32_t v = 0; v < 256; ++v)
            m_mix[v] = (v * 0x9E3779B1u) >> (32 - SlotBits);
    }

    // -- strings followed by a pixel other than their last
    // The slot that holds (code, pixel), or the empty slot where it belongs. The code found
    // is slotCode(slot), 0 for an empty slot.
    std::uint32_t findSlot(std::uint32_t code, std::uint32_t pixel) const
    {
        const std::uint32_t key = (code << 8) | pixel;
        std::uint32_t slot = (code << (SlotBits - 12)) ^ m_mix[pixel];
        for (;;) {
            const std::uint32_t held = m_slots[slot];
            if (held == 0 || held >> 12 == key)
                return slot;
            slot = (slot + 1) & (Slots - 1);
        }
    }
    std::uint32_t slotCode(std::uint32_t slot) const { return m_slots[slot] & 0xFFF; }
    void addSlot(std::uint32_t slot, std::uint32_t code, std::uint32_t pixel, std::uint32_t newCode)
    {
        m_slots[slot] = (((code << 8) | pixel) << 12) | newCode;
        m_usedSlots[m_usedSlotCount++] = static_cast<std::uint16_t>(slot);
    }

    // -- strings that are not a repeat, followed by their last pixel; 0 when unknown
    std::uint32_t sameChild(std::uint32_t code) const { return m_sameChild[code]; }
    void addSameChild(std::uint32_t code, std::uint32_t newCode)
    {
        m_sameChild[code] = static_cast<std::uint16_t>(newCode);
        m_usedSameChildren[m_usedSameChildCount++] = static_cast<std::uint16_t>(code);
    }

    // -- v repeated `length` times
    std::uint32_t knownRepeat(std::uint32_t v) const { return m_known[v]; }
    std::uint32_t repeat(std::uint32_t v, std::uint32_t length) const { return m_repeat[v * RepeatRow + length]; }
    void addRepeat(std::uint32_t v, std::uint32_t newCode)
    {
        if (m_known[v] == 1)
            m_usedValues[m_usedValueCount++] = static_cast<std::uint8_t>(v);
        m_repeat[v * RepeatRow + ++m_known[v]] = static_cast<std::uint16_t>(newCode);
    }

    void clear()
    {
        for (std::size_t i = 0; i < m_usedSlotCount; ++i)
            m_slots[m_usedSlots[i]] = 0;
        for (std::size_t i = 0; i < m_usedSameChildCount; ++i)
            m_sameChild[m_usedSameChildren[i]] = 0;
        for (std::size_t i = 0; i < m_usedValueCount; ++i)
            m_known[m_usedValues[i]] = 1;
        m_usedSlotCount = m_usedSameChildCount = m_usedValueCount = 0;
    }

private:
    static constexpr int SlotBits = 15;
    static constexpr std::uint32_t Slots = 1u << SlotBits;
    static constexpr std::size_t RepeatRow = MaxCodes;

    // key (12-bit code, 8-bit pixel) << 12 | code; 0 is empty, as no code below 258 is
    // ever assigned
    std::array<std::uint32_t, Slots> m_slots{};
    std::array<std::uint16_t, MaxCodes> m_usedSlots; // the used lists are read only as far as filled
    std::size_t m_usedSlotCount = 0;
    std::array<std::uint32_t, 256> m_mix;

    std::array<std::uint16_t, MaxCodes> m_sameChild{};
    std::array<std::uint16_t, MaxCodes> m_usedSameChildren;
    std::size_t m_usedSameChildCount = 0;

    // Row v holds the codes of v repeated 1, 2, ... times; only the known lengths are ever
    // read, so the rows need no clearing.
    std::unique_ptr<std::uint16_t[]> m_repeat;
    std::array<std::uint32_t, 256> m_known;
    std::array<std::uint8_t, 256> m_usedValues;
    std::size_t m_usedValueCount = 0;
};

// The end of the run of pixels equal to *p that starts at p.
const std::uint8_t *runEnd(const std::uint8_t *p, const std::uint8_t *end)
{
    const std::uint64_t pattern = 0x0101010101010101ull * *p;
    const std::uint8_t *q = p + 1;
    while (end - q >= 8) {
        std::uint64_t word;
        std::memcpy(&word, q, sizeof word);
        if (word != pattern)
            return q + (__builtin_ctzll(word ^ pattern) >> 3);
        q += 8;
    }
    while (q != end && *q == *p)
        ++q;
    return q;
}

// The LZW state: the code width, the next code, and the current string.
class LzwCoder
{
public:
    LzwCoder(CodePacker &packer, CodeTable &table) : m_packer(packer), m_table(table) {}

    void encode(const std::uint8_t *p, const std::uint8_t *const end)
    {
        m_packer.put(ClearCode, m_width);
        // The pixels go by runs of one value. The first pixel of a run differs from the
        // current string's last one; the others extend a string that ends with the run's
        // value. A string begins at the first pixel and again after each reset.
        while (p != end) {
            std::uint32_t v = *p;
            const std::uint8_t *next = runEnd(p, end);
            m_current = v;
            m_repeatLength = 1;
            if (!extendByRun(v, static_cast<std::uint32_t>(next - p) - 1)) {
                p = next;
                continue;
            }
            for (p = next; p != end; p = next) {
                v = *p;
                next = runEnd(p, end);
                auto left = static_cast<std::uint32_t>(next - p) - 1;
                const std::uint32_t slot = m_table.findSlot(m_current, v);
                if (const std::uint32_t code = m_table.slotCode(slot)) {
                    m_current = code;
                    m_repeatLength = 0;
                } else {
                    m_packer.put(m_current, m_width);
                    m_table.addSlot(slot, m_current, v, m_nextCode);
                    if (!assigned(v, left))
                        break;
                }
                if (!extendByRun(v, left))
                    break;
            }
            if (p == end) {
                m_packer.put(m_current, m_width);
                break;
            }
            p = next;
        }
        m_packer.put(EndOfInformation, m_width);
    }

private:
    // The current string, which ends with v, extended by `left` more pixels of v. False
    // when the table was reset on the last of them, so that the next pixel begins a string.
    bool extendByRun(std::uint32_t v, std::uint32_t left)
    {
        while (left > 0) {
            if (m_repeatLength > 0) {
                // The current string is v repeated: go along the known repeats.
                const std::uint32_t known = m_table.knownRepeat(v);
                if (m_repeatLength + left <= known) {
                    m_repeatLength += left;
                    m_current = m_table.repeat(v, m_repeatLength);
                    return true;
                }
                // Up to the longest known repeat; one pixel more makes a new string.
                left -= known - m_repeatLength + 1;
                m_packer.put(m_table.repeat(v, known), m_width);
                m_table.addRepeat(v, m_nextCode);
            } else {
                --left;
                if (const std::uint32_t code = m_table.sameChild(m_current)) {
                    m_current = code;
                    continue;
                }
                m_packer.put(m_current, m_width);
                m_table.addSameChild(m_current, m_nextCode);
            }
            if (!assigned(v, left))
                return false;
        }
        return true;
    }

    // After a code has been assigned for a string that ended in v, v alone is the current
    // string. The width grows past 2^width; once the last code is assigned, v goes out and
    // then Clear, and the table starts afresh, the next pixel beginning a new string: one
    // of the `left` pixels of v still to come, or else the next run's first pixel (false).
    bool assigned(std::uint32_t v, std::uint32_t &left)
    {
        const std::uint32_t code = m_nextCode++;
        m_current = v;
        m_repeatLength = 1;
        if (code < m_growAt) [[likely]]
            return true;
        if (code == LastCode) {
            m_packer.put(v, m_width);
            m_packer.put(ClearCode, m_width);
            m_table.clear();
            m_width = FirstWidth;
            m_nextCode = FirstCode;
            m_growAt = 1u << FirstWidth;
            if (left == 0)
                return false;
            --left; // v begins the new string
        } else {
            ++m_width;
            m_growAt = m_width < LastWidth ? 1u << m_width : LastCode;
        }
        return true;
    }

    CodePacker &m_packer;
    CodeTable &m_table;
    int m_width = FirstWidth;
    std::uint32_t m_growAt = 1u << FirstWidth; // the code after which the width grows, or the last code
    std::uint32_t m_nextCode = FirstCode;
    std::uint32_t m_current = 0;
    std::uint32_t m_repeatLength = 0; // n when the current string is one value n times, else 0
};

} // namespace

std::size_t maxLzwSize(std::size_t pixels)
{
    // One code a pixel at most, two more at each reset and three at the ends, of 12 bits;
    // a length byte for every 255 bytes; the minimum code size and the terminator.
    const std::size_t codes = pixels + 2 * (pixels / (LastCode - FirstCode + 1) + 1) + 3;
    const std::size_t bytes = (codes * LastWidth + 7) / 8;
    return 1 + bytes + (bytes + CodePacker::SubBlockSize - 1) / CodePacker::SubBlockSize + 1;
}

void appendLzw(std::vector<std::uint8_t> &stream, const IndexedPicture &picture)
{
    stream.push_back(MinimumCodeSize);
    CodePacker packer(stream);
    const auto table = std::make_unique<CodeTable>();
    LzwCoder coder(packer, *table);
    coder.encode(picture.indexes.data(), picture.indexes.data() + picture.indexes.size());
    packer.finish();
}

std::vector<std::uint8_t> EncodeLzw(const IndexedPicture &picture)
{
    std::vector<std::uint8_t> data;
    data.reserve(maxLzwSize(picture.indexes.size()));
    appendLzw(data, picture);
    return data;
}
