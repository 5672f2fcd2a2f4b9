#pragma once
// The rules the program's dialogs keep where Qt's differ.

#include <QAbstractButton>
#include <QColor>
#include <QDialog>

class QComboBox;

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

// Each time the program shows the window, its place (the designed one, or
// where the user left it) is kept when the window fits there; otherwise it
// moves only as far as needed, and is made smaller only when it is larger
// than the screen's free area. Settled once the window is up and its frame
// known; Qt places a window anywhere it is told, partly off the screen too.
void KeepOnScreen(QWidget* window);

// Where the window, its frame included, may lie: the free area of the screen
// at `at`. At a fractional scale Qt rounds a window's place, size and frame
// each to whole units: there a unit is left at the top and left edges, and
// two at the right and bottom, so that no screen pixel of it falls outside.
QRect FreeArea(const QWidget* window, const QPoint& at);

// Sets the widget's font to `pixels` high (a .ui file gives fonts in points),
// in its family or, where the desktop lacks it, in the desktop's own.
void SetPixelFont(QWidget* widget, int pixels);

// An editable list whose entries are fixed: Enter never adds the typed text,
// no completion fills the field, the entry selected is the one whose text the
// field shows exactly (none: -1), and the field starts with `text`.
void KeepListFixed(QComboBox* box, const QString& text);

// Qt's colour and file dialogs are made where they open, not at start-up
// where their many widgets would cost the window's first paint; these two
// keep what the program's dialogs remember between openings.

// The desktop's colour chooser (Qt's own, whose custom colours are shared):
// it opens on the colour last confirmed, and a cancel leaves its custom
// colours as they were, where Qt keeps those added before the cancel.
class ColorDialog : public QObject {
public:
    static constexpr int CustomColorCount = 16;

    explicit ColorDialog(QObject* parent = nullptr);
    QColor Color() const { return color_; }
    // True when the user confirmed: Color() then holds the choice.
    bool Execute();

private:
    QColor color_ = Qt::black;
    QColor custom_[CustomColorCount];
};

// The save dialog for pictures: the filter list of the picture formats shown
// as given ("All (*.bmp;*.ico;*.emf;*.wmf)", ...), no question over an
// existing file, no extension added, a preview of the picture selected; the
// name chosen and the filter entry are offered again at the next opening.
class SavePictureDialog : public QObject {
public:
    explicit SavePictureDialog(QObject* parent = nullptr) : QObject(parent) {}
    // True when the user confirmed a file name: FileName() then holds it as
    // a full path, exactly as chosen.
    bool Execute();
    QString FileName() const { return fileName_; }

private:
    QString fileName_;
    int filterIndex_ = 1; // the filter entry shown at the opening, counted from 1
};

} // namespace ui
