#include "tests/support/windows.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QWindow>

namespace support {

void CreateProgramWindows() {
    Form1 = new TForm1;
    Form2 = new TForm2;
}

bool ShowMainWindow() {
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return false;
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
}

bool ResetWindows() {
    // Taken the first time, before any test has moved or resized it.
    static const QPoint startPos = Form1->pos();
    static const QSize startSize = Form1->size();

    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == Form1 || w == Form2 || !w->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        w->hide();
    }
    if (Form2->isVisible())
        Form2->reject();
    Flush();

    // A new shape dialog, as the program makes it at start-up.
    delete Form2;
    Form2 = new TForm2;

    Form1->setWindowState(Qt::WindowNoState);
    Form1->move(startPos);
    Form1->resize(startSize);
    if (!QTest::qWaitFor([&] { return Form1->size() == startSize; }))
        return false;
    if (QWidget* focus = Form1->focusWidget())
        focus->clearFocus();
    // The offscreen platform gives the focus back to no window when a menu
    // closes, while the application still counts Form1 as active.
    if (QWindow* handle = Form1->windowHandle(); handle && !handle->isActive())
        handle->requestActivate();
    if (!ShowMainWindow())
        return false;

    ui::Canvas* c = Form1->Image1->Canvas();
    const gdi::Surface* picture = Form1->Image1->Picture();
    c->SetPenColor(Qt::black);
    c->SetBrushStyle(ui::bsSolid);
    c->FillRect(0, 0, picture->width(), picture->height());
    c->MoveTo(0, 0);
    // New dialogs, as the program makes them at start-up: nothing remembered.
    delete Form1->ColorDialog1;
    Form1->ColorDialog1 = new ui::ColorDialog(Form1);
    delete Form1->SavePictureDialog1;
    Form1->SavePictureDialog1 = new ui::SavePictureDialog(Form1);
    Flush();
    // Last: whatever the pointer did while the window came back is forgotten.
    Form1->StatusBar1->clearMessage();
    return true;
}

QColor DrawnPenColor() {
    ui::Canvas* c = Form1->Image1->Canvas();
    c->MoveTo(0, 0);
    c->LineTo(1, 0);
    const QColor drawn = QColor::fromRgb(Form1->Image1->Picture()->pixel(0, 0));
    c->FillRect(0, 0, 1, 1);
    return drawn;
}

void Flush() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString ReadoutText(int x, int y) {
    return QStringLiteral("[%1, %2]").arg(x).arg(y);
}

} // namespace support
