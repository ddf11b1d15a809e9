#include "ChartCapture.h"

#include "ChartPainter.h"
#include "ScreenCapture.h"
#include "TChart.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

constexpr int WaitLimitMs = 1000;

// The parts of the chart, in its own pixels, that the screen cannot show as the chart's:
// scrolled out of the client area or under its scroll bars, off every screen, or under the
// program's other open windows.
QRegion notOnTheScreen(const QWidget &chart)
{
    const QPoint origin = chart.mapToGlobal(QPoint(0, 0));
    QRegion screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens += screen->geometry().translated(-origin);
    // What the widgets above the chart leave of it: each parent's area (the scroll area's
    // viewport among them, which the scroll bars border) cuts it.
    QRegion shown = chart.rect();
    for (const QWidget *widget = &chart; widget->parentWidget() != nullptr; widget = widget->parentWidget()) {
        const QWidget *parent = widget->parentWidget();
        shown &= QRegion(parent->rect()).translated(-chart.mapTo(parent, QPoint(0, 0)));
    }
    shown &= chart.visibleRegion();
    shown &= screens;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != chart.window() && window->isVisible() && !window->isMinimized())
            shown -= window->frameGeometry().translated(-origin);
    }
    return QRegion(chart.rect()) - shown;
}

// The device pixels of the chart's copy that the screen cannot show as the chart's: those
// of the region, and those at the chart's edges that it shares with its neighbours. At a
// fractional scale a widget's edges fall inside device pixels; the copy starts at the
// device pixel nearest to the chart's corner in its window, `origin` logical pixels from the
// window's, and every device pixel not wholly the chart's visible part counts as not shown.
QList<QRect> devicePixels(const QRegion &region, QPoint origin, QSize size, qreal scale)
{
    const auto first = [scale](int windowLogical) { return static_cast<int>(std::ceil(windowLogical * scale)); };
    const auto last = [scale](int windowLogicalEnd) {
        return static_cast<int>(std::floor(windowLogicalEnd * scale)) - 1;
    };
    const QPoint start(chartDevicePixel(origin.x(), scale), chartDevicePixel(origin.y(), scale));
    const QRect copy(QPoint(0, 0), chartDeviceSize(size.width(), size.height(), scale));
    QRegion covered;
    for (const QRect &part : region) {
        const QRect inWindow = part.translated(origin);
        covered += QRect(QPoint(static_cast<int>(std::floor(inWindow.left() * scale)),
                                static_cast<int>(std::floor(inWindow.top() * scale))),
                         QPoint(static_cast<int>(std::ceil((inWindow.right() + 1) * scale)) - 1,
                                static_cast<int>(std::ceil((inWindow.bottom() + 1) * scale)) - 1))
                       .translated(-start);
    }
    const QRect whole(QPoint(first(origin.x()), first(origin.y())),
                      QPoint(last(origin.x() + size.width()), last(origin.y() + size.height())));
    covered += QRegion(copy) - whole.translated(-start);
    covered &= copy;
    return {covered.begin(), covered.end()};
}

// The chart's picture as it is now, pixel for pixel.
QImage drawnNow(TChart &chart)
{
    QImage drawn = chart.picture().convertToFormat(QImage::Format_RGB32);
    drawn.setDevicePixelRatio(1);
    return drawn;
}

} // namespace

RgbPicture captureChart(TChart &chart) { return captureChart(chart, CaptureScreenRect); }

RgbPicture captureChart(TChart &chart, const ScreenCopy &copyScreen)
{
    // What is waiting is handled first: the chart repaints where the closed windows were,
    // with the axis title it has now.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QWidget *window = chart.window();
    if (!screenCanBeRead() || window->windowHandle() == nullptr)
        return rgbPictureFromImage(drawnNow(chart));

    // The wait ends with the toolkit's next event or, at the latest, with this timer's.
    const QDeadlineTimer deadline(WaitLimitMs);
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(WaitLimitMs);
    for (;;) {
        const QImage drawn = drawnNow(chart);
        QImage screen = copyScreen(*window->windowHandle(), QRect(chart.mapTo(window, QPoint(0, 0)), chart.size()));
        if (screen.isNull() || screen.size() != drawn.size())
            return rgbPictureFromImage(drawn);
        screen = screen.convertToFormat(QImage::Format_RGB32);
        screen.setDevicePixelRatio(1);
        QPainter painter(&screen);
        const QPoint origin = chart.mapTo(window, QPoint(0, 0));
        for (const QRect &part : devicePixels(notOnTheScreen(chart), origin, chart.size(), chart.devicePixelRatioF()))
            painter.drawImage(part.topLeft(), drawn, part);
        painter.end();
        if (screen == drawn || deadline.hasExpired())
            return rgbPictureFromImage(screen);
        // Let the closed windows go and the chart repaint where they were.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QGuiApplication::sync();
        QCoreApplication::processEvents();
    }
}
