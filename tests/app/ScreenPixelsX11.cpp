/*
 * Asks the X server over XCB for the root window's pixels and a window's position, and sends the
 * window manager the request to keep a window above. Each call opens its own connection and closes
 * it on return, so calls share nothing. Failure gives a null image or the point (0, 0); keepAbove
 * reports nothing.
 */
#include "ScreenPixels.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Connection
{
    // xcb_connect returns an object even when it fails, so ok() has to be checked before root(),
    // and the destructor disconnects either way.
    Connection() : connection(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(connection); }
    bool ok() const { return xcb_connection_has_error(connection) == 0; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
    xcb_connection_t *connection;
};

// XCB replies are allocated with malloc and belong to the caller; a null reply is never passed to
// free.
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T *reply) { return {reply, &std::free}; }

} // namespace

namespace ScreenPixels {

QImage ofScreen(const QRect &rectangle)
{
    Connection x;
    if (!x.ok() || rectangle.isEmpty())
        return QImage();
    // The protocol carries 16-bit coordinates and sizes. An X error, as for a rectangle reaching
    // off the screen, comes back as a null reply.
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
    // The length check above rules out row padding: 10 by 4 pixels are 160 bytes, row 3 starting
    // at 120.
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
    // Translating the window's own (0, 0) to the root works even inside a window manager's frame.
    const auto reply = owned(xcb_translate_coordinates_reply(
        x.connection, xcb_translate_coordinates(x.connection, static_cast<xcb_window_t>(window), x.root(), 0, 0),
        nullptr));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

void keepAbove(WId window)
{
    Connection x;
    if (!x.ok())
        return;
    const auto atom = [&x](const char *name) {
        const auto reply = owned(xcb_intern_atom_reply(
            x.connection, xcb_intern_atom(x.connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    // Zeroed, so data32[2] names no second property to change.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = atom("_NET_WM_STATE_ABOVE");
    message.data.data32[3] = 1; // from an application
    // Sent to the root with these masks, the event reaches the window manager, which selects them
    // there.
    xcb_send_event(x.connection, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x.connection);
    // The focus is not used: waiting for this reply ensures the server has handled the event
    // before the connection closes.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

} // namespace ScreenPixels
