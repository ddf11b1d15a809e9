#pragma once

// Packs variable-width codes into GIF image data: least significant bit first, each code
// continuing where the one before it ended, cut into data sub-blocks of 255 bytes (each
// after its length byte), the last one shorter, then the block terminator.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

class CodePacker
{
public:
    // Appends to out; reserve room in out beforehand to keep it from moving.
    explicit CodePacker(std::vector<std::uint8_t> &out) : m_out(out) {}
    CodePacker(const CodePacker &) = delete;
    CodePacker &operator=(const CodePacker &) = delete;

    // The low `width` bits of code, width 1 to 12 (the higher bits of code must be 0).
    void put(std::uint32_t code, int width)
    {
        // Worked on in locals: the bytes written below could be any memory to the compiler.
        const std::uint64_t bits = m_bits | static_cast<std::uint64_t>(code) << m_count;
        const int count = m_count + width;
        std::uint8_t *const at = m_at;
        // Whole bytes go out eight at a time; the ones not yet complete are written again
        // by the next code.
        std::memcpy(at, &bits, sizeof bits);
        m_at = at + (count >> 3);
        m_bits = bits >> (count & ~7);
        m_count = count & 7;
        if (m_at >= m_staged.data() + Staged) [[unlikely]]
            writeFullBlocks();
    }

    // Writes the last byte (its unused high bits 0), the last sub-block and the block
    // terminator. Nothing may be put after it.
    void finish();

    static constexpr std::size_t SubBlockSize = 255;

private:
    void writeFullBlocks();

    // Sixteen sub-blocks are gathered before they go to out, plus room for one 8-byte write.
    static constexpr std::size_t Staged = 16 * SubBlockSize;
    std::vector<std::uint8_t> &m_out;
    std::uint64_t m_bits = 0; // bits not yet in a whole byte, lowest first
    int m_count = 0;          // how many of them: 0 to 7 between codes
    std::array<std::uint8_t, Staged + SubBlockSize + sizeof(std::uint64_t)> m_staged{};
    std::uint8_t *m_at = m_staged.data();
};
