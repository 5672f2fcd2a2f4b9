#pragma once
// Context menus that open when the right button is released, as the classic
// desktop opens them; Qt on X11 and Wayland opens them on the press.

class QMenu;
class QWidget;

namespace ui {

// Opens `menu` at the pointer when the right button is released over the
// widget or a child of it that lets the release through. The widget itself
// opens no menu on the press.
void PopupOnRelease(QWidget* widget, QMenu* menu);

} // namespace ui
