/*
 * Turns content changes into a redrawn off-screen picture. Setters and the series' change handlers
 * only mark the picture stale and ask for a repaint; picture() then lays out and paints the
 * content once, also after a resize, and paintEvent copies the result to the widget. Mouse moves
 * leave as a signal.
 */
#include "TChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

TChart::TChart(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt delivers moves only while a button is held down.
    setMouseTracking(true);
    // Qt then skips erasing the background, which works as long as the image covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (TLineSeries *series : m_content.series())
        series->setChangeHandler([this] { invalidate(); });
}

void TChart::invalidate()
{
    m_stale = true;
    update();
}

void TChart::setTitleText(std::vector<std::string> lines)
{
    m_content.titleText = std::move(lines);
    invalidate();
}

void TChart::setFootText(std::vector<std::string> lines)
{
    m_content.footText = std::move(lines);
    invalidate();
}

void TChart::setBottomAxisTitleCaption(const std::string &caption)
{
    if (caption == m_content.bottomAxisCaption)
        return;
    m_content.bottomAxisCaption = caption;
    invalidate();
}

void TChart::setDecimalSeparator(char separator)
{
    if (separator == m_content.decimalSeparator)
        return;
    m_content.decimalSeparator = separator;
    invalidate();
}

const QImage &TChart::picture()
{
    if (m_stale || m_image.size() != size()) {
        if (m_image.size() != size())
            m_image = QImage(size(), QImage::Format_RGB32);
        // A widget with no area gives a null image, which no painter can draw on; a later resize
        // makes the sizes differ and draws then.
        if (!m_image.isNull()) {
            m_layout = layoutChart(m_content, width(), height(), chartTextMetrics(m_fonts));
            QPainter painter(&m_image);
            const QPalette &colors = palette();
            paintChart(painter, m_layout, m_content, m_fonts,
                       {colors.color(QPalette::Button), colors.color(QPalette::Light), colors.color(QPalette::Dark)});
            ++m_drawCount;
        }
        m_stale = false;
    }
    return m_image;
}

void TChart::paintEvent(QPaintEvent *)
{
    const QImage &image = picture();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseMoved(at.x(), at.y());
}

// The chart is a display only: presses, releases and double clicks do nothing here. The
// wheel is left to what holds the chart, which may scroll.
void TChart::mousePressEvent(QMouseEvent *event) { event->accept(); }
void TChart::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void TChart::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void TChart::wheelEvent(QWheelEvent *event) { event->ignore(); }
