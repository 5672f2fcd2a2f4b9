// Stamping a shape with a press on the drawing area: the dialog answered
// with real keys and clicks, the pixels read back from the drawing surface.

#include "driver.h"

#include "rtl/sysutils.h"

#include <QMouseEvent>
#include <QPointingDevice>

#include <cstdlib>
#include <set>
#include <utility>

using namespace driver;

namespace {

using Pixels = std::set<std::pair<int, int>>;

const gdi::Surface& Surface() {
    return *Form1->Image1->Picture();
}

gdi::Pixel PixelOf(const QColor& c) {
    return c.rgb(); // opaque, as the picture holds it
}

const QColor Navy(0, 0, 128);
const QColor Lime(0, 255, 0);

// Every pixel that is not white.
Pixels Marked() {
    Pixels p;
    const gdi::Surface& s = Surface();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != gdi::kWhite)
                p.insert({x, y});
    return p;
}

std::vector<gdi::Pixel> Snapshot() {
    const gdi::Surface& s = Surface();
    std::vector<gdi::Pixel> pixels;
    for (int y = 0; y < s.height(); ++y)
        pixels.insert(pixels.end(), s.row(y), s.row(y) + s.width());
    return pixels;
}

bool OnSurface(int x, int y) {
    return x >= 0 && y >= 0 && x < Surface().width() && y < Surface().height();
}

// The outline of a rectangle: the box without its right column and bottom
// row, corners in either order; nothing for a box of no width or height.
Pixels RectangleOutline(int x1, int y1, int x2, int y2) {
    const int l = std::min(x1, x2), r = std::max(x1, x2) - 1;
    const int t = std::min(y1, y2), b = std::max(y1, y2) - 1;
    Pixels p;
    if (r < l || b < t)
        return p;
    // Only the part on the surface is walked.
    for (int x = std::max(l, 0); x <= std::min(r, Surface().width() - 1); ++x)
        for (int y : {t, b})
            if (OnSurface(x, y))
                p.insert({x, y});
    for (int y = std::max(t, 0); y <= std::min(b, Surface().height() - 1); ++y)
        for (int x : {l, r})
            if (OnSurface(x, y))
                p.insert({x, y});
    return p;
}

// A vertical line from (x, y1) toward (x, y2), the end pixel left out.
Pixels VerticalLine(int x, int y1, int y2) {
    Pixels p;
    const int step = y2 > y1 ? 1 : -1;
    for (int y = y1; y != y2; y += step)
        p.insert({x, y});
    return p;
}

// The white brush over the whole picture.
void Clear() {
    Form1->Image1->Canvas()->FillRect(0, 0, Surface().width(), Surface().height());
}

// Fills the box (right and bottom excluded) with a colour, a line of the pen
// for each row: the brush is white only. The pen is then black, as each
// test starts.
void PaintRect(int l, int t, int r, int b, const QColor& color) {
    ui::Canvas* c = Form1->Image1->Canvas();
    c->SetPenColor(color);
    for (int y = t; y < b; ++y) {
        c->MoveTo(l, y);
        c->LineTo(r, y);
    }
    c->SetPenColor(Qt::black);
}

QString Str(int v) {
    return QString::number(v);
}

// Answers the open dialog: the kind picked, both texts typed, then "Ok".
std::function<void()> Answer(int kind, const QString& dx, const QString& dy) {
    return [=] {
        Pick(kind);
        Fill(Form2->Edit1, dx);
        Fill(Form2->Edit2, dy);
        ClickButton(Form2->Button1);
    };
}

// A left press at `at`, the dialog answered.
Seen Stamp(QPoint at, int kind, const QString& dx, const QString& dy) {
    return WhileOpen([at] { ClickImage(Qt::LeftButton, at); }, Answer(kind, dx, dy));
}

// The second press of a double click at `at`, as the window system reports
// it: the first press of the pair has been answered already.
void SecondPressOfDoubleClick(Qt::MouseButton button, QPoint at) {
    QWidget* area = Form1->Image1;
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at),
                      QPointF(area->mapTo(area->window(), at)), QPointF(area->mapToGlobal(at)),
                      button, button, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(area, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                        QPointF(area->mapTo(area->window(), at)), QPointF(area->mapToGlobal(at)),
                        button, Qt::NoButton, Qt::NoModifier,
                        QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(area, &release);
}

