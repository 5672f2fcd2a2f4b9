#pragma once
// Modal windows: Qt gives the keyboard back to no window when a modal one
// closes where no window manager does it, and QDialog ends on Esc, lets Enter
// click a default button and has no result per button.

#include <QAbstractButton>
#include <QDialog>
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

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A modal window with the classic rules QDialog lacks: it ends with the
// result its buttons give (mrOk, mrCancel), the close box gives mrCancel, Esc
// closes nothing and Enter clicks only the button that has the focus; it
// runs over the window the user was in and gives it back the keyboard.
class ModalForm : public QDialog {
public:
    explicit ModalForm(QWidget* parent = nullptr);

    // Shows the window modally, from mrNone until a result is given; mrCancel
    // when the application ends meanwhile.
    int exec() override;
    void reject() override { done(mrCancel); }

    // A click on the button first gives the window `result`, then runs
    // `OnClick`, which may put mrNone back to keep the window open; the
    // window closes with the result that then stands.
    template <class Form = ModalForm>
    void SetModalResult(QAbstractButton* button, int result, void (Form::*OnClick)() = nullptr) {
        connect(button, &QAbstractButton::clicked, this, [this, result, OnClick] {
            setResult(result);
            if (OnClick)
                (static_cast<Form*>(this)->*OnClick)();
            if (this->result() != mrNone)
                done(this->result());
        });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

} // namespace ui
