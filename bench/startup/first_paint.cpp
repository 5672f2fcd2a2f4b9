// Measures a program's start-up from outside, as a user sees it: starts it
// on the X server that DISPLAY names, waits until a shown top-level window
// captioned "Form1" has the first and last pixels of its drawing area white
// (the area 866 x 550 pixels, 29 below the top of a 598-high client area at
// the window's bottom), then reads the CPU time the program has used so far
// (user and system, all its threads) and its resident memory, and ends it.
// Prints "WALL_MICROSECONDS CPU_MICROSECONDS RESIDENT_KIBIBYTES". The CPU
// time is the steadier figure on a busy machine: it leaves out the time the
// program waited for a core, and the probe's own polling adds nothing to it.
//   first_paint PROGRAM

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool CaptionedForm1(Display* d, Window w) {
    for (const Atom property : {XInternAtom(d, "_NET_WM_NAME", False), XA_WM_NAME}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, property, 0, 16, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success ||
            !data)
            continue;
        const bool match =
            format == 8 && std::string(reinterpret_cast<const char*>(data), count) == "Form1";
        XFree(data);
        if (match)
            return true;
    }
    return false;
}

// The shown top-level window captioned Form1; None while there is none.
Window FindForm1(Display* d) {
    Window root = DefaultRootWindow(d), parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            CaptionedForm1(d, children[i]))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

bool WhiteAt(Display* d, int x, int y) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
    XDestroyImage(image);
    return white;
}

// The drawing area of the window is painted: its corner pixels are white.
bool Painted(Display* d, Window w) {
    XWindowAttributes a;
    Window child = None;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, w, &a) ||
        !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    const int top = y + a.height - 598 + 29;
    return WhiteAt(d, x, top) && WhiteAt(d, x + 865, top + 549);
}

// The CPU time the process has used so far, all threads, user and system,
// in microseconds; -1 when it cannot be read.
long long CpuMicroseconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The resident memory of the process now, in KiB.
long ResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream in(line.substr(6));
            long kib = -1;
            in >> kib;
            return kib;
        }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_paint PROGRAM\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_paint: cannot open the display\n");
        return 2;
    }
    // A window may vanish between the listing and the look at it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    bool painted = false;
    int status = 0;
    Window w = None;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "first_paint: %s ended before its first paint\n", argv[1]);
            return 1;
        }
        if (w == None)
            w = FindForm1(d);
        if (w != None && Painted(d, w)) {
            painted = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const long long cpu = CpuMicroseconds(pid);
    const long kib = ResidentKib(pid);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    XCloseDisplay(d);
    if (!painted) {
        std::fprintf(stderr, "first_paint: no painted window Form1 from %s\n", argv[1]);
        return 1;
    }
    if (cpu < 0 || kib < 0) {
        std::fprintf(stderr, "first_paint: cannot read the CPU time or memory of %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld %lld %ld\n", static_cast<long long>(us), cpu, kib);
    return 0;
}
