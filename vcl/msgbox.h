#pragma once
// The program's message boxes: the reports of errors and ShowMessage.

#include "rtl/sysutils.h"

class QWidget;

namespace vcl {

enum class TMsgIcon { None, Error };

// A modal box with the caption, the text and one OK button, which Enter and
// Esc press too. The text is shown as plain text, exactly as given: a message
// quotes what the user typed or named, and that must never read as markup.
// It runs over the active window, else over `fallback` (null: none).
void ShowMessageBox(const String& caption, const String& text, TMsgIcon icon, QWidget* fallback);

} // namespace vcl
