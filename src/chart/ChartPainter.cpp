#include "ChartPainter.h"

#include "PlacedSeries.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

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

// The chart's logical pixels on whole device pixels. Each logical edge goes to the nearest
// device edge; each kind of line and mark gets one device size, the nearest whole number
// of device pixels to its logical size, so that two lines of one kind are alike wherever
// they fall (stretching the logical picture would make them 1 or 2 pixels by position).
// A logical pixel column x is drawn from edge(x), a line at it `line` pixels wide. At a
// ratio of 1 every rule is the identity.
struct DevicePixels
{
    qreal ratio = 1;
    int line = 1; // a line one logical pixel wide

    explicit DevicePixels(qreal r) : ratio(r), line(size(1)) {}
    int edge(int logical) const { return chartDevicePixel(logical, ratio); }
    int size(int logical) const { return std::max(1, edge(logical)); }
    // Device pixels x0 .. x1 − 1, y0 .. y1 − 1.
    static QRect span(int x0, int y0, int x1, int y1) { return QRect(x0, y0, x1 - x0, y1 - y0); }
    // The centre of the line drawn at logical pixel p, for the strokes of the series.
    QPointF lineCentre(PixelPoint p) const { return QPointF(edge(p.x) + line / 2.0, edge(p.y) + line / 2.0); }
};

// The text is drawn in logical pixels through a painter scaled to the device, so that the
// glyphs are rendered at the device's resolution, not enlarged.
struct LogicalText
{
    LogicalText(QPainter &painter, qreal ratio) : m_painter(painter)
    {
        m_painter.save();
        if (ratio != 1)
            m_painter.scale(ratio, ratio);
    }
    ~LogicalText() { m_painter.restore(); }
    QPainter &m_painter;
};

// A dashed line along a row (or a column), `width` device pixels wide from `across`,
// covering start .. end − 1 along it: the pattern's lengths (on, off, on, off ...) in
// widths, from `start`. Drawn as whole rectangles, so that a dot is exactly as wide as the
// line.
void fillDashes(QPainter &painter, bool vertical, int across, int start, int end, int width,
                const std::vector<int> &pattern, const QColor &color)
{
    std::size_t part = 0;
    for (int at = start; at < end; part = (part + 1) % pattern.size()) {
        const int length = std::min(pattern[part] * width, end - at);
        if (part % 2 == 0 && length > 0)
            painter.fillRect(vertical ? QRect(across, at, width, length) : QRect(at, across, length, width), color);
        at += length;
    }
}

// A dotted grid line from `from` to `to` (device pixels, inclusive): cosmetic one device
// pixel wide where that is the line's width (the toolkit's own dots), else dots and gaps of
// the line's width and twice it.
void drawGridLine(QPainter &painter, const DevicePixels &device, QPoint from, QPoint to)
{
    if (device.line == 1) {
        painter.setPen(QPen(Grey, 0, Qt::DotLine));
        painter.drawLine(from, to);
        return;
    }
    const bool vertical = from.x() == to.x();
    fillDashes(painter, vertical, vertical ? from.x() : from.y(), vertical ? from.y() : from.x(),
               (vertical ? to.y() : to.x()) + 1, device.line, {1, 2}, Grey);
}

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

