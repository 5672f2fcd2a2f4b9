#pragma once
// What a modal window runs over: Qt gives the keyboard back to no window when
// a modal one closes where no window manager does it.

#include <QPointer>
#include <QWidget>

namespace ui {

// Modal windows run over the window the user was working in, which gets the
// keyboard back when they close: without a window manager nobody else gives
// it back, and the next dialog would open inactive.
class ModalOwner {
public:
    // The main window stands in when no window is active.
    ModalOwner();
    ~ModalOwner();
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    // The window the modal one runs over; null when there is none.
    QWidget* Window() const { return before_; }
    // Makes the top-level window `modal` belong to that window: the desktop
    // keeps it above that window and gives the two one task-bar entry.
    // Called at each showing, before the window is mapped.
    void Attach(QWidget* modal) const;

    // The program's main window, once it exists.
    static QWidget* MainWindow();

private:
    QPointer<QWidget> before_;
};

} // namespace ui
