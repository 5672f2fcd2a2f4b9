#include "forms/Unit1.h"

#include "forms/Unit2.h"
#include "vcl/application.h"

#include <iterator>

using namespace vcl;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    CreateComponents();
}

// The clear: the whole picture turns white, whatever the window's size now,
// so no strip hidden by a smaller window keeps an old drawing. The first read
// of the canvas makes the picture at the drawing area's size.
void TForm1::FormCreate(TObject* /*Sender*/) {
    TCanvas* Canvas = Image1->Canvas();
    TBitmap* Picture = Image1->Picture()->Bitmap();
    Canvas->FillRect(Rect(0, 0, Picture->Width(), Picture->Height()));
}

namespace {

// What each shape kind of the dialog's list draws in the box (X1, Y1) -
// (X2, Y2): the corners as they come, never put in order. In the order of
// ComboBox1's Items in resources/Unit2.layout, whose ItemIndex picks the row.
using StampCall = void (*)(TCanvas* Canvas, int X1, int Y1, int X2, int Y2);
const StampCall Stamps[] = {
    [](TCanvas* Canvas, int X1, int Y1, int X2, int Y2) { Canvas->Ellipse(X1, Y1, X2, Y2); },
    [](TCanvas* Canvas, int X1, int Y1, int X2, int Y2) { Canvas->Rectangle(X1, Y1, X2, Y2); },
    [](TCanvas* Canvas, int X1, int Y1, int X2, int Y2) {
        Canvas->MoveTo(X1, Y1);
        Canvas->LineTo(X2, Y2);
    },
};

// Puts the brush style back when the stamp ends, even if a drawing call throws.
class BrushStyleKeeper {
public:
    explicit BrushStyleKeeper(TBrush* Brush) : brush_(Brush), saved_(Brush->Style()) {}
    ~BrushStyleKeeper() { brush_->SetStyle(saved_); }
    BrushStyleKeeper(const BrushStyleKeeper&) = delete;
    BrushStyleKeeper& operator=(const BrushStyleKeeper&) = delete;

private:
    TBrush* brush_;
    TBrushStyle saved_;
};

} // namespace

// Left button: ask for a shape and stamp it centred on the pressed point.
// Right button: the context menu at the pressed point, on the press itself.
void TForm1::Image1MouseDown(TObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int X,
                             int Y) {
    if (Button == mbRight) {
        const TPoint At = Image1->ClientToScreen(Point(X, Y));
        if (TPopupMenu* Menu = Image1->PopupMenu())
            Menu->Popup(At.X, At.Y);
        return;
    }
    if (Button != mbLeft)
        return;

    if (Form2->ShowModal() != mrOk)
        return;
    // A text that is no number ends the stamp here with its message; DY is
    // read only once DX has passed.
    const int DX = StrToInt(Form2->Edit1->Text());
    const int DY = StrToInt(Form2->Edit2->Text());
    TCanvas* Canvas = Image1->Canvas();
    const BrushStyleKeeper Keeper(Canvas->Brush());
    Canvas->Brush()->SetStyle(bsClear); // outlines only: the inside keeps its pixels
    const int Kind = Form2->ComboBox1->ItemIndex();
    const int HX = DX / 2; // both halves truncate toward zero
    const int HY = DY / 2;
    if (Kind >= 0 && Kind < static_cast<int>(std::size(Stamps)))
        Stamps[Kind](Canvas, X - HX, Y - HY, X + HX, Y + HY);
}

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
