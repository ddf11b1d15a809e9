#pragma once

// Packs variable-width codes into GIF image data: least significant bit first, each code
// continuing where the one before it ended, cut into data sub-blocks of 255 bytes (each
// after its length byte), the last one shorter, then the block terminator.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// Where the packing stands: the bits not yet in a whole byte and the byte they go to. A
// plain value, so that a loop that puts many codes can hold it in its own variables: the
// bytes it writes could be any memory to the compiler, but not a local whose address is
// never taken.
struct CodeCursor
{
    std::uint64_t bits = 0; // bits not yet in a whole byte, lowest first
    int count = 0;          // how many of them: 0 to 7 between codes
    std::uint8_t *at = nullptr;

    // The low `width` bits of code, width 0 to 48 (the higher bits of code must be 0; a
    // width of 0 puts nothing). Eight bytes may be written at `at`.
    void put(std::uint64_t code, int width)
    {
        const std::uint64_t merged = bits | static_cast<std::uint64_t>(code) << count;
        const int total = count + width;
        // Whole bytes go out eight at a time; the ones not yet complete are written again
        // by the next code.
        std::memcpy(at, &merged, sizeof merged);
        at += total >> 3;
        bits = merged >> (total & ~7);
        count = total & 7;
    }
};

class CodePacker
{
public:
    // Appends to out; reserve room in out beforehand to keep it from moving.
    explicit CodePacker(std::vector<std::uint8_t> &out) : m_out(out) { m_cursor.at = m_staged.data(); }
    CodePacker(const CodePacker &) = delete;
    CodePacker &operator=(const CodePacker &) = delete;

    // The low `width` bits of code, width 1 to 12 (the higher bits of code must be 0).
    void put(std::uint32_t code, int width)
    {
        m_cursor.put(code, width);
        if (full(m_cursor)) [[unlikely]]
            writeFullBlocks();
    }

    // `count` codes of `width` bits each, width 1 to 12, as put() would put them one by
    // one (the higher bits of each code must be 0).
    void putAll(const std::uint16_t *codes, std::size_t count, int width);

    // Writes the last byte (its unused high bits 0), the last sub-block and the block
    // terminator. Nothing may be put after it.
    void finish();

    static constexpr std::size_t SubBlockSize = 255;

private:
    bool full(const CodeCursor &cursor) const { return cursor.at >= m_staged.data() + Staged; }
    void writeFullBlocks();

    // Sixteen sub-blocks are gathered before they go to out, plus room for one 8-byte write.
    static constexpr std::size_t Staged = 16 * SubBlockSize;
    std::vector<std::uint8_t> &m_out;
    CodeCursor m_cursor;
    std::array<std::uint8_t, Staged + SubBlockSize + sizeof(std::uint64_t)> m_staged{};
};
