#pragma once
// Widget rules a .ui file cannot hold: it gives a font's size in points,
// which the desktop's dots per inch scale; QComboBox adds what is typed,
// completes it and keeps an entry selected that the field no longer shows;
// Qt on X11 and Wayland opens a context menu on the right button's press,
// the classic desktop on its release.

#include <QString>

class QComboBox;
class QMenu;
class QWidget;

namespace ui {

// Sets the widget's font to `pixels` high, in its family or, where the
// desktop lacks it, in the desktop's own.
void SetPixelFont(QWidget* widget, int pixels);

// Enter never adds the typed text, no completion fills the field, the entry
// selected is the one whose text the field shows exactly (none: -1), and the
// field starts with `text`.
void FixListEntries(QComboBox* box, const QString& text);

// Opens `menu` at the pointer when the right button is released over the
// widget or a child of it that lets the release through. The widget itself
// opens no menu on the press.
void PopupOnRelease(QWidget* widget, QMenu* menu);

} // namespace ui
