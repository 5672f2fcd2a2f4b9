#pragma once
// No settings kept: Qt's colour and file dialogs would store their custom
// colours and folder history in the user's configuration folder.

namespace ui {

// Points Qt's settings at a folder one below a device that is no folder:
// nothing can be read or made there, whoever runs the program. Called as
// each of Qt's dialogs opens, not at start-up, where QSettings' set-up would
// cost the first paint.
void PointSettingsNowhere();

} // namespace ui
