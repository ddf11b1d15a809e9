// The GIF writer against giflib 5 and cgif on the same pictures, interleaved in one run so
// that a busy or noisy machine slows every coder alike: each round times every contestant
// once on every picture, in an order that turns from round to round, and the medians over
// the rounds are compared.
//
//   bench_gif [--rounds N]      (default 21)
//
// Contestants, all on the same pixels:
//   EncodeLzw        our LZW on ReduceColors' indexes (image data in memory)
//   giflib LZW       EGifPutLine of the same indexes into memory
//   cgif LZW         cgif_addframe of the same indexes into memory
//   WriteGifFile     our whole save: reduction, stream, file on tmpfs
//   giflib save      GifQuantizeBuffer on the RGB pixels, then EGifPutLine into a file on tmpfs
// and, for the record, ReduceColors and GifQuantizeBuffer alone.
//
// Last, the extra resident memory of one WriteGifFile of the largest noisy screen: the
// high-water mark (VmHWM, reset through /proc/self/clear_refs) above the resident size
// before the call.

#include "BenchPictures.h"
#include "GifWriter.h"
#include "PlainColorReduction.h"
#include "PlainLzw.h"

#include <cgif.h>
#include <gif_lib.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case
{
    std::string name;
    std::shared_ptr<const RgbPicture> rgb;
    IndexedPicture indexed;
    std::vector<GifByteType> red, green, blue; // giflib's quantiser takes the components apart
};

Case makeCase(const std::string &name, RgbPicture picture)
{
    Case c{name, nullptr, {}, {}, {}, {}};
    c.indexed = ReduceColors(picture);
    const std::size_t n = picture.pixelCount();
    c.red.resize(n);
    c.green.resize(n);
    c.blue.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.red[i] = picture.pixels[3 * i];
        c.green[i] = picture.pixels[3 * i + 1];
        c.blue[i] = picture.pixels[3 * i + 2];
    }
    c.rgb = std::make_shared<const RgbPicture>(std::move(picture));
    return c;
}

