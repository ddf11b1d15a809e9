#include "ScreenPixels.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Connection
{
    Connection() : connection(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return xcb_connection_has_error(connection) == 0; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
    xcb_connection_t *connection;
};

template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T *reply) { return {reply, &std::free}; }

} // namespace

namespace ScreenPixels {

QImage ofScreen(const QRect &rectangle)
{
    Connection x;
    if (!x.ok() || rectangle.isEmpty())
        return QImage();
    const auto reply = owned(xcb_get_image_reply(
        x.connection,
        xcb_get_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), static_cast<std::int16_t>(rectangle.x()),
                      static_cast<std::int16_t>(rectangle.y()), static_cast<std::uint16_t>(rectangle.width()),
                      static_cast<std::uint16_t>(rectangle.height()), ~0u),
        nullptr));
    // A 24-bit screen as 32 bits a pixel, blue first: the servers the tests run on.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) != rectangle.width() * rectangle.height() * 4)
        return QImage();
    QImage image(rectangle.size(), QImage::Format_RGB32);
    const std::uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::memcpy(row, data + static_cast<std::size_t>(y) * image.width() * 4,
                    static_cast<std::size_t>(image.width()) * 4);
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xff000000u;
    }
    return image;
}

QPoint windowOrigin(WId window)
{
    Connection x;
    if (!x.ok())
        return {};
    const auto reply = owned(xcb_translate_coordinates_reply(
        x.connection, xcb_translate_coordinates(x.connection, static_cast<xcb_window_t>(window), x.root(), 0, 0),
        nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

} // namespace ScreenPixels
