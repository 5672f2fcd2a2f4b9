// The program's entry: the application, its two windows, the message loop.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "ui/application.h"
#include "ui/display.h"
#include "ui/signals.h"

#include <memory>

int main(int argc, char* argv[]) {
    ui::RequireDisplay(argc, argv);
    ui::Application Application(argc, argv);
    ui::EndOnSignals();
    // The windows live as long as the application runs, the main one first.
    const std::unique_ptr<TForm1> MainForm(Form1 = new TForm1);
    const std::unique_ptr<TForm2> ShapeForm(Form2 = new TForm2);
    Form1->show();
    return Application.exec();
}
