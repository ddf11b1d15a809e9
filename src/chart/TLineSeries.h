#pragma once

#include "ChartPoint.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class LineStyle {
    Solid,
    DashDot,
};

// A line series: points held in ascending X (a point with an X already held goes after
// those), drawn as one-pixel segments, optionally with square markers. It holds content
// only; where its points land on the screen is the business of a drawing's scales
// (PlacedSeries).
class TLineSeries
{
public:
    // Half sizes of the square markers, in pixels: a marker covers px − 4 .. px + 4.
    static constexpr int HorizSize = 4;
    static constexpr int VertSize = 4;

    TLineSeries(std::uint32_t seriesColor, LineStyle style, bool showsPointer);

    // Called after every change of the points, so that the owner can mark itself for
    // redrawing.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void ClearPoints();
    // Inserts the point at its place in X order and returns its 0-based index.
    int AddPoint(double x, double y, const std::string &label, std::uint32_t color);

    int count() const { return static_cast<int>(m_points.size()); }
    const ChartPoint &point(int index) const { return m_points[static_cast<std::size_t>(index)]; }
    double xValue(int index) const { return point(index).x; }
    double yValue(int index) const { return point(index).y; }
    // The label of a point; empty for a point without one and for an index past the end.
    const std::string &label(int index) const;
    // The color a point is drawn in: its own, or SeriesColor for UseSeriesColor.
    std::uint32_t pointColor(int index) const;

    std::uint32_t SeriesColor() const { return m_seriesColor; }
    LineStyle lineStyle() const { return m_style; }
    bool showsPointer() const { return m_showsPointer; }

private:
    std::vector<ChartPoint> m_points;
    std::uint32_t m_seriesColor;
    LineStyle m_style;
    bool m_showsPointer;
    std::function<void()> m_changed;
};
