/*
 * Builds an Examination from fixed line positions of a loaded file: names, pane text, chart points
 * and titles. The mean and deviation are converted first, since each charted row needs them. Rows
 * are then taken in order, and each one carrying a mark adds one point to every series. Any number
 * that fails to convert throws, so the caller gets a whole result or none.
 */
#include "ResultsFile.h"

#include "AnswerColumns.h"
#include "Cp1251.h"
#include "NumberConversion.h"
#include "UserError.h"

#include <string_view>

namespace {

// The text of a field of a row that reaches the mark column, all its columns.
std::string field(std::string_view row, const AnswerField &f)
{
    // Columns count from 1 and offsets from 0. A row shorter than the start column would make
    // substr throw, so the caller checks the length first.
    return std::string(row.substr(f.firstColumn - 1, f.width()));
}

std::string utf8(std::string_view line) { return cp1251ToUtf8(line); }

} // namespace

Examination readExamination(const LineBuffer &lines, char decimalSeparator)
{
    Examination result;
    result.subjectCode = utf8(lines.line(2));
    result.subjectName = utf8(lines.line(1));

    // A missing line reads as empty, which is no number, so a file of fewer than ten lines is
    // refused here.
    const double meanTime = toDecimal(lines.line(8), decimalSeparator);
    const double sdTime = toDecimal(lines.line(9), decimalSeparator);

    // The calls below add 4 + 5 + 1 + 13 = 23 lines, exactly PaneLineCount; one more would write
    // past the array.
    std::size_t paneLine = 0;
    const auto addPaneLine = [&](std::string_view text) { result.pane[paneLine++] = utf8(text); };
    addPaneLine(lines.line(0));
    addPaneLine({});
    addPaneLine(lines.line(1));
    addPaneLine({});
    for (std::size_t index = 3; index <= 7; ++index)
        addPaneLine(lines.line(index));
    addPaneLine({});
    for (std::size_t index = 10; index <= 22; ++index)
        addPaneLine(lines.line(index));

    for (int answer = 1; answer <= 12; ++answer) {
        const std::string_view row = lines.line(static_cast<std::size_t>(answer + 10));
        using namespace AnswerColumns;
        // A skipped row leaves a gap in x, because x is the answer number and not a running count.
        if (row.size() < Mark || (row[Mark - 1] != '+' && row[Mark - 1] != '-'))
            continue;
        const std::uint32_t color = row[Mark - 1] == '+' ? Colors::Green : Colors::Red;

        // Separate statements fix which bad field is reported first; the label below lists them in
        // another order.
        const std::int32_t choiceNo = toInteger(field(row, ChoiceNo));
        const std::int32_t panelNo = toInteger(field(row, PanelNo));
        const std::int32_t keyNo = toInteger(field(row, KeyNo));
        const std::int32_t pictureNo = toInteger(field(row, PictureNo));
        const std::int32_t answerNo = toInteger(field(row, AnswerNo));
        std::string label = "N выбора " + std::to_string(choiceNo) + ", N панели " + std::to_string(panelNo) +
                            ", N рисунка " + std::to_string(pictureNo) + ", Ключ " + std::to_string(keyNo) +
                            ", Ответ " + std::to_string(answerNo);
        const double responseTime = toDecimal(field(row, ResponseTime), decimalSeparator);

        const double x = answer;
        // Computed inside the loop so that an overflow is reported only for a marked row, after
        // its own fields.
        const double upper = bandValue(meanTime, sdTime, +1);
        const double lower = bandValue(meanTime, sdTime, -1);
        result.series[0].push_back({x, responseTime, std::move(label), color});
        result.series[1].push_back({x, meanTime, {}, UseSeriesColor});
        result.series[2].push_back({x, upper, {}, UseSeriesColor});
        result.series[3].push_back({x, lower, {}, UseSeriesColor});
    }

    result.title[0] = "График ответов на тест \"Кратковременная образная память\". " + utf8(lines.line(6));
    result.title[1] = utf8(lines.line(7));
    result.foot = result.subjectName;
    return result;
}
