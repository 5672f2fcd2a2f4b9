#pragma once
// The main window: the drawing area between the tool bar and the status bar,
// the menus and the commands.

#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"

class TForm1 : public vcl::TForm {
public:
    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* Soubor1 = nullptr;
    vcl::TMenuItem* Novy1 = nullptr;
    vcl::TMenuItem* Uloit1 = nullptr;
    vcl::TMenuItem* N71 = nullptr;
    vcl::TImage* Image1 = nullptr;
    vcl::TStatusBar* StatusBar1 = nullptr;
    vcl::TSavePictureDialog* SavePictureDialog1 = nullptr;
    vcl::TMenuItem* Barva1 = nullptr;
    vcl::TColorDialog* ColorDialog1 = nullptr;
    vcl::TImageList* ImageList1 = nullptr;
    vcl::TToolBar* ToolBar1 = nullptr;
    vcl::TToolButton* ToolButton1 = nullptr;
    vcl::TToolButton* ToolButton2 = nullptr;
    vcl::TPopupMenu* PopupMenu1 = nullptr;
    vcl::TMenuItem* est11 = nullptr;
    vcl::TMenuItem* est21 = nullptr;
    vcl::TMenuItem* est31 = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void Image1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                         int X, int Y);
    void Novy1Click(vcl::TObject* Sender);
    void Uloit1Click(vcl::TObject* Sender);
    void N71Click(vcl::TObject* Sender);
    void Image1MouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void Barva1Click(vcl::TObject* Sender);
    void est1Click(vcl::TObject* Sender);

    explicit TForm1(vcl::TComponent* AOwner);

private:
    // Makes the components of resources/Unit1.layout (written by layoutc).
    void CreateComponents();
};

extern TForm1* Form1;
