#include "ChartCapture.h"

#include "ScreenCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace {

constexpr int WaitLimitMs = 1000;
constexpr int PollMs = 10;

// The parts of the chart, in its own pixels, that the screen cannot show as the chart's:
// scrolled out of the client area, off every screen, or under the program's other open
// windows.
QRegion notOnTheScreen(const QWidget &chart)
{
    const QPoint origin = chart.mapToGlobal(QPoint(0, 0));
    QRegion screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens += screen->geometry().translated(-origin);
    QRegion shown = chart.visibleRegion() & screens;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != chart.window() && window->isVisible() && !window->isMinimized())
            shown -= window->frameGeometry().translated(-origin);
    }
    return QRegion(chart.rect()) - shown;
}

// A region of logical pixels as rectangles of device pixels that cover it.
QList<QRect> devicePixels(const QRegion &region, qreal scale)
{
    QList<QRect> rects;
    for (const QRect &part : region) {
        const QPoint topLeft(static_cast<int>(std::floor(part.left() * scale)),
                             static_cast<int>(std::floor(part.top() * scale)));
        const QPoint end(static_cast<int>(std::ceil((part.right() + 1) * scale)),
                         static_cast<int>(std::ceil((part.bottom() + 1) * scale)));
        rects << QRect(topLeft, end - QPoint(1, 1));
    }
    return rects;
}

// The chart as its window draws it, in device pixels. Drawn from the window's corner, so
// that on a screen scaled by a fraction the chart's pixels fall exactly as on the screen.
QImage drawnInItsWindow(QWidget &chart, qreal scale)
{
    QWidget *window = chart.window();
    const QPoint at = chart.mapTo(window, QPoint(0, 0));
    QImage drawn = window->grab(QRect(QPoint(0, 0), QSize(at.x() + chart.width(), at.y() + chart.height())))
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1.0);
    const auto device = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };
    return drawn.copy(device(at.x()), device(at.y()), device(chart.width()), device(chart.height()));
}

} // namespace

QImage chartAsDrawn(QWidget &chart) { return drawnInItsWindow(chart, chart.devicePixelRatioF()); }

RgbPicture captureChart(QWidget &chart)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Let the closed windows go and the chart repaint where they were.
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        const qreal scale = chart.devicePixelRatioF();
        const QImage drawn = drawnInItsWindow(chart, scale);
        QWidget *window = chart.window();
        QImage screen =
            window->windowHandle() != nullptr
                ? CaptureScreenRect(*window->windowHandle(), QRect(chart.mapTo(window, QPoint(0, 0)), chart.size()))
                : QImage();
        if (screen.isNull())
            return rgbPictureFromImage(drawn);
        QPainter painter(&screen);
        for (const QRect &part : devicePixels(notOnTheScreen(chart), scale))
            painter.drawImage(part.topLeft(), drawn, part);
        painter.end();
        if (screen == drawn || waited.elapsed() >= WaitLimitMs)
            return rgbPictureFromImage(screen);
        QThread::msleep(PollMs);
    }
}
