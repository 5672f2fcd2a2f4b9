#include "forms/Unit1.h"

#include "forms/Unit2.h"
#include "gdi/bmp.h"
#include "rtl/sysutils.h"
#include "ui/application.h"
#include "ui/modal.h"
#include "ui/onscreen.h"
#include "ui/pixelart.h"
#include "ui/saving.h"
#include "ui/widgetrules.h"

#include <QCloseEvent>
#include <QMenu>

#include <iterator>

// The tool bar's glyph strip, built in as the C source an XPM file is.
#include "resources/glyphs.xpm"

using namespace ui;
using rtl::IntToStr;
using rtl::StrToInt;

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    // What the layout cannot hold: the client area's size below the menu
    // bar, the place, the glyphs shown sharp, the context menu and the dialogs.
    const int menuHeight = MainMenu1->heightForWidth(866);
    resize(866, (menuHeight > 0 ? menuHeight : MainMenu1->sizeHint().height()) + 598);
    move(241, 128);
    // The window may be made lower than its two bars, as on the classic
    // desktop: the drawing area then has no height and the bars overlap.
    centralWidget()->setMinimumSize(1, 1);
    KeepOnScreen(this);
    const QImage Glyphs(glyphs);
    ToolButton1->setIcon(SharpIcon(Glyphs.copy(0 * 16, 0, 16, 16)));
    ToolButton2->setIcon(SharpIcon(Glyphs.copy(2 * 16, 0, 16, 16)));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({est11, est21, est31});
    PopupOnRelease(ToolBar1, PopupMenu1);
    PopupOnRelease(StatusBar1, PopupMenu1);
    SavePictureDialog1 = new SavePictureDialog(this);
    ColorDialog1 = new ColorDialog(this);

    connect(Image1, &DrawingArea::MouseDown, this, &TForm1::Image1MouseDown);
    connect(Image1, &DrawingArea::MouseMove, this, &TForm1::Image1MouseMove);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::Novy1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm1::Uloit1Click);
    // A command runs once its menu has closed and the menu bar has let go
    // of the item, not while the item still shows as chosen.
    connect(Novy1, &QAction::triggered, this, &TForm1::FormCreate, Qt::QueuedConnection);
    connect(Uloit1, &QAction::triggered, this, &TForm1::Uloit1Click, Qt::QueuedConnection);
    connect(N71, &QAction::triggered, this, &TForm1::N71Click, Qt::QueuedConnection);
    connect(Barva1, &QAction::triggered, this, &TForm1::Barva1Click, Qt::QueuedConnection);
    for (QAction* Test : {est11, est21, est31})
        connect(Test, &QAction::triggered, this, &TForm1::est1Click, Qt::QueuedConnection);

    // The creation event, with the drawing area at its size in the layout.
    layout()->activate();
    centralWidget()->layout()->activate();
    CallHandler([this] { FormCreate(); });
}

void TForm1::closeEvent(QCloseEvent* e) {
    e->ignore();
    N71Click();
}

// The clear: the whole picture turns white, whatever the window's size now,
// so no strip hidden by a smaller window keeps an old drawing. The first read
// of the canvas makes the picture at the drawing area's size.
void TForm1::FormCreate() {
    ui::Canvas* Canvas = Image1->Canvas();
    const gdi::Surface* Picture = Image1->Picture();
    Canvas->FillRect(0, 0, Picture->width(), Picture->height());
}

namespace {

// What each shape kind of the dialog's list draws in the box (X1, Y1) -
// (X2, Y2): the corners as they come, never put in order. In the order of
// ComboBox1's items in forms/Unit2.ui, whose index picks the row.
using StampCall = void (*)(ui::Canvas* Canvas, int X1, int Y1, int X2, int Y2);
const StampCall Stamps[] = {
    [](ui::Canvas* Canvas, int X1, int Y1, int X2, int Y2) {
        Canvas->Draw(gdi::drawEllipse, X1, Y1, X2, Y2);
    },
    [](ui::Canvas* Canvas, int X1, int Y1, int X2, int Y2) {
        Canvas->Draw(gdi::drawRectangle, X1, Y1, X2, Y2);
    },
    [](ui::Canvas* Canvas, int X1, int Y1, int X2, int Y2) {
        Canvas->MoveTo(X1, Y1);
        Canvas->LineTo(X2, Y2);
    },
};

// Puts the brush style back when the stamp ends, even if a drawing call throws.
class BrushStyleKeeper {
public:
    explicit BrushStyleKeeper(ui::Canvas* Canvas) : canvas_(Canvas), saved_(Canvas->BrushStyle()) {}
    ~BrushStyleKeeper() { canvas_->SetBrushStyle(saved_); }
    BrushStyleKeeper(const BrushStyleKeeper&) = delete;
    BrushStyleKeeper& operator=(const BrushStyleKeeper&) = delete;

private:
    ui::Canvas* canvas_;
    TBrushStyle saved_;
};

} // namespace

// Left button: ask for a shape and stamp it centred on the pressed point.
// Right button: the context menu at the pressed point, on the press itself.
void TForm1::Image1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers /*Shift*/, int X,
                             int Y) {
    if (Button == Qt::RightButton) {
        PopupMenu1->exec(Image1->ClientToScreen(QPoint(X, Y)));
        return;
    }
    if (Button != Qt::LeftButton)
        return;

    // The shape dialog is made as it first opens: its widgets would cost the
    // first paint 6 % more CPU time and 1.3 MiB (bench_startup).
    if (!Form2)
        Form2 = new TForm2;
    if (Form2->exec() != mrOk)
        return;
    // A text that is no number ends the stamp here with its message; DY is
    // read only once DX has passed.
    const int DX = StrToInt(Form2->Edit1->text().toStdString());
    const int DY = StrToInt(Form2->Edit2->text().toStdString());
    ui::Canvas* Canvas = Image1->Canvas();
    const BrushStyleKeeper Keeper(Canvas);
    Canvas->SetBrushStyle(bsClear); // outlines only: the inside keeps its pixels
    const int Kind = Form2->ComboBox1->currentIndex();
    const int HX = DX / 2; // both halves truncate toward zero
    const int HY = DY / 2;
    if (Kind >= 0 && Kind < static_cast<int>(std::size(Stamps)))
        Stamps[Kind](Canvas, X - HX, Y - HY, X + HX, Y + HY);
}

void TForm1::Novy1Click() {
    FormCreate();
}

void TForm1::Uloit1Click() {
    // The picture as a BMP file, whatever the name's extension.
    if (SavePictureDialog1->Execute())
        SaveToFile(SavePictureDialog1->FileName(), gdi::encodeBmp(*Image1->Picture()));
}

void TForm1::N71Click() {
    ExitWhenSaved(0);
}

void TForm1::Image1MouseMove(Qt::KeyboardModifiers /*Shift*/, int X, int Y) {
    StatusBar1->showMessage(QString::fromStdString("[" + IntToStr(X) + ", " + IntToStr(Y) + "]"));
}

void TForm1::Barva1Click() {
    if (ColorDialog1->Execute())
        Image1->Canvas()->SetPenColor(ColorDialog1->Color());
}

void TForm1::est1Click() {
    ShowMessage(QStringLiteral("Jenom test"));
}
