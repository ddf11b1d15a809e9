#pragma once

#include "ChartContent.h"
#include "ChartPainter.h"

#include <QImage>

#include <array>
#include <QWidget>

#include <string>
#include <vector>

// The response-time chart control. It keeps its latest picture in an off-screen image and
// paints it anew only after its content changed; a paint without a change only copies
// the image. It is passive: no focus, no reaction to clicks, drags or the wheel (which
// goes on to what holds it); mouse moves are reported through mouseMoved for the owner.
class TChart : public QWidget
{
    Q_OBJECT

public:
    explicit TChart(QWidget *parent = nullptr);

    TLineSeries &Series5sec() { return m_content.Series5sec; }
    TLineSeries &Series5secAv() { return m_content.Series5secAv; }
    TLineSeries &Series5sec2Dp() { return m_content.Series5sec2Dp; }
    TLineSeries &Series5sec2Dm() { return m_content.Series5sec2Dm; }
    // The four series in drawing order.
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

    // The plot area of the latest drawing; empty before the first one.
    PixelRect PlotRect() const { return m_content.plotRect; }

    // The picture as the next paint shows it (drawn first if the content changed).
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

    ChartContent m_content;
    ChartFonts m_fonts;
    QImage m_image;
    bool m_stale = true;
    long long m_drawCount = 0;
};
