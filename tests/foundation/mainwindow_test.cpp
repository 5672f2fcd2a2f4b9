// The main window as the user meets it: places and sizes, menus and their
// accelerators, what each control runs, the pointer readout, the context
// menu and its test commands, the clear, and the default exception report.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "gdi/bmp.h"
#include "rtl/sysutils.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"
#include "ui/application.h"
#include "ui/messagebox.h"
#include "ui/saving.h"

#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using support::Seen;
using support::Watch;

namespace {

// Every pixel of the drawing surface, compared with one value.
bool AllPixels(gdi::Pixel p) {
    const gdi::Surface& s = *Form1->Image1->Picture();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != p)
                return false;
    return true;
}

// Paints one surface pixel red through the canvas: a line of one pixel, its
// end left out, with the pen, which is then black, as each test starts.
void PaintPixel(int x, int y) {
    ui::Canvas* c = Form1->Image1->Canvas();
    c->SetPenColor(Qt::red);
    c->MoveTo(x, y);
    c->LineTo(x + 1, y);
    c->SetPenColor(Qt::black);
}

// Saves the picture as the save command does, to `path`.
void SavePicture(const QString& path) {
    ui::SaveToFile(path, gdi::encodeBmp(*Form1->Image1->Picture()));
}

// A pipe to save into, its reading end open here without blocking: a save
// into it waits for as long as the test does not read.
class Pipe {
public:
    Pipe() : path_(QFile::encodeName(dir_.filePath("pipe"))) {
        if (::mkfifo(path_.constData(), 0600) == 0)
            reader_ = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Pipe() {
        if (reader_ >= 0)
            ::close(reader_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool IsOpen() const { return reader_ >= 0; }
    int Reader() const { return reader_; }
    QString Path() const { return QString::fromLocal8Bit(path_); }
    // Adds what the pipe holds now to `received`; true once the writer has
    // closed its end and all is read.
    bool Drain(QByteArray& received) const {
        char bite[65536];
        ssize_t n;
        while ((n = ::read(reader_, bite, sizeof bite)) > 0)
            received.append(bite, n);
        return n == 0;
    }

private:
    QTemporaryDir dir_;
    QByteArray path_;
    int reader_ = -1;
};

// The client area: the window below its menu bar.
QWidget* Client() {
    return Form1->centralWidget();
}

// Gives the window a client area of w x h.
void SetClientSize(int w, int h) {
    Form1->resize(w, Form1->MainMenu1->height() + h);
    QTRY_COMPARE(Client()->size(), QSize(w, h));
}

QString Readout() {
    return Form1->StatusBar1->currentMessage();
}

// Runs `run`, closing the context menu each time it opens.
Seen WatchPopups(const std::function<void()>& run) {
    return Watch().CloseMenu(Form1->PopupMenu1).Run(run);
}

// Runs `run`, reading each message box that it shows and closing it with
// `key`.
Seen WatchBoxes(const std::function<void()>& run, Qt::Key key = Qt::Key_Escape) {
    return Watch().CloseBoxesWith(key).Run(run);
}

// What a command of the main window does, told by what follows its firing:
// empty when it did it, otherwise what happened instead.
QString Clears(const std::function<void()>& fire) {
    PaintPixel(5, 7);
    const Seen seen = Watch().Run(fire);
    if (!seen.others.isEmpty() || !seen.boxes.isEmpty())
        return "a window came up";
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

// The left button asks for a shape (closed here at once), the right one
// opens the context menu at the pressed point.
QString AsksShapeOrOpensMenu() {
    ui::DrawingArea* area = Form1->Image1;
    const Seen left =
        Watch()
            .Expect([](QWidget* w) { return w == Form2; }, [](QWidget*) { Form2->close(); })
            .Run([&] { QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(300, 200)); });
    if (left.dialogs != 1 || !left.boxes.isEmpty() || !left.others.isEmpty())
        return "the left button did not bring up the shape dialog alone";
    const Seen right =
        WatchPopups([&] { QTest::mouseClick(area, Qt::RightButton, {}, QPoint(301, 203)); });
    if (right.menus != 1 || right.menuAt != area->ClientToScreen(QPoint(301, 203)))
        return "the right button did not open the context menu at the point";
    return {};
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Before the window shows: the surface made by the first clear,
        // at the layout's size, white (the brush white and solid), black pen.
        const gdi::Surface* picture = Form1->Image1->Picture();
        QVERIFY(picture);
        QCOMPARE(picture->width(), 866);
        QCOMPARE(picture->height(), 550);
        QVERIFY(AllPixels(gdi::kWhite));
        ui::Canvas* c = Form1->Image1->Canvas();
        QCOMPARE(support::DrawnPenColor(), QColor(Qt::black));
        QCOMPARE(c->BrushStyle(), ui::bsSolid);
        QCOMPARE(Readout(), QString());
        QVERIFY(!Form1->isVisible());

        QVERIFY(support::ShowMainWindow());
    }
    void init() { QVERIFY(support::ResetWindows()); }

    void placesAndSizes() {
        QCOMPARE(Form1->pos(), QPoint(241, 128));
        QCOMPARE(Form1->windowTitle(), QString("Form1"));
        QCOMPARE(Client()->size(), QSize(866, 598));
        QCOMPARE(Client()->geometry().top(), Form1->MainMenu1->geometry().bottom() + 1);
        QCOMPARE(Form1->ToolBar1->geometry(), QRect(0, 0, 866, 29));
        QCOMPARE(Form1->Image1->geometry(), QRect(0, 29, 866, 550));
        QCOMPARE(Form1->StatusBar1->geometry(), QRect(0, 579, 866, 19));
        for (QWidget* w :
             std::initializer_list<QWidget*>{Form1->ToolBar1, Form1->Image1, Form1->StatusBar1})
            QCOMPARE(w->parentWidget(), Client());

        const struct {
            QToolButton* button;
            QRect bounds;
        } buttons[] = {{Form1->ToolButton1, {0, 2, 23, 22}}, {Form1->ToolButton2, {23, 2, 23, 22}}};
        for (const auto& b : buttons) {
            QToolButton* w = b.button;
            QCOMPARE(w->geometry(), b.bounds);
            QCOMPARE(w->parentWidget(), Form1->ToolBar1);
            QVERIFY(w->isVisible());
            QVERIFY(!w->icon().isNull());
            QCOMPARE(w->text(), QString()); // no caption
            QCOMPARE(w->toolTip(), QString());
            QVERIFY(!w->autoRaise()); // raised, not flat
        }

        // The dialog exists from the start, hidden, at its own place.
        QVERIFY(Form2);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form2->pos(), QPoint(277, 129));
        QCOMPARE(Form2->windowTitle(), QString("Form2"));
        QCOMPARE(ui::ModalOwner::MainWindow(), static_cast<QWidget*>(Form1));
    }

    // The glyphs and the icon built into the program are their files in
    // resources/, pixel for pixel, and so are what the tool bar and the
    // windows show.
    void picturesAreTheirFiles() {
        const QString folder = RAZITKO_RESOURCES_DIR;
        const QImage strip = QPixmap(folder + "/glyphs.xpm").toImage();
        for (const auto& [button, glyph] :
             {std::pair{Form1->ToolButton1, 0}, std::pair{Form1->ToolButton2, 2}}) {
            const QIcon shown = button->icon();
            QCOMPARE(shown.pixmap(QSize(16, 16), 1.0).toImage(), strip.copy(glyph * 16, 0, 16, 16));
        }
        QCOMPARE(QApplication::windowIcon().pixmap(QSize(32, 32), 1.0).toImage(),
                 QPixmap(folder + "/icon.xpm").toImage());
    }

    void resizingKeepsBarsAndSurface() {
        SetClientSize(1101, 703);
        QCOMPARE(Form1->ToolBar1->geometry(), QRect(0, 0, 1101, 29));
        QCOMPARE(Form1->Image1->geometry(), QRect(0, 29, 1101, 655));
        QCOMPARE(Form1->StatusBar1->geometry(), QRect(0, 684, 1101, 19));
        QCOMPARE(Form1->Image1->Picture()->width(), 866);
        QCOMPARE(Form1->Image1->Picture()->height(), 550);

        // The picture at the top-left, one to one; the window's colour beyond.
        PaintPixel(865, 549);
        const QImage shown = Form1->Image1->grab().toImage();
        const QColor face = Client()->palette().color(QPalette::Window);
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(865, 549), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(866, 549), face);
        QCOMPARE(shown.pixelColor(865, 550), face);
        QCOMPARE(shown.pixelColor(1100, 654), face);
        Form1->Novy1Click();

        SetClientSize(401, 97);
        QCOMPARE(Form1->Image1->geometry(), QRect(0, 29, 401, 49));
        QCOMPARE(Form1->StatusBar1->geometry(), QRect(0, 78, 401, 19));
        SetClientSize(866, 598);
        QCOMPARE(Form1->Image1->geometry(), QRect(0, 29, 866, 550));
    }

