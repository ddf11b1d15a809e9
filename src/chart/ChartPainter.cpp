/*
 * Draws a chart from its content and a computed layout, in layers whose order matters: bevelled
 * background, title and foot lines, white plot with its frame, grid and axes, then the series
 * clipped to the plot. Later layers cover earlier ones, as the axis lines do the frame. The layout
 * must come from the same content and from metrics of the same fonts, since text lines are matched
 * to their positions by index. The second paintChart keeps these together by measuring, laying out
 * and painting in one call.
 */
#include "ChartPainter.h"

#include "PlacedSeries.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

// The size is set in pixels, not points, so that text keeps the same proportion to the layout's
// pixel distances whatever the screen's resolution. The style hint steers the choice of a
// substitute where Arial is missing.
QFont arial(int pixelSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString qt(const std::string &utf8) { return QString::fromStdString(utf8); }

const QColor Grey(128, 128, 128);

void drawTextLines(QPainter &painter, const std::vector<std::string> &lines, const std::vector<int> &tops,
                   const PixelRect &inner, int lineHeight)
{
    // `tops` is indexed without a check and needs an entry for each line, which layoutChart
    // provides for the content it was given.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRect box(inner.left, tops[i], inner.width(), lineHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, qt(lines[i]));
    }
}

void drawAxes(QPainter &painter, const ChartLayout &layout, const ChartContent &content, const ChartFonts &fonts)
{
    const PixelRect &plot = layout.plotRect;

    // Width 0 is a cosmetic pen: one pixel wide under any transformation.
    QPen grid(Grey, 0, Qt::DotLine);
    painter.setPen(grid);
    for (const AxisLabel &label : layout.bottomLabels)
        painter.drawLine(label.pixel, plot.top + 1, label.pixel, plot.bottom - 1);
    // A label on the plot's top or bottom edge gets no grid line, which would run along the frame;
    // its tick and text are still drawn.
    for (const AxisLabel &label : layout.leftLabels) {
        if (label.pixel > plot.top && label.pixel < plot.bottom)
            painter.drawLine(plot.left + 1, label.pixel, plot.right - 1, label.pixel);
    }

    // Axis lines two pixels wide, just outside the plot's left and bottom edges (covering
    // the frame there).
    painter.fillRect(QRect(plot.left - 1, plot.top, ChartLayout::AxisLineWidth, plot.height() + 2), Qt::black);
    painter.fillRect(QRect(plot.left - 1, plot.bottom, plot.width() + 2, ChartLayout::AxisLineWidth), Qt::black);

    painter.setPen(QPen(Grey, 0));
    const int leftTickEnd = plot.left - 1 - 1; // the pixel just left of the axis line
    // The axis line fills rows plot.bottom and plot.bottom + 1. With the bottom at 200 the ticks
    // start at 202, and one of length 4 ends at 205: drawLine paints both end pixels, hence the
    // minus 1 below.
    const int bottomTickStart = plot.bottom + ChartLayout::AxisLineWidth;
    for (const AxisLabel &label : layout.leftLabels)
        painter.drawLine(leftTickEnd - ChartLayout::TickLength + 1, label.pixel, leftTickEnd, label.pixel);
    for (const int y : layout.leftMinorTicks)
        painter.drawLine(leftTickEnd - ChartLayout::MinorTickLength + 1, y, leftTickEnd, y);
    for (const AxisLabel &label : layout.bottomLabels)
        painter.drawLine(label.pixel, bottomTickStart, label.pixel, bottomTickStart + ChartLayout::TickLength - 1);
    for (const int x : layout.bottomMinorTicks)
        painter.drawLine(x, bottomTickStart, x, bottomTickStart + ChartLayout::MinorTickLength - 1);

    painter.setPen(Qt::black);
    painter.setFont(fonts.label);
    const QFontMetrics labelMetrics(fonts.label);
    const int labelHeight = labelMetrics.height();
    for (const AxisLabel &label : layout.leftLabels) {
        // The box reaches back to the axis title's left edge, beyond the room allotted to the
        // labels. The layout caps that room, so a label wider than the cap extends towards the
        // title.
        const QRect box(layout.leftTitleLeft, label.pixel - labelHeight / 2,
                        layout.leftLabelsRight - layout.leftTitleLeft, labelHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, qt(label.text));
    }
    for (const AxisLabel &label : layout.bottomLabels) {
        const int width = labelMetrics.horizontalAdvance(qt(label.text));
        // Twice the text's width plus one, centred on the tick: a label 20 pixels wide at pixel
        // 100 gets a box from 80 to 120, with room to spare on both sides.
        const QRect box(label.pixel - width, layout.bottomLabelsTop, 2 * width + 1, labelHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, qt(label.text));
    }

    painter.setFont(fonts.axisTitle);
    const int titleHeight = QFontMetrics(fonts.axisTitle).height();
    painter.drawText(QRect(plot.left, layout.bottomTitleTop, plot.width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, qt(content.bottomAxisCaption));

    // Turned a quarter turn to read upwards, centred along the plot's height.
    painter.save();
    // After the move to the plot's lower left and the turn, x runs up the screen and y to the
    // right. The box is therefore as wide as the plot is high, and the restore below keeps the
    // turn from reaching the series.
    painter.translate(layout.leftTitleLeft, plot.bottom);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, plot.height(), titleHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     qt(content.leftAxisCaption));
    painter.restore();
}

