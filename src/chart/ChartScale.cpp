#include "ChartScale.h"

#include "Cp1251.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// Far beyond any screen, well inside int arithmetic even when two of them are multiplied
// as 64-bit values.
constexpr int PixelClamp = 1 << 30;

// Quadruple precision: its 113 bits hold exactly the difference of two doubles whose
// magnitudes lie within 2^49 of each other and that difference times an axis length below
// 2^11; its exponent range holds the whole double span and more.
#if defined(__SIZEOF_FLOAT128__)
using Wide = __float128;
#else
using Wide = long double;
static_assert(LDBL_MANT_DIG >= 113, "the pixel positions need a quadruple-precision type");
#endif

// The nearest integer, halves to the even one; |x| <= PixelClamp.
long long roundHalfEven(Wide x)
{
    long long whole = static_cast<long long>(x); // toward zero
    if (Wide(whole) > x)
        --whole;
    const Wide fraction = x - Wide(whole);
    if (fraction > Wide(0.5) || (fraction == Wide(0.5) && whole % 2 != 0))
        ++whole;
    return whole;
}

} // namespace

int AxisScale::toPixel(long double value) const
{
    if (empty())
        return (start + end) / 2;
    // Mapping the widened range onto the whole axis is algebraically the same as this, but
    // the widening's own rounding would turn an exact half pixel into a little more or less
    // than a half. Here the difference and the product are exact and the quotient is
    // correctly rounded, so a half stays a half.
    const int gap = usedInset();
    const Wide span = Wide(dataMax) - Wide(dataMin);
    Wide offset = Wide(gap) + (Wide(value) - Wide(dataMin)) * Wide(length() - 2 * gap) / span;
    if (offset > Wide(PixelClamp))
        offset = Wide(PixelClamp);
    if (offset < Wide(-PixelClamp))
        offset = Wide(-PixelClamp);
    const long long pixels = roundHalfEven(offset);
    return static_cast<int>(end >= start ? start + pixels : start - pixels);
}

long double AxisScale::lo() const
{
    if (empty())
        return dataMin;
    const int gap = usedInset();
    return dataMin - gap * (static_cast<long double>(dataMax) - dataMin) / (length() - 2 * gap);
}

long double AxisScale::hi() const
{
    if (empty())
        return dataMax;
    const int gap = usedInset();
    return dataMax + gap * (static_cast<long double>(dataMax) - dataMin) / (length() - 2 * gap);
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

int stepDecimals(long double step)
{
    if (!(step > 0) || step >= 1)
        return 0;
    // A step is 1, 2 or 5 × 10^-n: n shifts make it whole, up to the noise of its power.
    int decimals = 0;
    for (long double scaled = step; decimals < 40; scaled *= 10) {
        if (std::abs(scaled - std::round(scaled)) <= 1e-9L * scaled)
            break;
        ++decimals;
    }
    return decimals;
}

std::string formatAxisValue(long double value, long double step, char decimalSeparator)
{
    const int decimals = stepDecimals(step);
    if (decimals == 0)
        return formatAxisValue(value);
    // The value in units of the last decimal, a whole number (also for -0).
    const long double units = std::round(value * std::pow(10.0L, decimals));
    char text[5000];
    std::snprintf(text, sizeof text, "%.0Lf", std::abs(units));
    std::string digits = text;
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    // Appended piece by piece: GCC 12 takes a string literal put before a temporary string
    // for an overlapping copy and warns (-Wrestrict) in optimised builds.
    std::string shown = units < 0 ? "-" : "";
    shown += digits.substr(0, point);
    shown += cp1251ToUtf8(std::string_view(&decimalSeparator, 1));
    shown += digits.substr(point);
    return shown;
}
