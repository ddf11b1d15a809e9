#pragma once

#include <string>
#include <vector>

// A rectangle in client pixels: a pixel (x, y) lies in it when left <= x < right and
// top <= y < bottom.
struct PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool operator==(const PixelRect &) const = default;
};

struct PixelPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint &) const = default;
};

// One axis of a drawing: the data's range dataMin..dataMax mapped onto the pixels from
// `start` toward `end` so that the data's extremes lie `inset` pixels inside them (room for
// the markers). For the vertical axis start is the plot's bottom and end its top, so larger
// values go up. An axis no longer than two insets gets no inset.
struct AxisScale
{
    double dataMin = 0;
    double dataMax = 0;
    int start = 0;
    int end = 0;
    int inset = 0;

    // The pixel of a value: start + round(inset + (value − dataMin) × (length − 2 inset) /
    // (dataMax − dataMin)) toward `end`, the nearest pixel with halves to the even one, a
    // half pixel of the exact value staying exactly a half; the middle of the axis (integer
    // division) when the range is empty. Clamped far outside the axis, so that points added
    // since the drawing cannot overflow the arithmetic of the hit test.
    int toPixel(long double value) const;
    bool empty() const { return !(dataMax > dataMin); }

    // The range the whole axis shows, widened by the insets, which the labels and grid lines
    // follow. Held as long double: a range over the whole double span (−1.8e308 .. 1.8e308)
    // must not overflow when it is widened.
    long double lo() const;
    long double hi() const;

    int length() const { return end > start ? end - start : start - end; }
    int usedInset() const { return length() > 2 * inset ? inset : 0; }
};

// The scales of one drawing. A point's pixel position comes from here for the painter and
// for the hit test alike, so that what the mouse finds is exactly what was drawn.
struct ChartScales
{
    AxisScale horizontal;
    AxisScale vertical;

    PixelPoint position(double x, double y) const { return {horizontal.toPixel(x), vertical.toPixel(y)}; }
};

// The label step: the smallest 1, 2 or 5 × 10^n (and at least `minimumStep` when that is
// positive) at which labels `labelSize` pixels large keep a tenth of their size apart on an
// axis of `length` pixels showing the range lo..hi. 0 for an empty range.
long double labelStep(long double lo, long double hi, int length, int labelSize, long double minimumStep = 0);

// The label values: whole multiples of step within lo..hi, the ends included or not.
std::vector<long double> labelValues(long double lo, long double hi, long double step, bool includeEnds);

// A label text by the formats "##0." and "#0.": the value rounded to a whole number, halves
// away from zero, with a minus before a negative number and "0" for anything that rounds
// to zero.
std::string formatAxisValue(long double value);

// A vertical axis label. With a step of 1 or more it is formatAxisValue's whole number. With
// a finer step, whole numbers would label different heights alike, so the value is written
// with as many decimals as the step needs (0.5 and 0.2: one, 0.05: two), all labels of the
// axis alike, with the decimal separator by which the numbers were read (a Windows-1251
// byte); the text is UTF-8.
std::string formatAxisValue(long double value, long double step, char decimalSeparator);

// How many decimals a label step needs: 0 for a step of 1 or more (or none), else the
// places of its last significant digit (0.5 -> 1, 0.05 -> 2).
int stepDecimals(long double step);