void drawSeries(QPainter &painter, const PlacedSeries &series)
{
    std::vector<PixelPoint> positions;
    for (int i = 0; i < series.count(); ++i)
        positions.push_back(series.PointPosition(i));

    const Qt::PenStyle style = series.series().lineStyle() == LineStyle::DashDot ? Qt::DashDotLine : Qt::SolidLine;
    // A segment takes the colour of the point it leads to, so the first point's own colour can
    // show only in its marker.
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const PixelPoint from = positions[i - 1];
        const PixelPoint to = positions[i];
        // Neighbours that fall on the same pixel have no segment between them; drawing one would
        // leave a dot.
        if (from == to)
            continue;
        painter.setPen(QPen(colorFromBgr(series.pointColor(static_cast<int>(i))), 0, style));
        painter.drawLine(from.x, from.y, to.x, to.y);
    }
    // A series without markers that holds a single point therefore draws nothing at all.
    if (!series.series().showsPointer())
        return;
    // Markers after all segments, so that each lies over the segments on both its sides.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const PixelPoint p = positions[i];
        const int h = TLineSeries::HorizSize;
        const int v = TLineSeries::VertSize;
        // A black square with the point's colour laid one pixel inside it, leaving a black rim: a
        // half-width of 3 gives 7 pixels outside and 5 inside.
        painter.fillRect(QRect(p.x - h, p.y - v, 2 * h + 1, 2 * v + 1), Qt::black);
        painter.fillRect(QRect(p.x - h + 1, p.y - v + 1, 2 * h - 1, 2 * v - 1),
                         colorFromBgr(series.pointColor(static_cast<int>(i))));
    }
}

} // namespace

ChartFonts::ChartFonts() : title(arial(15)), axisTitle(arial(13)), label(arial(11)) {}

// Red is the lowest byte: 0xFF0000 gives blue, not red. Bits above the third byte are dropped.
QColor colorFromBgr(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

ChartTextMetrics chartTextMetrics(const ChartFonts &fonts)
{
    const QFontMetrics label(fonts.label);
    ChartTextMetrics metrics;
    metrics.titleLineHeight = QFontMetrics(fonts.title).height();
    metrics.axisTitleHeight = QFontMetrics(fonts.axisTitle).height();
    metrics.labelHeight = label.height();
    // The lambda holds its own copy of the font metrics, so the result stays usable after `fonts`
    // is gone.
    metrics.labelWidth = [label](const std::string &text) { return label.horizontalAdvance(qt(text)); };
    return metrics;
}

void paintChart(QPainter &painter, const ChartLayout &layout, const ChartContent &content, const ChartFonts &fonts,
                const ChartSystemColors &colors)
{
    const int width = layout.client.width();
    const int height = layout.client.height();
    // Without smoothing, lines fall on exactly the whole pixels the layout computed.
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.fillRect(QRect(0, 0, width, height), colors.buttonFace);
    painter.setPen(colors.highlight);
    painter.drawLine(0, 0, width - 1, 0);
    painter.drawLine(0, 0, 0, height - 1);
    // Drawn after the highlight, the shadow takes the two corner pixels both share, at the top
    // right and the bottom left.
    painter.setPen(colors.shadow);
    painter.drawLine(0, height - 1, width - 1, height - 1);
    painter.drawLine(width - 1, 0, width - 1, height - 1);

    painter.setFont(fonts.title);
    painter.setPen(colorFromBgr(Colors::Blue));
    const int lineHeight = QFontMetrics(fonts.title).height();
    drawTextLines(painter, content.titleText, layout.titleTops, layout.inner, lineHeight);
    drawTextLines(painter, content.footText, layout.footTops, layout.inner, lineHeight);

    const PixelRect &plot = layout.plotRect;
    painter.fillRect(QRect(plot.left, plot.top, plot.width(), plot.height()), Qt::white);
    painter.setPen(Qt::black);
    painter.drawLine(plot.left, plot.top, plot.right, plot.top);
    painter.drawLine(plot.left, plot.top, plot.left, plot.bottom);
    painter.drawLine(plot.right, plot.top, plot.right, plot.bottom);
    painter.drawLine(plot.left, plot.bottom, plot.right, plot.bottom);

    drawAxes(painter, layout, content, fonts);

    painter.save();
    // The clip leaves out the frame: with the left edge at 50 and a width of 200 it spans 51 to
    // 249. Lines and markers that reach further are cut there.
    painter.setClipRect(QRect(plot.left + 1, plot.top + 1, plot.width() - 1, plot.height() - 1));
    // Series are painted in the order series() lists them, so where they cross a later one covers
    // an earlier one.
    for (const TLineSeries *series : content.series())
        drawSeries(painter, PlacedSeries(*series, layout.scales));
    painter.restore();
}

ChartLayout paintChart(QPainter &painter, int width, int height, const ChartContent &content, const ChartFonts &fonts,
                       const ChartSystemColors &colors)
{
    // The layout is returned as drawn, so a caller can relate pixels to the picture on screen
    // without computing it again.
    ChartLayout layout = layoutChart(content, width, height, chartTextMetrics(fonts));
    paintChart(painter, layout, content, fonts, colors);
    return layout;
}
