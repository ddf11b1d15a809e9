#pragma once

#include "ChartContent.h"
#include "ChartLayout.h"

#include <QColor>
#include <QFont>
#include <QSize>

class QPainter;

// The fonts of the chart. Heights are character heights in pixels (the font's em size), so
// the chart looks the same whatever the screen's resolution.
struct ChartFonts
{
    ChartFonts();
    QFont title;     // title and foot: Arial 15 px
    QFont axisTitle; // axis titles: Arial 13 px
    QFont label;     // axis labels: Arial 8 pt at 96 dpi, that is 11 px
};

// The frame colors the chart takes from the desktop.
struct ChartSystemColors
{
    QColor buttonFace;
    QColor highlight;
    QColor shadow;
};

ChartTextMetrics chartTextMetrics(const ChartFonts &fonts);

// The device pixel edge of a logical pixel edge at a device pixel ratio: the nearest one,
// halves upward. The chart's picture is chartDeviceSize(width, height, ratio) pixels.
int chartDevicePixel(int logical, qreal ratio);
QSize chartDeviceSize(int width, int height, qreal ratio);

// Paints the whole chart as laid out (in logical pixels) into an unscaled painter whose
// device is the layout's client size at `ratio` device pixels per logical pixel: every edge
// on a whole device pixel, each kind of line one device width wherever it falls, the text
// rendered at the device's resolution. It only draws: the layout and the content stay as
// they are.
void paintChart(QPainter &painter, const ChartLayout &layout, const ChartContent &content, const ChartFonts &fonts,
                const ChartSystemColors &colors, qreal ratio = 1);

// Lays the content out for width × height logical pixels with the fonts' metrics, paints
// that layout at a ratio of 1 and returns it.
ChartLayout paintChart(QPainter &painter, int width, int height, const ChartContent &content, const ChartFonts &fonts,
                       const ChartSystemColors &colors);

// 0x00BBGGRR as a Qt color.
QColor colorFromBgr(std::uint32_t bgr);
