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
