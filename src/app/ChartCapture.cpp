#include "ChartCapture.h"

#include "ScreenCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace {

constexpr int WaitLimitMs = 1000;
constexpr int PollMs = 10;

// The parts of the chart, in its device pixels, that the program's other open windows
// cover.
QList<QRect> coveredByOwnWindows(const QWidget &chart, qreal scale)
{
    const QRect area(chart.mapToGlobal(QPoint(0, 0)), chart.size());
    QList<QRect> covered;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window == chart.window() || !window->isVisible() || window->isMinimized())
            continue;
        const QRect part = window->frameGeometry().intersected(area).translated(-area.topLeft());
        if (part.isEmpty())
            continue;
        const QPoint topLeft(static_cast<int>(std::floor(part.left() * scale)),
                             static_cast<int>(std::floor(part.top() * scale)));
        const QPoint bottomRight(static_cast<int>(std::ceil((part.right() + 1) * scale)),
                                 static_cast<int>(std::ceil((part.bottom() + 1) * scale)));
        covered << QRect(topLeft, bottomRight - QPoint(1, 1));
    }
    return covered;
}

} // namespace

RgbPicture captureChart(QWidget &chart)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Let the closed windows go and the chart repaint where they were.
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        QImage drawn = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = drawn.devicePixelRatio();
        drawn.setDevicePixelRatio(1.0);
        QImage screen = screenImage(QRect(chart.mapToGlobal(QPoint(0, 0)), chart.size()));
        if (screen.isNull())
            return rgbPictureFromImage(drawn);
        QPainter painter(&screen);
        for (const QRect &part : coveredByOwnWindows(chart, scale))
            painter.drawImage(part.topLeft(), drawn, part);
        painter.end();
        if (screen == drawn || waited.elapsed() >= WaitLimitMs)
            return rgbPictureFromImage(screen);
        QThread::msleep(PollMs);
    }
}
