#include "gdi/bmp.h"
#include "rtl/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The program's picture size, with a few marks so the bytes are not uniform.
gdi::Surface picture() {
    gdi::Surface s(866, 550);
    for (std::int32_t i = 0; i < 550; ++i)
        s.setPixel(i, i, static_cast<gdi::Pixel>(i * 0x010203));
    return s;
}

void EncodeBmp(benchmark::State& state) {
    const gdi::Surface s = picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(gdi::encodeBmp(s));
    state.SetBytesProcessed(state.iterations() * 1905254);
}
BENCHMARK(EncodeBmp)->Unit(benchmark::kMicrosecond);

std::string scratchFile() {
    return (std::filesystem::temp_directory_path() / "razitko-files-bench.bmp").string();
}

// The safe road: scratch file, flush, rename.
void SaveBytesToFile(benchmark::State& state) {
    const auto bytes = gdi::encodeBmp(picture());
    const std::string path = scratchFile();
    for (auto _ : state)
        vcl::SaveBytesToFile(path, bytes, std::chrono::seconds(3));
    std::remove(path.c_str());
}
BENCHMARK(SaveBytesToFile)->Unit(benchmark::kMillisecond);

// For comparison: truncating and writing in place, no flush.
void PlainOverwrite(benchmark::State& state) {
    const auto bytes = gdi::encodeBmp(picture());
    const std::string path = scratchFile();
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::remove(path.c_str());
}
BENCHMARK(PlainOverwrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