void drawAxes(QPainter &painter, const DevicePixels &device, const ChartLayout &layout, const ChartContent &content,
              const ChartFonts &fonts)
{
    const PixelRect &plot = layout.plotRect;
    const int line = device.line;
    const int left = device.edge(plot.left), right = device.edge(plot.right);
    const int top = device.edge(plot.top), bottom = device.edge(plot.bottom);

    for (const AxisLabel &label : layout.bottomLabels) {
        const int x = device.edge(label.pixel);
        drawGridLine(painter, device, QPoint(x, top + line), QPoint(x, bottom - line));
    }
    for (const AxisLabel &label : layout.leftLabels) {
        if (label.pixel > plot.top && label.pixel < plot.bottom) {
            const int y = device.edge(label.pixel);
            drawGridLine(painter, device, QPoint(left + line, y), QPoint(right - line, y));
        }
    }

    // Axis lines two pixels wide along the plot's left and bottom edges, covering the frame
    // there and reaching outwards from it.
    const int axis = device.size(ChartLayout::AxisLineWidth);
    const int axisLeft = left + line - axis;
    painter.fillRect(DevicePixels::span(axisLeft, top, left + line, bottom + axis), Qt::black);
    painter.fillRect(DevicePixels::span(axisLeft, bottom, right + line, bottom + axis), Qt::black);

    // Ticks outside the axis lines, each kind of one device length.
    const int tick = device.size(ChartLayout::TickLength);
    const int minorTick = device.size(ChartLayout::MinorTickLength);
    const int bottomTickStart = bottom + axis;
    for (const AxisLabel &label : layout.leftLabels) {
        const int y = device.edge(label.pixel);
        painter.fillRect(DevicePixels::span(axisLeft - tick, y, axisLeft, y + line), Grey);
    }
    for (const int pixel : layout.leftMinorTicks) {
        const int y = device.edge(pixel);
        painter.fillRect(DevicePixels::span(axisLeft - minorTick, y, axisLeft, y + line), Grey);
    }
    for (const AxisLabel &label : layout.bottomLabels) {
        const int x = device.edge(label.pixel);
        painter.fillRect(DevicePixels::span(x, bottomTickStart, x + line, bottomTickStart + tick), Grey);
    }
    for (const int pixel : layout.bottomMinorTicks) {
        const int x = device.edge(pixel);
        painter.fillRect(DevicePixels::span(x, bottomTickStart, x + line, bottomTickStart + minorTick), Grey);
    }

    const LogicalText text(painter, device.ratio);
    painter.setPen(Qt::black);
    painter.setFont(fonts.label);
    const QFontMetrics labelMetrics(fonts.label);
    const int labelHeight = labelMetrics.height();
    for (const AxisLabel &label : layout.leftLabels) {
        const QRect box(layout.leftTitleLeft, label.pixel - labelHeight / 2,
                        layout.leftLabelsRight - layout.leftTitleLeft, labelHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, qt(label.text));
    }
    for (const AxisLabel &label : layout.bottomLabels) {
        const int width = labelMetrics.horizontalAdvance(qt(label.text));
        const QRect box(label.pixel - width, layout.bottomLabelsTop, 2 * width + 1, labelHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, qt(label.text));
    }

    painter.setFont(fonts.axisTitle);
    const int titleHeight = QFontMetrics(fonts.axisTitle).height();
    painter.drawText(QRect(plot.left, layout.bottomTitleTop, plot.width(), titleHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, qt(content.bottomAxisCaption));

    // Turned a quarter turn to read upwards, centred along the plot's height.
    painter.translate(layout.leftTitleLeft, plot.bottom);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, plot.height(), titleHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     qt(content.leftAxisCaption));
}

