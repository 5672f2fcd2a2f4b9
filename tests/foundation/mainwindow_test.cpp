// The main window as the user meets it: places and sizes, menus and their
// accelerators, the bindings of its layout, the pointer readout, the context
// menu and its test commands, the clear, and the default exception report.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/support/events.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"
#include "vcl/application.h"
#include "vcl/resources.h"

#include <QAction>
#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vcl;
using support::Seen;
using support::Watch;

namespace {

QRect BoundsOf(const TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

// Every pixel of the drawing surface, compared with one value.
bool AllPixels(gdi::Pixel p) {
    const gdi::Surface& s = Form1->Image1->Picture()->Bitmap()->Surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != p)
                return false;
    return true;
}

// Paints one surface pixel red through the canvas (the brush, then back).
void PaintPixel(int x, int y) {
    TCanvas* c = Form1->Image1->Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(x, y, x + 1, y + 1));
    c->Brush()->SetColor(clWhite);
}

// Gives the window a client area of w x h.
void SetClientSize(int w, int h) {
    QWidget* win = Form1->Window();
    win->resize(w, Form1->MenuBar()->height() + h);
    QTRY_COMPARE(Form1->Handle()->size(), QSize(w, h));
}

QString PanelText() {
    return QString::fromStdString(Form1->StatusBar1->Panels(0)->Text());
}

// Runs `run`, closing the context menu each time it opens.
Seen WatchPopups(const std::function<void()>& run) {
    return Watch().CloseMenu(Form1->PopupMenu1->Menu()).Run(run);
}

// Runs `run`, reading each message box that it shows and closing it with
// `key`.
Seen WatchBoxes(const std::function<void()>& run, Qt::Key key = Qt::Key_Escape) {
    return Watch().CloseBoxesWith(key).Run(run);
}

// What a handler of the main window does, told by what follows a firing:
// empty when it did it, otherwise what happened instead.
QString Clears(const std::function<void()>& fire) {
    PaintPixel(5, 7);
    fire();
    return AllPixels(gdi::kWhite) ? QString() : "the picture is not cleared";
}

template <class Dialog> QString OpensDialog(const std::function<void()>& fire) {
    const Seen seen =
        Watch().Expect<Dialog>([](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); }).Run(fire);
    return seen.dialogs == 1 && seen.others.isEmpty() ? QString() : "no dialog of its kind";
}

QString ShowsTestMessage(const std::function<void()>& fire) {
    const Seen seen = WatchBoxes(fire);
    return seen.BoxTexts() == QStringList{"Jenom test"} ? QString() : "no test message";
}

QString ShowsReadout(const TMouseMoveEvent& move, TObject* sender, int x) {
    FireEvent(move, sender, TShiftState(), x, 7);
    const QString want = QStringLiteral("[%1, 7]").arg(x);
    return PanelText() == want ? QString() : "the status bar shows " + PanelText();
}

