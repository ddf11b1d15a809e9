#include "Desktop.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The program's connection to its X server; null where its windows are not X11 windows.
xcb_connection_t *xConnection()
{
    if (platform() != Platform::X11)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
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

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The 32-bit values of a window's property (atoms, windows), empty when it has none.
std::vector<std::uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 64), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The name the running window manager gives itself on its check window, empty without one.
QByteArray windowManagerName(xcb_connection_t *connection, xcb_window_t root)
{
    const std::vector<std::uint32_t> check =
        property32(connection, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.empty())
        return {};
    QByteArray name;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, check.front(), atom(connection, "_NET_WM_NAME"),
                                                atom(connection, "UTF8_STRING"), 0, 64),
                               nullptr);
    if (reply != nullptr && reply->format == 8)
        name =
            QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

} // namespace

bool screenCanBeRead()
{
    xcb_connection_t *connection = xConnection();
    if (connection == nullptr)
        return false;
    // The display is the program's for its whole run.
    static const bool extension = hasXWaylandExtension(connection);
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

bool compositorPlacesWindows() { return isWaylandDesktop() || isXWayland(); }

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
    xcb_connection_t *connection = xConnection();
    if (connection == nullptr)
        return false;
    // A window manager is the one client that redirects the requests to map and configure
    // the root window's children (XWayland's compositor among them); the server tells
    // which events any client has selected on a window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    const bool redirected = reply != nullptr && (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    std::free(reply);
    return redirected;
}

bool pointerPositionIsKnown() { return platform() == Platform::X11 && !isXWayland(); }

void offerOnlyCloseButton(QWindow &box)
{
    xcb_connection_t *connection = xConnection();
    if (connection == nullptr || box.handle() == nullptr)
        return;
    const xcb_window_t window = static_cast<xcb_window_t>(box.winId());
    // Openbox gives every dialog a minimise button, and then a maximise button beside it
    // (shown disabled where the size is fixed), whatever its Motif hints ask; it leaves both
    // off only for the window types that cannot be minimised, a toolbar among them. Named
    // first, that type is the one it takes (it takes the first it knows); the dialog type
    // stays next for whoever looks further. Other window managers read the hints and the
    // dialog type as they are, so the type changes only for openbox, which reads it when it
    // takes the window on, before it is shown.
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr || windowManagerName(connection, screen->root) != "Openbox")
        return;
    const xcb_atom_t typeName = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    std::vector<std::uint32_t> types = property32(connection, window, typeName, XCB_ATOM_ATOM);
    if (!types.empty() && types.front() == toolbar)
        return;
    types.insert(types.begin(), toolbar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, typeName, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(types.size()), types.data());
    xcb_flush(connection);
}

void keepNoSettings()
{
    // A folder below a device file can never be made, not even by root: the settings the
    // toolkit would write go nowhere, and none are read.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

bool dialogsAreKeptToTheEnd() { return false; }
