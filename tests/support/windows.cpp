#include "tests/support/windows.h"
#include "vcl/application.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QApplication>

namespace support {

void CreateProgramWindows() {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->CreateForm(Form2);
}

bool ShowMainWindow() {
    Form1->Show();
    QWidget* window = Form1->Window();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

void Flush() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace support
