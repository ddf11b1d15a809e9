/*
 * Turns pixels into LZW codes and, the other way, unpacks image data into codes with their bit
 * widths. The encoder yields code values alone and packs no bits. The reader tracks how many table
 * entries exist, not what they hold, since that count alone sets the width.
 */
#include "PlainLzw.h"

#include <map>

std::vector<int> plainLzwCodes(const std::vector<std::uint8_t> &pixels)
{
    std::vector<int> codes = {256};
    // Keyed by a run's code and the pixel after it: pixels 5 5 5 give 256, 5, 258, 257.
    std::map<std::pair<int, int>, int> table;
    int next = 258, current = -1;
    for (const std::uint8_t pixel : pixels) {
        if (current < 0) {
            current = pixel;
            continue;
        }
        const auto found = table.find({current, pixel});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        codes.push_back(current);
        table[{current, pixel}] = next;
        current = pixel;
        // The pending pixel must go out before Clear, or it would be lost.
        if (next++ == 4094) {
            codes.push_back(current);
            codes.push_back(256);
            table.clear();
            next = 258;
            current = -1;
        }
    }
    // Nothing is pending for empty input or right after a Clear.
    if (current >= 0)
        codes.push_back(current);
    codes.push_back(257);
    return codes;
}

std::vector<Code> readCodes(const std::vector<std::uint8_t> &imageData)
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
        // Lowest bit first, so a 9-bit code takes its top bit from the next byte.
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
        // The first code after Clear has no predecessor to extend, so it adds no entry.
        if (first) {
            first = false;
            continue;
        }
        ++next;
        // After Clear, 255 codes take 9 bits; the last brings next to 512.
        if (next == (1 << width) && width < 12)
            ++width;
    }
    return codes;
}

std::vector<int> codeValues(const std::vector<std::uint8_t> &imageData)
{
    std::vector<int> values;
    for (const Code &code : readCodes(imageData))
        values.push_back(code.value);
    return values;
}
