#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines of the last loaded results file, as Windows-1251 bytes, indexed from 0.
//
// A line ends at CR LF, at a CR with no LF after it, or at an LF (so LF CR is two line
// ends); a line end after the last line adds nothing. The text ends at its first NUL. Each
// line keeps at most its first MaxLineLength characters, and only the first MaxLineCount
// lines are kept: a results file has no more that are ever read. Lines are never wrapped.
class LineBuffer
{
public:
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::size_t MaxLineCount = 23;

    // Replaces the whole content by the lines of a file's text.
    void load(std::string_view text);

    std::size_t count() const { return m_lines.size(); }

    // The line at a 0-based index; an index past the last line reads as an empty line.
    std::string_view line(std::size_t index) const;

private:
    std::vector<std::string> m_lines;
};
