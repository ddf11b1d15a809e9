#pragma once

// Bytes written as the tests spell them out: two upper-case hex digits each, spaced.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline QString hex(const Bytes &bytes)
{
    QStringList parts;
    for (const std::uint8_t b : bytes)
        parts << QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
    return parts.join(' ');
}

// `count` bytes from `from` on.
inline QString hex(const Bytes &bytes, std::size_t from, std::size_t count)
{
    return hex(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(from + count)));
}
