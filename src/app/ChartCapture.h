#pragma once

#include "GifWriter.h"

#include <QImage>

#include <functional>

class QRect;
class QWindow;
class TChart;

// A copy of the screen over a rectangle of a window, as CaptureScreenRect takes it: null
// where the screen cannot be read.
using ScreenCopy = std::function<QImage(const QWindow &window, const QRect &rectangle)>;

// The chart's client area for the chart picture, in device pixels: chartDeviceSize of the
// chart's size at its device pixel ratio, whatever part of it the screen shows.
//
// Where the screen can be read (X11 other than XWayland, Windows) it is the screen's copy.
// A dialog or box of the program that has just closed leaves the screen only once the X
// server and the window manager have taken it away and the window under it has repainted,
// which under load takes a while; so the copy waits for the toolkit's events, at most a
// second, until the screen shows the chart as the chart draws itself. Whatever still
// differs then is a window of another program over the chart, and belongs to the picture.
// Where the screen cannot show the chart (a part scrolled out of the client area, under
// the client area's scroll bars, or off the screen) or the program's own windows that stay
// open (the About box) cover it, the chart's own pixels take their place.
//
// Where the screen cannot be read (Wayland, XWayland, where the copy comes back black),
// or the copy fails, the chart's own drawing of the whole chart, at once: never a copy
// that could not be taken.
RgbPicture captureChart(TChart &chart, const ScreenCopy &copyScreen);
RgbPicture captureChart(TChart &chart);
