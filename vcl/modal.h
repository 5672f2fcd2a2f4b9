#pragma once
// Modal windows run over the window the user was working in, which gets the
// keyboard back when they close: without a window manager nobody else gives
// it back, and the next dialog would open inactive.

#include <QPointer>
#include <QWidget>

namespace vcl {

class ModalRun {
public:
    ModalRun();
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // The window the modal one runs over; null before the main window exists.
    QWidget* Parent() const { return before_; }

private:
    QPointer<QWidget> before_;
};

} // namespace vcl
