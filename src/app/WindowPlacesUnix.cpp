#include "WindowPlaces.h"

#include "Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Watches the frames the window manager puts the program's top-level windows in, and on
// every move of one tells its window where it is now, as a window manager that follows the
// X11 rules does.
class FramePlaces : public QAbstractNativeEventFilter
{
public:
    explicit FramePlaces(xcb_connection_t *connection) : m_connection(connection) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const bool sent = (event->response_type & 0x80) != 0;
        switch (event->response_type & ~0x80) {
        case XCB_REPARENT_NOTIFY: {
            const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparent->event == reparent->window && isProgramsWindow(reparent->window))
                framed(reparent->window, reparent->parent);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (!sent)
                if (const auto frame = m_windowOf.constFind(configure->window); frame != m_windowOf.constEnd())
                    tellPlace(*frame);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            m_windowOf.remove(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        // The toolkit handles every event as before.
        return false;
    }

private:
    static bool isProgramsWindow(xcb_window_t window)
    {
        for (const QWindow *own : QGuiApplication::allWindows())
            if (own->handle() != nullptr && own->winId() == window)
                return true;
        return false;
    }

    // `window` now lies in `parent`: a frame of the window manager's, or the root again.
    void framed(xcb_window_t window, xcb_window_t parent)
    {
        m_windowOf.removeIf([window](const auto &frame) { return frame.value() == window; });
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (screen == nullptr || parent == screen->root)
            return;
        m_windowOf.insert(parent, window);
        const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, parent, XCB_CW_EVENT_MASK, &structure);
        // The frame may have moved before its moves were watched.
        tellPlace(window);
    }

    // Tells `window` its place on the screen and its size, by the event the window manager
    // owes it.
    void tellPlace(xcb_window_t window)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (screen == nullptr)
            return;
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, screen->root, 0, 0), nullptr);
        xcb_get_geometry_reply_t *size =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (place != nullptr && size != nullptr) {
            xcb_configure_notify_event_t event{};
            event.response_type = XCB_CONFIGURE_NOTIFY;
            event.event = window;
            event.window = window;
            event.above_sibling = XCB_NONE;
            event.x = place->dst_x;
            event.y = place->dst_y;
            event.width = size->width;
            event.height = size->height;
            event.border_width = size->border_width;
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(m_connection);
        }
        std::free(place);
        std::free(size);
    }

    xcb_connection_t *m_connection;
    QHash<xcb_window_t, xcb_window_t> m_windowOf; // frame -> the program's window in it
};

} // namespace

void followWindowPlaces()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!isXWayland() || x11 == nullptr || x11->connection() == nullptr)
        return;
    // The filter lives as long as the application.
    static FramePlaces places(x11->connection());
    qGuiApp->installNativeEventFilter(&places);
}
