#pragma once
// Fonts given in pixels: a .ui file gives a font's size in points, which
// the desktop's dots per inch scale.

class QWidget;

namespace ui {

// Sets the widget's font to `pixels` high, in its family or, where the
// desktop lacks it, in the desktop's own.
void SetPixelFont(QWidget* widget, int pixels);

} // namespace ui
