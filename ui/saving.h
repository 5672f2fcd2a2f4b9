#pragma once
// The save that keeps the window alive: QSaveFile and QFile write on the
// calling thread, where a slow disk, share or pipe freezes the window; here the
// bytes go on a thread of their own while the window paints and answers, takes
// no input, and the program's end waits for the save.

#include <QString>

#include <cstdint>
#include <vector>

namespace ui {

// Writes `bytes` as the file `FileName` (rtl::SaveBytesToFile, which waits on a
// pipe or a device for three seconds at most) and returns once the save has
// ended, raising its error. Meanwhile the window paints and answers the desktop
// and screen readers, the user's keys and clicks are dropped, and after a
// moment the pointer shows busy.
void SaveToFile(const QString& FileName, std::vector<std::uint8_t> bytes);

// Ends the program's message loop with `code`, as QCoreApplication::exit
// does; while a save runs, once it has ended and its error, if any, has been
// shown. A program that Qt ends meanwhile, on losing the X display or the
// Wayland compositor, waits for the save as long as a pipe may take.
void ExitWhenSaved(int code);

} // namespace ui
