#include "ui/display.h"

#include "ui/application.h"

#include <QStringList>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ui {

using String = std::string;

namespace {

String ProgramName(int argc, char** argv) {
    return argc > 0 && argv[0]
               ? Application::TitleFromFileName(QString::fromLocal8Bit(argv[0])).toStdString()
               : String("razitko");
}

// The platforms Qt will try, in turn: those the user named, else the X
// server, after the Wayland compositor when the session names one.
QStringList PlatformsToTry() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QStringList names;
        for (const QString& entry :
             qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names << entry.section(QLatin1Char(':'), 0, 0); // without its arguments
        return names;
    }
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
}

String DisplayNamed(const char* variable, const char* kind) {
    if (!qEnvironmentVariableIsSet(variable))
        return "no " + String(kind) + " display (" + variable + " is not set)";
    return "the " + String(kind) + " display \"" + qEnvironmentVariable(variable).toStdString() +
           "\" (" + variable + ") cannot be reached";
}

// Why the platform cannot open its display, opened here the way it opens it
// (and closed again); empty when it can, or when only Qt can tell.
String DisplayTrouble(const QString& platform) {
    if (platform == QLatin1String("xcb")) {
        xcb_connection_t* x = xcb_connect(nullptr, nullptr);
        const bool open = xcb_connection_has_error(x) == 0;
        xcb_disconnect(x);
        return open ? String() : DisplayNamed("DISPLAY", "X");
    }
    // A socket handed over by the compositor can be taken only once: Qt's.
    if (platform.startsWith(QLatin1String("wayland")) &&
        !qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return WaylandDisplayAnswers() ? String() : DisplayNamed("WAYLAND_DISPLAY", "Wayland");
    return {};
}

} // namespace

// Any trouble but a display that cannot be opened only Qt knows, and it
// reports it itself.
void RequireDisplay(int argc, char** argv) {
    const QStringList platforms = PlatformsToTry();
    if (platforms.isEmpty())
        return;
    String causes;
    for (const QString& platform : platforms) {
        const String cause = DisplayTrouble(platform);
        if (cause.empty())
            return;
        causes += (causes.empty() ? "" : "; ") + cause;
    }
    String line = ProgramName(argc, argv) + ": ";
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        line += "no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is set).";
    else
        line += "cannot open the window: " + causes + ".";
    std::fputs((line + "\n").c_str(), stderr);
    std::exit(1);
}

bool WaylandDisplayAnswers() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name)
        name = "wayland-0";
    String path;
    if (name[0] == '/') {
        path = name;
    } else {
        const char* folder = std::getenv("XDG_RUNTIME_DIR");
        if (!folder)
            return false;
        path = String(folder) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Without blocking: a compositor too busy to take the connection at
    // once (its queue full) is there all the same.
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    close(fd);
    return answers;
}

} // namespace ui
