#pragma once
// The program's message box. QMessageBox cuts a long word, grows past the
// screen with a long text and lets the text be read as markup; this box
// shows any text whole as plain text and is an alert to screen readers.

#include "rtl/sysutils.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QPlainTextEdit;
class QScreen;

namespace ui {

// Modal windows run over the window the user was working in, which gets the
// keyboard back when they close: without a window manager nobody else gives
// it back, and the next dialog would open inactive.
class ModalRun {
public:
    // The main window stands in when no window is active.
    ModalRun();
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // The window the modal one runs over; null when there is none.
    QWidget* Parent() const { return before_; }
    // Makes the top-level window `modal` belong to that window: the desktop
    // keeps it above that window and gives the two one task-bar entry.
    // Called at each showing, before the window is mapped.
    void Attach(QWidget* modal) const;

    // The program's main window, once it exists.
    static QWidget* MainWindow();

private:
    QPointer<QWidget> before_;
};

enum class MessageIcon { None, Error };

// Parts of a text quoted from outside (what the user typed, a file's path).
using Quotes = rtl::Exception::Quotes;

// A modal box with the caption, the icon, the text and one OK button, which
// Enter and Esc press too. The text is plain text, exactly as given; each
// quoted part is shown isolated, so that its characters cannot reorder the
// program's own words. The box takes the width its text needs, up to two
// thirds of the screen, wraps beyond that and scrolls only a text too tall
// for the screen. It runs over the active window and is centred on its screen.
class MessageBox : public QDialog {
public:
    MessageBox(const QString& caption, const std::string& text, MessageIcon icon,
               const Quotes& quoted = {});

    QString Text() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FitToText(QScreen* screen);
    int CaptionWidth() const;

    ModalRun modal_;
    QPlainTextEdit* text_ = nullptr;
};

void ShowMessageBox(const QString& caption, const std::string& text, MessageIcon icon,
                    const Quotes& quoted = {});

// A box with the text and one OK button, captioned with the application's
// title, no icon.
void ShowMessage(const QString& Msg);

} // namespace ui
