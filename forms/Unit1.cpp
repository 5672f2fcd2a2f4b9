#include "forms/Unit1.h"

using namespace vcl;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    RegisterField("MainMenu1", MainMenu1);
    RegisterField("Soubor1", Soubor1);
    RegisterField("Novy1", Novy1);
    RegisterField("Uloit1", Uloit1);
    RegisterField("N71", N71);
    RegisterField("Image1", Image1);
    RegisterField("StatusBar1", StatusBar1);
    RegisterField("SavePictureDialog1", SavePictureDialog1);
    RegisterField("Barva1", Barva1);
    RegisterField("ColorDialog1", ColorDialog1);
    RegisterField("ImageList1", ImageList1);
    RegisterField("ToolBar1", ToolBar1);
    RegisterField("ToolButton1", ToolButton1);
    RegisterField("ToolButton2", ToolButton2);
    RegisterField("PopupMenu1", PopupMenu1);
    RegisterField("est11", est11);
    RegisterField("est21", est21);
    RegisterField("est31", est31);

    RegisterHandler("FormCreate", &TForm1::FormCreate);
    RegisterHandler("Image1MouseDown", &TForm1::Image1MouseDown);
    RegisterHandler("Novy1Click", &TForm1::Novy1Click);
    RegisterHandler("Uloit1Click", &TForm1::Uloit1Click);
    RegisterHandler("N71Click", &TForm1::N71Click);
    RegisterHandler("Image1MouseMove", &TForm1::Image1MouseMove);
    RegisterHandler("Barva1Click", &TForm1::Barva1Click);
    RegisterHandler("est1Click", &TForm1::est1Click);

    ReadLayout("TForm1", "Unit1.layout");
}

// The clear: the whole picture turns white, whatever the window's size now,
// so no strip hidden by a smaller window keeps an old drawing. The first read
// of the canvas makes the picture at the drawing area's size.
void TForm1::FormCreate(TObject* /*Sender*/) {
    TCanvas* Canvas = Image1->Canvas();
    TBitmap* Picture = Image1->Picture()->Bitmap();
    Canvas->FillRect(Rect(0, 0, Picture->Width(), Picture->Height()));
}

void TForm1::Image1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                             int /*X*/, int /*Y*/) {}

void TForm1::Novy1Click(TObject* Sender) {
    FormCreate(Sender);
}

void TForm1::Uloit1Click(TObject* /*Sender*/) {
    if (SavePictureDialog1->Execute())
        Image1->Picture()->SaveToFile(SavePictureDialog1->FileName());
}

void TForm1::N71Click(TObject* /*Sender*/) {
    Application->Terminate();
}

void TForm1::Image1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
    StatusBar1->Panels(0)->SetText("[" + IntToStr(X) + ", " + IntToStr(Y) + "]");
}

void TForm1::Barva1Click(TObject* /*Sender*/) {
    if (ColorDialog1->Execute())
        Image1->Canvas()->Pen()->SetColor(ColorDialog1->Color());
}

void TForm1::est1Click(TObject* /*Sender*/) {
    ShowMessage("Jenom test");
}
