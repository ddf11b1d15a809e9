#pragma once

#include "ChartScale.h"
#include "TLineSeries.h"

#include <string>

// A series as a drawing placed it: the points the series holds now, at the pixels given by
// that drawing's scales (copied into the view). A short-lived view; the series stays with
// its owner (the chart's content), which must outlive it.
//
// When the points changed after the drawing, the view shows the current points by the old
// scales, never a point that no longer exists.
class PlacedSeries
{
public:
    PlacedSeries(const TLineSeries &series, const ChartScales &scales) : m_series(series), m_scales(scales) {}

    const TLineSeries &series() const { return m_series; }
    int count() const { return m_series.count(); }
    double xValue(int index) const { return m_series.xValue(index); }
    double yValue(int index) const { return m_series.yValue(index); }
    const std::string &label(int index) const { return m_series.label(index); }
    std::uint32_t pointColor(int index) const { return m_series.pointColor(index); }

    // The pixel position of point `index` in client pixels.
    PixelPoint PointPosition(int index) const;

    // The index of the point at (x, y) in client pixels, or −1: a point's marker inside its
    // border, or the segment that leaves a point toward the next one; the first match in
    // index order wins, each marker tested before the segment that ends at it.
    int PointAt(int x, int y) const;

private:
    const TLineSeries &m_series;
    ChartScales m_scales;
};

// Whether (x, y) lies on the segment from q to p: less than a pixel from the line through
// them (measured along the minor axis) and within their bounding box. A segment whose ends
// are one pixel is never hit.
bool onSegment(PixelPoint q, PixelPoint p, int x, int y);
