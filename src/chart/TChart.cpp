#include "TChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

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
    // The picture holds the chart's device pixels: the layout is in logical pixels, the
    // drawing puts it on whole device pixels at the ratio the chart is shown at.
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = chartDeviceSize(width(), height(), ratio);
    if (m_stale || m_image.size() != deviceSize || m_imageRatio != ratio) {
        if (m_image.size() != deviceSize)
            m_image = QImage(deviceSize, QImage::Format_RGB32);
        if (!m_image.isNull()) {
            m_layout = layoutChart(m_content, width(), height(), chartTextMetrics(m_fonts));
            // Drawn unscaled, in device pixels; the ratio is the image's again afterwards.
            m_image.setDevicePixelRatio(1);
            QPainter painter(&m_image);
            const QPalette &colors = palette();
            paintChart(painter, m_layout, m_content, m_fonts,
                       {colors.color(QPalette::Button), colors.color(QPalette::Light), colors.color(QPalette::Dark)},
                       ratio);
            painter.end();
            m_image.setDevicePixelRatio(ratio);
            ++m_drawCount;
        }
        m_imageRatio = ratio;
        m_stale = false;
    }
    return m_image;
}

void TChart::paintEvent(QPaintEvent *)
{
    const QImage &image = picture();
    QPainter painter(this);
    // Pixel for pixel onto the screen's device pixels, from the device pixel nearest to the
    // chart's corner: where the corner falls on a half device pixel, drawing it there
    // would leave the toolkit to pick each row or column of the picture by rounding, which
    // can take one twice and skip another.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QPointF corner = toDevice.map(QPointF(0, 0));
    const QPointF shift(std::floor(corner.x() + 0.5) - corner.x(), std::floor(corner.y() + 0.5) - corner.y());
    painter.setWorldTransform(QTransform(1 / ratio, 0, 0, 1 / ratio, shift.x() / ratio, shift.y() / ratio));
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image, QRectF(image.rect()));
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
