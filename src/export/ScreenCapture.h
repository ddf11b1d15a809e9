#pragma once

#include "Desktop.h"
#include "GifWriter.h"

#include <QRect>

class QImage;
class QWindow;

// A copy of what the screen shows over a rectangle of a window's client area (in the
// window's own coordinates), whatever lies there: other windows included, the mouse
// pointer not. The copy holds the screen's own pixels, without resampling and placed as the
// window places its content: on a screen scaled by 2 a rectangle of 100 × 50 gives
// 200 × 100. Parts off every screen are black. A null image where the platform cannot
// read the screen (screenCanBeRead).
QImage CaptureScreenRect(const QWindow &window, const QRect &rectangle);

// An image's pixels as an RgbPicture.
RgbPicture rgbPictureFromImage(const QImage &image);
