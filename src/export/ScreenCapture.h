#pragma once

#include "GifWriter.h"

#include <QRect>

class QImage;

// A copy of the screen's pixels in a rectangle given in global (screen) coordinates,
// whatever lies there: other windows included, the mouse pointer not. Parts outside every
// screen are black. False when the platform cannot read the screen (Wayland, offscreen).
bool CaptureScreenRect(const QRect &rectangle, RgbPicture &picture);

// An image's pixels as an RgbPicture.
RgbPicture rgbPictureFromImage(const QImage &image);
