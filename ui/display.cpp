#include "ui/display.h"

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ui {

namespace {

using String = std::string;

constexpr std::chrono::seconds kAnswerWithin(5);

// The platforms that open a display named in a variable, as the line names
// them: Wayland first, as Qt tries it first in a Wayland session.
struct Display {
    const char* platform;
    const char* variable;
    const char* kind;
};
constexpr Display kDisplays[] = {{"wayland", "WAYLAND_DISPLAY", "Wayland"},
                                 {"xcb", "DISPLAY", "X"}};

const Display* DisplayOf(const QString& platform) {
    for (const Display& d : kDisplays)
        if (platform.startsWith(QLatin1String(d.platform)))
            return &d;
    return nullptr;
}

String Named(const Display& d) {
    return "the " + String(d.kind) + " display \"" +
           qEnvironmentVariable(d.variable).toStdString() + "\" (" + d.variable + ")";
}

struct Held {
    QtMsgType type;
    String category;
    QString text;
};

// What the start has heard from Qt so far. Never freed: another of Qt's
// threads may still be telling something after the start.
struct Opening {
    String program;
    QtMessageHandler qtHandler = nullptr;
    std::mutex lock;
    std::vector<Held> held;
    std::vector<QString> failed; // the platforms Qt loaded but could not start, in its order
    bool opened = false;
    std::condition_variable openedChanged;
};
Opening* opening = nullptr;

// Under the lock.
void Release() {
    for (const Held& m : opening->held)
        opening->qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()),
                           m.text);
    opening->held.clear();
}

[[noreturn]] void Fail(const String& why) {
    const String line = opening->program + ": " + why + ".\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    _exit(1); // from inside Qt's start, which cannot be unwound
}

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
    String causes;
    for (const QString& platform : o.failed) {
        const Display* d = DisplayOf(platform);
        if (!d) {
            Release();
            return;
        }
        causes += (causes.empty() ? "" : "; ") +
                  (qEnvironmentVariableIsSet(d->variable)
                       ? Named(*d) + " cannot be reached"
                       : "no " + String(d->kind) + " display (" + d->variable + " is not set)");
    }
    if (causes.empty())
        Release();
    else if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        Fail("no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is set)");
    else
        Fail("cannot open the window: " + causes);
}

// A display that takes the connection and never answers holds Qt in its
// first read of it: the displays named and not refused yet give no answer.
void Watch() {
    Opening& o = *opening;
    std::unique_lock<std::mutex> hold(o.lock);
    if (o.openedChanged.wait_for(hold, kAnswerWithin, [&o] { return o.opened; }))
        return;
    String silent;
    for (const Display& d : kDisplays) {
        bool refused = false;
        for (const QString& f : o.failed)
            refused = refused || DisplayOf(f) == &d;
        if (!refused && qEnvironmentVariableIsSet(d.variable))
            silent += (silent.empty() ? "" : " or ") + Named(d);
    }
    Fail("cannot open the window: no answer from " + (silent.empty() ? "the display" : silent) +
         " within " + std::to_string(kAnswerWithin.count()) + " seconds");
}

} // namespace

DisplayCheck::DisplayCheck(const char* program) {
    opening = new Opening;
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    opening->program = slash ? slash + 1 : program ? program : "razitko";
    opening->qtHandler = qInstallMessageHandler(&Hold);
    std::thread(&Watch).detach(); // ends as the start does, one way or the other
}

void DisplayCheck::Opened() {
    const std::lock_guard<std::mutex> hold(opening->lock);
    if (opening->opened)
        return;
    opening->opened = true;
    Release();
    qInstallMessageHandler(opening->qtHandler);
    opening->openedChanged.notify_all();
}

} // namespace ui
