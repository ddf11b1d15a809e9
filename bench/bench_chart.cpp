// The chart: laying out the full chart of a 12-answer file, drawing it into its off-screen
// picture, and the mouse-move handler over the plot area, which must not redraw while the
// caption stays the same.

#include "BenchPictures.h"
#include "ChartPainter.h"
#include "KLan.h"
#include "TChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>

namespace {

void fill(TChart &chart, const Examination &e)
{
    addSamplePoints(chart.series(), e);
    chart.setTitleText({e.title[0], e.title[1]});
    chart.setFootText({e.foot});
}

void fill(ChartContent &content, const Examination &e)
{
    addSamplePoints(content.series(), e);
    content.titleText = {e.title[0], e.title[1]};
    content.footText = {e.foot};
}

// The layout alone: scales, labels and their text widths.
void layOutChart(benchmark::State &state)
{
    ChartContent content;
    fill(content, sampleExamination());
    const ChartTextMetrics metrics = chartTextMetrics(ChartFonts());
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutChart(content, 1023, 369, metrics));
}

// Layout and painting, as every drawing does them.
void drawChart(benchmark::State &state)
{
    ChartContent content;
    fill(content, sampleExamination());
    QImage image(1023, 369, QImage::Format_RGB32);
    const ChartFonts fonts;
    for (auto _ : state) {
        QPainter painter(&image);
        benchmark::DoNotOptimize(paintChart(painter, 1023, 369, content, fonts,
                                            {QColor(240, 240, 240), QColor(255, 255, 255), QColor(160, 160, 160)}));
    }
}

// Layout and painting at the device pixels of a scaled screen: 1.5 and 2 device pixels a
// logical one (2.25 and 4 times the pixels).
void drawChartScaled(benchmark::State &state)
{
    const qreal ratio = static_cast<qreal>(state.range(0)) / 100;
    ChartContent content;
    fill(content, sampleExamination());
    QImage image(chartDeviceSize(1023, 369, ratio), QImage::Format_RGB32);
    const ChartFonts fonts;
    const ChartTextMetrics metrics = chartTextMetrics(fonts);
    for (auto _ : state) {
        const ChartLayout layout = layoutChart(content, 1023, 369, metrics);
        QPainter painter(&image);
        paintChart(painter, layout, content, fonts,
                   {QColor(240, 240, 240), QColor(255, 255, 255), QColor(160, 160, 160)}, ratio);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Through the widget: a change of content, then the paint that draws the picture anew.
void redrawAfterChange(benchmark::State &state)
{
    const Examination e = sampleExamination();
    TChart chart;
    chart.resize(1023, 369);
    fill(chart, e);
    bool flip = false;
    for (auto _ : state) {
        chart.setBottomAxisTitleCaption((flip = !flip) ? "a" : "b");
        benchmark::DoNotOptimize(chart.picture().constBits());
    }
}

void mouseMove(benchmark::State &state, bool overPoints)
{
    const Examination e = sampleExamination();
    TForm1 form("/tmp/");
    fill(*form.Chart5sec, e);
    form.Chart5sec->picture();
    const PixelRect plot = form.Chart5sec->PlotRect();
    const long long drawn = form.Chart5sec->drawCount();
    int step = 0;
    for (auto _ : state) {
        int x, y;
        if (overPoints) {
            const PixelPoint p = form.Chart5sec->Series5sec().PointPosition(step % 12);
            x = p.x;
            y = p.y;
        } else {
            // Along the top of the plot area, where no answer lies.
            x = plot.left + 1 + step % (plot.width() - 2);
            y = plot.top + 1;
        }
        ++step;
        form.Chart5secMouseMove(x, y);
        form.Chart5sec->picture(); // what the paint after the move does
    }
    state.counters["redraws"] = static_cast<double>(form.Chart5sec->drawCount() - drawn);
}

} // namespace

BENCHMARK(layOutChart)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawChart)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawChartScaled)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(redrawAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mouseMove, empty_area_no_redraw, false)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(mouseMove, from_answer_to_answer, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
