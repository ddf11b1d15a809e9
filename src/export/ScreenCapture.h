#pragma once

#include "GifWriter.h"

#include <QRect>

class QImage;

// A copy of the screen's pixels in a rectangle given in the windows' global coordinates,
// whatever lies there: other windows included, the mouse pointer not. The copy holds the
// screen's own pixels, without resampling: on a screen scaled by 2 a rectangle of
// 100 × 50 gives 200 × 100. Parts outside every screen are black. False when the platform
// cannot read the screen (Wayland, offscreen).
bool CaptureScreenRect(const QRect &rectangle, RgbPicture &picture);

// The same copy as an image, or a null image where the screen cannot be read.
QImage screenImage(const QRect &rectangle);

// An image's pixels as an RgbPicture.
RgbPicture rgbPictureFromImage(const QImage &image);
