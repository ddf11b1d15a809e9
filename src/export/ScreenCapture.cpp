#include "ScreenCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

RgbPicture rgbPictureFromImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture(rgb.width(), rgb.height());
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rowBytes, picture.pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    return picture;
}

bool CaptureScreenRect(const QRect &rectangle, RgbPicture &picture)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb" && platform != u"windows")
        return false;
    // Each screen gives its own part; together they make the rectangle.
    QImage copy(rectangle.size(), QImage::Format_RGB32);
    copy.fill(Qt::black);
    QPainter painter(&copy);
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect part = rectangle.intersected(screen->geometry());
        if (part.isEmpty())
            continue;
        const QPoint local = part.topLeft() - screen->geometry().topLeft();
        const QPixmap grabbed = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        painter.drawPixmap(part.topLeft() - rectangle.topLeft(), grabbed);
    }
    painter.end();
    picture = rgbPictureFromImage(copy);
    return true;
}
