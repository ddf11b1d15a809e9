#include "TLineSeries.h"

#include <algorithm>
#include <cstdlib>

TLineSeries::TLineSeries(std::uint32_t seriesColor, LineStyle style, bool showsPointer, const ChartScales &scales)
    : m_seriesColor(seriesColor), m_style(style), m_showsPointer(showsPointer), m_scales(scales)
{
}

void TLineSeries::ClearPoints()
{
    m_points.clear();
    if (m_changed)
        m_changed();
}

int TLineSeries::AddPoint(double x, double y, const std::string &label, std::uint32_t colour)
{
    const auto at = std::upper_bound(m_points.begin(), m_points.end(), x,
                                     [](double value, const ChartPoint &p) { return value < p.x; });
    const auto inserted = m_points.insert(at, ChartPoint{x, y, label, colour});
    if (m_changed)
        m_changed();
    return static_cast<int>(inserted - m_points.begin());
}

const std::string &TLineSeries::Label(int index) const
{
    static const std::string none;
    if (index < 0 || index >= Count())
        return none;
    return point(index).label;
}

std::uint32_t TLineSeries::PointColour(int index) const
{
    const std::uint32_t own = point(index).colour;
    return own == UseSeriesColor ? m_seriesColor : own;
}

PixelPoint TLineSeries::PointPosition(int index) const
{
    return {m_scales.horizontal.toPixel(XValue(index)), m_scales.vertical.toPixel(YValue(index))};
}

int TLineSeries::PointAt(int x, int y) const
{
    PixelPoint previous;
    for (int t = 0; t < Count(); ++t) {
        const PixelPoint p = PointPosition(t);
        if (std::abs(p.x - x) < HorizSize && std::abs(p.y - y) < VertSize)
            return t;
        if (t > 0 && onSegment(previous, p, x, y))
            return t - 1;
        previous = p;
    }
    return -1;
}

bool onSegment(PixelPoint q, PixelPoint p, int x, int y)
{
    // 64-bit: positions may lie far outside the plot when the points changed since the
    // latest drawing.
    const long long qx = q.x, qy = q.y, px = p.x, py = p.y;
    const long long c = (qy - py) * (x - px) - (y - py) * (qx - px);
    const long long reach = std::max(std::llabs(qx - px), std::llabs(qy - py));
    if (std::llabs(c) >= reach)
        return false;
    return std::min(qx, px) <= x && x <= std::max(qx, px) && std::min(qy, py) <= y && y <= std::max(qy, py);
}
