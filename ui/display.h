#pragma once
// The display check before Qt starts: Qt aborts with a page of warnings where
// there is no display, the program says why in one line.

namespace ui {

// Where every platform Qt will try needs a display that cannot be opened,
// writes one line saying so to stderr and ends the process with 1.
void RequireDisplay(int argc, char** argv);

// Whether a Wayland compositor takes connections at the socket the session
// names: WAYLAND_DISPLAY (by default "wayland-0"), a path of its own when
// absolute, else a name in XDG_RUNTIME_DIR.
bool WaylandDisplayAnswers();

} // namespace ui
