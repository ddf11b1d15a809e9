#pragma once

#include <cstdint>
#include <string>

// Colors are 0x00BBGGRR: red in the low byte, as the results program and the chart agree.
namespace Colors {
constexpr std::uint32_t Green = 0x008000;
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t DarkPurple = 0x400040;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
} // namespace Colors

// Not a color: the mark that a point takes its series' own color.
constexpr std::uint32_t UseSeriesColor = 0x80000000u;

// One point of a chart series: X and Y in axis units (answer number, seconds), a label in
// UTF-8 (empty when the point has none) and a color or UseSeriesColor.
struct ChartPoint
{
    double x = 0;
    double y = 0;
    std::string label;
    std::uint32_t color = UseSeriesColor;

    bool operator==(const ChartPoint &) const = default;
};
