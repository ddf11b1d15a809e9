// The GIF writer against giflib and cgif on the same pictures: our colour reduction, our
// LZW, our whole write; giflib's and cgif's encoders on the same indexed pixels; giflib's
// quantizer on the same RGB pixels.

#include "BenchPictures.h"
#include "GifWriter.h"

#include <benchmark/benchmark.h>
#include <cgif.h>
#include <gif_lib.h>

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Case
{
    std::string name;
    std::shared_ptr<RgbPicture> rgb;
    IndexedPicture indexed;
    std::vector<GifByteType> red, green, blue;
};

std::vector<Case> &cases()
{
    static std::vector<Case> all;
    return all;
}

void addCase(const std::string &name, RgbPicture picture)
{
    Case c{name, std::make_shared<RgbPicture>(std::move(picture)), {}, {}, {}, {}};
    c.indexed = ReduceColors(*c.rgb);
    const std::size_t n = c.rgb->pixelCount();
    c.red.resize(n);
    c.green.resize(n);
    c.blue.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        c.red[i] = c.rgb->pixels[3 * i];
        c.green[i] = c.rgb->pixels[3 * i + 1];
        c.blue[i] = c.rgb->pixels[3 * i + 2];
    }
    cases().push_back(std::move(c));
}


void ourReduceColors(benchmark::State &state, const Case *c)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReduceColors(*c->rgb));
    state.counters["colours"] = static_cast<double>(distinctColours(*c->rgb));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

void ourEncodeLzw(benchmark::State &state, const Case *c)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeLzw(c->indexed));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

void ourWriteGifFile(benchmark::State &state, const Case *c)
{
    char name[] = "/tmp/tq-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    ::close(fd);
    TGIFImage image;
    image.AssignPicture(c->rgb);
    for (auto _ : state)
        image.WriteGifFile(name);
    ::unlink(name);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

int giflibWrite(GifFileType *file, const GifByteType *data, int size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(file->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

void giflibLzw(benchmark::State &state, const Case *c)
{
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = {c->indexed.palette[static_cast<std::size_t>(i)].red,
                          c->indexed.palette[static_cast<std::size_t>(i)].green,
                          c->indexed.palette[static_cast<std::size_t>(i)].blue};
    std::vector<GifPixelType> pixels(c->indexed.indexes.begin(), c->indexed.indexes.end());
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size());
    for (auto _ : state) {
        out.clear();
        int error = 0;
        GifFileType *gif = EGifOpen(&out, giflibWrite, &error);
        EGifPutScreenDesc(gif, c->indexed.width, c->indexed.height, 8, 0, map);
        EGifPutImageDesc(gif, 0, 0, c->indexed.width, c->indexed.height, false, nullptr);
        EGifPutLine(gif, pixels.data(), static_cast<int>(pixels.size()));
        EGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.data());
    }
    GifFreeMapObject(map);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

int cgifWrite(void *context, const uint8_t *data, size_t size)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    out->insert(out->end(), data, data + size);
    return 0;
}

void cgifLzw(benchmark::State &state, const Case *c)
{
    std::vector<std::uint8_t> palette;
    for (const PaletteColour &p : c->indexed.palette)
        palette.insert(palette.end(), {p.red, p.green, p.blue});
    std::vector<std::uint8_t> pixels(c->indexed.indexes);
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size());
    for (auto _ : state) {
        out.clear();
        CGIF_Config config;
        std::memset(&config, 0, sizeof config);
        config.pGlobalPalette = palette.data();
        config.numGlobalPaletteEntries = 256;
        config.width = static_cast<uint16_t>(c->indexed.width);
        config.height = static_cast<uint16_t>(c->indexed.height);
        config.pWriteFn = cgifWrite;
        config.pContext = &out;
        CGIF *gif = cgif_newgif(&config);
        CGIF_FrameConfig frame;
        std::memset(&frame, 0, sizeof frame);
        frame.pImageData = pixels.data();
        cgif_addframe(gif, &frame);
        cgif_close(gif);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

void giflibQuantize(benchmark::State &state, const Case *c)
{
    std::vector<GifByteType> output(c->rgb->pixelCount());
    std::vector<GifColorType> map(256);
    std::vector<GifByteType> red = c->red, green = c->green, blue = c->blue;
    for (auto _ : state) {
        int size = 256;
        GifQuantizeBuffer(static_cast<unsigned>(c->rgb->width), static_cast<unsigned>(c->rgb->height), &size,
                          red.data(), green.data(), blue.data(), output.data(), map.data());
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c->rgb->pixelCount()));
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts for the chart picture; no screen is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    addCase("chart_1023x369", chartPicture());
    addCase("screen_1920x1080", screenLikePicture(1920, 1080));
    addCase("screen_3840x2160", screenLikePicture(3840, 2160));
    addCase("flat_3840x2160", flatPicture(3840, 2160));

    for (const Case &c : cases()) {
        benchmark::RegisterBenchmark(("ReduceColors/" + c.name).c_str(), ourReduceColors, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("EncodeLzw/" + c.name).c_str(), ourEncodeLzw, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("WriteGifFile/" + c.name).c_str(), ourWriteGifFile, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("giflib_LZW/" + c.name).c_str(), giflibLzw, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("cgif_LZW/" + c.name).c_str(), cgifLzw, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("giflib_Quantize/" + c.name).c_str(), giflibQuantize, &c)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
