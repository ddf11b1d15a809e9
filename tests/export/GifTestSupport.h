/*
 * Reads a GIF held in memory back into its size, palette and pixel indexes, so that a test can
 * compare them with what was encoded. The decoder feeds giflib through a read callback and fills a
 * result whose ok flag must be checked before its other fields mean anything. The picture maker
 * takes its colors and pixels from one generator, so the same arguments give the same picture
 * again.
 */
#pragma once

// giflib as the independent reader of whole streams, and seeded pictures, for the tests;
// the code reader and the passes done the plain way are the reference library's.

#include "GifWriter.h"
#include "PlainColorReduction.h"
#include "PlainLzw.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

struct DecodedGif
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<PaletteColor> palette;
    std::vector<std::uint8_t> indexes;
};

inline DecodedGif decodeWithGiflib(const std::vector<std::uint8_t> &stream)
{
    struct Source
    {
        const std::vector<std::uint8_t> *bytes;
        std::size_t at;
    } source{&stream, 0};
    const auto read = [](GifFileType *file, GifByteType *out, int size) {
        auto *s = static_cast<Source *>(file->UserData);
        // Near the end the copy is cut to what is left: asked for 255 bytes with 10 remaining, it
        // returns 10, and giflib takes the short count as a failed read.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), s->bytes->size() - s->at);
        std::memcpy(out, s->bytes->data() + s->at, n);
        s->at += n;
        return static_cast<int>(n);
    };
    DecodedGif result;
    int error = 0;
    GifFileType *gif = DGifOpen(&source, read, &error);
    if (gif == nullptr)
        return result;
    // A stream without a global color map, or with more than one image, also counts as failed.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap != nullptr) {
        result.ok = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            result.palette.push_back({c.Red, c.Green, c.Blue});
        }
        const SavedImage &image = gif->SavedImages[0];
        // The raster belongs to giflib and is freed by DGifCloseFile, so it is copied first.
        result.indexes.assign(image.RasterBits, image.RasterBits + static_cast<std::size_t>(image.ImageDesc.Width) *
                                                                       image.ImageDesc.Height);
    }
    DGifCloseFile(gif, &error);
    return result;
}

inline RgbPicture randomPicture(int width, int height, int colors, unsigned seed)
{
    std::mt19937 random(seed);
    // Random entries may coincide, so colors is only an upper limit on the distinct ones.
    std::vector<std::array<std::uint8_t, 3>> palette(static_cast<std::size_t>(colors));
    for (auto &c : palette)
        c = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random())};
    RgbPicture picture(width, height);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        const auto &c = palette[random() % palette.size()];
        std::copy(c.begin(), c.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    return picture;
}
