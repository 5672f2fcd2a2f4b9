#include "vcl/runtime.h"

#include "vcl/application.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <iostream>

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
                  << ": no display to open the window on (DISPLAY is not set)." << std::endl;
        std::exit(1);
    }
    static char unnamed[] = "razitko";
    return argc > 0 && argv[0] ? argv[0] : unnamed;
}

// The same when the display is named but cannot be opened: Qt reports it as
// a fatal message while the application object is made.
String startingProgram;
void OneLineWhenNoDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return; // the warnings that lead up to it
    std::cerr << startingProgram << ": cannot open the window on the display \""
              << qEnvironmentVariable("DISPLAY").toStdString() << "\"." << std::endl;
    std::_Exit(1);
}

} // namespace

struct Runtime::Impl {
    // Qt is given the program's name only: the program reads no command line.
    explicit Impl(char* program) : argv{program, nullptr}, qt(argc, argv) {
        // Only Terminate ends the program, not the last window closing.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    int argc = 1;
    char* argv[2];
    QApplication qt;
    TApplication app;
};

Runtime::Runtime(int& argc, char** argv) {
    // A write past the file-size limit or into a closed pipe fails as an
    // error that the save reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    char* program = RequireDisplay(argc, argv);
    startingProgram = ProgramName(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(OneLineWhenNoDisplay);
    impl_ = std::make_unique<Impl>(program);
    qInstallMessageHandler(previous);
}

Runtime::~Runtime() = default;

} // namespace vcl
