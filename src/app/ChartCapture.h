#pragma once

#include "GifWriter.h"

class QWidget;

// The chart's client area as the screen shows it, in the screen's own pixels, for the
// chart picture. A dialog or box of the program that has just closed leaves the screen
// only once the X server and the window manager have taken it away and the window under it
// has repainted, which under load takes a while; so the copy waits, at most a second, until
// the screen shows the chart as the chart draws itself. Whatever still differs then is a
// window of another program over the chart, and belongs to the picture. Where the
// program's own windows that stay open (the About box) cover the chart, the chart's own
// pixels take their place. Where the screen cannot be read, the chart as it draws itself.
RgbPicture captureChart(QWidget &chart);
