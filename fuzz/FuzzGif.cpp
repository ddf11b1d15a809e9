// Small arbitrary pictures through the GIF writer; giflib must decode every stream to
// exactly the reduced picture.

#include "GifWriter.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes give the width; the rest are the pixels, as many rows as fit.
    const int width = 1 + (data[0] | (data[1] & 0x0F) << 8) % 256;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const int height = static_cast<int>((size - 2) / rowBytes);
    if (height == 0)
        return 0;
    RgbPicture picture(width, height);
    std::memcpy(picture.pixels.data(), data + 2, picture.pixels.size());

    const IndexedPicture reduced = ReduceColors(picture);
    const std::vector<std::uint8_t> stream = EncodeGifStream(reduced);

    Reader reader{&stream};
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readBytes, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 || gif->SWidth != width ||
        gif->SHeight != height)
        __builtin_trap();
    const GifByteType *decoded = gif->SavedImages[0].RasterBits;
    if (std::memcmp(decoded, reduced.indexes.data(), reduced.indexes.size()) != 0)
        __builtin_trap();
    DGifCloseFile(gif, &error);
    return 0;
}
