// Times one call of each figure, box sizes from 10 to 2^31 - 2 centred on the
// surface (a large centred box's outline misses the surface; the "edge" rows
// put its bottom edge on the middle row, so the outline crosses the surface),
// and QPainter drawing the same figure on an image of the same size
// (aliased, cosmetic one-pixel pen). After the usual table it prints the
// ratio ours / QPainter per row, from CPU time.

#include "gdi/raster.h"
#include "gdi/surface.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 866, kHeight = 550;
constexpr std::int32_t kCx = kWidth / 2, kCy = kHeight / 2;
const std::int64_t kSizes[] = {10, 1000, 100000, 1000000000, 2147483646};
const char* const kFigures[] = {"Ellipse", "Rectangle", "Line", "Ellipse-edge", "Rectangle-edge"};
constexpr int kFigureCount = 5;

struct Box {
    std::int32_t x1, y1, x2, y2;
};

// Centre +- half the size, as a stamp places it.
Box centred(std::int64_t size) {
    const auto half = static_cast<std::int32_t>(size / 2);
    return {kCx - half, kCy - half, kCx + half, kCy + half};
}

// The box's bottom edge on the middle row, centred across.
Box hanging(std::int64_t size) {
    const auto half = static_cast<std::int32_t>(size / 2);
    return {kCx - half, static_cast<std::int32_t>(kCy + 1 - size), kCx + half, kCy + 1};
}

Box place(int figure, std::int64_t size) {
    return figure >= 3 ? hanging(size) : centred(size);
}

// What to draw: the "edge" rows draw the figures they are named after.
int shape(int figure) {
    return figure >= 3 ? figure - 3 : figure;
}

void ours(benchmark::State& state, int figure, Box b) {
    gdi::Surface surface(kWidth, kHeight);
    for (auto _ : state) {
        gdi::Changes changed;
        switch (shape(figure)) {
        case 0:
            changed = gdi::drawEllipse(surface, b.x1, b.y1, b.x2, b.y2, gdi::kBlack, std::nullopt);
            break;
        case 1:
            changed =
                gdi::drawRectangle(surface, b.x1, b.y1, b.x2, b.y2, gdi::kBlack, std::nullopt);
            break;
        default:
            changed = gdi::drawLine(surface, b.x1, b.y1, b.x2, b.y2, gdi::kBlack);
            break;
        }
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}

void qpainter(benchmark::State& state, int figure, Box b) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(b.x1, b.y1, double(b.x2) - b.x1, double(b.y2) - b.y1);
    const QLineF line(b.x1, b.y1, b.x2, b.y2);
    for (auto _ : state) {
        switch (shape(figure)) {
        case 0:
            painter.drawEllipse(box);
            break;
        case 1:
            painter.drawRect(box);
            break;
        default:
            painter.drawLine(line);
            break;
        }
        benchmark::ClobberMemory();
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

std::string rowName(int figure, std::int64_t size) {
    return std::string(kFigures[figure]) + "/" + std::to_string(size);
}

// Whether a run has no times to keep. Google Benchmark 1.8 replaced the flag
// error_occurred (1.7) by skipped, which also tells a skip with a message.
template <typename R> auto NoTimes(const R& r, int) -> decltype(bool(r.error_occurred)) {
    return r.error_occurred;
}
template <typename R> auto NoTimes(const R& r, long) -> decltype(bool(r.skipped)) {
    return bool(r.skipped);
}

// Shows the usual table and keeps each run's CPU time for the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!NoTimes(r, 0) && r.run_type == Run::RT_Iteration)
                cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    std::map<std::string, double> cpu;
};

} // namespace

int main(int argc, char** argv) {
    for (int f = 0; f < kFigureCount; ++f)
        for (const std::int64_t size : kSizes) {
            const Box b = place(f, size);
            benchmark::RegisterBenchmark(("Ours/" + rowName(f, size)).c_str(), ours, f, b);
            benchmark::RegisterBenchmark(("QPainter/" + rowName(f, size)).c_str(), qpainter, f, b);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-24s %14s %14s %10s\n", "figure/box size", "ours (ns)", "QPainter (ns)",
                "ratio");
    for (int f = 0; f < kFigureCount; ++f)
        for (const std::int64_t size : kSizes) {
            const std::string row = rowName(f, size);
            const auto o = reporter.cpu.find("Ours/" + row);
            const auto q = reporter.cpu.find("QPainter/" + row);
            if (o == reporter.cpu.end() || q == reporter.cpu.end())
                continue;
            std::printf("%-24s %14.0f %14.0f %10.3f\n", row.c_str(), o->second, q->second,
                        o->second / q->second);
        }
    return 0;
}
