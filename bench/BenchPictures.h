#pragma once

#include "GifWriter.h"
#include "ResultsFile.h"

#include <array>

class TLineSeries;

// Pictures the benchmarks encode.

// The full 12-answer sample examination, read as the Data command reads it.
Examination sampleExamination();

// Its points added to four chart series in drawing order, as the Data command adds them.
void addSamplePoints(const std::array<TLineSeries *, 4> &series, const Examination &examination);

// The chart at its designed size, drawn from a sample results file. Needs a QGuiApplication.
RgbPicture chartPicture();

// A real screenshot of a 1920 × 1080 desktop (an X server with a window manager, terminals
// with antialiased text, the program's own window and a few small programs), kept as PNG
// beside the benchmarks. Needs a QGuiApplication.
RgbPicture desktopScreenshot();

// A screen with a photo as its wallpaper: smooth color fields with noise in every pixel
// (hundreds of thousands of colors, so the reduction has to narrow its masks), and
// windows with flat faces, gradient title bars and text-like marks on top.
RgbPicture noisyScreenPicture(int width, int height);

// One color everywhere.
RgbPicture flatPicture(int width, int height);

// How many distinct colors a picture holds.
std::size_t distinctColors(const RgbPicture &picture);
