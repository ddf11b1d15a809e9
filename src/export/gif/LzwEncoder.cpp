#include "LzwEncoder.h"

#include "CodePacker.h"

#include <algorithm>
#include <bit>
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
// The current string before the first pixel and after a reset that leaves no pixel of the
// run for the new string: the empty string, whose extension by any pixel v is v alone,
// always known. Never put out, and above the last code that is assigned.
constexpr std::uint32_t EmptyString = 4095;

// The code table, keyed by (string's code, next pixel), kept in three parts by the kind of
// string the key makes. Each key belongs to exactly one part, so each is looked up in one
// place only:
//
// - `repeat`: the strings of one pixel value v repeated, v, vv, vvv, ... They are made in
//   order of length, so the known ones are the lengths 1 to known(v): a run of v follows
//   them by its length, with no look-up per pixel.
// - `sameChild`: a string that is not such a repeat, followed by its own last pixel: one
//   array over the codes, so a run after such a string costs one load a pixel.
// - `slots`: a string followed by a pixel other than its last one, and the empty string
//   followed by any pixel: an open-addressing hash of packed (key, code) words, one load
//   per probe; about an eighth of it is full at most, so a probe rarely goes on, and it
//   stays in the processor's cache.
//
// A reset empties only what was filled.
class CodeTable
{
public:
    CodeTable() : m_repeat(new std::uint16_t[MaxCodes * 256])
    {
        m_known.fill(1);
        for (std::uint32_t v = 0; v < 256; ++v)
            m_repeat[256 + v] = static_cast<std::uint16_t>(v);
        // The empty string's extensions stay through every reset.
        for (std::uint32_t v = 0; v < 256; ++v)
            m_slots[find(EmptyString, v).slot] = entry(EmptyString, v, v);
    }

    // -- strings followed by a pixel other than their last
    // The slot that holds (code, pixel), or the empty slot where it belongs, and what it
    // holds: 0 when empty, else entry(code, pixel, the string's code). The empty string's
    // extensions are here too.
    struct Probe
    {
        std::uint32_t slot;
        std::uint32_t held;
    };
    Probe find(std::uint32_t code, std::uint32_t pixel) const
    {
        const std::uint32_t key = (code << 8) | pixel;
        std::uint32_t slot = (code << (SlotBits - 12)) ^ mix(pixel);
        for (;;) {
            const std::uint32_t held = m_slots[slot];
            // The slot's key, or 0 when it is empty: no key of this part is 0, which would be
            // pixel 0 after the string of pixel 0. Empty or this key, in one test rather than
            // two, as whether the slot is empty is anyone's guess.
            const std::uint32_t heldKey = held >> 12;
            if (std::min(heldKey, heldKey ^ key) == 0)
                return {slot, held};
            slot = (slot + 1) & (Slots - 1);
        }
    }
    static std::uint32_t entry(std::uint32_t code, std::uint32_t pixel, std::uint32_t newCode)
    {
        return (((code << 8) | pixel) << 12) | newCode;
    }
    static std::uint32_t codeOf(std::uint32_t held) { return held & 0xFFF; }
    // Stores `held` in the slot, and notes the slot as the one that newCode's string went
    // to, should it be assigned; a code assigned elsewhere notes no slot.
    void store(std::uint32_t slot, std::uint32_t held, std::uint32_t newCode)
    {
        m_slots[slot] = held;
        m_slotOfCode[newCode] = static_cast<std::uint16_t>(slot);
    }
    void noteNoSlot(std::uint32_t newCode) { m_slotOfCode[newCode] = NoSlot; }

    // -- strings that are not a repeat, followed by their last pixel; 0 when unknown
    std::uint32_t sameChild(std::uint32_t code) const { return m_sameChild[code]; }
    void addSameChild(std::uint32_t code, std::uint32_t newCode)
    {
        m_sameChild[code] = static_cast<std::uint16_t>(newCode);
    }

    // -- v repeated `length` times
    std::uint32_t knownRepeat(std::uint32_t v) const { return m_known[v]; }
    std::uint32_t repeat(std::uint32_t v, std::uint32_t length) const { return m_repeat[length * 256 + v]; }
    void addRepeat(std::uint32_t v, std::uint32_t newCode)
    {
        m_repeat[++m_known[v] * 256 + v] = static_cast<std::uint16_t>(newCode);
    }

