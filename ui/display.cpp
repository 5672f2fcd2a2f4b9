#include "ui/display.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ui {

namespace {

using String = std::string;

// How long a display may take to answer a connection.
constexpr std::chrono::seconds kAnswerWithin(5);

// The display a platform opens: the variable that names it, and its kind.
struct Display {
    const char* variable;
    const char* kind;
};

// Whether the platform is one that opens a display named in a variable.
bool DisplayOf(const QString& platform, Display& display) {
    if (platform.startsWith(QLatin1String("xcb")))
        display = {"DISPLAY", "X"};
    else if (platform.startsWith(QLatin1String("wayland")))
        display = {"WAYLAND_DISPLAY", "Wayland"};
    else
        return false;
    return true;
}

String Named(const Display& display) {
    return "the " + String(display.kind) + " display \"" +
           qEnvironmentVariable(display.variable).toStdString() + "\" (" + display.variable + ")";
}

struct Held {
    QtMsgType type;
    String category;
    QString text;
};

// What the start-up has heard from Qt so far.
struct Opening {
    String program;
    QtMessageHandler qtHandler = nullptr;
    std::mutex lock;
    std::vector<Held> held;
    std::vector<QString> failed; // the platforms Qt loaded but could not start, in its order
    bool opened = false;
    std::condition_variable openedChanged;
    std::thread watchdog;

    void Release() {
        for (const Held& m : held)
            qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()), m.text);
        held.clear();
    }

    [[noreturn]] void Fail(const String& why) const {
        const String line = program + ": " + why + ".\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        _exit(1); // from inside Qt's start, which cannot be unwound
    }
};

// Kept to the end: another of Qt's threads may still be telling something.
Opening* opening = nullptr;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    Opening& o = *opening;
    const std::lock_guard<std::mutex> hold(o.lock);
    if (o.opened) {
        o.qtHandler(type, context, text);
        return;
    }
    // Qt 6.4 to 6.11 say so of each platform whose plug-in they loaded but
    // which could not start: for xcb and Wayland, a display not opened.
    static const QRegularExpression notStarted(QStringLiteral(
        "Could not load the Qt platform plugin \"([^\"]+)\".*even though it was found"));
    if (const QRegularExpressionMatch m = notStarted.match(text); m.hasMatch())
        o.failed.push_back(m.captured(1));
    o.held.push_back({type, context.category ? context.category : "", text});
    if (type != QtFatalMsg)
        return;
    // Qt's report that no platform could start: the program's line where
    // each platform tried failed at its display; Qt's own report otherwise.
    Display display{};
    String causes;
    for (const QString& platform : o.failed) {
        if (!DisplayOf(platform, display)) {
            causes.clear();
            break;
        }
        causes +=
            (causes.empty() ? "" : "; ") +
            (qEnvironmentVariableIsSet(display.variable)
                 ? Named(display) + " cannot be reached"
                 : "no " + String(display.kind) + " display (" + display.variable + " is not set)");
    }
    if (!causes.empty() && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        o.Fail("no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is set)");
    if (!causes.empty())
        o.Fail("cannot open the window: " + causes);
    o.Release();
}

// A display that takes the connection and never answers holds Qt in its
// first read of it: the displays named and not refused yet give no answer.
void Watch(Opening& o) {
    std::unique_lock<std::mutex> hold(o.lock);
    if (o.openedChanged.wait_for(hold, kAnswerWithin, [&o] { return o.opened; }))
        return;
    String silent;
    Display display{};
    for (const char* platform : {"wayland", "xcb"}) {
        DisplayOf(QLatin1String(platform), display);
        bool refused = false;
        for (const QString& f : o.failed)
            refused = refused || f.startsWith(QLatin1String(platform));
        if (!refused && qEnvironmentVariableIsSet(display.variable))
            silent += (silent.empty() ? "" : " or ") + Named(display);
    }
    o.Fail("cannot open the window: no answer from " + (silent.empty() ? "the display" : silent) +
           " within " + std::to_string(kAnswerWithin.count()) + " seconds");
}

} // namespace

DisplayCheck::DisplayCheck(const char* program) {
    opening = new Opening;
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    opening->program = slash ? slash + 1 : program ? program : "razitko";
    opening->qtHandler = qInstallMessageHandler(&Hold);
    opening->watchdog = std::thread(&Watch, std::ref(*opening));
}

void DisplayCheck::Opened() {
    if (!opening->watchdog.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold(opening->lock);
        opening->opened = true;
        opening->Release();
    }
    opening->openedChanged.notify_all();
    opening->watchdog.join();
    qInstallMessageHandler(opening->qtHandler);
}

} // namespace ui
