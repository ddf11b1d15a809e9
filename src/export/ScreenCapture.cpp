#include "ScreenCapture.h"

#include "DesktopPixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cmath>

RgbPicture rgbPictureFromImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture(rgb.width(), rgb.height());
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rowBytes, picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    return picture;
}

QImage CaptureScreenRect(const QWindow &window, const QRect &rectangle)
{
    if (!screenCanBeRead())
        return QImage();
    const qreal scale = window.devicePixelRatio();
    // The device pixel nearest to a logical position, halves upward, as the chart places
    // its picture.
    const auto device = [scale](int logical) { return static_cast<int>(std::floor(logical * scale + 0.5)); };

    if (!isX11Desktop()) {
        // Windows places the window on any device pixel: copied from there, exactly.
        return desktopDevicePixels(window, QRect(device(rectangle.x()), device(rectangle.y()),
                                                 device(rectangle.width()), device(rectangle.height())));
    }
    QImage copy(device(rectangle.width()), device(rectangle.height()), QImage::Format_RGB32);
    copy.fill(Qt::black);
    QPainter painter(&copy);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect part = rectangle.intersected(screen->geometry().translated(-origin));
        if (part.isEmpty())
            continue;
        // On X11 the copy is taken relative to the window, which the X server places to the
        // pixel; it still comes from the screen, other windows and frames included.
        QPixmap grabbed = screen->grabWindow(window.winId(), part.x(), part.y(), part.width(), part.height());
        // Drawn pixel for pixel, not at the size it stands for on the screen.
        grabbed.setDevicePixelRatio(1.0);
        // Placed by the screen pixels of both corners: the part's as the toolkit converts it
        // for the grab (halves away from zero), the rectangle's as the chart is placed.
        // Rounding their distance instead could put the part a pixel away from where the
        // window shows it.
        painter.drawPixmap(qRound(part.x() * scale) - device(rectangle.x()),
                           qRound(part.y() * scale) - device(rectangle.y()), grabbed);
    }
    painter.end();
    return copy;
}
