/*
 * Gives the four series their looks and finds the extremes of their points by a full scan on each
 * call, with no stored result to refresh when points change.
 */
#include "ChartContent.h"

#include <algorithm>

ChartContent::ChartContent()
    : Series5sec(Colors::Red, LineStyle::Solid, true), Series5secAv(Colors::Blue, LineStyle::Solid, false),
      Series5sec2Dp(Colors::DarkPurple, LineStyle::DashDot, false),
      Series5sec2Dm(Colors::DarkPurple, LineStyle::DashDot, false), bottomAxisCaption(DefaultBottomAxisCaption),
      leftAxisCaption(LeftAxisCaption)
{
}

DataRange ChartContent::dataRange() const
{
    DataRange range;
    for (const TLineSeries *s : series()) {
        for (int i = 0; i < s->count(); ++i) {
            const ChartPoint &p = s->point(i);
            if (!range.any) {
                // The first point seeds all four extremes; compared with the initial zeros
                // instead, X from 5 to 9 would come out as 0 to 9.
                range = {true, p.x, p.x, p.y, p.y};
                continue;
            }
            range.minX = std::min(range.minX, p.x);
            range.maxX = std::max(range.maxX, p.x);
            range.minY = std::min(range.minY, p.y);
            range.maxY = std::max(range.maxY, p.y);
        }
    }
    return range;
}
