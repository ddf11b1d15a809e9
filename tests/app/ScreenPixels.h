#pragma once

// The screen's pixels read straight from the X server, through a connection of the test's
// own, or on Windows from the screen's device context through GDI, apart from the program's
// toolkit and its capture: an independent witness of what the screen shows.

#include <QImage>
#include <QRect>
#include <qwindowdefs.h>

namespace ScreenPixels {

// The root window's pixels over a rectangle in the screen's own (device) pixels; null when
// they cannot be read.
QImage ofScreen(const QRect &rectangle);

// The screen position, in device pixels, of the top-left corner of a window's client area.
QPoint windowOrigin(WId window);

// Asks the window manager to keep a window above the others (_NET_WM_STATE_ABOVE), as a
// user's "always on top"; nothing happens without one. On Windows the window is made topmost.
void keepAbove(WId window);

} // namespace ScreenPixels
