// The program's entry: the application, its two windows, the message loop.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "vcl/application.h"
#include "vcl/runtime.h"

using namespace vcl;

int main(int argc, char* argv[]) {
    Runtime runtime(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
    return Application->ExitCode();
}
