#pragma once

#include "ChartPoint.h"
#include "ChartScale.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The scales of the latest drawing, shared by a chart and its series: the positions that
// are drawn and the positions that the hit test examines come from the same numbers.
struct ChartScales
{
    AxisScale horizontal;
    AxisScale vertical;
};

enum class LineStyle
{
    Solid,
    DashDot,
};

// A line series: points held in ascending X (a point with an X already held goes after
// those), drawn as one-pixel segments, optionally with square markers.
class TLineSeries
{
public:
    // Half sizes of the square markers, in pixels: a marker covers px − 4 .. px + 4.
    static constexpr int HorizSize = 4;
    static constexpr int VertSize = 4;

    TLineSeries(std::uint32_t seriesColor, LineStyle style, bool showsPointer, const ChartScales &scales);

    // Called after every change of the points, so that the owner can mark itself for
    // redrawing.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void ClearPoints();
    // Inserts the point at its place in X order and returns its 0-based index.
    int AddPoint(double x, double y, const std::string &label, std::uint32_t colour);

    int Count() const { return static_cast<int>(m_points.size()); }
    const ChartPoint &point(int index) const { return m_points[static_cast<std::size_t>(index)]; }
    double XValue(int index) const { return point(index).x; }
    double YValue(int index) const { return point(index).y; }
    // The label of a point; empty for a point without one and for an index past the end.
    const std::string &Label(int index) const;
    // The colour a point is drawn in: its own, or SeriesColor for UseSeriesColor.
    std::uint32_t PointColour(int index) const;

    std::uint32_t SeriesColor() const { return m_seriesColor; }
    LineStyle lineStyle() const { return m_style; }
    bool showsPointer() const { return m_showsPointer; }

    // The pixel position of a point, by the scales of the latest drawing.
    PixelPoint PointPosition(int index) const;

    // The index of the point at (x, y) in client pixels, or −1: a point's marker inside its
    // border, or the segment that leaves a point toward the next one; the first match in
    // index order wins, each marker tested before the segment that ends at it.
    int PointAt(int x, int y) const;

private:
    std::vector<ChartPoint> m_points;
    std::uint32_t m_seriesColor;
    LineStyle m_style;
    bool m_showsPointer;
    const ChartScales &m_scales;
    std::function<void()> m_changed;
};

// Whether (x, y) lies on the segment from q to p: less than a pixel from the line through
// them (measured along the minor axis) and within their bounding box. A segment whose ends
// are one pixel is never hit.
bool onSegment(PixelPoint q, PixelPoint p, int x, int y);
