#pragma once
// Ending on a signal: Qt handles none, so logging out (SIGTERM, SIGHUP) would
// kill the program part way through a save; here a signal ends it as closing
// the window does.

namespace ui {

// From now on SIGTERM and SIGHUP end the program's message loop as closing
// the main window does (ExitWhenSaved), so a running save ends first. Called
// once the application exists.
void EndOnSignals();

} // namespace ui
