#pragma once
// The shape dialog's modal rules: QDialog ends on Esc, lets Enter click a
// default button and has no result per button.

#include <QAbstractButton>
#include <QDialog>

namespace ui {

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
    void reject() override;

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
