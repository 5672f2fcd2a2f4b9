// Encoding and saving the picture, each beside its floor, measured in pairs
// in one run: encoding beside copying the same bytes (CPU time of this
// thread), and the safe save beside a plain write and flush of the same bytes
// to a file in the same folder (wall time, since the flushes wait on the
// disk). Prints each side's median and the spread of the per-pair ratios.
//
//   files_bench [FOLDER]   (the current folder by default; a temporary
//                           folder may live in memory, not on a disk)

#include "gdi/bmp.h"
#include "rtl/filewrite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The program's picture size, with a few marks so the bytes are not uniform.
gdi::Surface picture() {
    gdi::Surface s(866, 550);
    for (std::int32_t i = 0; i < 550; ++i)
        s.row(i)[i] = static_cast<gdi::Pixel>(i * 0x010203) & 0x00FFFFFFu;
    return s;
}

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double wallMicroseconds() {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Pairs {
    std::vector<double> measured, floor, ratio;
};

// Runs both sides `count` times, the order swapped every other pair so that
// neither always runs on a cache or a disk the other has just warmed.
// `reset` runs before each side, outside the time.
Pairs inPairs(int count, double (*clock)(), const std::function<void()>& measured,
              const std::function<void()>& floor, const std::function<void()>& reset) {
    Pairs p;
    for (int i = 0; i < count; ++i) {
        double a = 0, b = 0;
        for (int side = 0; side < 2; ++side) {
            const bool first = (side == 0) == (i % 2 == 0);
            reset();
            const double start = clock();
            (first ? measured : floor)();
            (first ? a : b) = clock() - start;
        }
        p.measured.push_back(a);
        p.floor.push_back(b);
        p.ratio.push_back(a / b);
    }
    for (auto* v : {&p.measured, &p.floor, &p.ratio})
        std::sort(v->begin(), v->end());
    return p;
}

double median(const std::vector<double>& sorted) {
    return sorted[sorted.size() / 2];
}

void report(const char* what, const char* floorName, const Pairs& p, double unit,
            const char* unitName) {
    std::printf("%-22s %8.3f %s   %-28s %8.3f %s   ratio min %.2f  median %.2f  max %.2f  "
                "(%zu pairs)\n",
                what, median(p.measured) / unit, unitName, floorName, median(p.floor) / unit,
                unitName, p.ratio.front(), median(p.ratio), p.ratio.back(), p.ratio.size());
}

const char* fileSystem(const std::string& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0)
        return "?";
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:
        return "ext2/3/4";
    case 0x01021994:
        return "tmpfs";
    case 0x58465342:
        return "xfs";
    case 0x9123683E:
        return "btrfs";
    default:
        return "other";
    }
}

// What the floor of saving does: the bytes over an old file, then one flush.
void plainWrite(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    const gdi::Surface s = picture();
    const Bytes encoded = gdi::encodeBmp(s);

    Bytes sink;
    const Pairs encoding = inPairs(
        201, threadCpuMicroseconds, [&] { sink = gdi::encodeBmp(s); },
        [&] { sink = Bytes(encoded.begin(), encoded.end()); },
        // Each side starts with no output buffer, as the program does.
        [&] { Bytes().swap(sink); });
    report("BMP encoding", "copying the same bytes", encoding, 1, "us");

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(argc > 1 ? argv[1] : ".") / "razitko-files-bench";
    fs::create_directories(folder);
    const std::string safe = (folder / "safe.bmp").string();
    const std::string plain = (folder / "plain.bmp").string();
    plainWrite(safe, encoded);
    plainWrite(plain, encoded);
    const Pairs saving = inPairs(
        31, wallMicroseconds,
        [&] {
            if (!rtl::writeFileSafely(safe, encoded, std::chrono::seconds(3)).ok()) {
                std::fprintf(stderr, "%s: the save failed\n", safe.c_str());
                std::exit(1);
            }
        },
        [&] { plainWrite(plain, encoded); }, [] {});
    report("safe save", "plain write + fsync", saving, 1000, "ms");
    std::printf("saved in %s (%s)\n", folder.c_str(), fileSystem(folder.string()));
    fs::remove_all(folder);
    return 0;
}
