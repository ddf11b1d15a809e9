#pragma once

#include "TLineSeries.h"

#include <array>
#include <string>
#include <vector>

// The extremes of X and Y over every point of every series; `any` is false when no series
// holds a point, and the ranges are then 0 to 0.
struct DataRange
{
    bool any = false;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
};

// What the response-time chart shows: its four series in drawing order, its text lines and
// axis titles. Where it all goes is a layout computed from it (ChartLayout.h).
struct ChartContent
{
    ChartContent();
    // Not copied: a chart's series report their changes to that chart.
    ChartContent(const ChartContent &) = delete;
    ChartContent &operator=(const ChartContent &) = delete;

    TLineSeries Series5sec;
    TLineSeries Series5secAv;
    TLineSeries Series5sec2Dp;
    TLineSeries Series5sec2Dm;

    std::vector<std::string> titleText;
    std::vector<std::string> footText;
    std::string bottomAxisCaption;
    std::string leftAxisCaption;
    // The decimal separator by which the chart's numbers were read (a Windows-1251 byte);
    // vertical labels finer than whole seconds are written with it.
    char decimalSeparator = '.';

    std::array<TLineSeries *, 4> series() { return {&Series5sec, &Series5secAv, &Series5sec2Dp, &Series5sec2Dm}; }
    std::array<const TLineSeries *, 4> series() const
    {
        return {&Series5sec, &Series5secAv, &Series5sec2Dp, &Series5sec2Dm};
    }
    DataRange dataRange() const;
};

inline constexpr const char *DefaultBottomAxisCaption = "Номер ответа";
inline constexpr const char *LeftAxisCaption = "Время ответа, сек [Mean+/-2SD]";