    // Empties the table, whose codes below nextCode were assigned.
    void clear(std::uint32_t nextCode)
    {
        for (std::uint32_t code = FirstCode; code < nextCode; ++code)
            m_slots[m_slotOfCode[code]] = 0;
        std::memset(m_sameChild.data(), 0, nextCode * sizeof m_sameChild[0]);
        m_known.fill(1);
    }

private:
    static constexpr int SlotBits = 15;
    static constexpr std::uint32_t Slots = 1u << SlotBits;
    static constexpr std::uint16_t NoSlot = Slots; // a slot past the probed ones, always empty

    // key (12-bit code, 8-bit pixel) << 12 | code; 0 is empty, as no key held is 0
    std::array<std::uint32_t, Slots + 1> m_slots{};
    std::array<std::uint16_t, MaxCodes> m_slotOfCode; // read only as far as assigned
    // The pixel's part of a slot's place, spread over all the slot bits. Worked out where it
    // is needed rather than read from a table: the pixel is known long before the string's
    // code, so the multiplication costs the look-up nothing, and the table's loads and cache
    // lines are spared.
    static std::uint32_t mix(std::uint32_t pixel) { return (pixel * 0x9E3779B1u) >> (32 - SlotBits); }

    std::array<std::uint16_t, MaxCodes> m_sameChild{};

    // Row n holds the codes of each value repeated n times: the short repeats of all the
    // values, which every picture uses, lie together in a few pages. Only the known
    // lengths are ever read, so the rows need no clearing.
    std::unique_ptr<std::uint16_t[]> m_repeat;
    std::array<std::uint32_t, 256> m_known;
};

// The end of the run of pixels equal to *p that starts at p: the next eight pixels compared
// at once with the run's value in every byte of a word. That waits for the run's value
// before the comparison, but the pixels are far ahead of the code table, whose look-ups
// wait for each other; what counts is the work per run, one load of pixels and a few
// steps. Words are read from no pixel after lastWord, the last one with eight pixels from it
// to the end (or the first pixel, when there are fewer than eight).
const std::uint8_t *runEnd(const std::uint8_t *p, const std::uint8_t *lastWord, const std::uint8_t *end)
{
    const std::uint8_t value = *p;
    const std::uint64_t same = value * 0x0101010101010101u;
    for (++p; p <= lastWord; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (const std::uint64_t differ = word ^ same)
            return p + (static_cast<std::size_t>(std::countr_zero(differ)) >> 3);
    }
    while (p != end && *p == value)
        ++p;
    return p;
}

