#pragma once
// The application: Qt's, with the program's title, its icon and the one place
// where an exception that leaves a handler is reported.

#include <QApplication>
#include <QString>

#include <functional>
#include <string>

namespace ui {

// QApplication lets an exception thrown in a handler end the program; here
// the user sees its message in the program's error box and the loop goes on.
class Application : public QApplication {
public:
    // Qt is given the program's name only: the program reads no command line.
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The caption of every message box: the program file's name without its
    // folder, cut at the first ".", every character after the first in lower case.
    static QString Title();
    static QString TitleFromFileName(const QString& path);
    // The report's text: the message, plus "." unless it is empty or ends in
    // a character whose code is not above that of ".".
    static std::string ExceptionText(const std::string& message);
};

// A box with the text and one OK button, captioned with the application's
// title, no icon.
void ShowMessage(const QString& Msg);

// Runs a handler outside any event (the main window's creation event): an
// exception that leaves it is reported as one that leaves an event's handler.
void CallHandler(const std::function<void()>& handler) noexcept;

} // namespace ui
