#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Where an answer row's fields stand. Columns count characters from 1, both ends included;
// the results program writes each integer right-aligned, its last digit in the last column.
struct AnswerField
{
    std::string_view name;
    std::size_t firstColumn;
    std::size_t lastColumn;

    constexpr std::size_t width() const { return lastColumn - firstColumn + 1; }
};

namespace AnswerColumns {
inline constexpr AnswerField ChoiceNo{"ChoiceNo", 1, 8};
inline constexpr AnswerField ResponseTime{"ResponseTime", 9, 19};
inline constexpr AnswerField PanelNo{"PanelNo", 20, 28};
inline constexpr AnswerField KeyNo{"KeyNo", 29, 34};
inline constexpr AnswerField PictureNo{"PictureNo", 35, 44};
inline constexpr AnswerField AnswerNo{"AnswerNo", 45, 50};

// In column order.
inline constexpr std::array<AnswerField, 6> Fields = {ChoiceNo, ResponseTime, PanelNo, KeyNo, PictureNo, AnswerNo};

// "+" a right answer, "-" a wrong one; a row without either here (or too short to have the
// column) is not charted and none of its fields is read.
inline constexpr std::size_t Mark = 55;
} // namespace AnswerColumns
