#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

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

QImage screenImage(const QRect &rectangle)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb" && platform != u"windows")
        return QImage();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal scale = primary != nullptr ? primary->devicePixelRatio() : 1.0;
    const auto device = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };

    // Each screen gives its own part, in its own pixels; together they make the rectangle.
    QImage copy(device(rectangle.width()), device(rectangle.height()), QImage::Format_RGB32);
    copy.fill(Qt::black);
    QPainter painter(&copy);
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect part = rectangle.intersected(screen->geometry());
        if (part.isEmpty())
            continue;
        const QPoint local = part.topLeft() - screen->geometry().topLeft();
        QPixmap grabbed = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        // Drawn pixel for pixel, not at the size it stands for on the screen.
        grabbed.setDevicePixelRatio(1.0);
        const QPoint at = part.topLeft() - rectangle.topLeft();
        painter.drawPixmap(device(at.x()), device(at.y()), grabbed);
    }
    painter.end();
    return copy;
}

bool CaptureScreenRect(const QRect &rectangle, RgbPicture &picture)
{
    const QImage copy = screenImage(rectangle);
    if (copy.isNull())
        return false;
    picture = rgbPictureFromImage(copy);
    return true;
}
