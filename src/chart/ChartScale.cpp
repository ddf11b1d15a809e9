#include "ChartScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Far beyond any screen, well inside int arithmetic even when two of them are multiplied
// as 64-bit values.
constexpr long double PixelClamp = 1 << 30;
} // namespace

int AxisScale::toPixel(long double value) const
{
    if (empty())
        return (start + end) / 2;
    const long double offset = std::nearbyint((value - lo) * (end - start) / (hi - lo));
    const long double pixel = std::clamp(start + offset, -PixelClamp, PixelClamp);
    return static_cast<int>(pixel);
}

void widenRange(long double &lo, long double &hi, int length, int inset)
{
    if (!(hi > lo) || length <= 2 * inset)
        return;
    const long double extra = inset * (hi - lo) / (length - 2 * inset);
    lo -= extra;
    hi += extra;
}

long double labelStep(long double lo, long double hi, int length, int labelSize, long double minimumStep)
{
    if (!(hi > lo) || length <= 0)
        return 0;
    // Labels keep a tenth of their own size apart: one label every 1.1 label sizes at least.
    const long double needed = std::max((hi - lo) * labelSize * 1.1L / length, minimumStep);
    if (!(needed > 0))
        return minimumStep;
    long double power = std::pow(10.0L, std::floor(std::log10(needed)));
    for (;;) {
        for (const long double factor : {1.0L, 2.0L, 5.0L}) {
            if (factor * power >= needed)
                return factor * power;
        }
        power *= 10;
    }
}

std::vector<long double> labelValues(long double lo, long double hi, long double step, bool includeEnds)
{
    std::vector<long double> values;
    if (!(step > 0) || !(hi > lo))
        return values;
    // A label step is at least a tenth of a label apart on the axis, so there are never
    // more labels than pixels; the bound only guards against a degenerate step.
    const long double first = std::ceil(lo / step);
    const long double last = std::floor(hi / step);
    for (long double k = first; k <= last && values.size() < 10000; ++k) {
        const long double value = k * step;
        if (!includeEnds && (value <= lo || value >= hi))
            continue;
        values.push_back(value);
    }
    return values;
}

std::string formatAxisValue(long double value)
{
    const long double whole = std::round(value);
    if (whole == 0)
        return "0";
    char text[5000];
    std::snprintf(text, sizeof text, "%.0Lf", whole);
    return text;
}
