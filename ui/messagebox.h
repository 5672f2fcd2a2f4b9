#pragma once
// The program's message box. QMessageBox cuts a long word, grows past the
// screen with a long text and lets the text be read as markup; this box
// shows any text whole as plain text and is an alert to screen readers.

#include "rtl/sysutils.h"
#include "ui/modal.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QScreen;

namespace ui {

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

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FitToText(QScreen* screen);
    int CaptionWidth() const;

    ModalOwner owner_;
    QPlainTextEdit* text_ = nullptr;
};

void ShowMessageBox(const QString& caption, const std::string& text, MessageIcon icon,
                    const Quotes& quoted = {});

} // namespace ui
