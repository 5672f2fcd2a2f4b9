#include "vcl/runtime.h"

#include "vcl/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vcl {

namespace {

String ProgramName(int argc, char** argv) {
    return argc > 0 ? TApplication::TitleFromFileName(argv[0]) : "razitko";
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

void WriteError(const String& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Without a display Qt would abort with a page of warnings: where every
// platform it will try needs a display that cannot be opened, say so in one
// line instead. Any other trouble only Qt knows, and it reports it itself.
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
    WriteError(line + "\n");
    std::exit(1);
}

} // namespace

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

struct Runtime::Impl {
    // Qt is given the program's name only: the program reads no command line.
    explicit Impl(char* program) : argv{program, nullptr}, qt(argc, argv) {
        // Only Terminate ends the program, not the last window closing.
        QApplication::setQuitOnLastWindowClosed(false);
        // The desktop ties the windows to the menu entry of this name, and
        // shows its icon and name for them.
        QGuiApplication::setDesktopFileName(QStringLiteral(RAZITKO_APP_ID));
        // Qt's own dialogs (colour, save) speak the desktop's language; the
        // program's own texts are its layouts' and stay as they are. Without
        // Qt's translations installed they stay in English.
        if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
    }
    int argc = 1;
    char* argv[2];
    QApplication qt;
    QTranslator qtTexts;
    TApplication app;
};

Runtime::Runtime(int& argc, char** argv) {
    // A write past the file-size limit or into a closed pipe fails as an
    // error that the save reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    RequireDisplay(argc, argv);
    static char unnamed[] = "razitko";
    char* program = argc > 0 && argv[0] ? argv[0] : unnamed;
    // A desktop scaled by 1.5 shows the window at twice the size, not at one
    // and a half: every picture pixel then takes the same whole number of
    // screen pixels, and the pictures stay sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    impl_ = std::make_unique<Impl>(program);
}

Runtime::~Runtime() = default;

} // namespace vcl
