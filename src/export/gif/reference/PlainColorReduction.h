#pragma once

// The color reduction done the plain, slow way: the definition that ReduceColors is held
// to, palette and indexes, by the tests, the fuzz target and the benchmark. The program
// does not link it.

#include "GifWriter.h"

// A whole pass per set of masks until one fits, the colors counted in a map, the palette by
// a stable sort, the rest by the nearest color: what ReduceColors promises, in that order.
IndexedPicture plainReduceColors(const RgbPicture &picture);
