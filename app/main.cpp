// The program's entry: the application, its main window, the message loop.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "ui/application.h"
#include "ui/display.h"
#include "ui/signals.h"

#include <memory>

int main(int argc, char* argv[]) {
    ui::DisplayCheck display(argc > 0 ? argv[0] : nullptr);
    ui::Application Application(argc, argv);
    display.Opened();
    ui::EndOnSignals();
    // The main window lives as long as the application runs; the shape
    // dialog from its first opening (TForm1::Image1MouseDown) and goes first.
    const std::unique_ptr<TForm1> MainForm(Form1 = new TForm1);
    Form1->show();
    const int code = Application.exec();
    delete Form2;
    return code;
}
