#pragma once

// The LZW pass inside the writer: the image data appended to a stream that is being built,
// so that the whole stream is made in one buffer.

#include "GifWriter.h"

// Appends the LZW minimum code size, the codes in sub-blocks and the block terminator.
void appendLzw(std::vector<std::uint8_t> &stream, const IndexedPicture &picture);

// The most bytes that appendLzw can add for a picture of that many pixels.
std::size_t maxLzwSize(std::size_t pixels);
