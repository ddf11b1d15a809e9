/*
 * Keeps a series' points sorted by x and reports each change through the handler once the points
 * are in their new state.
 */
#include "TLineSeries.h"

#include <algorithm>

TLineSeries::TLineSeries(std::uint32_t seriesColor, LineStyle style, bool showsPointer)
    : m_seriesColor(seriesColor), m_style(style), m_showsPointer(showsPointer)
{
}

void TLineSeries::ClearPoints()
{
    m_points.clear();
    if (m_changed)
        m_changed();
}

int TLineSeries::AddPoint(double x, double y, const std::string &label, std::uint32_t color)
{
    // The first point with a larger x: adding 2 to 1, 2, 3 gives index 2, behind the equal one.
    const auto at = std::upper_bound(m_points.begin(), m_points.end(), x,
                                     [](double value, const ChartPoint &p) { return value < p.x; });
    const auto inserted = m_points.insert(at, ChartPoint{x, y, label, color});
    // The handler runs while `inserted` is still needed, so it must not change the points.
    if (m_changed)
        m_changed();
    return static_cast<int>(inserted - m_points.begin());
}

const std::string &TLineSeries::label(int index) const
{
    static const std::string none;
    if (index < 0 || index >= count())
        return none;
    return point(index).label;
}

std::uint32_t TLineSeries::pointColor(int index) const
{
    const std::uint32_t own = point(index).color;
    return own == UseSeriesColor ? m_seriesColor : own;
}
