#include "GifWriter.h"
#include "LzwEncoder.h"
#include "UserError.h"

namespace {

// The fields of a GIF87a stream with one image and a global color table of 256 entries.
constexpr std::uint8_t Signature[] = {'G', 'I', 'F', '8', '7', 'a'};
// Global color table present, 8 bits of color resolution, not sorted, 2^(7+1) entries.
constexpr std::uint8_t ScreenFlags = 0x80 | 0x70 | 0x07;
constexpr std::uint8_t BackgroundIndex = 0;
constexpr std::uint8_t NoAspectRatio = 0;
constexpr std::uint8_t ImageSeparator = 0x2C;
// No local color table, not interlaced.
constexpr std::uint8_t ImageFlags = 0x00;
constexpr std::uint8_t Trailer = 0x3B;

constexpr std::size_t HeaderSize = sizeof Signature + 7 + 3 * 256 + 10;

void appendWord(std::vector<std::uint8_t> &stream, int value)
{
    stream.push_back(static_cast<std::uint8_t>(value & 0xFF));
    stream.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

std::vector<std::uint8_t> EncodeGifStream(const IndexedPicture &picture)
{
    if (picture.width > 0xFFFF || picture.height > 0xFFFF)
        throw UserError(GifTooLargeMessage);
    std::vector<std::uint8_t> stream;
    // The whole stream in one buffer that never moves: pages that no byte reaches are never
    // touched.
    stream.reserve(HeaderSize + maxLzwSize(picture.indexes.size()) + 1);
    stream.insert(stream.end(), std::begin(Signature), std::end(Signature));

    // Logical screen descriptor
    appendWord(stream, picture.width);
    appendWord(stream, picture.height);
    stream.insert(stream.end(), {ScreenFlags, BackgroundIndex, NoAspectRatio});
    for (const PaletteColor &color : picture.palette)
        stream.insert(stream.end(), {color.red, color.green, color.blue});

    // Image descriptor: the image fills the screen.
    stream.push_back(ImageSeparator);
    appendWord(stream, 0);
    appendWord(stream, 0);
    appendWord(stream, picture.width);
    appendWord(stream, picture.height);
    stream.push_back(ImageFlags);

    appendLzw(stream, picture);
    stream.push_back(Trailer);
    return stream;
}
