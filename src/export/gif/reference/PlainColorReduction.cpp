/*
 * Reduces a picture by rescanning it from scratch under ever coarser channel masks until its
 * distinct colors fit, then ranks those colors by pixel count into the palette and maps the rest
 * to their nearest entry. Ordered maps and full scans do all the look-ups, and the masks left by
 * the last scan also translate the pixels at the end.
 */
#include "PlainColorReduction.h"

#include <algorithm>
#include <climits>
#include <map>

IndexedPicture plainReduceColors(const RgbPicture &picture)
{
    std::uint8_t masks[3] = {255, 255, 255};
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
        for (int y = picture.height - 1; y >= 0 && fits; --y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t c = masked(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                               static_cast<std::size_t>(x));
                if (counts.find(c) == counts.end()) {
                    // The 2050th distinct color fails the scan; 4 bits of red and green with 3 of
                    // blue give at most 2048, so 13 narrowings always suffice.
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
        // From equal masks blue loses a bit; red then exceeds blue, and next green exceeds red:
        // 255,255,255 becomes 255,255,254, then 254,255,254, then 254,254,254.
        std::uint8_t &narrowed = masks[0] < masks[1] ? masks[1] : masks[0] > masks[2] ? masks[0] : masks[2];
        narrowed = static_cast<std::uint8_t>(narrowed << 1);
    }
    std::vector<std::uint32_t> byCount = order;
    // Stability keeps equal counts in the scan order of `order`.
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
    // Runs only when all 256 entries hold real colors, so the grey filler is never matched.
    for (std::size_t i = 256; i < byCount.size(); ++i) {
        const int r = int(byCount[i] >> 16), g = int((byCount[i] >> 8) & 255), b = int(byCount[i] & 255);
        int best = 0, bestDistance = INT_MAX;
        for (int j = 0; j < 256; ++j) {
            const PaletteColor &p = result.palette[static_cast<std::size_t>(j)];
            const int d = (r - p.red) * (r - p.red) + (g - p.green) * (g - p.green) + (b - p.blue) * (b - p.blue);
            // Strict comparison leaves a tie with the lower index, the more frequent color.
            if (d < bestDistance) {
                best = j;
                bestDistance = d;
            }
        }
        index[byCount[i]] = std::uint8_t(best);
    }
    for (std::size_t i = 0; i < picture.pixelCount(); ++i)
        result.indexes.push_back(index[masked(i)]);
    return result;
}
