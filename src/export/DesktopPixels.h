#pragma once

#include <QImage>
#include <QRect>

class QWindow;

// The screen's pixels over `device`, a rectangle in the screen's device pixels from the
// top-left corner of a window's client area, as the screen shows them there (other windows
// included), read from the whole desktop; black off the desktop. Where the system places a
// window on any device pixel (Windows), this is the only exact way there: the toolkit's
// logical coordinates of a window at 125 % or 150 % can miss its corner by a device pixel.
// Null where the toolkit's own copy, relative to the window, is exact (X11). One file per
// platform.
QImage desktopDevicePixels(const QWindow &window, const QRect &device);
