#include "CodePacker.h"

#include <algorithm>

namespace {

void appendBlock(std::vector<std::uint8_t> &out, const std::uint8_t *bytes, std::size_t size)
{
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

void CodePacker::writeFullBlocks()
{
    const std::size_t staged = static_cast<std::size_t>(m_cursor.at - m_staged.data());
    const std::size_t whole = staged / SubBlockSize * SubBlockSize;
    for (std::size_t at = 0; at < whole; at += SubBlockSize)
        appendBlock(m_out, m_staged.data() + at, SubBlockSize);
    // The rest, and the byte still being filled, move to the front.
    std::memmove(m_staged.data(), m_staged.data() + whole, staged - whole + 1);
    m_cursor.at -= whole;
}

void CodePacker::putAll(const std::uint16_t *codes, std::size_t count, int width)
{
    CodeCursor out = m_cursor;
    const std::uint16_t *const end = codes + count;
    // Four codes at a time, joined first into one word of 4 × width bits: one put, and one
    // step of the bits that carry over from put to put, for four codes.
    for (; end - codes >= 4; codes += 4) {
        const std::uint64_t four = std::uint64_t{codes[0]} | std::uint64_t{codes[1]} << width |
                                   std::uint64_t{codes[2]} << 2 * width | std::uint64_t{codes[3]} << 3 * width;
        out.put(four, 4 * width);
        if (full(out)) [[unlikely]] {
            m_cursor = out;
            writeFullBlocks();
            out = m_cursor;
        }
    }
    for (; codes != end; ++codes)
        out.put(*codes, width);
    m_cursor = out;
    if (full(m_cursor))
        writeFullBlocks();
}

void CodePacker::finish()
{
    if (m_cursor.count > 0) {
        *m_cursor.at++ = static_cast<std::uint8_t>(m_cursor.bits);
        m_cursor.bits = 0;
        m_cursor.count = 0;
    }
    writeFullBlocks();
    const std::size_t rest = static_cast<std::size_t>(m_cursor.at - m_staged.data());
    if (rest > 0)
        appendBlock(m_out, m_staged.data(), rest);
    m_cursor.at = m_staged.data();
    m_out.push_back(0);
}
