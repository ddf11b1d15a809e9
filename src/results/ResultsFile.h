#pragma once

#include "ChartPoint.h"
#include "LineBuffer.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One examination as the Data command shows it, converted whole before anything on the
// screen changes. Texts are UTF-8.
struct Examination
{
    static constexpr std::size_t PaneLineCount = 23;
    static constexpr std::size_t SeriesCount = 4;

    std::string subjectName;
    std::string subjectCode;
    std::array<std::string, PaneLineCount> pane;
    std::array<std::string, 2> title;
    std::string foot;
    // Points for the four chart series in drawing order: response times, mean, mean + 2 SD,
    // mean − 2 SD.
    std::array<std::vector<ChartPoint>, SeriesCount> series;
};

// The examination held in a loaded file's lines, converted in the order in which the Data
// command reports the first failure: MeanTime, SdTime, then each marked row's ChoiceNo,
// PanelNo, KeyNo, PictureNo, AnswerNo, ResponseTime and its band values. Throws UserError.
Examination readExamination(const LineBuffer &lines, char decimalSeparator);