// One segment of a series from the line at logical pixel `from` to the one at `to`. One
// device pixel wide it is the toolkit's own line through those pixels. Wider, along a row
// or a column it is whole rectangles of the line's width (dash-dot: dashes, gaps and dots
// of 4, 2 and 1 widths from the left or top end), reaching over the far end's line;
// slanted, a stroke of the line's width centred on those pixels that reaches half its
// width beyond both.
void drawSegment(QPainter &painter, const DevicePixels &device, PixelPoint from, PixelPoint to, const QColor &color,
                 Qt::PenStyle style)
{
    const QPoint a(device.edge(from.x), device.edge(from.y)), b(device.edge(to.x), device.edge(to.y));
    if (device.line == 1) {
        painter.setPen(QPen(color, 0, style));
        painter.drawLine(a, b);
        return;
    }
    if (a.x() == b.x() || a.y() == b.y()) {
        const std::vector<int> pattern =
            style == Qt::DashDotLine ? std::vector<int>{4, 2, 1, 2} : std::vector<int>{1, 0};
        const bool vertical = a.x() == b.x();
        const int first = vertical ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
        const int last = vertical ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
        fillDashes(painter, vertical, vertical ? a.x() : a.y(), first, last + device.line, device.line, pattern, color);
        return;
    }
    const QPointF centreA = device.lineCentre(from), centreB = device.lineCentre(to);
    const QPointF along = centreB - centreA;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF reach = along * (device.line / 2.0 / length);
    painter.setPen(QPen(color, device.line, style, Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(centreA - reach, centreB + reach);
}

void drawSeries(QPainter &painter, const DevicePixels &device, const PlacedSeries &series)
{
    std::vector<PixelPoint> positions;
    for (int i = 0; i < series.count(); ++i)
        positions.push_back(series.PointPosition(i));

    const Qt::PenStyle style = series.series().lineStyle() == LineStyle::DashDot ? Qt::DashDotLine : Qt::SolidLine;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const PixelPoint from = positions[i - 1];
        const PixelPoint to = positions[i];
        if (from == to)
            continue;
        drawSegment(painter, device, from, to, colorFromBgr(series.pointColor(static_cast<int>(i))), style);
    }
    if (!series.series().showsPointer())
        return;
    // Markers after all segments, so that each lies over the segments on both its sides;
    // every one of the same device size, centred on the line's pixels at its point.
    static_assert(TLineSeries::HorizSize == TLineSeries::VertSize);
    const int size = device.size(2 * TLineSeries::HorizSize + 1);
    const int border = device.line;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int x = device.edge(positions[i].x) - (size - border) / 2;
        const int y = device.edge(positions[i].y) - (size - border) / 2;
        painter.fillRect(QRect(x, y, size, size), Qt::black);
        painter.fillRect(QRect(x + border, y + border, size - 2 * border, size - 2 * border),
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

int chartDevicePixel(int logical, qreal ratio)
{
    return ratio == 1 ? logical : static_cast<int>(std::floor(logical * ratio + 0.5));
}

QSize chartDeviceSize(int width, int height, qreal ratio)
{
    return QSize(chartDevicePixel(width, ratio), chartDevicePixel(height, ratio));
}

void paintChart(QPainter &painter, const ChartLayout &layout, const ChartContent &content, const ChartFonts &fonts,
                const ChartSystemColors &colors, qreal ratio)
{
    const DevicePixels device(ratio);
    const int line = device.line;
    const int width = device.edge(layout.client.width());
    const int height = device.edge(layout.client.height());
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The bevel on the outermost pixels: highlight at the top and left, shadow at the bottom
    // and right over them.
    painter.fillRect(QRect(0, 0, width, height), colors.buttonFace);
    painter.fillRect(QRect(0, 0, width, line), colors.highlight);
    painter.fillRect(QRect(0, 0, line, height), colors.highlight);
    painter.fillRect(QRect(0, height - line, width, line), colors.shadow);
    painter.fillRect(QRect(width - line, 0, line, height), colors.shadow);

    {
        const LogicalText text(painter, ratio);
        painter.setFont(fonts.title);
        painter.setPen(colorFromBgr(Colors::Blue));
        const int lineHeight = QFontMetrics(fonts.title).height();
        drawTextLines(painter, content.titleText, layout.titleTops, layout.inner, lineHeight);
        drawTextLines(painter, content.footText, layout.footTops, layout.inner, lineHeight);
    }

    // The plot area, white, its frame along the left and top edges and on the column
    // x = right and the row y = bottom.
    const PixelRect &plot = layout.plotRect;
    const int left = device.edge(plot.left), right = device.edge(plot.right);
    const int top = device.edge(plot.top), bottom = device.edge(plot.bottom);
    painter.fillRect(DevicePixels::span(left, top, right, bottom), Qt::white);
    painter.fillRect(DevicePixels::span(left, top, right + line, top + line), Qt::black);
    painter.fillRect(DevicePixels::span(left, top, left + line, bottom + line), Qt::black);
    painter.fillRect(DevicePixels::span(right, top, right + line, bottom + line), Qt::black);
    painter.fillRect(DevicePixels::span(left, bottom, right + line, bottom + line), Qt::black);

    drawAxes(painter, device, layout, content, fonts);

    painter.save();
    painter.setClipRect(DevicePixels::span(left + line, top + line, right, bottom));
    for (const TLineSeries *series : content.series())
        drawSeries(painter, device, PlacedSeries(*series, layout.scales));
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