// Another window made active, then the main window again, as a user going
// back to it would: the main window's focus is given anew.
bool ActivateAgain() {
    QWidget other;
    other.show();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
}

} // namespace

class StampTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(support::ShowMainWindow()); }
    void init() { QVERIFY(support::ResetWindows()); }

    // Press (200, 150), rectangle, 101 and 40: Rectangle(150, 130, 250, 170),
    // the same as for 100 and 40; an outline in the pen colour, the inside
    // left as it was.
    void rectangleIsAPenOutlineCentredOnThePress() {
        ui::Canvas* c = Form1->Image1->Canvas();
        PaintRect(140, 120, 260, 180, Lime);
        c->SetPenColor(Navy);
        const Seen seen = Stamp({200, 150}, 1, "101", "40");
        QCOMPARE(seen.dialogs, 1);
        QVERIFY(seen.boxes.isEmpty());
        const Pixels outline = RectangleOutline(150, 130, 250, 170);
        for (int y = 120; y < 180; ++y)
            for (int x = 140; x < 260; ++x)
                QCOMPARE(Surface().pixel(x, y),
                         outline.count({x, y}) ? PixelOf(Navy) : PixelOf(Lime));
        const std::vector<gdi::Pixel> first = Snapshot();

        Clear();
        PaintRect(140, 120, 260, 180, Lime);
        c->SetPenColor(Navy);
        Stamp({200, 150}, 1, "100", "40");
        QVERIFY(Snapshot() == first);

        // The pointer is followed again once the dialog has gone.
        QTest::mouseMove(Form1->Image1, QPoint(77, 88));
        QTRY_COMPARE(Form1->StatusBar1->currentMessage(), support::ReadoutText(77, 88));
    }

    // Press (50, 60), line, -30 and 11: MoveTo(65, 55), LineTo(35, 65).
    void lineRunsFromPressMinusHalfToPressPlusHalf() {
        Stamp({50, 60}, 2, "-30", "11");
        Pixels expected;
        for (int i = 0; i < 30; ++i) // a third of a pixel down per column, never a tie
            expected.insert({65 - i, 55 + (i + 1) / 3});
        QVERIFY(Marked() == expected); // the end (35, 65) left out: it ran from (65, 55)
    }

    // Press (10, 20), ellipse, -9 and -5: Ellipse(14, 22, 6, 18), the first
    // corner right of and below the second.
    void ellipseWithNegativeExtentsDrawsItsNormalisedBox() {
        PaintRect(0, 0, 30, 40, Lime);
        Stamp({10, 20}, 0, "-9", "-5");
        // What gdi draws for that box, on a surface of its own.
        gdi::Surface want(Surface().width(), Surface().height());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x)
                want.row(y)[x] = PixelOf(Lime);
        gdi::drawEllipse(want, 6, 18, 14, 22, gdi::kBlack, std::nullopt);
        int outline = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                QCOMPARE(Surface().pixel(x, y), want.pixel(x, y));
                if (Surface().pixel(x, y) == gdi::kBlack) {
                    ++outline;
                    QVERIFY(x >= 6 && x < 14 && y >= 18 && y < 22);
                }
            }
        // It reaches every side of its box.
        QVERIFY(outline > 0);
        for (const auto& [x, y] : {std::pair{6, 19}, {13, 19}, {9, 18}, {9, 21}})
            QCOMPARE(Surface().pixel(x, y), gdi::kBlack);
        QCOMPARE(Surface().pixel(9, 19), PixelOf(Lime)); // inside
    }

    // Halves truncate toward zero, for DX (a rectangle) and DY (a line).
    void halving_data() {
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("half");
        for (const auto& [extent, half] : {std::pair{100, 50},
                                           {101, 50},
                                           {7, 3},
                                           {6, 3},
                                           {1, 0},
                                           {0, 0},
                                           {-1, 0},
                                           {-7, -3},
                                           {-100, -50}})
            QTest::newRow(qPrintable(Str(extent))) << extent << half;
    }
    void halving() {
        QFETCH(int, extent);
        QFETCH(int, half);
        Stamp({100, 200}, 1, Str(extent), "9");
        QVERIFY(Marked() == RectangleOutline(100 - half, 196, 100 + half, 204));
        Clear();
        Stamp({300, 250}, 2, "0", Str(extent));
        QVERIFY(Marked() == VerticalLine(300, 250 - half, 250 + half));
        Clear();
        Stamp({400, 150}, 2, Str(extent), "0"); // horizontal: the same count of pixels
        QCOMPARE(Marked().size(), size_t(std::abs(2 * half)));
    }

    void textsInTheIntegerGrammarStamp() {
        Stamp({211, 99}, 1, "  42", "$1F"); // 21 and 15
        QVERIFY(Marked() == RectangleOutline(190, 84, 232, 114));
    }

    void invalidNumber_data() {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<QString>("message");
        QTest::newRow("DX") << "12a"
                            << "5"
                            << "'12a' is not a valid integer value.";
        QTest::newRow("only DY") << "7"
                                 << "4 2"
                                 << "'4 2' is not a valid integer value.";
        QTest::newRow("both: DX is reported") << "1.5"
                                              << "zz"
                                              << "'1.5' is not a valid integer value.";
        QTest::newRow("DY out of range") << "-2147483648"
                                         << "2147483648"
                                         << "'2147483648' is not a valid integer value.";
    }
    void invalidNumber() {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        QFETCH(QString, message);
        ui::Canvas* c = Form1->Image1->Canvas();
        const Seen seen = Stamp({300, 200}, 1, dx, dy);
        QCOMPARE(seen.BoxTexts(), QStringList{message});
        QCOMPARE(seen.boxes.first().title, ui::Application::Title());
        QCOMPARE(seen.boxes.first().icon, QMessageBox::Critical);
        QVERIFY(Marked().empty());
        QCOMPARE(c->BrushStyle(), ui::bsSolid);
        // The next press shows the texts again for correction.
        QString shownDx, shownDy;
        WhileOpen(
            [] {
                ClickImage(Qt::LeftButton, {300, 200});
            },
            [&] {
                shownDx = Form2->Edit1->text();
                shownDy = Form2->Edit2->text();
                ClickButton(Form2->Button2);
            });
        QCOMPARE(shownDx, dx);
        QCOMPARE(shownDy, dy);
    }

    void cancelAndCloseBoxDrawNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "box";
    }
    void cancelAndCloseBoxDrawNothing() {
        QFETCH(QString, how);
        const Seen seen = WhileOpen(
            [] {
                ClickImage(Qt::LeftButton, {123, 45});
            },
            [how] {
                Pick(1);
                Fill(Form2->Edit1, "20");
                Fill(Form2->Edit2, "30");
                CloseBy(how);
            });
        QVERIFY(seen.dialogs == 1 && !seen.leftOpen);
        QVERIFY(seen.boxes.isEmpty());
        QVERIFY(Marked().empty());
    }

    // The largest extents stamp at once, and only what lies on the surface.
    void largestExtents() {
        const QString max = "2147483647", min = "-2147483648";
        // A rectangle whose long sides cross the surface.
        Stamp({400, 300}, 1, max, "10");
        QVERIFY(Marked() == RectangleOutline(-1073741423, 295, 1073742223, 305));
        // A box wholly around the surface: its outline is far off.
        for (int kind : {0, 1}) {
            Clear();
            Stamp({400, 300}, kind, max, min);
            QVERIFY(Marked().empty());
        }
        // A flat ellipse: its top and bottom run straight across the surface.
        Clear();
        Stamp({400, 300}, 0, max, "20");
        Pixels rows;
        for (int x = 0; x < Surface().width(); ++x)
            rows.insert({{x, 290}, {x, 309}});
        QVERIFY(Marked() == rows);
        // Lines through the pressed point, one pixel to each row.
        for (const auto& [dx, dy] : {std::pair{max, min}, {min, max}}) {
            Clear();
            Stamp({400, 300}, 2, dx, dy);
            const Pixels line = Marked();
            QCOMPARE(line.size(), size_t(Surface().height()));
            QVERIFY(line.count({400, 300}));
            for (const auto& [x, y] : line)
                QVERIFY(std::abs((x - 400) + (y - 300)) <= 1);
        }
    }

    // The canvas's white brush: solid, a fill and a figure's inside are
    // white; hollow, they keep their pixels. The pen outlines either way.
    void hollowBrushPaintsNothing() {
        for (ui::TBrushStyle style : {ui::bsSolid, ui::bsClear}) {
            gdi::Surface s(40, 20);
            gdi::fillRect(s, s.bounds(), PixelOf(Lime));
            ui::Canvas c(s);
            c.SetBrushStyle(style);
            c.FillRect(2, 3, 9, 7);
            c.Draw(gdi::drawRectangle, 20, 5, 31, 12);
            const gdi::Pixel inside = style == ui::bsSolid ? gdi::kWhite : PixelOf(Lime);
            QCOMPARE(s.pixel(5, 5), inside);
            QCOMPARE(s.pixel(25, 8), inside);
            QCOMPARE(s.pixel(20, 5), gdi::kBlack);
            QCOMPARE(s.pixel(30, 11), gdi::kBlack);
        }
    }

    void brushStyleIsPutBack() {
        ui::Canvas* c = Form1->Image1->Canvas();
        // Whatever it was; the brush stays white: a fill clears the stamp.
        for (ui::TBrushStyle style : {ui::bsSolid, ui::bsClear}) {
            c->SetBrushStyle(style);
            Stamp({50, 50}, 1, "10", "10");
            QCOMPARE(c->BrushStyle(), style);
            QVERIFY(!Marked().empty());
            c->SetBrushStyle(ui::bsSolid);
            Clear();
            QVERIFY(Marked().empty());
        }

        // Also when a drawing call fails: the failure is reported.
        const auto shown = c->OnChanged;
        c->OnChanged = [](const gdi::Changes&) { throw rtl::Exception("no room"); };
        const Seen failed = Stamp({60, 70}, 2, "20", "20");
        c->OnChanged = shown;
        QCOMPARE(failed.BoxTexts(), QStringList{"no room."});
        QCOMPARE(c->BrushStyle(), ui::bsSolid);

        // A kind outside the list (Ok without its rule): nothing drawn,
        // nothing said, the style back.
        Clear();
        QObject::disconnect(Form2->Button1, &QAbstractButton::clicked, Form2, nullptr);
        Form2->SetModalResult(Form2->Button1, ui::mrOk);
        const Seen none = WhileOpen(
            [] {
                ClickImage(Qt::LeftButton, {80, 90});
            },
            [] {
                Fill(Form2->ComboBox1, "Objekty");
                Fill(Form2->Edit1, "20");
                Fill(Form2->Edit2, "20");
                ClickButton(Form2->Button1);
            });
        QVERIFY(none.dialogs == 1 && !none.leftOpen);
        QVERIFY(none.boxes.isEmpty());
        QVERIFY(Marked().empty());
        QCOMPARE(c->BrushStyle(), ui::bsSolid);
    }

    void rightPressOpensTheMenuAtThePressOnce() {
        const QPoint at(301, 203);
        const Seen seen = WhileOpen([&] { ClickImage(Qt::RightButton, at); }, [] {});
        QCOMPARE(seen.menus, 1);
        QCOMPARE(seen.menuAt, Form1->Image1->mapToGlobal(at));
        QCOMPARE(seen.dialogs, 0);
        QVERIFY(Marked().empty());
    }

    // The second press of a double click is a press like the first: the
    // left one stamps, the right one opens the menu, the middle one nothing.
    void secondPressOfADoubleClickIsAPress() {
        const QPoint at(150, 110);
        Seen seen =
            WhileOpen([&] { SecondPressOfDoubleClick(Qt::LeftButton, at); }, Answer(1, "20", "10"));
        QCOMPARE(seen.dialogs, 1);
        QVERIFY(seen.boxes.isEmpty());
        QVERIFY(Marked() == RectangleOutline(140, 105, 160, 115));

        Clear();
        seen = WhileOpen([&] { SecondPressOfDoubleClick(Qt::RightButton, at); }, [] {});
        QCOMPARE(seen.menus, 1);
        QCOMPARE(seen.menuAt, Form1->Image1->mapToGlobal(at));
        QCOMPARE(seen.dialogs, 0);

        seen = WhileOpen([&] { SecondPressOfDoubleClick(Qt::MiddleButton, at); }, [] {});
        QCOMPARE(seen.menus, 0);
        QCOMPARE(seen.dialogs, 0);
        QVERIFY(seen.boxes.isEmpty());
        QVERIFY(Marked().empty());
    }

    // The drawing area holds the keys: the place the pointer last reached,
    // moved by the arrows (Ctrl: by ten) and kept inside the picture, is
    // shown as the pointer is; Enter and Space stamp there, and the picture
    // never holds the marker that shows the place.
    void keysStampAtTheKeyboardsPlace() {
        QWidget* area = Form1->Image1;
        // The window made active again (the reset above cleared its focus):
        // the drawing area takes the keys.
        QVERIFY(ActivateAgain());
        QTRY_COMPARE(QApplication::focusWidget(), area);
        auto readout = [] { return Form1->StatusBar1->currentMessage(); };
        QTest::mouseMove(area, QPoint(100, 60));
        QTRY_COMPARE(readout(), support::ReadoutText(100, 60));
        Key(Qt::Key_Right);
        Key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(readout(), support::ReadoutText(101, 70));
        QCOMPARE(area->accessibleDescription(), QString("101, 70"));
        Seen seen = WhileOpen([] { Key(Qt::Key_Return); }, Answer(1, "21", "11"));
        QCOMPARE(seen.dialogs, 1);
        QVERIFY(Marked() == RectangleOutline(91, 65, 111, 75));

        Clear();
        Key(Qt::Key_Left, Qt::ControlModifier);
        seen = WhileOpen([] { Key(Qt::Key_Space); }, Answer(2, "0", "6"));
        QCOMPARE(seen.dialogs, 1);
        QVERIFY(Marked() == VerticalLine(91, 67, 73));

        // The edges hold it.
        for (int i = 0; i < 100; ++i)
            Key(Qt::Key_Left, Qt::ControlModifier);
        Key(Qt::Key_Up);
        QCOMPARE(readout(), support::ReadoutText(0, 69));
        for (int i = 0; i < 100; ++i)
            Key(Qt::Key_Down, Qt::ControlModifier);
        Key(Qt::Key_Right);
        QCOMPARE(readout(), support::ReadoutText(1, Surface().height() - 1));
    }

    // Shift+F10 and the menu key open the context menu at the keyboard's
    // place, as a right press there does.
    void menuKeysOpenTheMenuAtTheKeyboardsPlace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("Shift+F10")
            << int(Qt::Key_F10) << int(Qt::ShiftModifier) << QPoint(300, 200);
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << QPoint(417, 33);
    }
    void menuKeysOpenTheMenuAtTheKeyboardsPlace() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QPoint, pointer);
        QWidget* area = Form1->Image1;
        // The window made active again (the reset cleared its focus): the
        // drawing area takes the keys.
        QVERIFY(ActivateAgain());
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::mouseMove(area, pointer);
        Key(Qt::Key_Right);
        Key(Qt::Key_Up, Qt::ControlModifier);
        const Seen seen = WhileOpen([&] { Key(key, Qt::KeyboardModifiers(mods)); }, [] {});
        QCOMPARE(seen.menus, 1);
        QCOMPARE(seen.menuAt, area->mapToGlobal(pointer + QPoint(1, -10)));
        QCOMPARE(seen.dialogs, 0);
        QVERIFY(Marked().empty());
    }

    void middlePressDoesNothing() {
        const Seen seen = WhileOpen([] { ClickImage(Qt::MiddleButton, {17, 29}); }, [] {});
        QCOMPARE(seen.menus, 0);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(seen.dialogs, 0);
        QVERIFY(seen.boxes.isEmpty());
        QVERIFY(seen.others.isEmpty());
        QVERIFY(Marked().empty());
    }
};

int main(int argc, char* argv[]) {
    return support::RunTests<StampTest>(argc, argv);
}

#include "stamp_test.moc"