// The codes of the pixels from p to end, each table reset included, between Clear and End
// of Information. The codes are gathered here and handed to the packer in batches of one
// width, each batch when the width is about to change and at the end: the loop over the
// pixels stores a code, or not, without knowing its width or its bits, and the packer puts
// a whole batch together in a loop of its own.
void encode(CodePacker &packer, CodeTable &table, const std::uint8_t *p, const std::uint8_t *const end)
{
    // Every code put out but a few takes a new code, so one width's codes are at most the
    // codes of the widest width and three more (Clear first; the string and Clear at a
    // reset; the last string and End of Information). A batch holds them all, and the loop
    // never asks whether there is room.
    constexpr std::size_t Batch = 4096;
    static_assert(Batch >= LastCode + 1 - (1u << (LastWidth - 1)) + 3);
    std::array<std::uint16_t, Batch> codes;
    std::uint16_t *out = codes.data();
    // The code after which the width grows, 2^width, or the last code at the last width:
    // the width itself is worked out from it for each batch, one value fewer in the loop.
    std::uint32_t growAt = 1u << FirstWidth;
    const auto width = [&] { return growAt == LastCode ? LastWidth : std::countr_zero(growAt); };
    const auto flushCodes = [&] {
        packer.putAll(codes.data(), static_cast<std::size_t>(out - codes.data()), width());
        out = codes.data();
    };
    const auto put = [&](std::uint32_t code) { *out++ = static_cast<std::uint16_t>(code); };

    std::uint32_t nextCode = FirstCode;
    std::uint32_t current = EmptyString;
    std::uint32_t repeatLength = 0; // n when the current string is one value n times, else 0

    // After the code nextCode - 1 has been assigned past growAt, for a string that ended in
    // v, v alone being the current string: the width grows; or, once the last code is
    // assigned, v goes out and then Clear, and the table starts afresh, the next pixel
    // beginning a new string: one of the `left` pixels of v still to come, or else the next
    // run's first pixel (false).
    const auto grown = [&](std::uint32_t v, std::uint32_t &left) {
        if (nextCode - 1 == LastCode) {
            put(v);
            put(ClearCode);
            flushCodes();
            table.clear(nextCode);
            nextCode = FirstCode;
            growAt = 1u << FirstWidth;
            if (left == 0)
                return false;
            --left; // v begins the new string
        } else {
            flushCodes();
            growAt = growAt < 1u << (LastWidth - 1) ? growAt << 1 : LastCode;
        }
        return true;
    };

    // The current string, which ends with v, extended by `left` more pixels of v, at least
    // one. False when the table was reset on the last of them, so that the next pixel
    // begins a string. A string that is not a repeat goes along its same children pixel by
    // pixel; from the first one that is not known, v alone is the current string, and the
    // rest go along the repeats of v.
    const auto extendByRun = [&](std::uint32_t v, std::uint32_t left) {
        for (;;) {
            // The longest known string that the run goes along, and whether one pixel more
            // makes a new string (all ones: the string is put out and v alone goes on) or
            // the run ends on it (0, only after same children).
            std::uint32_t longest, newString = ~0u;
            if (repeatLength == 0) {
                std::uint32_t child;
                for (;;) {
                    --left;
                    child = table.sameChild(current);
                    if (left == 0 || child == 0)
                        break;
                    current = child;
                }
                // Whether the run's last pixel makes a new string is anyone's guess in a
                // noisy picture, so both outcomes are worked out without a jump.
                newString = child == 0 ? ~0u : 0;
                longest = current;
                table.addSameChild(longest, child | (nextCode & newString));
                current = child;
            } else {
                // The current string is v repeated: go along the known repeats.
                const std::uint32_t known = table.knownRepeat(v);
                if (repeatLength + left <= known) {
                    repeatLength += left;
                    current = table.repeat(v, repeatLength);
                    return true;
                }
                left -= known - repeatLength + 1;
                longest = table.repeat(v, known);
                table.addRepeat(v, nextCode);
            }
            *out = static_cast<std::uint16_t>(longest);
            out += newString & 1;
            table.noteNoSlot(nextCode); // harmless for a code not taken: noted again when it is
            nextCode += newString & 1;
            if (newString != 0)
                current = v;
            repeatLength = 1;
            if (nextCode > growAt && !grown(v, left)) [[unlikely]]
                return false;
            if (left == 0)
                return true;
        }
    };

    const std::uint8_t *const lastWord = end - std::min<std::ptrdiff_t>(end - p, 8);
    put(ClearCode);
    // The pixels go by runs of one value. The first pixel of a run differs from the current
    // string's last one; the others extend a string that ends with the run's value.
    while (p != end) {
        const std::uint32_t v = *p;
        const std::uint8_t *const next = runEnd(p, lastWord, end);
        auto left = static_cast<std::uint32_t>(next - p) - 1;
        p = next;
        // Whether the string is known is anyone's guess in a noisy picture, so both
        // outcomes are worked out without a jump: an unknown string puts the current code,
        // fills the empty slot and takes the next code; a known one stores the code where
        // the next one goes, writes back what the slot held and takes no code.
        const CodeTable::Probe probe = table.find(current, v);
        const std::uint32_t unknown = probe.held == 0 ? ~0u : 0; // all ones or none
        *out = static_cast<std::uint16_t>(current);
        out += unknown & 1;
        table.store(probe.slot, probe.held | (CodeTable::entry(current, v, nextCode) & unknown), nextCode);
        nextCode += unknown & 1;
        // The next look-up waits for the current string, so it is chosen straight from what
        // the slot held rather than through the masks above: the fewest steps between one
        // look-up and the next, on which a noisy picture's speed hangs.
        current = CodeTable::codeOf(probe.held);
        if (probe.held == 0)
            current = v;
        repeatLength = current < 256 ? 1 : 0; // one pixel alone, else a string of several
        if (nextCode > growAt && !grown(v, left)) [[unlikely]] {
            current = EmptyString;
            continue;
        }
        if (left > 0 && !extendByRun(v, left))
            current = EmptyString;
    }
    if (current != EmptyString)
        put(current);
    put(EndOfInformation);
    flushCodes();
}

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
    encode(packer, *table, picture.indexes.data(), picture.indexes.data() + picture.indexes.size());
    packer.finish();
}

std::vector<std::uint8_t> EncodeLzw(const IndexedPicture &picture)
{
    std::vector<std::uint8_t> data;
    data.reserve(maxLzwSize(picture.indexes.size()));
    appendLzw(data, picture);
    return data;
}
