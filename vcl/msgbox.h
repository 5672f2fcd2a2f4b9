#pragma once
// The program's message boxes: the reports of errors and ShowMessage.

#include "vcl/classes.h"
#include "vcl/modal.h"

#include <QDialog>

class QPlainTextEdit;
class QScreen;

namespace vcl {

enum class TMsgIcon { None, Error };

// A modal box with the caption, the icon, the text and one OK button, which
// Enter and Esc press too. The text is plain text, exactly as given: a
// message quotes what the user typed or named, and that must never read as
// markup; each quoted part (`quoted`, byte offsets into `text`) is shown
// isolated, so that its characters cannot reorder the program's own words.
// The box takes the width its text needs, up to two thirds of the screen,
// wraps beyond that and scrolls a text too tall for the screen. It runs over
// the active window, else over `fallback` (null: none), and is centred on
// that window's screen.
class MessageBox : public QDialog {
public:
    MessageBox(const String& caption, const String& text, TMsgIcon icon, QWidget* fallback,
               const Exception::Quotes& quoted = {});

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FitToText(QScreen* screen);
    int CaptionWidth() const;

    ModalRun modal_;
    QPlainTextEdit* text_ = nullptr;
};

void ShowMessageBox(const String& caption, const String& text, TMsgIcon icon, QWidget* fallback,
                    const Exception::Quotes& quoted = {});

} // namespace vcl
