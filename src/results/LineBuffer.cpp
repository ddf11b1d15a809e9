/*
 * Splits a text into a bounded list of lines in a single pass and hands them out by index as views
 * into the stored strings.
 */
#include "LineBuffer.h"

#include <algorithm>

void LineBuffer::load(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < MaxLineCount) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        // An over-long line is cut here, but start still moves to its real end, so the tail never
        // becomes a line of its own.
        lines.emplace_back(text.substr(start, std::min(end - start, MaxLineLength)));
        start = end;
        if (start < text.size()) {
            const bool crLf = text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n';
            start += crLf ? 2 : 1;
        }
    }
    // Views that line() returned before this point no longer refer to live text.
    m_lines = std::move(lines);
}

std::string_view LineBuffer::line(std::size_t index) const
{
    return index < m_lines.size() ? std::string_view(m_lines[index]) : std::string_view();
}
