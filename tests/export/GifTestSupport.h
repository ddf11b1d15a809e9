#pragma once

// Independent readers of the writer's output for the tests: giflib for whole streams, and a
// small code reader that follows the decoder's width rule.

#include "GifWriter.h"

#include <gif_lib.h>

#include <cstring>
#include <random>
#include <vector>

struct DecodedGif
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<PaletteColour> palette;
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
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap != nullptr) {
        result.ok = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            result.palette.push_back({c.Red, c.Green, c.Blue});
        }
        const SavedImage &image = gif->SavedImages[0];
        result.indexes.assign(image.RasterBits,
                              image.RasterBits + static_cast<std::size_t>(image.ImageDesc.Width) * image.ImageDesc.Height);
    }
    DGifCloseFile(gif, &error);
    return result;
}

struct Code
{
    int value;
    int width;
};

// The codes of image data (minimum code size byte first), read as a decoder reads them:
// the width grows once the table's next code reaches 2^width.
inline std::vector<Code> readCodes(const std::vector<std::uint8_t> &imageData)
{
    std::vector<std::uint8_t> bytes;
    std::size_t at = 1;
    while (at < imageData.size() && imageData[at] != 0) {
        const std::size_t size = imageData[at];
        bytes.insert(bytes.end(), imageData.begin() + static_cast<std::ptrdiff_t>(at + 1),
                     imageData.begin() + static_cast<std::ptrdiff_t>(at + 1 + size));
        at += size + 1;
    }
    std::vector<Code> codes;
    std::size_t bit = 0;
    int width = 9, next = 258;
    bool first = true;
    while (bit + static_cast<std::size_t>(width) <= bytes.size() * 8) {
        int value = 0;
        for (int i = 0; i < width; ++i, ++bit)
            value |= ((bytes[bit / 8] >> (bit % 8)) & 1) << i;
        codes.push_back({value, width});
        if (value == 257)
            break;
        if (value == 256) {
            width = 9;
            next = 258;
            first = true;
            continue;
        }
        if (first) {
            first = false;
            continue;
        }
        ++next;
        if (next == (1 << width) && width < 12)
            ++width;
    }
    return codes;
}

inline RgbPicture randomPicture(int width, int height, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::array<std::uint8_t, 3>> palette(static_cast<std::size_t>(colours));
    for (auto &c : palette)
        c = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    RgbPicture picture(width, height);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        const auto &c = palette[random() % palette.size()];
        std::copy(c.begin(), c.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    return picture;
}
