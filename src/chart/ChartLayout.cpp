#include "ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Margins in per cent of the size, rounded to the nearest pixel, halves upward.
int margin(int size, int percent) { return (size * percent + 50) / 100; }

template <typename Format>
std::vector<AxisLabel> makeLabels(const AxisScale &scale, long double step, bool includeEnds, Format format)
{
    std::vector<AxisLabel> labels;
    for (const long double value : labelValues(scale.lo(), scale.hi(), step, includeEnds))
        labels.push_back({value, scale.toPixel(value), format(value)});
    return labels;
}

// The minor ticks: MinorTicksBetweenLabels evenly between neighbouring labels, and on as
// far as the axis reaches beyond the outermost labels.
std::vector<int> minorTickPixels(const AxisScale &scale, long double step)
{
    std::vector<int> pixels;
    if (!(step > 0))
        return pixels;
    const long double minorStep = step / (ChartLayout::MinorTicksBetweenLabels + 1);
    for (const long double value : labelValues(scale.lo(), scale.hi(), minorStep, true)) {
        const long double inSteps = value / step;
        if (std::abs(inSteps - std::round(inSteps)) > 1e-6L)
            pixels.push_back(scale.toPixel(value));
    }
    return pixels;
}

} // namespace

ChartLayout layoutChart(const ChartContent &content, int width, int height, const ChartTextMetrics &metrics)
{
    const std::size_t titleLines = content.titleText.size();
    const std::size_t footLines = content.footText.size();
    const DataRange data = content.dataRange();
    ChartLayout layout;
    layout.client = {0, 0, width, height};
    layout.inner = {margin(width, 1), margin(height, 2), width - margin(width, 1), height - margin(height, 2)};
    PixelRect rest = layout.inner;

    for (std::size_t i = 0; i < titleLines; ++i)
        layout.titleTops.push_back(rest.top + static_cast<int>(i) * metrics.titleLineHeight);
    if (titleLines > 0)
        rest.top += static_cast<int>(titleLines) * metrics.titleLineHeight + ChartLayout::TextGap;
    for (std::size_t i = 0; i < footLines; ++i)
        layout.footTops.push_back(rest.bottom - static_cast<int>(footLines - i) * metrics.titleLineHeight);
    if (footLines > 0)
        rest.bottom -= static_cast<int>(footLines) * metrics.titleLineHeight + ChartLayout::TextGap;

    // The horizontal axis takes its room from the bottom: axis line, ticks, labels, title.
    layout.bottomTitleTop = rest.bottom - metrics.axisTitleHeight;
    const int plotBottom = layout.bottomTitleTop - ChartLayout::LabelGap - metrics.labelHeight - ChartLayout::LabelGap -
                           ChartLayout::TickLength - ChartLayout::AxisLineWidth;
    layout.bottomLabelsTop = plotBottom + ChartLayout::AxisLineWidth + ChartLayout::TickLength + ChartLayout::LabelGap;

    // The vertical scale depends only on the plot's height, which is known now; its labels
    // then decide how much room the vertical axis takes from the left.
    AxisScale &vertical = layout.scales.vertical;
    vertical = {data.minY, data.maxY, plotBottom, rest.top, ChartLayout::MarkerInset};
    layout.verticalStep = labelStep(vertical.lo(), vertical.hi(), plotBottom - rest.top, metrics.labelHeight);
    layout.leftLabels = makeLabels(vertical, layout.verticalStep, true, [&](long double value) {
        return formatAxisValue(value, layout.verticalStep, content.decimalSeparator);
    });

    int labelsWidth = 0;
    for (const AxisLabel &label : layout.leftLabels)
        labelsWidth = std::max(labelsWidth, metrics.labelWidth(label.text));
    // Absurd values (whole numbers of 300 digits) must not push the plot out of the chart.
    labelsWidth = std::min(labelsWidth, rest.width() / 3);
    layout.leftTitleLeft = rest.left;
    layout.leftLabelsRight = rest.left + metrics.axisTitleHeight + ChartLayout::TitleGap + labelsWidth;
    const int plotLeft =
        layout.leftLabelsRight + ChartLayout::LabelGap + ChartLayout::TickLength + ChartLayout::AxisLineWidth;
    layout.plotRect = {plotLeft, rest.top, rest.right, plotBottom};

    AxisScale &horizontal = layout.scales.horizontal;
    horizontal = {data.minX, data.maxX, layout.plotRect.left, layout.plotRect.right, ChartLayout::MarkerInset};
    // Answers are counted in whole numbers: a finer step would only repeat the same label.
    const int widestEnd = std::max(metrics.labelWidth(formatAxisValue(horizontal.lo())),
                                   metrics.labelWidth(formatAxisValue(horizontal.hi())));
    layout.horizontalStep = labelStep(horizontal.lo(), horizontal.hi(), layout.plotRect.width(), widestEnd, 1);
    layout.bottomLabels =
        makeLabels(horizontal, layout.horizontalStep, false, [](long double value) { return formatAxisValue(value); });

    layout.leftMinorTicks = minorTickPixels(vertical, layout.verticalStep);
    for (const int x : minorTickPixels(horizontal, layout.horizontalStep)) {
        if (x > layout.plotRect.left && x < layout.plotRect.right)
            layout.bottomMinorTicks.push_back(x);
    }
    return layout;
}
