#pragma once

#include "ChartContent.h"
#include "ChartLayout.h"

#include <QColor>
#include <QFont>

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

// The frame colours the chart takes from the desktop.
struct ChartSystemColours
{
    QColor buttonFace;
    QColor highlight;
    QColor shadow;
};

ChartTextMetrics chartTextMetrics(const ChartFonts &fonts);

// Lays out and paints the whole chart into a painter whose device is width × height pixels.
// The layout's scales and plot rectangle become the content's: the series are drawn by them,
// and the hit test reads them until the next drawing.
ChartLayout paintChart(QPainter &painter, int width, int height, ChartContent &content, const ChartFonts &fonts,
                       const ChartSystemColours &colours);

// 0x00BBGGRR as a Qt colour.
QColor colourFromBgr(std::uint32_t bgr);
