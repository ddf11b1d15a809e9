#include "Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum class Platform { X11, Wayland, Other };

// The one place that asks the toolkit which window system shows the windows.
Platform platform()
{
    const QString name = QGuiApplication::platformName();
    if (name == u"xcb")
        return Platform::X11;
    if (name.startsWith(QLatin1String("wayland")))
        return Platform::Wayland;
    return Platform::Other;
}

// XWayland announces itself by an extension of its own (from version 23.1), and names its
// outputs XWAYLAND0, XWAYLAND1 ... (also before).
bool hasXWaylandExtension(xcb_connection_t *connection)
{
    static constexpr const char *Name = "XWAYLAND";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr);
    const bool present = reply == nullptr || reply->present != 0; // an X server that does not answer is not read
    std::free(reply);
    return present;
}

} // namespace

bool screenCanBeRead()
{
    if (platform() != Platform::X11)
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    // The display is the program's for its whole run.
    static const bool extension = hasXWaylandExtension(x11->connection());
    if (extension)
        return false;
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return false;
    }
    return true;
}

bool isX11Desktop() { return platform() == Platform::X11; }

bool isWaylandDesktop() { return platform() == Platform::Wayland; }

bool isXWayland() { return platform() == Platform::X11 && !screenCanBeRead(); }

bool windowManagerRuns()
{
    switch (platform()) {
    case Platform::Wayland:
        return true;
    case Platform::Other:
        return false;
    case Platform::X11:
        break;
    }
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    // A window manager is the one client that redirects the requests to map and configure
    // the root window's children (XWayland's compositor among them); the server tells
    // which events any client has selected on a window.
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    const bool redirected = reply != nullptr && (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    std::free(reply);
    return redirected;
}

bool pointerPositionIsKnown() { return platform() == Platform::X11 && !isXWayland(); }

void keepNoSettings()
{
    // A folder below a device file can never be made, not even by root: the settings the
    // toolkit would write go nowhere, and none are read.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

bool dialogsAreKeptToTheEnd() { return false; }
