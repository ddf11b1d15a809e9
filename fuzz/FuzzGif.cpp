// Arbitrary pictures through the GIF writer: the palette and indexes must be those of the
// plain color reduction, the codes those of plain LZW (a valid stream with other codes, a
// reset one code early say, is not ours), and giflib must decode every stream to exactly
// the reduced picture.
//
// The first byte chooses how the rest becomes a picture:
// - even: the rest are the pixels themselves, as many rows as fit (the next two bytes give
//   the width);
// - odd: the rest is a recipe, expanded into a picture of up to 512 x 256 pixels whose
//   colors keep a chosen number of bits of each component, in runs of a chosen length, so
//   that short inputs reach thousands of colors (the masks narrow) and tables full enough
//   for the LZW to start afresh.

#include "GifWriter.h"
#include "PlainColorReduction.h"
#include "PlainLzw.h"

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Reader
{
    const std::vector<std::uint8_t> *bytes;
    std::size_t at = 0;
};

int readBytes(GifFileType *file, GifByteType *out, int size)
{
    auto *reader = static_cast<Reader *>(file->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), reader->bytes->size() - reader->at);
    std::memcpy(out, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

bool rawPicture(const std::uint8_t *data, std::size_t size, RgbPicture &picture)
{
    if (size < 2)
        return false;
    const int width = 1 + (data[0] | (data[1] & 0x0F) << 8) % 256;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const int height = static_cast<int>((size - 2) / rowBytes);
    if (height == 0)
        return false;
    picture = RgbPicture(width, height);
    std::memcpy(picture.pixels.data(), data + 2, picture.pixels.size());
    return true;
}

// Recipe: width (2 bytes), height, bits of red, green and blue (a byte each, 0 to 8), run
// length, then any number of seed bytes that the colors are drawn from with a small
// generator.
bool expandedPicture(const std::uint8_t *data, std::size_t size, RgbPicture &picture)
{
    if (size < 7)
        return false;
    const int width = 1 + (data[0] | data[1] << 8) % 512;
    const int height = 1 + data[2];
    const int bits[3] = {data[3] % 9, data[4] % 9, data[5] % 9};
    const std::size_t run = 1 + data[6] % 64;
    const std::uint8_t *const seed = data + 7;
    const std::size_t seedSize = size - 7;

    std::uint32_t state = 0x9E3779B9u;
    for (std::size_t i = 0; i < seedSize; ++i)
        state = (state ^ seed[i]) * 0x01000193u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };

    picture = RgbPicture(width, height);
    std::uint8_t color[3] = {0, 0, 0};
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        if (i % run == 0) {
            const std::uint32_t random = next() ^ (seedSize > 0 ? seed[i / run % seedSize] * 0x010101u : 0);
            for (int c = 0; c < 3; ++c) {
                const auto value = static_cast<std::uint8_t>(random >> (8 * c));
                color[c] = bits[c] == 0 ? 0 : static_cast<std::uint8_t>(value & (0xFF << (8 - bits[c])));
            }
        }
        std::memcpy(picture.pixels.data() + 3 * i, color, 3);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    RgbPicture picture;
    const bool made =
        data[0] % 2 == 0 ? rawPicture(data + 1, size - 1, picture) : expandedPicture(data + 1, size - 1, picture);
    if (!made)
        return 0;

    const IndexedPicture reduced = ReduceColors(picture);
    const IndexedPicture plain = plainReduceColors(picture);
    if (reduced.palette != plain.palette || reduced.indexes != plain.indexes)
        __builtin_trap();
    if (codeValues(EncodeLzw(reduced)) != plainLzwCodes(reduced.indexes))
        __builtin_trap();
    const std::vector<std::uint8_t> stream = EncodeGifStream(reduced);

    Reader reader{&stream};
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readBytes, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 || gif->SWidth != picture.width ||
        gif->SHeight != picture.height)
        __builtin_trap();
    const GifByteType *decoded = gif->SavedImages[0].RasterBits;
    if (std::memcmp(decoded, reduced.indexes.data(), reduced.indexes.size()) != 0)
        __builtin_trap();
    DGifCloseFile(gif, &error);
    return 0;
}
