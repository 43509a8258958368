// The figure surface of the default 87 mm square figure: allocating the 3072 x 3072 canvas with
// its three outputs and reducing it to 300, 150 and 75 dots per inch.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "pixtable/Matrixnumeral.h"
#include "pixtable/Printoutimage.h"

namespace {

void BM_AllocateAndReduceDefaultFigure(benchmark::State& state)
{
    VqPrintoutImage surface;
    surface.SetSizeMm(87, 87);
    for (auto _ : state) {
        surface.Allocate();
        surface.Reduce();
        benchmark::DoNotOptimize(surface.Bitmap75->ScanLine(0));
    }
    state.SetBytesProcessed(state.iterations() * int64_t{3072} * 3072 * 3);
}
BENCHMARK(BM_AllocateAndReduceDefaultFigure)->Unit(benchmark::kMillisecond);

void BM_ReduceDefaultFigure(benchmark::State& state)
{
    VqPrintoutImage surface;
    surface.SetSizeMm(87, 87);
    surface.Allocate();
    for (auto _ : state) {
        surface.Reduce();
        benchmark::DoNotOptimize(surface.Bitmap75->ScanLine(0));
    }
}
BENCHMARK(BM_ReduceDefaultFigure)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The default figure over a 256 x 256 host bitmap, plain and in sphere mode (type A scale).
void BM_RenderDefaultFigure(benchmark::State& state)
{
    // Text needs the application's font database; offscreen unless a platform is chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "pixtable_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    TBitmap host;
    host.SetPixelFormat(pf24bit);
    host.SetSize(256, 256);
    VqMatrixNumeral model;
    model.ImageBitmap = &host;
    model.ImageColumns = model.ImageRows = 256;
    model.XMin = model.YMin = -90;
    model.XMax = model.YMax = 90;
    model.Mode = static_cast<int32_t>(state.range(0));
    if (model.Mode == 1) model.ImageWidth_mm = 70;  // keeps the 87 mm canvas of the plain figure
    VqPrintoutImage surface;
    for (auto _ : state) {
        model.Render(surface);
        benchmark::DoNotOptimize(surface.Bitmap75->ScanLine(0));
    }
    state.SetLabel(model.Mode == 0 ? "plain" : "sphere");
}
BENCHMARK(BM_RenderDefaultFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