    void menusAndAccelerators() {
        const QList<QAction*> top = Form1->MainMenu1->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QString("&Soubor"));
        QCOMPARE(top[1]->text(), QString("&Barva"));
        QCOMPARE(top[0]->menu(), Form1->Soubor1);
        QCOMPARE(top[1], Form1->Barva1);
        QVERIFY(!top[1]->menu()); // runs at once, no submenu
        QStringList items;
        for (QAction* a : Form1->Soubor1->actions()) {
            items << a->text();
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(a->isEnabled() && a->isVisible() && !a->isCheckable());
        }
        QCOMPARE(items, (QStringList{"&Novy", QString::fromUtf8("&Uložit"), "&Konec"}));
        QStringList tests;
        for (QAction* a : Form1->PopupMenu1->actions())
            tests << a->text();
        QCOMPARE(tests, (QStringList{"&Test 1", "&Test 2", "&Test 3"}));

        // Alt+B runs Barva at once; Alt+S opens Soubor, whose N runs Novy.
        // (Barva opens the modal colour dialog: Esc cancels it.)
        QSignalSpy barva(Form1->Barva1, &QAction::triggered);
        const Seen colour =
            Watch()
                .Expect<QColorDialog>([](QColorDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); })
                .Run([] { QTest::keyClick(Form1, Qt::Key_B, Qt::AltModifier); });
        QCOMPARE(colour.dialogs, 1);
        QTRY_COMPARE(barva.count(), 1);
        QVERIFY(QTest::qWaitForWindowActive(Form1)); // back from the dialog

        PaintPixel(10, 20);
        QSignalSpy novy(Form1->Novy1, &QAction::triggered);
        QTest::keyClick(Form1, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget() == Form1->Soubor1);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
        QTRY_COMPARE(novy.count(), 1);
        QTRY_VERIFY(AllPixels(gdi::kWhite)); // the command runs once the menu has closed
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void pointerReadout() {
        QWidget* image = Form1->Image1;
        // (QTest takes a point (0, 0) for the centre: aim through the window.)
        QTest::mouseMove(Form1, image->mapTo(Form1, QPoint(0, 0)));
        QTRY_COMPARE(Readout(), support::ReadoutText(0, 0));
        QTest::mouseMove(image, QPoint(865, 549));
        QTRY_COMPARE(Readout(), support::ReadoutText(865, 549));

        // Moves over the other controls leave the last position.
        const struct {
            QWidget* w;
            QPoint at;
        } elsewhere[] = {{Form1->ToolBar1, {400, 10}},
                         {Form1->ToolButton1, {5, 5}},
                         {Form1->StatusBar1, {300, 9}},
                         {Form1->MainMenu1, {600, 5}}};
        for (const auto& e : elsewhere) {
            QTest::mouseMove(e.w, e.at);
            support::Flush();
            QCOMPARE(Readout(), support::ReadoutText(865, 549));
        }

        // Held button, dragged above and left of the area: negative values.
        // (The middle one: the left opens the shape dialog, the right a menu.)
        QTest::mouseMove(image, QPoint(7, 3));
        QTest::mousePress(image, Qt::MiddleButton, {}, QPoint(7, 3));
        QTest::mouseMove(Form1->ToolBar1, QPoint(2, 4));
        QTRY_COMPARE(Readout(), support::ReadoutText(2, -25));
        QTest::mouseRelease(Form1->ToolBar1, Qt::MiddleButton, {}, QPoint(2, 4));

        // Four digits on an enlarged window, shown whole: the readout has the
        // bar's whole width, not the first 50 pixels of it.
        SetClientSize(1203, 1101);
        QTest::mouseMove(image, QPoint(1201, 1051));
        QTRY_COMPARE(Readout(), support::ReadoutText(1201, 1051));
        QStatusBar* bar = Form1->StatusBar1;
        QCOMPARE(bar->geometry(), QRect(0, 1082, 1203, 19));
        // Wider than 50 pixels, well within the bar.
        const int textWidth = bar->fontMetrics().horizontalAdvance(Readout());
        QVERIFY(textWidth > 50 && textWidth < bar->width() / 2);
        const QImage shown = bar->grab().toImage();
        const QColor face = shown.pixelColor(bar->width() / 2, bar->height() / 2);
        int right = -1; // the last column of the text
        for (int x = 0; x < bar->width() / 2; ++x)
            for (int y = 0; y < bar->height(); ++y)
                if (shown.pixelColor(x, y) != face)
                    right = std::max(right, x);
        QVERIFY2(right >= 50, qPrintable(QString::number(right)));
        SetClientSize(866, 598);
    }

    void contextMenuOpensOnReleaseAtTheReleasePoint() {
        const struct {
            QWidget* w;
            QPoint press, release;
        } targets[] = {{Form1->ToolBar1, {400, 10}, {411, 13}},
                       {Form1->ToolButton1, {5, 6}, {9, 7}},
                       {Form1->ToolButton2, {11, 11}, {11, 11}},
                       {Form1->StatusBar1, {200, 9}, {203, 5}}};
        // (The drawing area opens it already on the press.)
        for (const auto& t : targets) {
            const Seen pressed =
                WatchPopups([&] { QTest::mousePress(t.w, Qt::RightButton, {}, t.press); });
            QCOMPARE(pressed.menus, 0); // not on the press
            QVERIFY(!QApplication::activePopupWidget());
            const Seen seen =
                WatchPopups([&] { QTest::mouseRelease(t.w, Qt::RightButton, {}, t.release); });
            QCOMPARE(seen.menus, 1);
            QCOMPARE(seen.menuAt, t.w->mapToGlobal(t.release));
        }
        // The left button opens nothing.
        const Seen left = WatchPopups(
            [] { QTest::mouseClick(Form1->StatusBar1, Qt::LeftButton, {}, QPoint(50, 9)); });
        QCOMPARE(left.menus, 0);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void menuOpenedOnThePressIsNotOpenedAgainOnTheRelease() {
        QWidget* image = Form1->Image1;
        const Seen seen = WatchPopups([&] {
            QTest::mousePress(image, Qt::RightButton, {}, QPoint(301, 203));
            QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(301, 203));
        });
        QCOMPARE(seen.menus, 1);
        QCOMPARE(seen.menuAt, Form1->Image1->ClientToScreen(QPoint(301, 203)));
        QCOMPARE(seen.menuAt, image->mapToGlobal(QPoint(301, 203)));
    }

    void testCommandsShowTheMessage() {
        for (QAction* item : {Form1->est11, Form1->est21, Form1->est31}) {
            const Seen seen = WatchBoxes([&] { item->trigger(); });
            QCOMPARE(seen.boxes.size(), 1);
            const support::SeenBox& box = seen.boxes.first();
            QCOMPARE(box.text, QString("Jenom test"));
            QCOMPARE(box.title, ui::Application::Title());
            QVERIFY(box.title != "Form1");
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QVERIFY(box.okIsDefaultAndEscape);
        }
        // Enter closes it like OK.
        const Seen seen = WatchBoxes([] { Form1->est21->trigger(); }, Qt::Key_Return);
        QCOMPARE(seen.boxes.size(), 1);
    }

    void clearWhitensTheWholeSurfaceAndKeepsThePen() {
        ui::Canvas* c = Form1->Image1->Canvas();
        c->SetPenColor(Qt::red);
        c->MoveTo(3, 5);
        c->LineTo(4, 5);
        QVERIFY(!AllPixels(gdi::kWhite));
        Form1->Novy1->trigger();
        QTRY_VERIFY(AllPixels(gdi::kWhite));
        QCOMPARE(support::DrawnPenColor(), QColor(Qt::red));

        // A smaller window: the hidden strip is cleared too, also at zero size.
        for (int clientHeight : {163, 48, 30}) {
            SetClientSize(317, clientHeight);
            PaintPixel(865, 549);
            PaintPixel(2, 1);
            QTest::mouseClick(Form1->ToolButton1, Qt::LeftButton, {}, QPoint(11, 11));
            QVERIFY2(AllPixels(gdi::kWhite), qPrintable(QString::number(clientHeight)));
        }
        QCOMPARE(Form1->Image1->height(), 0);
        SetClientSize(866, 598);
        QCOMPARE(Form1->Image1->Picture()->width(), 866);
    }

    void pictureSavesTheWholeSurfaceAsBmp() {
        QTemporaryDir dir;
        const QString path = dir.filePath("picture.ico"); // BMP whatever the extension
        SetClientSize(211, 131);
        PaintPixel(865, 0);
        SavePicture(path);
        Form1->Novy1Click();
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

    // A save to a pipe waits on its reader. The window's own thread reads the
    // pipe here: a save that held that thread would wait in vain and fail.
    // Meanwhile the window takes no input (an arrow then moves nothing), but
    // the readout follows the pointer.
    void aSaveThatWaitsLeavesTheWindowWorking() {
        const Pipe pipe;
        QVERIFY(pipe.IsOpen());
        QSignalSpy moved(Form1->Image1, &ui::DrawingArea::MouseMove);
        QByteArray received;
        bool busyShown = false, sent = false;
        // The reading starts once the busy pointer shows: the save waits that long.
        QSocketNotifier readable(pipe.Reader(), QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, this, [&] {
            if (!QApplication::overrideCursor())
                return;
            busyShown = QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            if (!sent) {
                sent = true; // the move runs the loop, which calls here again
                // Busy: the pointer's move still shows, the key is dropped.
                QTest::mouseMove(Form1->Image1, QPoint(311, 97));
                QTest::keyClick(Form1->Image1, Qt::Key_Right);
            }
            pipe.Drain(received);
        });
        SavePicture(pipe.Path());
        pipe.Drain(received); // what the pipe still holds: the save has closed its end
        QVERIFY(busyShown);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        const gdi::Surface& s = *Form1->Image1->Picture();
        QCOMPARE(received.size(), 54 + s.width() * 4 * s.height());
        QCOMPARE(received.left(2), QByteArray("BM"));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(Readout(), support::ReadoutText(311, 97));
        QTest::keyClick(Form1->Image1, Qt::Key_Right);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(Readout(), support::ReadoutText(312, 97));
    }

    // A window that opens while a save runs (a screen reader can press a
    // button meanwhile) takes the keys as soon as the save has ended.
    void aWindowOpenedDuringASaveTakesKeysOnceItEnds() {
        const Pipe pipe;
        QVERIFY(pipe.IsOpen());
        bool ended = false; // the save has closed its end of the pipe
        bool opened = false, closedByEsc = false;
        QSocketNotifier readable(pipe.Reader(), QSocketNotifier::Read);
        connect(&readable, &QSocketNotifier::activated, this, [&] {
            // From when the busy pointer shows, as a press would come in.
            if (!opened && !QApplication::overrideCursor())
                return;
            QByteArray ignored;
            ended = pipe.Drain(ignored);
            if (ended)
                readable.setEnabled(false);
            if (opened)
                return;
            opened = true;
            QTimer::singleShot(0, this, [&] {
                QDialog window(Form1);
                QTimer::singleShot(0, &window, [&] {
                    // The save has ended, and the pointer is no longer busy.
                    if (QTest::qWaitFor([&] { return ended && !QApplication::overrideCursor(); })) {
                        QTest::keyClick(&window, Qt::Key_Escape);
                        closedByEsc = !window.isVisible();
                    }
                    window.reject();
                });
                window.exec();
            });
        });
        SavePicture(pipe.Path());
        QVERIFY(opened);
        QVERIFY(closedByEsc);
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
        QCOMPARE(QString::fromStdString(ui::Application::ExceptionText(message.toStdString())),
                 shown);
    }

    void escapingExceptionsAreReported() {
        const struct {
            std::function<void()> raise;
            QString text;
        } cases[] = {
            {[] { throw rtl::EConvertError("'12a' is not a valid integer value"); },
             "'12a' is not a valid integer value."},
            {[] { throw rtl::EWriteError("Stream write error"); }, "Stream write error."},
            {[] { throw std::runtime_error("boom!"); }, "boom!"},
            {[] { throw 42; }, "Unknown error."},
            {[] { throw rtl::Exception(""); }, ""},
        };
        QToolButton* button = Form1->ToolButton2;
        for (const auto& c : cases) {
            // Bound to a real event in place of the save, and fired the way
            // the user fires it.
            QVERIFY(
                QObject::disconnect(button, &QToolButton::clicked, Form1, &TForm1::Uloit1Click));
            const QMetaObject::Connection raising =
                QObject::connect(button, &QToolButton::clicked, Form1, c.raise);
            bool after = false;
            const Seen seen = WatchBoxes([&] {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
                after = true;
            });
            QObject::disconnect(raising);
            QObject::connect(button, &QToolButton::clicked, Form1, &TForm1::Uloit1Click);
            QVERIFY(after);
            QCOMPARE(seen.boxes.size(), 1);
            QVERIFY(seen.others.isEmpty());
            const support::SeenBox& box = seen.boxes.first();
            QCOMPARE(box.text, c.text);
            QCOMPARE(box.title, ui::Application::Title());
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, 1);
            // The loop goes on: the next click is the user's again.
            QVERIFY(!button->isDown());
        }
        QVERIFY(OpensDialog<QFileDialog>([] {
                    QTest::mouseClick(Form1->ToolButton2, Qt::LeftButton, {}, QPoint(10, 10));
                }).isEmpty());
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
        QCOMPARE(ui::Application::TitleFromFileName(path), title);
    }

    // Each control and command runs its handler, fired the way the user
    // fires it. (N71's "&Konec" ends the application:
    // tests/foundation/ending_test.cpp runs it in a process of its own.)
    void eachControlRunsItsCommand() {
        TForm1* f = Form1;
        const auto click = [](QToolButton* b) {
            return [b] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(11, 11)); };
        };
        const auto trigger = [](QAction* a) { return [a] { a->trigger(); }; };
        const struct {
            QString control;
            std::function<QString()> runs;
        } table[] = {
            {"Image1", [] { return AsksShapeOrOpensMenu(); }},
            {"ToolButton1", [&] { return Clears(click(f->ToolButton1)); }},
            {"ToolButton2", [&] { return OpensDialog<QFileDialog>(click(f->ToolButton2)); }},
            {"Novy1", [&] { return Clears(trigger(f->Novy1)); }},
            {"Uloit1", [&] { return OpensDialog<QFileDialog>(trigger(f->Uloit1)); }},
            {"Barva1", [&] { return OpensDialog<QColorDialog>(trigger(f->Barva1)); }},
            {"est11", [&] { return ShowsTestMessage(trigger(f->est11)); }},
            {"est21", [&] { return ShowsTestMessage(trigger(f->est21)); }},
            {"est31", [&] { return ShowsTestMessage(trigger(f->est31)); }},
        };
        for (const auto& row : table) {
            // Reached by its component name, as the layout names it.
            QVERIFY2(f->findChild<QObject*>(row.control), qPrintable(row.control));
            const QString failed = row.runs();
            QVERIFY2(failed.isEmpty(), qPrintable(row.control + ": " + failed));
        }
    }
};

