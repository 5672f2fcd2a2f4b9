#pragma once
// Runs a command and answers, while it runs, the modal windows and context
// menus that it brings up, the way a user would: the window the test expects
// with the test's own answer, a message box by reading it and pressing a key,
// anything else with Esc. The watch polls from timers, which fire inside the
// nested loops of those windows, so every answer runs from within the loop
// of the window it answers.

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

namespace support {

// A message box as it came up.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okIsDefaultAndEscape = false; // a single OK, both the default and the Esc button
};

// What came up while the command ran.
struct Seen {
    int dialogs = 0;       // the expected window, each time it came up and was answered
    bool leftOpen = false; // an answer left it open, so the watch closed it
    QList<SeenBox> boxes;  // message boxes, each read and closed
    int menus = 0;         // the watched context menu, each time it opened (and was closed)
    QPoint menuAt;         // where it last opened
    QStringList others;    // classes of other modal windows, each closed with Esc

    QStringList BoxTexts() const;
};

class Watch {
public:
    using Is = std::function<bool(QWidget*)>;
    using Answer = std::function<void(QWidget*)>;

    // The window that `is` recognises is answered by `answer`, each time it
    // comes up, once it is the active window. A window that the answer leaves
    // open (`stillOpen`; by default: visible) is closed with its close box,
    // so that the command always returns.
    Watch& Expect(Is is, Answer answer, Is stillOpen = {});
    // The same for a Qt dialog class.
    template <class Dialog> Watch& Expect(std::function<void(Dialog&)> answer) {
        return Expect([](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; },
                      [answer](QWidget* w) { answer(*qobject_cast<Dialog*>(w)); });
    }
    // Message boxes are closed with this key; Enter unless told.
    Watch& CloseBoxesWith(Qt::Key key);
    // This context menu is noted and closed each time it opens.
    Watch& CloseMenu(QMenu* menu);

    // Runs the command; once it has returned, what it posted is delivered
    // too, still under the watch.
    Seen Run(const std::function<void()>& command) const;

private:
    Is is_;
    Answer answer_;
    Is stillOpen_;
    Qt::Key boxKey_ = Qt::Key_Return;
    QMenu* menu_ = nullptr;
};

// Runs the command, answering the dialog of class Dialog with `answer`.
template <class Dialog>
Seen RunAnswering(const std::function<void()>& command, std::function<void(Dialog&)> answer) {
    return Watch().Expect<Dialog>(std::move(answer)).Run(command);
}

} // namespace support
