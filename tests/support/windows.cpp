#include "tests/support/windows.h"
#include "vcl/application.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QWindow>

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

bool ResetWindows() {
    using namespace vcl;
    QWidget* window = Form1->Window();
    // Taken the first time, before any test has moved or resized it.
    static const QPoint startPos = window->pos();
    static const QSize startClient = Form1->Handle()->size();

    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || w == Form2->Window() || !w->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        w->hide();
    }
    Flush();

    // A new shape dialog, as the application makes it at start-up.
    delete Form2;
    Form2 = nullptr;
    Application->CreateForm(Form2);

    window->setWindowState(Qt::WindowNoState);
    window->move(startPos);
    window->resize(startClient.width(), Form1->MenuBar()->height() + startClient.height());
    if (!QTest::qWaitFor([&] { return Form1->Handle()->size() == startClient; }))
        return false;
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    // The offscreen platform gives the focus back to no window when a menu
    // closes, while the application still counts Form1 as active.
    if (QWindow* handle = window->windowHandle(); handle && !handle->isActive())
        handle->requestActivate();
    if (!ShowMainWindow())
        return false;

    TCanvas* c = Form1->Image1->Canvas();
    const TBitmap* bitmap = Form1->Image1->Picture()->Bitmap();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
    c->MoveTo(0, 0);
    Form1->ColorDialog1->SetColor(clBlack);
    Form1->SavePictureDialog1->SetFileName("");
    Form1->SavePictureDialog1->SetFilterIndex(1);
    Flush();
    // Last: whatever the pointer did while the window came back is forgotten.
    Form1->StatusBar1->Panels(0)->SetText("");
    return true;
}

void Flush() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace support
