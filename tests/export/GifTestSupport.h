/*
 * Turns an encoded GIF back into pixels or LZW codes, and works out by slow, direct means what the
 * encoder should give. decodeWithGiflib takes a whole stream, while readCodes and codeValues take
 * image data alone, up to its zero-length block. The tests compare plainLzwCodes with the codes of
 * EncodeLzw and plainReduceColors with ReduceColors, so a change to the reset point or the
 * narrowing order must be made on both sides. No function keeps state between calls.
 */
#pragma once

// Independent readers of the writer's output for the tests: giflib for whole streams, and a
// small code reader that follows the decoder's width rule; and the passes done the plain,
// slow way, to hold the writer's output against.

#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <vector>

// The other fields are filled only when ok is true; otherwise they keep their zero or empty
// defaults.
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
        // Stays at or below bytes->size(), so the subtraction in read cannot wrap around.
        std::size_t at;
    } source{&stream, 0};
    const auto read = [](GifFileType *file, GifByteType *out, int size) {
        auto *s = static_cast<Source *>(file->UserData);
        // Near the end giflib gets fewer bytes than it asked for, which it takes as a read error,
        // so a cut-off stream ends with ok false.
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
    // The global color map is optional in a GIF, so the pointer is checked before its colors are
    // read.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 && gif->SColorMap != nullptr) {
        result.ok = true;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            result.palette.push_back({c.Red, c.Green, c.Blue});
        }
        const SavedImage &image = gif->SavedImages[0];
        // One byte per pixel. The pixels are copied here because DGifCloseFile frees the raster;
        // the cast keeps the product of two 16-bit sizes from overflowing int.
        result.indexes.assign(image.RasterBits, image.RasterBits + static_cast<std::size_t>(image.ImageDesc.Width) *
                                                                       image.ImageDesc.Height);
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
    // Skips the minimum code size byte, which is not looked at: the widths below hold for 8-bit
    // pixels only.
    std::size_t at = 1;
    // Joins the sub-blocks, since a code may lie across two of them. In 08 04 00 01 04 04 00 the
    // length 4 is at 1, the data at 2 to 5 and the ending 0 at 6.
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
    // Bits left over at the end that are too few for a code are padding and are dropped.
    while (bit + static_cast<std::size_t>(width) <= bytes.size() * 8) {
        int value = 0;
        // The lowest bit comes first. From 00 01 04 04 the first 9 bits have only bit 8 set, which
        // gives 256; the next 9 give 0; the last have bits 0 and 8 set, which gives 257.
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
        // A decoder's new entry is the previous string plus one pixel, so the first code after
        // Clear adds none.
        if (first) {
            first = false;
            continue;
        }
        ++next;
        // next reaches 512 at the 255th code after Clear, so the 256th is read with 10 bits. At 12
        // bits the width stops growing.
        if (next == (1 << width) && width < 12)
            ++width;
    }
    return codes;
}