// The left button asks for a shape (closed here at once), the right one
// opens the context menu at the pressed point.
QString AsksShapeOrOpensMenu(const TMouseEvent& down) {
    TImage* c = Form1->Image1;
    const Seen left = Watch()
                          .Expect([](QWidget* w) { return w == Form2->Window(); },
                                  [](QWidget*) { Form2->Window()->close(); })
                          .Run([&] { FireEvent(down, c, mbLeft, TShiftState(), 300, 200); });
    if (left.dialogs != 1 || !left.boxes.isEmpty() || !left.others.isEmpty())
        return "the left button did not bring up the shape dialog alone";
    const Seen right = WatchPopups([&] { FireEvent(down, c, mbRight, TShiftState(), 301, 203); });
    const TPoint at = Form1->Image1->ClientToScreen(Point(301, 203));
    if (right.menus != 1 || right.menuAt != QPoint(at.X, at.Y))
        return "the right button did not open the context menu at the point";
    return {};
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Before the window shows: the surface made by the first clear,
        // at the layout's size, white, black solid pen, solid brush.
        const TBitmap* bmp = Form1->Image1->Picture()->Bitmap();
        QVERIFY(bmp);
        QCOMPARE(bmp->Width(), 866);
        QCOMPARE(bmp->Height(), 550);
        QVERIFY(AllPixels(gdi::kWhite));
        TCanvas* c = Form1->Image1->Canvas();
        QCOMPARE(c->Pen()->Color(), clBlack);
        QCOMPARE(c->Pen()->Width(), 1);
        QCOMPARE(c->Brush()->Style(), bsSolid);
        QCOMPARE(c->Brush()->Color(), clWhite);
        QCOMPARE(PanelText(), QString());
        QVERIFY(!Form1->Window()->isVisible());

        QVERIFY(support::ShowMainWindow());
    }
    void init() { QVERIFY(support::ResetWindows()); }

    void placesAndSizes() {
        QCOMPARE(Form1->Window()->pos(), QPoint(241, 128));
        QCOMPARE(Form1->Window()->windowTitle(), QString("Form1"));
        QCOMPARE(Form1->Handle()->size(), QSize(866, 598));
        QCOMPARE(BoundsOf(Form1->ToolBar1), QRect(0, 0, 866, 29));
        QCOMPARE(BoundsOf(Form1->Image1), QRect(0, 29, 866, 550));
        QCOMPARE(BoundsOf(Form1->StatusBar1), QRect(0, 579, 866, 19));
        QCOMPARE(Form1->Image1->Handle()->geometry(), QRect(0, 29, 866, 550));
        QCOMPARE(Form1->StatusBar1->PanelCount(), 1);

        const struct {
            TToolButton* button;
            QRect bounds;
            int glyph;
        } buttons[] = {{Form1->ToolButton1, {0, 2, 23, 22}, 0},
                       {Form1->ToolButton2, {23, 2, 23, 22}, 2}};
        for (const auto& b : buttons) {
            auto* w = qobject_cast<QToolButton*>(b.button->Handle());
            QVERIFY(w);
            QCOMPARE(w->geometry(), b.bounds);
            QCOMPARE(w->parentWidget(), Form1->ToolBar1->Handle());
            QCOMPARE(b.button->ImageIndex(), b.glyph);
            QVERIFY(!w->icon().isNull());
            QCOMPARE(w->text(), QString()); // no caption
            QCOMPARE(w->toolTip(), QString());
            QVERIFY(!w->autoRaise()); // raised, not flat
        }
        QCOMPARE(Form1->ImageList1->Count(), 16);

        // The dialog exists from the start, hidden, at its own place.
        QVERIFY(Form2);
        QVERIFY(!Form2->Window()->isVisible());
        QCOMPARE(Form2->Window()->pos(), QPoint(277, 129));
        QCOMPARE(Form2->Window()->windowTitle(), QString("Form2"));
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
    }

    // The glyphs and the icon built into the program are their files in
    // resources/, pixel for pixel, and so are what the tool bar and the
    // windows show.
    void picturesAreTheirFiles() {
        const QString folder = RAZITKO_RESOURCES_DIR;
        for (const char* name : {"glyphs.xpm", "icon.xpm"}) {
            const QImage file(folder + "/" + name);
            QVERIFY2(!file.isNull(), name);
            QCOMPARE(ResourceImage(name), file);
        }
        QVERIFY(ResourceImage("missing.xpm").isNull());

        const QImage strip = QPixmap(folder + "/glyphs.xpm").toImage();
        for (const auto& [button, glyph] :
             {std::pair{Form1->ToolButton1, 0}, std::pair{Form1->ToolButton2, 2}}) {
            const QIcon shown = static_cast<QToolButton*>(button->Handle())->icon();
            QCOMPARE(shown.pixmap(QSize(16, 16), 1.0).toImage(), strip.copy(glyph * 16, 0, 16, 16));
        }
        QCOMPARE(QApplication::windowIcon().pixmap(QSize(32, 32), 1.0).toImage(),
                 QPixmap(folder + "/icon.xpm").toImage());
    }

    void resizingKeepsBarsAndSurface() {
        SetClientSize(1101, 703);
        QCOMPARE(BoundsOf(Form1->ToolBar1), QRect(0, 0, 1101, 29));
        QCOMPARE(BoundsOf(Form1->Image1), QRect(0, 29, 1101, 655));
        QCOMPARE(BoundsOf(Form1->StatusBar1), QRect(0, 684, 1101, 19));
        QCOMPARE(Form1->Image1->Picture()->Bitmap()->Width(), 866);
        QCOMPARE(Form1->Image1->Picture()->Bitmap()->Height(), 550);

        // The picture at the top-left, one to one; the window's colour beyond.
        PaintPixel(865, 549);
        const QImage shown = Form1->Image1->Handle()->grab().toImage();
        const QColor face = Form1->Handle()->palette().color(QPalette::Window);
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(865, 549), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(866, 549), face);
        QCOMPARE(shown.pixelColor(865, 550), face);
        QCOMPARE(shown.pixelColor(1100, 654), face);
        Form1->Novy1->Click();

        SetClientSize(401, 97);
        QCOMPARE(BoundsOf(Form1->Image1), QRect(0, 29, 401, 49));
        QCOMPARE(BoundsOf(Form1->StatusBar1), QRect(0, 78, 401, 19));
        SetClientSize(866, 598);
        QCOMPARE(BoundsOf(Form1->Image1), QRect(0, 29, 866, 550));
    }

    void menusAndAccelerators() {
        const QList<QAction*> top = Form1->MenuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QString("&Soubor"));
        QCOMPARE(top[1]->text(), QString("&Barva"));
        QVERIFY(top[0]->menu());
        QVERIFY(!top[1]->menu()); // runs at once, no submenu
        QStringList items;
        for (QAction* a : top[0]->menu()->actions()) {
            items << a->text();
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(a->isEnabled() && a->isVisible() && !a->isCheckable());
        }
        QCOMPARE(items, (QStringList{"&Novy", QString::fromUtf8("&Uložit"), "&Konec"}));
        QStringList tests;
        for (QAction* a : Form1->PopupMenu1->Menu()->actions())
            tests << a->text();
        QCOMPARE(tests, (QStringList{"&Test 1", "&Test 2", "&Test 3"}));

        // Alt+B runs Barva at once; Alt+S opens Soubor, whose N runs Novy.
        // (Barva opens the modal colour dialog: Esc cancels it.)
        QSignalSpy barva(Form1->Barva1->MenuAction(), &QAction::triggered);
        const Seen colour =
            Watch()
                .Expect<QColorDialog>([](QColorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); })
                .Run([] { QTest::keyClick(Form1->Window(), Qt::Key_B, Qt::AltModifier); });
        QCOMPARE(colour.dialogs, 1);
        QTRY_COMPARE(barva.count(), 1);
        QVERIFY(QTest::qWaitForWindowActive(Form1->Window())); // back from the dialog

        PaintPixel(10, 20);
        QSignalSpy novy(Form1->Novy1->MenuAction(), &QAction::triggered);
        QTest::keyClick(Form1->Window(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == top[0]->menu());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
        QTRY_COMPARE(novy.count(), 1);
        QTRY_VERIFY(AllPixels(gdi::kWhite)); // the command runs once the menu has closed
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void pointerReadout() {
        QWidget* image = Form1->Image1->Handle();
        // (QTest takes a point (0, 0) for the centre: aim through the window.)
        QTest::mouseMove(Form1->Window(), image->mapTo(Form1->Window(), QPoint(0, 0)));
        QTRY_COMPARE(PanelText(), QString("[0, 0]"));
        QTest::mouseMove(image, QPoint(865, 549));
        QTRY_COMPARE(PanelText(), QString("[865, 549]"));

        // Moves over the other controls leave the last position.
        const struct {
            QWidget* w;
            QPoint at;
        } elsewhere[] = {{Form1->ToolBar1->Handle(), {400, 10}},
                         {Form1->ToolButton1->Handle(), {5, 5}},
                         {Form1->StatusBar1->Handle(), {300, 9}},
                         {Form1->MenuBar(), {600, 5}}};
        for (const auto& e : elsewhere) {
            QTest::mouseMove(e.w, e.at);
            support::Flush();
            QCOMPARE(PanelText(), QString("[865, 549]"));
        }

        // Held button, dragged above and left of the area: negative values.
        // (The middle one: the left opens the shape dialog, the right a menu.)
        QTest::mouseMove(image, QPoint(7, 3));
        QTest::mousePress(image, Qt::MiddleButton, {}, QPoint(7, 3));
        QTest::mouseMove(Form1->ToolBar1->Handle(), QPoint(2, 4));
        QTRY_COMPARE(PanelText(), QString("[2, -25]"));
        QTest::mouseRelease(Form1->ToolBar1->Handle(), Qt::MiddleButton, {}, QPoint(2, 4));

        // Four digits on an enlarged window, not cut at the panel's 50 pixels.
        SetClientSize(1203, 1101);
        QTest::mouseMove(image, QPoint(1201, 1051));
        QTRY_COMPARE(PanelText(), QString("[1201, 1051]"));
        QCOMPARE(Form1->StatusBar1->PanelRects().at(0).Right, Form1->StatusBar1->Width());
        SetClientSize(866, 598);
    }

    void contextMenuOpensOnReleaseAtTheReleasePoint() {
        const struct {
            QWidget* w;
            QPoint press, release;
        } targets[] = {{Form1->ToolBar1->Handle(), {400, 10}, {411, 13}},
                       {Form1->ToolButton1->Handle(), {5, 6}, {9, 7}},
                       {Form1->ToolButton2->Handle(), {11, 11}, {11, 11}},
                       {Form1->StatusBar1->Handle(), {200, 9}, {203, 5}}};
        // (The drawing area opens it already on the press.)
        for (const auto& t : targets) {
            const unsigned before = TPopupMenu::PopupCount();
            QTest::mousePress(t.w, Qt::RightButton, {}, t.press);
            QCOMPARE(TPopupMenu::PopupCount(), before); // not on the press
            const Seen seen =
                WatchPopups([&] { QTest::mouseRelease(t.w, Qt::RightButton, {}, t.release); });
            QCOMPARE(seen.menus, 1);
            QCOMPARE(seen.menuAt, t.w->mapToGlobal(t.release));
        }
        // The left button opens nothing.
        const unsigned before = TPopupMenu::PopupCount();
        QTest::mouseClick(Form1->StatusBar1->Handle(), Qt::LeftButton, {}, QPoint(50, 9));
        QCOMPARE(TPopupMenu::PopupCount(), before);
    }

    void menuOpenedOnThePressIsNotOpenedAgainOnTheRelease() {
        const TMouseEvent saved = Form1->Image1->OnMouseDown;
        Form1->Image1->OnMouseDown = [](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
            if (Button == mbRight) {
                const TPoint p = Form1->Image1->ClientToScreen(Point(X, Y));
                Form1->Image1->PopupMenu()->Popup(p.X, p.Y);
            }
        };
        QWidget* image = Form1->Image1->Handle();
        const Seen seen = WatchPopups([&] {
            QTest::mousePress(image, Qt::RightButton, {}, QPoint(301, 203));
            QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(301, 203));
        });
        Form1->Image1->OnMouseDown = saved;
        QCOMPARE(seen.menus, 1);
        QCOMPARE(seen.menuAt, image->mapToGlobal(QPoint(301, 203)));
    }

    void testCommandsShowTheMessage() {
        for (TMenuItem* item : {Form1->est11, Form1->est21, Form1->est31}) {
            const Seen seen = WatchBoxes([&] { item->MenuAction()->trigger(); });
            QCOMPARE(seen.boxes.size(), 1);
            const support::SeenBox& box = seen.boxes.first();
            QCOMPARE(box.text, QString("Jenom test"));
            QCOMPARE(box.title, QString::fromStdString(Application->Title()));
            QVERIFY(box.title != "Form1");
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QVERIFY(box.okIsDefaultAndEscape);
        }
        // Enter closes it like OK.
        const Seen seen = WatchBoxes([] { Form1->est21->Click(); }, Qt::Key_Return);
        QCOMPARE(seen.boxes.size(), 1);
    }

    void clearWhitensTheWholeSurfaceAndKeepsThePen() {
        TCanvas* c = Form1->Image1->Canvas();
        c->Pen()->SetColor(clRed);
        PaintPixel(3, 5);
        QVERIFY(!AllPixels(gdi::kWhite));
        Form1->Novy1->MenuAction()->trigger();
        QTRY_VERIFY(AllPixels(gdi::kWhite));
        QCOMPARE(c->Pen()->Color(), clRed);

        // A smaller window: the hidden strip is cleared too, also at zero size.
        for (int clientHeight : {163, 48, 30}) {
            SetClientSize(317, clientHeight);
            PaintPixel(865, 549);
            PaintPixel(2, 1);
            QTest::mouseClick(Form1->ToolButton1->Handle(), Qt::LeftButton, {}, QPoint(11, 11));
            QVERIFY2(AllPixels(gdi::kWhite), qPrintable(QString::number(clientHeight)));
        }
        QCOMPARE(Form1->Image1->Height(), 0);
        SetClientSize(866, 598);
        QCOMPARE(Form1->Image1->Picture()->Bitmap()->Width(), 866);
        c->Pen()->SetColor(clBlack);
    }

    void pictureSavesTheWholeSurfaceAsBmp() {
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.ico"); // BMP whatever the extension
        SetClientSize(211, 131);
        PaintPixel(865, 0);
        Form1->Image1->Picture()->SaveToFile(path.toStdString());
        Form1->Novy1->Click();
        SetClientSize(866, 598);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 54 + 866 * 4 * 550);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        // Top row, last column: stored last row, bytes B, G, R, 0.
        const int at = 54 + (549 * 866 + 865) * 4;
        QCOMPARE(bytes.mid(at, 4), QByteArray("\x00\x00\xff\x00", 4));
    }

    void exceptionTextRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letter") << "Stream write error"
                                << "Stream write error.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("quote") << "'12a' is not a valid integer value"
                               << "'12a' is not a valid integer value.";
        QTest::newRow("slash above") << "path/"
                                     << "path/.";
        QTest::newRow("comma below") << "a,"
                                     << "a,";
        QTest::newRow("hyphen below") << "a-"
                                      << "a-";
        QTest::newRow("bang below") << "Stop!"
                                    << "Stop!";
        QTest::newRow("blank below") << "x "
                                     << "x ";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Chyba ž") << QString::fromUtf8("Chyba ž.");
    }
    void exceptionTextRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(TApplication::ExceptionText(message.toStdString())), shown);
    }

    void escapingExceptionsAreReported() {
        const struct {
            std::function<void()> raise;
            QString text;
        } cases[] = {
            {[] { throw EConvertError("'12a' is not a valid integer value"); },
             "'12a' is not a valid integer value."},
            {[] { throw EWriteError("Stream write error"); }, "Stream write error."},
            {[] { throw std::runtime_error("boom!"); }, "boom!"},
            {[] { throw 42; }, "Unknown error."},
            {[] { throw Exception(""); }, ""},
        };
        for (const auto& c : cases) {
            // Bound to a real event and fired the way the user fires it.
            const TNotifyEvent saved = Form1->ToolButton2->OnClick;
            bool after = false;
            Form1->ToolButton2->OnClick = [&](TObject*) { c.raise(); };
            const Seen seen = WatchBoxes([&] {
                QTest::mouseClick(Form1->ToolButton2->Handle(), Qt::LeftButton, {}, QPoint(10, 10));
                after = true;
            });
            Form1->ToolButton2->OnClick = saved;
            QVERIFY(after);
            QCOMPARE(seen.boxes.size(), 1);
            const support::SeenBox& box = seen.boxes.first();
            QCOMPARE(box.text, c.text);
            QCOMPARE(box.title, QString::fromStdString(Application->Title()));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
        }
    }

    void exceptionInCreationIsReportedAndStartUpGoesOn();

    void titleFromProgramFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/razitko"
                               << "razitko";
        QTest::newRow("capitals") << "/opt/RAZITKO.EXE"
                                  << "Razitko";
        QTest::newRow("first dot") << "/a.b/Razitko.tar.gz"
                                   << "Razitko";
        QTest::newRow("mixed") << "/x/myProgram"
                               << "myprogram";
        QTest::newRow("dot first") << "/x/.hidden"
                                   << "";
        QTest::newRow("one letter") << "Q"
                                    << "Q";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/x/ŽLUŤOUČKÝ.kůň") << QString::fromUtf8("Žluťoučký");
    }
    void titleFromProgramFile() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(TApplication::TitleFromFileName(path.toStdString())),
                 title);
    }
    void titleOfThisProgram() {
        const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(QString::fromStdString(Application->Title()), file.section('.', 0, 0).toLower());
    }

    // Each event of the layout runs its handler. (N71's "&Konec" ends the
    // application: tests/foundation/ending_test.cpp runs it in a process of
    // its own.)
    void layoutBindsEveryEventOfTheTable() {
        TForm1* f = Form1;
        const auto notify = [](TNotifyEvent& e, TObject* sender) {
            return [&e, sender] { FireEvent(e, sender); };
        };
        const struct {
            QString event;
            std::function<QString()> runs;
        } table[] = {
            {"Form1.OnCreate", [&] { return Clears(notify(f->OnCreate, f)); }},
            {"Form1.OnMouseMove", [&] { return ShowsReadout(f->OnMouseMove, f, 101); }},
            {"Image1.OnMouseDown", [&] { return AsksShapeOrOpensMenu(f->Image1->OnMouseDown); }},
            {"Image1.OnMouseMove",
             [&] { return ShowsReadout(f->Image1->OnMouseMove, f->Image1, 102); }},
            {"ToolButton1.OnClick",
             [&] { return Clears(notify(f->ToolButton1->OnClick, f->ToolButton1)); }},
            {"ToolButton2.OnClick",
             [&] {
                 return OpensDialog<QFileDialog>(notify(f->ToolButton2->OnClick, f->ToolButton2));
             }},
            {"Novy1.OnClick", [&] { return Clears(notify(f->Novy1->OnClick, f->Novy1)); }},
            {"Uloit1.OnClick",
             [&] { return OpensDialog<QFileDialog>(notify(f->Uloit1->OnClick, f->Uloit1)); }},
            {"Barva1.OnClick",
             [&] { return OpensDialog<QColorDialog>(notify(f->Barva1->OnClick, f->Barva1)); }},
            {"est11.OnClick",
             [&] { return ShowsTestMessage(notify(f->est11->OnClick, f->est11)); }},
            {"est21.OnClick",
             [&] { return ShowsTestMessage(notify(f->est21->OnClick, f->est21)); }},
            {"est31.OnClick",
             [&] { return ShowsTestMessage(notify(f->est31->OnClick, f->est31)); }},
        };
        // These events are set, and no other.
        QStringList set{"N71.OnClick"};
        for (const auto& row : table)
            set << row.event;
        set.sort();
        QCOMPARE(support::SetEvents({f, f->MainMenu1, f->Soubor1, f->Novy1, f->Uloit1, f->N71,
                                     f->Image1, f->StatusBar1, f->SavePictureDialog1, f->Barva1,
                                     f->ColorDialog1, f->ImageList1, f->ToolBar1, f->ToolButton1,
                                     f->ToolButton2, f->PopupMenu1, f->est11, f->est21, f->est31}),
                 set);
        for (const auto& row : table) {
            const QString failed = row.runs();
            QVERIFY2(failed.isEmpty(), qPrintable(row.event + ": " + failed));
        }
    }
};

