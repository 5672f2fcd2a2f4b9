#include "vcl/runtime.h"

#include "vcl/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace vcl {

namespace {

String ProgramName(int argc, char** argv) {
    return argc > 0 ? TApplication::TitleFromFileName(argv[0]) : "razitko";
}

// Without a display Qt would abort with a page of warnings: say it in one line.
char* RequireDisplay(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        std::cerr << ProgramName(argc, argv)
                  << ": no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY is "
                     "set)."
                  << std::endl;
        std::exit(1);
    }
    static char unnamed[] = "razitko";
    return argc > 0 && argv[0] ? argv[0] : unnamed;
}

// The same when a display is named but cannot be opened: Qt tries its
// platforms in turn, warns about each one that fails, and ends with a fatal
// message while the application object is made. The warnings tell which
// platforms were tried and which are not installed; the line names them.
String startingProgram;
std::vector<String> platformTrouble;

// The name in double quotes right after `lead` in Qt's message; empty when
// the message is another one.
QString QuotedAfter(const QString& message, const QString& lead) {
    const qsizetype at = message.indexOf(lead);
    if (at < 0)
        return {};
    const qsizetype from = at + lead.size();
    const qsizetype to = message.indexOf(QLatin1Char('"'), from);
    return to > from ? message.mid(from, to - from) : QString();
}

String DisplayNamed(const char* variable, const char* kind) {
    if (!qEnvironmentVariableIsSet(variable))
        return "no " + String(kind) + " display (" + variable + " is not set)";
    return "the " + String(kind) + " display \"" + qEnvironmentVariable(variable).toStdString() +
           "\" (" + variable + ") cannot be reached";
}

// Why a platform that Qt found could not start: the display it needs.
String FailedPlatform(const QString& name) {
    if (name.startsWith(QLatin1String("wayland")))
        return DisplayNamed("WAYLAND_DISPLAY", "Wayland");
    if (name == QLatin1String("xcb"))
        return DisplayNamed("DISPLAY", "X");
    return "Qt's platform \"" + name.toStdString() + "\" cannot start";
}

void OneLineWhenNoDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        String cause;
        if (const QString failed =
                QuotedAfter(message, QStringLiteral("Could not load the Qt platform plugin \""));
            !failed.isEmpty())
            cause = FailedPlatform(failed);
        else if (const QString missing = QuotedAfter(
                     message, QStringLiteral("Could not find the Qt platform plugin \""));
                 !missing.isEmpty())
            cause = "Qt's platform plugin \"" + missing.toStdString() + "\" is not installed";
        if (!cause.empty() && std::find(platformTrouble.begin(), platformTrouble.end(), cause) ==
                                  platformTrouble.end())
            platformTrouble.push_back(cause);
        return; // the warnings themselves are not shown
    }
    String causes;
    for (const String& c : platformTrouble)
        causes += (causes.empty() ? "" : "; ") + c;
    if (causes.empty())
        causes = "none of Qt's platforms could start";
    std::cerr << startingProgram << ": cannot open the window: " << causes << "." << std::endl;
    std::_Exit(1);
}

} // namespace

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
    char* program = RequireDisplay(argc, argv);
    startingProgram = ProgramName(argc, argv);
    // A desktop scaled by 1.5 shows the window at twice the size, not at one
    // and a half: every picture pixel then takes the same whole number of
    // screen pixels, and the pictures stay sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    const QtMessageHandler previous = qInstallMessageHandler(OneLineWhenNoDisplay);
    impl_ = std::make_unique<Impl>(program);
    qInstallMessageHandler(previous);
}

Runtime::~Runtime() = default;

} // namespace vcl
