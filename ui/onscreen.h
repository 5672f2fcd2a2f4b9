#pragma once
// Windows kept on the screen's free area with their frame: Qt places a
// window anywhere it is told, partly off the screen too.

#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Each time the program shows the window, its place (the designed one, or
// where the user left it) is kept when the window fits there; otherwise it
// moves only as far as needed, and is made smaller only when it is larger
// than the screen's free area. Settled once the window is up and its frame
// known.
void KeepOnScreen(QWidget* window);

// The same for a dialog of Qt's, which Qt places as it shows it, centred
// over its parent, at the size its contents ask: it opens no larger than
// the free area, its frame counted as that of the window it runs over, and
// is then kept on the screen from the place Qt gave it.
void KeepQtDialogOnScreen(QWidget* dialog);

// Where the window, its frame included, may lie: the free area of the screen
// at `at`. At a fractional scale Qt rounds a window's place, size and frame
// each to whole units: there a unit is left at the top and left edges, and
// two at the right and bottom, so that no screen pixel of it falls outside.
QRect FreeArea(const QWidget* window, const QPoint& at);

} // namespace ui