// colors must be above 0. It is an upper limit on the different colors, as two palette entries may
// be equal and some may never be drawn. The same seed gives the same picture.
inline RgbPicture randomPicture(int width, int height, int colors, unsigned seed)
{
    std::mt19937 random(seed);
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

inline std::vector<int> codeValues(const std::vector<std::uint8_t> &imageData)
{
    std::vector<int> values;
    for (const Code &code : readCodes(imageData))
        values.push_back(code.value);
    return values;
}

// The codes of LZW done pixel by pixel with a map for the table: Clear first, a one-pixel
// code and Clear once code 4094 is assigned, End of Information last.
inline std::vector<int> plainLzwCodes(const std::vector<std::uint8_t> &pixels)
{
    // The table maps a string's code and the pixel after it to the code of the longer string.
    // Codes below 256 are the single pixels themselves and need no entry; current is -1 while no
    // string is started.
    std::vector<int> codes = {256};
    std::map<std::pair<int, int>, int> table;
    int next = 258, current = -1;
    for (const std::uint8_t pixel : pixels) {
        if (current < 0) {
            current = pixel;
            continue;
        }
        // For six zeros: 0 is sent and 0 0 becomes 258; then 258 is sent and 0 0 0 becomes 259;
        // the last three pixels match 259, which is sent after the loop.
        const auto found = table.find({current, pixel});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        codes.push_back(current);
        table[{current, pixel}] = next;
        current = pixel;
        // The test sees the code just assigned. The pending pixel is sent before Clear, and
        // current goes back to -1 so that it is not sent again with the next string.
        if (next++ == 4094) {
            codes.push_back(current);
            codes.push_back(256);
            table.clear();
            next = 258;
            current = -1;
        }
    }
    // current is negative for an empty picture, or when the table was reset at the last pixel.
    if (current >= 0)
        codes.push_back(current);
    codes.push_back(257);
    return codes;
}

// The color reduction the plain way: a whole pass per set of masks until one fits, the
// colors counted in a map, the palette by a stable sort, the rest by the nearest color.
inline IndexedPicture plainReduceColors(const RgbPicture &picture)
{
    std::uint8_t masks[3] = {255, 255, 255};
    // Reads masks by reference, so each call uses the masks as narrowed so far.
    const auto masked = [&](std::size_t i) {
        return (std::uint32_t(picture.pixels[3 * i] & masks[0]) << 16) |
               (std::uint32_t(picture.pixels[3 * i + 1] & masks[1]) << 8) | (picture.pixels[3 * i + 2] & masks[2]);
    };
    std::vector<std::uint32_t> order;
    std::map<std::uint32_t, std::uint32_t> counts;
    for (;;) {
        order.clear();
        counts.clear();
        bool fits = true;
        // Rows go from the bottom up, which fixes the order in which colors are first met and so
        // decides ties in the sort.
        for (int y = picture.height - 1; y >= 0 && fits; --y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t c = masked(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                               static_cast<std::size_t>(x));
                if (counts.find(c) == counts.end()) {
                    // 2049 different colors still fit; the 2050th ends the pass.
                    if (order.size() == 2049) {
                        fits = false;
                        break;
                    }
                    order.push_back(c);
                }
                ++counts[c];
            }
        }
        if (fits)
            break;
        // Starting from equal masks, blue loses its lowest bit first (255 to 254), then red, then
        // green, and the round starts again with blue.
        std::uint8_t &narrowed = masks[0] < masks[1] ? masks[1] : masks[0] > masks[2] ? masks[0] : masks[2];
        narrowed = static_cast<std::uint8_t>(narrowed << 1);
    }
    std::vector<std::uint32_t> byCount = order;
    std::stable_sort(byCount.begin(), byCount.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return counts[a] > counts[b]; });
    IndexedPicture result;
    result.width = picture.width;
    result.height = picture.height;
    result.palette.fill({128, 128, 128});
    std::map<std::uint32_t, std::uint8_t> index;
    for (std::size_t i = 0; i < byCount.size() && i < 256; ++i) {
        result.palette[i] = {std::uint8_t(byCount[i] >> 16), std::uint8_t(byCount[i] >> 8), std::uint8_t(byCount[i])};
        index[byCount[i]] = std::uint8_t(i);
    }
    // Runs only with more than 256 colors, so all palette entries are then real colors and not the
    // gray filler.
    for (std::size_t i = 256; i < byCount.size(); ++i) {
        const int r = int(byCount[i] >> 16), g = int((byCount[i] >> 8) & 255), b = int(byCount[i] & 255);
        int best = 0, bestDistance = INT_MAX;
        for (int j = 0; j < 256; ++j) {
            const PaletteColor &p = result.palette[static_cast<std::size_t>(j)];
            const int d = (r - p.red) * (r - p.red) + (g - p.green) * (g - p.green) + (b - p.blue) * (b - p.blue);
            // The strict comparison keeps the lower index when two distances are equal.
            if (d < bestDistance) {
                best = j;
                bestDistance = d;
            }
        }
        index[byCount[i]] = std::uint8_t(best);
    }
    // The masks are still those of the pass that fitted, so every masked pixel has an entry in
    // index.
    for (std::size_t i = 0; i < picture.pixelCount(); ++i)
        result.indexes.push_back(index[masked(i)]);
    return result;
}
