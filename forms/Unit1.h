#pragma once
// The main window: the drawing area between the tool bar and the status bar,
// the menus and the commands.

#include "ui/commondialogs.h"
#include "ui_Unit1.h"

#include <QMainWindow>

class QMenu;

class TForm1 : public QMainWindow, public Ui::Form1 {
public:
    // Made in the constructor: Qt Designer holds neither a context menu of
    // its own nor a dialog that is not a window of the form.
    QMenu* PopupMenu1 = nullptr;
    ui::SavePictureDialog* SavePictureDialog1 = nullptr;
    ui::ColorDialog* ColorDialog1 = nullptr;

    void FormCreate();
    void Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Novy1Click();
    void Uloit1Click();
    void N71Click();
    void Image1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void Barva1Click();
    void est1Click();

    explicit TForm1(QWidget* parent = nullptr);

protected:
    // Closing the main window ends the program, as Konec does.
    void closeEvent(QCloseEvent* e) override;
};

extern TForm1* Form1;