// A window made the way the main window is, whose creation handler fails
// after it has made the surface.
class FailingForm : public QWidget {
public:
    ui::DrawingArea* Image1 = nullptr;
    void FormCreate() {
        Image1->Canvas();
        throw rtl::EConvertError("'x' is not a valid integer value");
    }
    FailingForm() {
        Image1 = new ui::DrawingArea(this);
        Image1->setGeometry(0, 0, 7, 5);
        ui::CallHandler([this] { FormCreate(); });
    }
};

void MainWindowTest::exceptionInCreationIsReportedAndStartUpGoesOn() {
    std::unique_ptr<FailingForm> failing;
    const Seen seen = WatchBoxes([&] { failing = std::make_unique<FailingForm>(); });
    QCOMPARE(seen.boxes.size(), 1);
    const support::SeenBox& box = seen.boxes.first();
    QCOMPARE(box.text, QString("'x' is not a valid integer value."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(failing);
    QVERIFY(failing->Image1->Picture());
    QCOMPARE(failing->Image1->Picture()->width(), 7);
    QCOMPARE(ui::ModalOwner::MainWindow(), static_cast<QWidget*>(Form1));
    // (That the program then starts and ends with code 0: ending_test.cpp.)
}

int main(int argc, char* argv[]) {
    return support::RunTests<MainWindowTest>(argc, argv);
}

#include "mainwindow_test.moc"
