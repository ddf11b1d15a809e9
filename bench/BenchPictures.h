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

// A desktop screenshot-like picture: a gradient background, windows with flat faces,
// gradient title bars and antialiased text-like marks, and a photo with noise, so that it
// holds many thousands of colours.
RgbPicture screenLikePicture(int width, int height);

// One colour everywhere.
RgbPicture flatPicture(int width, int height);

// How many distinct colours a picture holds.
std::size_t distinctColours(const RgbPicture &picture);
