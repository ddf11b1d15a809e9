#pragma once

#include "ChartContent.h"
#include "ChartLayout.h"
#include "ChartPainter.h"
#include "PlacedSeries.h"

#include <QImage>
#include <QWidget>

#include <array>

#include <string>
#include <vector>

// The response-time chart control. It keeps its latest picture in an off-screen image and
// paints it anew only after its content changed; a paint without a change only copies
// the image. It is passive: no focus, no reaction to clicks, drags or the wheel (which
// goes on to what holds it); mouse moves are reported through mouseMoved for the owner.
//
// One way through: the content is laid out for the control's size, the layout is painted,
// and the chart keeps that layout until the next drawing, so that the plot rectangle and
// the point positions the hit test reads are those of the picture on the screen.
class TChart : public QWidget
{
    Q_OBJECT

public:
    explicit TChart(QWidget *parent = nullptr);

    // The series as the latest drawing placed them: their points, positions and hit test.
    // A view holds its series by reference, so it is valid as long as the chart; its
    // positions are by the latest drawing before the view was made.
    PlacedSeries Series5sec() const { return placed(m_content.Series5sec); }
    PlacedSeries Series5secAv() const { return placed(m_content.Series5secAv); }
    PlacedSeries Series5sec2Dp() const { return placed(m_content.Series5sec2Dp); }
    PlacedSeries Series5sec2Dm() const { return placed(m_content.Series5sec2Dm); }
    // The four series in drawing order, to be filled; every change marks the chart for
    // redrawing.
    std::array<TLineSeries *, 4> series() { return m_content.series(); }
    const ChartContent &content() const { return m_content; }

    // Title.Text and Foot.Text: each replaced as a whole. UTF-8 lines.
    void setTitleText(std::vector<std::string> lines);
    const std::vector<std::string> &titleText() const { return m_content.titleText; }
    void setFootText(std::vector<std::string> lines);
    const std::vector<std::string> &footText() const { return m_content.footText; }

    // BottomAxis.Title.Caption: an equal text changes nothing and causes no redrawing.
    void setBottomAxisTitleCaption(const std::string &caption);
    const std::string &bottomAxisTitleCaption() const { return m_content.bottomAxisCaption; }
    const std::string &leftAxisTitleCaption() const { return m_content.leftAxisCaption; }

    // The decimal separator of the vertical labels when they need decimals; the one by
    // which the numbers shown were read. A change redraws the chart.
    void setDecimalSeparator(char separator);
    char decimalSeparator() const { return m_content.decimalSeparator; }

    // The plot area of the latest drawing; empty before the first one.
    PixelRect PlotRect() const { return m_layout.plotRect; }
    // The layout of the latest drawing.
    const ChartLayout &layout() const { return m_layout; }

    // The picture as the next paint shows it (drawn first if the content changed or the
    // chart moved to a screen of another scale): the chart's size in device pixels
    // (chartDeviceSize), with the chart's device pixel ratio.
    const QImage &picture();

    // How many times the picture has been drawn: a measure for tests and benchmarks that a
    // paint without a change only copies it.
    long long drawCount() const { return m_drawCount; }

signals:
    // A mouse move over the control, in client pixels.
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void invalidate();
    PlacedSeries placed(const TLineSeries &series) const { return PlacedSeries(series, m_layout.scales); }

    ChartContent m_content;
    ChartLayout m_layout;
    ChartFonts m_fonts;
    QImage m_image;
    qreal m_imageRatio = 1;
    bool m_stale = true;
    long long m_drawCount = 0;
};
