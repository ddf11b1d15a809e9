#pragma once

// LZW as the format defines it, done the plain, slow way: the definition that the writer's
// fast encoder is held to, code for code, by the tests, the fuzz target and the benchmark.
// The program does not link it.

#include <cstdint>
#include <vector>

// The codes of LZW done pixel by pixel with a map for the table: Clear (256) first, a
// one-pixel code and Clear once code 4094 is assigned, End of Information (257) last.
std::vector<int> plainLzwCodes(const std::vector<std::uint8_t> &pixels);

struct Code
{
    int value;
    int width; // bits
};

// The codes of image data (minimum code size byte first, then sub-blocks), read as a
// decoder reads them: from 9 bits, growing once the table's next code reaches 2^width, up
// to 12; back to 9 at each Clear; up to End of Information or the end of the data.
std::vector<Code> readCodes(const std::vector<std::uint8_t> &imageData);

// The values of readCodes.
std::vector<int> codeValues(const std::vector<std::uint8_t> &imageData);
