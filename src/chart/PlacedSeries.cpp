/*
 * Places a series' current points on the pixels of a drawing and tests a mouse position against
 * them, through the same scales the drawing used.
 */
#include "PlacedSeries.h"

#include <algorithm>
#include <cstdlib>

PixelPoint PlacedSeries::PointPosition(int index) const
{
    const ChartPoint &p = m_series.point(index);
    return m_scales.position(p.x, p.y);
}

int PlacedSeries::PointAt(int x, int y) const
{
    PixelPoint previous;
    for (int t = 0; t < count(); ++t) {
        const PixelPoint p = PointPosition(t);
        if (std::abs(p.x - x) < TLineSeries::HorizSize && std::abs(p.y - y) < TLineSeries::VertSize)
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
    // The cross product divided by reach is the offset along the minor axis. For q (0, 0) and p
    // (10, 5) reach is 10: (4, 2) gives 0 and hits, (4, 3) gives 10 and misses.
    const long long c = (qy - py) * (x - px) - (y - py) * (qx - px);
    const long long reach = std::max(std::llabs(qx - px), std::llabs(qy - py));
    if (std::llabs(c) >= reach)
        return false;
    return std::min(qx, px) <= x && x <= std::max(qx, px) && std::min(qy, py) <= y && y <= std::max(qy, py);
}