std::filesystem::path scratchFolder()
{
    // tmpfs, so that the file system's own speed stays out of the comparison.
    if (std::filesystem::is_directory("/dev/shm"))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// -------------------------------------------------------------------------------------
// The contestants. Each returns the number of bytes it produced, so nothing is optimised
// away and the sizes can be shown.

std::size_t ourLzw(const Case &c) { return EncodeLzw(c.indexed).size(); }

std::size_t ourReduce(const Case &c) { return ReduceColors(*c.rgb).indexes.size(); }

std::size_t ourWrite(const Case &c, const std::filesystem::path &file)
{
    TGIFImage image;
    image.AssignPicture(c.rgb);
    image.WriteGifFile(file);
    return static_cast<std::size_t>(std::filesystem::file_size(file));
}

int giflibToMemory(GifFileType *file, const GifByteType *data, int size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(file->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

ColorMapObject *giflibMap(const std::array<PaletteColor, 256> &palette)
{
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    for (std::size_t i = 0; i < 256; ++i)
        map->Colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    return map;
}

// giflib writes from a non-const buffer; each contestant gets its own copy of the indexes.
struct GiflibInput
{
    std::vector<GifPixelType> pixels;
    ColorMapObject *map;
    std::vector<std::uint8_t> out;
};

std::size_t giflibLzw(const Case &c, GiflibInput &in)
{
    in.out.clear();
    int error = 0;
    GifFileType *gif = EGifOpen(&in.out, giflibToMemory, &error);
    EGifPutScreenDesc(gif, c.indexed.width, c.indexed.height, 8, 0, in.map);
    EGifPutImageDesc(gif, 0, 0, c.indexed.width, c.indexed.height, false, nullptr);
    EGifPutLine(gif, in.pixels.data(), static_cast<int>(in.pixels.size()));
    EGifCloseFile(gif, &error);
    return in.out.size();
}

int cgifToMemory(void *context, const uint8_t *data, size_t size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    out->insert(out->end(), data, data + size);
    return 0;
}

struct CgifInput
{
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> out;
};

std::size_t cgifLzw(const Case &c, CgifInput &in)
{
    in.out.clear();
    CGIF_Config config;
    std::memset(&config, 0, sizeof config);
    config.pGlobalPalette = in.palette.data();
    config.numGlobalPaletteEntries = 256;
    config.width = static_cast<uint16_t>(c.indexed.width);
    config.height = static_cast<uint16_t>(c.indexed.height);
    config.pWriteFn = cgifToMemory;
    config.pContext = &in.out;
    CGIF *gif = cgif_newgif(&config);
    CGIF_FrameConfig frame;
    std::memset(&frame, 0, sizeof frame);
    frame.pImageData = in.pixels.data();
    cgif_addframe(gif, &frame);
    cgif_close(gif);
    return in.out.size();
}

struct QuantizeOutput
{
    std::vector<GifByteType> red, green, blue; // GifQuantizeBuffer may not write its input
    std::vector<GifByteType> indexes;
    std::vector<GifColorType> map = std::vector<GifColorType>(256);
};

void giflibQuantize(const Case &c, QuantizeOutput &q)
{
    q.red = c.red;
    q.green = c.green;
    q.blue = c.blue;
    q.indexes.resize(c.rgb->pixelCount());
    int size = 256;
    GifQuantizeBuffer(static_cast<unsigned>(c.rgb->width), static_cast<unsigned>(c.rgb->height), &size, q.red.data(),
                      q.green.data(), q.blue.data(), q.indexes.data(), q.map.data());
}

std::size_t giflibQuantizeOnly(const Case &c, QuantizeOutput &q)
{
    giflibQuantize(c, q);
    return q.indexes.size();
}

std::size_t giflibSave(const Case &c, QuantizeOutput &q, const std::filesystem::path &file)
{
    giflibQuantize(c, q);
    int error = 0;
    GifFileType *gif = EGifOpenFileName(file.c_str(), false, &error);
    ColorMapObject *map = GifMakeMapObject(256, q.map.data());
    EGifPutScreenDesc(gif, c.rgb->width, c.rgb->height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, c.rgb->width, c.rgb->height, false, nullptr);
    EGifPutLine(gif, q.indexes.data(), static_cast<int>(q.indexes.size()));
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return static_cast<std::size_t>(std::filesystem::file_size(file));
}

// -------------------------------------------------------------------------------------

enum Contestant {
    EncodeLzwOurs,
    GiflibLzw,
    CgifLzw,
    WriteGifFileOurs,
    GiflibSave,
    ReduceColorsOurs,
    GiflibQuantize,
    Contestants
};

const char *const contestantNames[Contestants] = {"EncodeLzw",   "giflib LZW",   "cgif LZW",   "WriteGifFile",
                                                  "giflib save", "ReduceColors", "GifQuantize"};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

long statusKilobytes(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// The resident memory that one WriteGifFile adds at its peak, in bytes; −1 when the
// system cannot tell.
long peakExtraMemory(const Case &c, const std::filesystem::path &file)
{
    malloc_trim(0); // memory freed earlier must not be reused as if it were free
    const long before = statusKilobytes("VmRSS:");
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear.flush())
            return -1;
    }
    ourWrite(c, file);
    const long peak = statusKilobytes("VmHWM:");
    if (before < 0 || peak < 0)
        return -1;
    return (peak - before) * 1024;
}

struct Goal
{
    std::string text;
    double value;
    double limit;
};

} // namespace

int main(int argc, char **argv)
{
    int rounds = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_gif [--rounds N]\n");
            return 2;
        }
    }
    // Fonts for the chart picture and PNG reading; no screen is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);

    std::vector<Case> cases;
    cases.push_back(makeCase("chart 1023x369", chartPicture()));
    cases.push_back(makeCase("desktop 1920x1080", desktopScreenshot()));
    cases.push_back(makeCase("noisy 1920x1080", noisyScreenPicture(1920, 1080)));
    cases.push_back(makeCase("noisy 3840x2160", noisyScreenPicture(3840, 2160)));
    cases.push_back(makeCase("flat 3840x2160", flatPicture(3840, 2160)));
    const std::size_t noisy4k = 3;

    const std::filesystem::path folder = scratchFolder();
    const std::filesystem::path ourFile = folder / ("tq-bench-" + std::to_string(::getpid()) + ".gif");
    const std::filesystem::path giflibFile = folder / ("tq-bench-giflib-" + std::to_string(::getpid()) + ".gif");

    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("%d rounds, files on %s\n\n", rounds, folder.c_str());

    // The memory first, before the timing rounds leave their buffers about.
    long extra = -1;
    for (int i = 0; i < 3; ++i)
        extra = std::max(extra, peakExtraMemory(cases[noisy4k], ourFile));

    // Only a right result is worth timing: the palette, indexes and codes of the plain
    // passes, which the fast ones optimise. After the memory, which their maps would blur.
    for (const Case &c : cases) {
        const IndexedPicture plain = plainReduceColors(*c.rgb);
        if (c.indexed.palette != plain.palette || c.indexed.indexes != plain.indexes ||
            codeValues(EncodeLzw(c.indexed)) != plainLzwCodes(c.indexed.indexes)) {
            std::fprintf(stderr, "%s: the writer differs from the plain passes\n", c.name.c_str());
            return 1;
        }
    }
    std::printf("palette, indexes and codes equal to the plain passes'\n\n");

    std::vector<GiflibInput> giflibInputs;
    std::vector<CgifInput> cgifInputs;
    std::vector<QuantizeOutput> quantizeOutputs(cases.size());
    for (const Case &c : cases) {
        giflibInputs.push_back(
            {{c.indexed.indexes.begin(), c.indexed.indexes.end()}, giflibMap(c.indexed.palette), {}});
        CgifInput in{{}, c.indexed.indexes, {}};
        for (const PaletteColor &p : c.indexed.palette)
            in.palette.insert(in.palette.end(), {p.red, p.green, p.blue});
        cgifInputs.push_back(std::move(in));
    }

    const auto run = [&](std::size_t i, int contestant) -> std::size_t {
        const Case &c = cases[i];
        switch (contestant) {
        case EncodeLzwOurs:
            return ourLzw(c);
        case GiflibLzw:
            return giflibLzw(c, giflibInputs[i]);
        case CgifLzw:
            return cgifLzw(c, cgifInputs[i]);
        case WriteGifFileOurs:
            return ourWrite(c, ourFile);
        case GiflibSave:
            return giflibSave(c, quantizeOutputs[i], giflibFile);
        case ReduceColorsOurs:
            return ourReduce(c);
        case GiflibQuantize:
            return giflibQuantizeOnly(c, quantizeOutputs[i]);
        }
        return 0;
    };

    // times[case][contestant][round], in milliseconds
    std::vector<std::vector<std::vector<double>>> times(cases.size(), std::vector<std::vector<double>>(Contestants));
    std::vector<std::vector<std::size_t>> sizes(cases.size(), std::vector<std::size_t>(Contestants));
    for (std::size_t i = 0; i < cases.size(); ++i) // one round to warm up, not counted
        for (int k = 0; k < Contestants; ++k)
            sizes[i][static_cast<std::size_t>(k)] = run(i, k);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            for (int step = 0; step < Contestants; ++step) {
                const int k = (step + round) % Contestants;
                const auto start = Clock::now();
                run(i, k);
                const std::chrono::duration<double, std::milli> took = Clock::now() - start;
                times[i][static_cast<std::size_t>(k)].push_back(took.count());
            }
        }
    }
    std::filesystem::remove(ourFile);
    std::filesystem::remove(giflibFile);
    for (GiflibInput &in : giflibInputs)
        GifFreeMapObject(in.map);

    std::vector<Goal> goals;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        std::array<double, Contestants> ms{};
        for (int k = 0; k < Contestants; ++k)
            ms[static_cast<std::size_t>(k)] = median(times[i][static_cast<std::size_t>(k)]);
        std::printf("%s: %zu colors, median of %d rounds\n", c.name.c_str(), distinctColors(*c.rgb), rounds);
        for (int k = 0; k < Contestants; ++k)
            std::printf("  %-14s %9.3f ms  %9zu bytes\n", contestantNames[k], ms[static_cast<std::size_t>(k)],
                        sizes[i][static_cast<std::size_t>(k)]);
        const double lzwGiflib = ms[EncodeLzwOurs] / ms[GiflibLzw], lzwCgif = ms[EncodeLzwOurs] / ms[CgifLzw];
        std::printf("  EncodeLzw / giflib LZW     %.2f\n", lzwGiflib);
        std::printf("  EncodeLzw / cgif LZW       %.2f\n", lzwCgif);
        std::printf("  WriteGifFile / giflib LZW  %.2f\n", ms[WriteGifFileOurs] / ms[GiflibLzw]);
        std::printf("  WriteGifFile / giflib save %.2f\n", ms[WriteGifFileOurs] / ms[GiflibSave]);
        std::printf("  ReduceColors / GifQuantize %.2f\n\n", ms[ReduceColorsOurs] / ms[GiflibQuantize]);
        goals.push_back({"EncodeLzw / giflib LZW, " + c.name, lzwGiflib, 0.6});
        goals.push_back({"EncodeLzw / cgif LZW, " + c.name, lzwCgif, 0.6});
        if (i == 0)
            goals.push_back({"WriteGifFile / giflib LZW, " + c.name, ms[WriteGifFileOurs] / ms[GiflibLzw], 0.7});
        if (i == noisy4k)
            goals.push_back({"WriteGifFile / giflib save, " + c.name, ms[WriteGifFileOurs] / ms[GiflibSave], 0.8});
    }
    const double pixels = static_cast<double>(cases[noisy4k].rgb->pixelCount());
    if (extra >= 0)
        goals.push_back({"peak extra memory of WriteGifFile, bytes per pixel, " + cases[noisy4k].name,
                         static_cast<double>(extra) / pixels, 2.5});
    else
        std::printf("peak memory: /proc/self/clear_refs is not available here\n");

    std::printf("goals:\n");
    int missed = 0;
    for (const Goal &goal : goals) {
        const bool met = goal.value <= goal.limit;
        missed += met ? 0 : 1;
        std::printf("  %-72s %5.2f <= %.1f  %s\n", goal.text.c_str(), goal.value, goal.limit, met ? "met" : "MISSED");
    }
    std::printf("load average at end: %s\n", loadAverage().c_str());
    return missed == 0 ? 0 : 1;
}
