#pragma once

#include "ChartContent.h"
#include "ChartScale.h"

#include <functional>
#include <string>
#include <vector>

// Text sizes the layout needs, in pixels, so that it can be computed and tested without a
// window system.
struct ChartTextMetrics
{
    int titleLineHeight = 0; // title and foot lines
    int axisTitleHeight = 0; // axis titles
    int labelHeight = 0;     // axis labels
    std::function<int(const std::string &)> labelWidth;
};

struct AxisLabel
{
    long double value = 0;
    int pixel = 0;
    std::string text;
};

// Where everything of one drawing goes, in the chart's client pixels: a value computed from
// the content and the size, which the painter draws and the hit test reads.
struct ChartLayout
{
    // Fixed parts of the axes' look.
    static constexpr int MarkerInset = TLineSeries::HorizSize + 1;
    static constexpr int AxisLineWidth = 2;
    static constexpr int TickLength = 4;
    static constexpr int MinorTickLength = 2;
    static constexpr int MinorTicksBetweenLabels = 3;
    static constexpr int LabelGap = 2;
    static constexpr int TitleGap = 4;
    static constexpr int TextGap = 5;

    PixelRect client;
    PixelRect inner;            // the client rectangle less the margins
    std::vector<int> titleTops; // top of each title line
    std::vector<int> footTops;  // top of each foot line
    PixelRect plotRect;
    ChartScales scales;
    long double horizontalStep = 0;
    long double verticalStep = 0;
    std::vector<AxisLabel> bottomLabels;
    std::vector<AxisLabel> leftLabels;
    std::vector<int> bottomMinorTicks; // x of each minor tick of the horizontal axis
    std::vector<int> leftMinorTicks;   // y of each minor tick of the vertical axis
    int leftLabelsRight = 0;           // right edge of the vertical axis' labels
    int bottomLabelsTop = 0;           // top of the horizontal axis' labels
    int leftTitleLeft = 0;             // left edge of the turned vertical axis title
    int bottomTitleTop = 0;            // top of the horizontal axis title
};

// Lays the chart's content out for a client area of width × height pixels: margins, title
// and foot lines, the room of the axes, the plot rectangle, the scales widened for the
// markers, the labels and ticks.
ChartLayout layoutChart(const ChartContent &content, int width, int height, const ChartTextMetrics &metrics);
