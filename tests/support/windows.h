#pragma once
// The program's windows under QTest: its start-up, its main window shown and
// active, and the start of a test program.

#include "ui/application.h"

#include <QColor>
#include <QTest>

namespace support {

// The program's own start-up up to the message loop, Form1, and Form2, which
// the program makes as it first opens: made here, the tests reach it before.
void CreateProgramWindows();

// Shows Form1 as the message loop would and gives it the keyboard (there is
// no window manager to do that); false when it does not come up.
bool ShowMainWindow();

// Puts the program's windows back as start-up and ShowMainWindow left them,
// so that a test starts from the same state whatever ran before it; each
// suite calls it from its init(). Closes open menus and dialogs, makes Form2
// anew (its fields, list, place and remembered focus), and gives Form1 its
// first place and size, its white picture, black pen, solid white brush, an
// empty status panel and new colour and save dialogs, shown and active. The
// new colour dialog's custom colours are white; Qt's shared ones, kept for
// the life of the process, become those when it next opens. False when the
// main window does not come back.
bool ResetWindows();

// The colour the picture's pen draws in, as it shows in the picture: a line
// of one pixel at the top-left corner, read back, then filled over with the
// brush (white). The pen's place is left there.
QColor DrawnPenColor();

// Delivers what is posted and pending, twice, since a handled event may post
// another: what the last input causes has happened once it returns.
void Flush();

// What the status bar's readout shows for picture pixel (x, y).
QString ReadoutText(int x, int y);

// The `main` of a test program: the application, the program's start-up
// unless `withProgramWindows` is false, then the test object's slots.
template <class Test> int RunTests(int argc, char* argv[], bool withProgramWindows = true) {
    ui::Application app(argc, argv);
    if (withProgramWindows)
        CreateProgramWindows();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace support
