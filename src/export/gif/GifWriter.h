#pragma once

// The GIF image writer: color reduction by a histogram popularity method, then one still
// image in a GIF87a stream with a 256-entry global color table and variable-width LZW.
// Plain C++: the standard library, the program's error type and its file replacing.
// Every picture has exactly one stream: the passes below fix every byte. Each pass has its
// own file: ColorReduction, LzwEncoder (with CodePacker), GifStream, and GifImage on top.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// W × H pixels of 8-bit red, green and blue, rows from the top down, each row left to right
// (3 bytes a pixel, no padding). A picture with no width or no height is empty.
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbPicture() = default;
    RgbPicture(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3)
    {
    }
    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t pixelCount() const
    {
        return empty() ? 0 : static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

struct PaletteColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const PaletteColor &) const = default;
};

// The reduced picture: exactly 256 palette colors and one palette index per pixel, in the
// rows' order.
struct IndexedPicture
{
    int width = 0;
    int height = 0;
    std::array<PaletteColor, 256> palette{};
    std::vector<std::uint8_t> indexes;
};

// Reduces a picture that is not empty to at most 256 colors: a histogram of up to 2049
// colors (masks narrowed blue, red, green, ... until they fit), the palette by falling
// pixel count (ties to the color met first scanning from the bottom row up), grey
// (128, 128, 128) for unused entries, and the nearest palette color for the colors that
// did not get one.
IndexedPicture ReduceColors(const RgbPicture &picture);

// The image data: the LZW minimum code size 8, the codes in 255-byte sub-blocks, and the
// block terminator.
std::vector<std::uint8_t> EncodeLzw(const IndexedPicture &picture);

// The whole GIF stream: header, logical screen, global color table, image descriptor,
// image data and trailer. Throws UserError when the picture is too large for the format's
// 16-bit sizes.
std::vector<std::uint8_t> EncodeGifStream(const IndexedPicture &picture);

// One picture and the file it is written to.
class TGIFImage
{
public:
    // Keeps the picture for the next write, replacing any earlier one; checks nothing.
    void AssignPicture(std::shared_ptr<const RgbPicture> picture) { m_picture = std::move(picture); }

    // Reduces, encodes and writes the picture, replacing the file whole or not at all.
    // Throws UserError: "Нет данных для записи в формате GIF" for no picture or an empty
    // one (before any file is touched), a size the format cannot hold, or the failures of
    // replaceFile.
    void WriteGifFile(const std::filesystem::path &fileName) const;

private:
    std::shared_ptr<const RgbPicture> m_picture;
};

inline constexpr const char *NoGifDataMessage = "Нет данных для записи в формате GIF";
inline constexpr const char *GifTooLargeMessage =
    "Рисунок больше 65535 точек в ширину или в высоту нельзя записать в формате GIF";
