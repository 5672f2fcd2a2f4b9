#pragma once
// Modal windows run over the window the user was working in, which gets the
// keyboard back when they close: without a window manager nobody else gives
// it back, and the next dialog would open inactive.

#include <QPointer>
#include <QWidget>

namespace vcl {

class ModalRun {
public:
    // `fallback` (the main window, null before there is one) stands in when
    // no window is active.
    explicit ModalRun(QWidget* fallback);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // The window the modal one runs over; null when there is none.
    QWidget* Parent() const { return before_; }

    // Makes the top-level window `modal` belong to that window: the desktop
    // keeps it above that window and gives the two one task-bar entry.
    // Called at each showing, before the window is mapped.
    void Attach(QWidget* modal) const;

private:
    QPointer<QWidget> before_;
};

} // namespace vcl