// A window whose creation handler fails after it has made the surface.
class FailingForm : public TForm {
public:
    TImage* Image1 = nullptr;
    void FormCreate(TObject*) {
        Image1->Canvas();
        throw EConvertError("'x' is not a valid integer value");
    }
    explicit FailingForm(TComponent* AOwner) : TForm(AOwner) {
        OnCreate = Bind(this, &FailingForm::FormCreate);
        Image1 = new TImage(this);
        AcceptChild(Image1);
        Image1->SetBounds(0, 0, 7, 5);
        Loaded();
    }
};

void MainWindowTest::exceptionInCreationIsReportedAndStartUpGoesOn() {
    FailingForm* failing = nullptr;
    const Seen seen = WatchBoxes([&] { Application->CreateForm(failing); });
    QCOMPARE(seen.boxes.size(), 1);
    const support::SeenBox& box = seen.boxes.first();
    QCOMPARE(box.text, QString("'x' is not a valid integer value."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(failing);
    QCOMPARE(failing->Image1->Picture()->Bitmap()->Width(), 7);
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
    QCOMPARE(Application->ExitCode(), 0);
    delete failing;
}

int main(int argc, char* argv[]) {
    return support::RunTests<MainWindowTest>(argc, argv);
}

#include "mainwindow_test.moc"
