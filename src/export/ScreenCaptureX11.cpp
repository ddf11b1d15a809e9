#include "ScreenCapture.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// XWayland announces itself by an extension of its own.
bool isXWayland(xcb_connection_t *connection)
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
    if (QGuiApplication::platformName() != u"xcb")
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    // The display is the program's for its whole run.
    static const bool readable = !isXWayland(x11->connection());
    return readable;
}
