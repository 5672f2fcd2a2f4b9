// The program on a desktop: its modal windows belong to the main window, its
// message boxes show any text whole and as plain text and fit their caption,
// Qt's own dialogs speak the session's language while the program's texts
// stay, and at a scaled desktop every picture pixel is a square of whole
// screen pixels. What depends on the environment (the language, the scale)
// runs in a child process started with it.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "rtl/sysutils.h"
#include "tests/support/windows.h"
#include "ui/application.h"
#include "ui/messagebox.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLayout>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

using namespace ui;

namespace {

// Runs `open`, which shows a modal window; once it is up, `look` reads it and
// `close` closes it.
void WhileModal(const std::function<void()>& open, const std::function<void(QWidget&)>& look,
                const std::function<void(QWidget&)>& close) {
    QPointer<QWidget> seen;
    bool came = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activeModalWidget();
        if (!up || !up->isVisible() || up == seen)
            return;
        seen = up;
        came = true;
        look(*up);
        close(*up);
    });
    timer.start();
    open();
    timer.stop();
    QVERIFY2(came, "no modal window came up");
}

void CloseBox(QWidget& box) {
    QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
}

// The lengths of the runs of black pixels along a line of the image.
QList<int> BlackRuns(const QImage& image, QPoint from, QPoint step, int count) {
    QList<int> runs;
    int run = 0;
    for (int i = 0; i < count; ++i, from += step) {
        if (image.pixelColor(from) == Qt::black) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    if (run > 0)
        runs << run;
    return runs;
}

// Whether every colour of `image` is one of `of`: nothing was blended.
bool OnlyColoursOf(const QImage& image, const QImage& of) {
    QSet<QRgb> known;
    for (int y = 0; y < of.height(); ++y)
        for (int x = 0; x < of.width(); ++x)
            known.insert(of.pixel(x, y));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!known.contains(image.pixel(x, y)))
                return false;
    return true;
}

// Clears the picture, then draws so that blank rows lie between stored
// ones: a coloured band of whole rows with a white strip cleared inside it,
// figures, and a row stored though it is all white. All of it near the
// top-left corner, which the area shows even on a small screen.
void DrawBetweenBlankRows() {
    ui::Canvas* canvas = Form1->Image1->Canvas();
    const gdi::Surface* picture = Form1->Image1->Picture();
    const int w = picture->width(), h = picture->height();
    canvas->SetBrushStyle(bsSolid); // the brush is white
    canvas->FillRect(0, 0, w, h);
    // The band row by row: the brush has no colour but white.
    canvas->SetPenColor(QColor(0x80, 0, 0));
    for (int y = 41; y < 55; ++y) {
        canvas->MoveTo(0, y);
        canvas->LineTo(w, y);
    }
    canvas->FillRect(-3, 46, w + 5, 49);
    canvas->FillRect(17, 150, 30, 151);
    canvas->SetBrushStyle(bsClear);
    canvas->SetPenColor(Qt::red);
    canvas->Draw(gdi::drawEllipse, 13, 70, 250, 141);
    canvas->SetPenColor(Qt::blue);
    canvas->MoveTo(3, 160);
    canvas->LineTo(390, 172);
}

// Where the drawing area, painted anew, differs from the picture with each
// picture pixel a k x k square of screen pixels; empty where it does not.
QString PaintedUnlikePicture(int k) {
    QWidget* area = Form1->Image1;
    const gdi::Surface& picture = *Form1->Image1->Picture();
    const qreal ratio = area->devicePixelRatioF();
    QImage shown(area->size() * ratio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::magenta);
    area->render(&shown);
    for (int y = 0; y < std::min(shown.height(), picture.height() * k); ++y)
        for (int x = 0; x < std::min(shown.width(), picture.width() * k); ++x)
            if (shown.pixel(x, y) != picture.pixel(x / k, y / k))
                return QString("screen pixel %1, %2 is %3, the picture's %4, %5 is %6")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(x / k)
                    .arg(y / k)
                    .arg(picture.pixel(x / k, y / k), 8, 16, QLatin1Char('0'));
    return {};
}

// Rows the picture keeps blank and rows it stores show alike, as the
// picture's pixels.
void CheckBlankAndStoredRowsShowAlike(int k) {
    DrawBetweenBlankRows();
    const gdi::Surface& picture = *Form1->Image1->Picture();
    for (const int blank : {0, 40, 46, 48, 55, 69, 149, 151, 549})
        QVERIFY2(!picture.stored(blank), qPrintable(QString::number(blank)));
    for (const int stored : {41, 45, 49, 54, 100, 150, 160, 166})
        QVERIFY2(picture.stored(stored), qPrintable(QString::number(stored)));
    QCOMPARE(PaintedUnlikePicture(k), QString());
}

struct Child {
    bool finished;
    int code;
    QString out;
};

// This test program again, with `road` and the environment changed by `set`.
Child RunChild(const QStringList& road, const QStringList& set) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
        env.remove(name);
    for (const QString& v : set)
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), road);
    const bool finished = p.waitForFinished(60000);
    if (!finished)
        p.kill();
    return {finished, p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(support::ShowMainWindow()); }
    void init() { QVERIFY(support::ResetWindows()); }

    // A message quotes what the user typed: markup stays text, and a NUL
    // neither ends the text nor hides what follows it on the screen.
    void messageShowsItsTextPlainAndWhole_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("ShowMessage") << false;
        QTest::newRow("error report") << true;
    }
    void messageShowsItsTextPlainAndWhole() {
        QFETCH(bool, error);
        const QString head = QStringLiteral("<b>12</b>");
        const QString text = head + QChar(0) + QStringLiteral("<img src=/etc/passwd>");
        const QString shown = error ? text + "." : text;
        const auto open = [&] {
            if (error)
                CallHandler([&] { throw rtl::Exception(text.toStdString()); });
            else
                ShowMessage(text);
        };
        WhileModal(
            open,
            [&](QWidget& up) {
                auto* box = dynamic_cast<MessageBox*>(&up);
                QVERIFY(box);
                auto* view = box->findChild<QPlainTextEdit*>();
                QVERIFY(view);
                QCOMPARE(view->document()->toRawText(), shown);
                QVERIFY(view->isReadOnly());
                QWidget* port = view->viewport();
                // The ink reaches past the text before the NUL and "<img".
                const QImage ink = port->grab().toImage();
                const QColor paper = ink.pixelColor(ink.width() - 1, 0);
                int right = -1;
                for (int x = 0; x < ink.width(); ++x)
                    for (int y = 0; y < ink.height(); ++y)
                        if (ink.pixelColor(x, y) != paper)
                            right = std::max(right, x);
                const QFontMetrics metrics(view->font());
                const int beyond = metrics.horizontalAdvance(head + QStringLiteral("<img src"));
                QVERIFY2(right / ink.devicePixelRatio() > beyond,
                         qPrintable(QString("ink ends at %1, text before the NUL and <img src "
                                            "takes %2")
                                        .arg(right)
                                        .arg(beyond)));
            },
            CloseBox);
    }

    // A window manager shows the caption beside at least three buttons (its
    // title bar's font and button sizes are its own: these are rough), and
    // a box without an icon starts its text at the margin.
    void boxIsWideEnoughForItsCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("program's own title") << Application::Title() << false;
        QTest::newRow("long caption")
            << QStringLiteral("A caption of some length, and more") << true;
    }
    void boxIsWideEnoughForItsCaption() {
        QFETCH(QString, caption);
        QFETCH(bool, withIcon);
        WhileModal(
            [&] {
                ShowMessageBox(caption, "Jenom test",
                               withIcon ? MessageIcon::Error : MessageIcon::None);
            },
            [&](QWidget& box) {
                QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
                title.setBold(true);
                const QFontMetrics metrics(title);
                QCOMPARE(box.windowTitle(), caption);
                QVERIFY2(box.width() >=
                             metrics.horizontalAdvance(caption) + 3 * 2 * metrics.height(),
                         qPrintable(QString::number(box.width())));
                if (!withIcon) {
                    const auto* view = box.findChild<QPlainTextEdit*>();
                    QVERIFY(view);
                    QCOMPARE(view->x(), box.layout()->contentsMargins().left());
                }
            },
            CloseBox);
    }

    // The shape dialog and the message boxes belong to the main window;
    // the dialog keeps its boxes, place and size.
    void modalWindowsBelongToTheMainWindow() {
        QWindow* main = Form1->windowHandle();
        QVERIFY(main);
        WhileModal(
            [] {
                QTest::mousePress(Form1->Image1, Qt::LeftButton, {}, QPoint(120, 80));
                QTest::mouseRelease(Form1->Image1, Qt::LeftButton, {}, QPoint(120, 80));
            },
            [&](QWidget& up) {
                QCOMPARE(&up, static_cast<QWidget*>(Form2));
                QCOMPARE(up.windowHandle()->transientParent(), main);
                const Qt::WindowFlags flags = up.windowFlags();
                QVERIFY(flags & Qt::WindowMinimizeButtonHint);
                QVERIFY(flags & Qt::WindowMaximizeButtonHint);
                QVERIFY(flags & Qt::WindowCloseButtonHint);
                QCOMPARE(up.pos(), QPoint(277, 129));
                QCOMPARE(up.size(), QSize(248, 109));
            },
            [](QWidget&) { Form2->Button2->click(); });
        // Closed, it gives the keyboard back to the window it ran over.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The menu's command runs once the menu has let go, from the loop.
        WhileModal(
            [] {
                Form1->est11->trigger();
                support::Flush();
            },
            [&](QWidget& up) {
                QVERIFY(dynamic_cast<MessageBox*>(&up));
                QCOMPARE(up.windowHandle()->transientParent(), main);
            },
            CloseBox);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // With no name chosen yet the save dialog starts in the pictures folder,
    // its list showing every column beside the preview.
    void saveDialogStartsInPicturesWithAllColumns() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkdir("Pictures"));
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        WhileModal([] { Form1->ToolButton2->click(); },
                   [&](QWidget& up) {
                       auto* dialog = qobject_cast<QFileDialog*>(&up);
                       QVERIFY(dialog);
                       QCOMPARE(dialog->directory().absolutePath(), home.filePath("Pictures"));
                       const auto* list = dialog->findChild<QTreeView*>("treeView");
                       QVERIFY(list && list->isVisible());
                       QCOMPARE(list->header()->count(), 4);
                       QVERIFY2(list->header()->length() <= list->viewport()->width(),
                                qPrintable(QString("columns %1, list %2")
                                               .arg(list->header()->length())
                                               .arg(list->viewport()->width())));
                   },
                   [](QWidget& up) { static_cast<QDialog&>(up).reject(); });
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Screen readers name the tool buttons; no tip comes up for them.
    void toolButtonsHaveNamesAndNoTips() {
        QCOMPARE(Form1->ToolButton1->accessibleName(), QStringLiteral("Novy"));
        QCOMPARE(Form1->ToolButton2->accessibleName(), QStringLiteral("Uložit"));
        QCOMPARE(Form1->ToolButton1->toolTip(), QString());
        QCOMPARE(Form1->ToolButton2->toolTip(), QString());
    }

    // Qt's dialogs follow the session's language; the program's own texts
    // are the same in any.
    void qtDialogsSpeakTheSessionsLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        const QString own = "Form1|Form2|Objekty|Ok|Cancel|" RAZITKO_APP_ID;
        QTest::newRow("Czech") << "cs_CZ.UTF-8"
                               << "Vybrat barvu|OK|Zrušit|" + own;
        QTest::newRow("C") << "C"
                           << "Select Color|OK|Cancel|" + own;
    }
    void qtDialogsSpeakTheSessionsLanguage() {
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        const Child c = RunChild({"--texts"}, {"LANG=" + lang});
        QVERIFY2(c.finished && c.code == 0, qPrintable(c.out));
        QCOMPARE(c.out.trimmed().split('\n').last(), expected);
    }

    void blankAndStoredRowsShowAlike() { CheckBlankAndStoredRowsShowAlike(1); }

    // Every picture pixel a square of whole screen pixels: the largest whole
    // number not above the scale with which the window fits the screen,
    // down to 1.
    // The readout counts picture pixels, and the window lies on the screen.
    // A screen of its own size where the row gives one.
    void picturePixelsAreWholeSquares_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("pixel");
        const QString each = "QT_SCREEN_SCALE_FACTORS=", all = "QT_SCALE_FACTOR=";
        QTest::newRow("2, room for 2") << each + "2" << QSize(2560, 1600) << 2;
        QTest::newRow("2") << each + "2" << QSize() << 1;
        QTest::newRow("3, room for 3") << each + "3" << QSize(3840, 2400) << 3;
        QTest::newRow("3, room for 2") << each + "3" << QSize(2560, 1600) << 2;
        QTest::newRow("1.25") << each + "1.25" << QSize() << 1;
        QTest::newRow("1.5") << each + "1.5" << QSize() << 1;
        QTest::newRow("1.5, room for 2") << each + "1.5" << QSize(2560, 1600) << 1;
        QTest::newRow("all 1.5, room for 2") << all + "1.5" << QSize(2560, 1600) << 1;
        QTest::newRow("2.5, room for 3") << each + "2.5" << QSize(3840, 2400) << 2;
        QTest::newRow("2.5, room for 2") << each + "2.5" << QSize(2880, 1800) << 2;
        QTest::newRow("all 3, moved") << all + "3" << QSize(3000, 2200) << 3;
        QTest::newRow("all 3 on 1366 x 768") << all + "3" << QSize(1366, 768) << 1;
        QTest::newRow("all 3, made smaller") << all + "3" << QSize(1024, 600) << 1;
    }
    void picturePixelsAreWholeSquares() {
        QFETCH(QString, scale);
        QFETCH(QSize, screen);
        QFETCH(int, pixel);
        QStringList set{scale};
        QTemporaryDir dir;
        if (screen.isValid()) {
            QFile config(dir.filePath("screen.json"));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(QString(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, )"
                                 R"("width": %1, "height": %2, "logicalDpi": 96, )"
                                 R"("logicalBaseDpi": 96}]})")
                             .arg(screen.width())
                             .arg(screen.height())
                             .toUtf8());
            config.close();
            set << "QT_QPA_PLATFORM=offscreen:configfile=" + config.fileName();
        }
        const Child c = RunChild({"--scaled", QString::number(pixel)}, set);
        QVERIFY2(c.finished && c.code == 0, qPrintable(c.out));
    }
};

// Run in a child with the desktop's scale set: `pixel` screen pixels for
// each picture pixel.
class ScaledTest : public QObject {
    Q_OBJECT

public:
    explicit ScaledTest(int pixel) : pixel_(pixel) {}

private slots:
    void initTestCase() {
        QVERIFY(support::ShowMainWindow());
        QVERIFY(Form1->devicePixelRatioF() > 1);
    }
    // The place and size the window took on this screen are those it goes back to.
    void init() { QVERIFY(support::ResetWindows()); }

    // The window is settled on the screen once it is up.
    void windowLiesOnTheScreen() {
        QWidget* window = Form1;
        const QRect room = window->screen()->availableGeometry();
        QTRY_VERIFY2(room.contains(window->frameGeometry()),
                     qPrintable(QString("the window %1,%2 %3x%4 is not inside %5x%6")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())
                                    .arg(room.width())
                                    .arg(room.height())));
        // At its designed place, or moved only as far as the screen asks.
        const QRect frame = window->frameGeometry();
        QVERIFY(frame.left() == 241 || frame.right() == room.right() || frame.left() == 0);
        QVERIFY(frame.top() == 128 || frame.bottom() == room.bottom() || frame.top() == 0);
        if (frame.left() != 241)
            QVERIFY(241 + frame.width() > room.right() + 1);
        if (frame.top() != 128)
            QVERIFY(128 + frame.height() > room.bottom() + 1);
    }

    // At a fractional scale the drawing area first shows the whole picture
    // and nothing beside it: its far edges lie within the last picture
    // pixel, which may be cut short, never hidden, or less than a screen
    // pixel beyond it.
    void areaShowsThePictureAlone() {
        QWidget* area = Form1->Image1;
        const qreal ratio = area->devicePixelRatioF();
        if (qFuzzyCompare(ratio, qreal(qRound(ratio))))
            QSKIP("a whole scale: the area is as laid out");
        const gdi::Surface* picture = Form1->Image1->Picture();
        const QSize device = (QSizeF(area->size()) * ratio).toSize();
        QVERIFY2(device.width() <= picture->width() * pixel_ + 1 &&
                     device.width() > (picture->width() - 1) * pixel_ &&
                     device.height() <= picture->height() * pixel_ + 1 &&
                     device.height() > (picture->height() - 1) * pixel_,
                 qPrintable(QString("the area is %1x%2 screen pixels for a picture %3x%4 at %5")
                                .arg(device.width())
                                .arg(device.height())
                                .arg(picture->width())
                                .arg(picture->height())
                                .arg(pixel_)));
    }

    void outlineIsEquallyThickOnEachSide() {
        if (Form1->Image1->height() * Form1->Image1->devicePixelRatioF() < 226 * pixel_)
            QSKIP("the window made smaller for the screen shows too little of the picture");
        ui::Canvas* canvas = Form1->Image1->Canvas();
        canvas->SetBrushStyle(bsClear);
        canvas->Draw(gdi::drawRectangle, 280, 185, 320, 215);
        const QImage shown = Form1->Image1->grab().toImage();
        const int k = pixel_;
        const QList<int> sides{k, k};
        QCOMPARE(BlackRuns(shown, QPoint(270 * k, 200 * k), QPoint(1, 0), 60 * k), sides);
        QCOMPARE(BlackRuns(shown, QPoint(300 * k, 175 * k), QPoint(0, 1), 50 * k), sides);
        QCOMPARE(BlackRuns(shown, QPoint(300 * k + k - 1, 175 * k + k - 1), QPoint(0, 1), 50 * k),
                 sides);
    }

    // Each figure repaints only what it changed, at least every pixel it
    // changed that the area shows (a window made smaller for the screen
    // hides the picture's far side), and what is painted there is the
    // picture with every pixel a square of whole screen pixels, colour for
    // colour.
    void repaintsShowEachChangedPixelAsASquare() {
        QWidget* area = Form1->Image1;
        ui::Canvas* canvas = Form1->Image1->Canvas();
        const gdi::Surface& picture = *Form1->Image1->Picture();
        const gdi::Surface before = picture;
        struct PaintWatch : QObject {
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
            QRegion region;
        } watch;
        area->installEventFilter(&watch);
        canvas->SetBrushStyle(bsClear);
        canvas->SetPenColor(Qt::red);
        canvas->Draw(gdi::drawEllipse, 13, 7, 250, 141);
        canvas->SetPenColor(Qt::blue);
        canvas->Draw(gdi::drawRectangle, 401, 33, 97, 299);
        canvas->SetPenColor(Qt::green);
        canvas->MoveTo(5, 500);
        canvas->LineTo(860, 17);
        const int k = pixel_;
        const qreal ratio = area->devicePixelRatioF();
        // The control's point in the middle of a picture pixel, as the
        // window shows it.
        const QPointF offset = QPointF(area->mapTo(area->window(), QPoint(0, 0))) * ratio;
        const QPointF origin(qCeil(offset.x() - 1e-6), qCeil(offset.y() - 1e-6));
        const auto middle = [&](int x, int y) {
            const QPointF at = (origin + QPointF(x + 0.5, y + 0.5) * k - offset) / ratio;
            return QPoint(qFloor(at.x()), qFloor(at.y()));
        };
        const auto firstUncovered = [&] {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixel(x, y) != before.pixel(x, y) &&
                        area->rect().contains(middle(x, y)) && !watch.region.contains(middle(x, y)))
                        return QPoint(x, y);
            return QPoint(-1, -1);
        };
        QTRY_COMPARE(firstUncovered(), QPoint(-1, -1));
        area->removeEventFilter(&watch);
        // Far less than the figures' boxes.
        qint64 repainted = 0;
        for (const QRect& r : watch.region)
            repainted += qint64(r.width()) * r.height();
        QVERIFY2(repainted < 100000, qPrintable(QString::number(repainted)));

        // Painted again through the same region, away from the window: the
        // control's origin is then a whole screen pixel.
        QImage shown(area->size() * ratio, QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::magenta);
        // (render() puts the region's top-left corner at the offset given.)
        area->render(&shown, watch.region.boundingRect().topLeft(), watch.region);
        int painted = 0;
        for (int y = 0; y < std::min(shown.height(), picture.height() * k); ++y)
            for (int x = 0; x < std::min(shown.width(), picture.width() * k); ++x) {
                const QRgb got = shown.pixel(x, y);
                if (got == QColor(Qt::magenta).rgb())
                    continue;
                ++painted;
                QCOMPARE(got, picture.pixel(x / k, y / k));
            }
        QVERIFY(painted > 0);
    }

    void blankAndStoredRowsShowAlike() { CheckBlankAndStoredRowsShowAlike(pixel_); }

    // The readout names the picture pixel shown under the point: the window's
    // screen pixel that holds it, counted from the area's first whole one.
    // The bars above the area are as high as the desktop's font makes them,
    // a whole number of screen pixels or not (51 units, 63.75 screen pixels
    // at 1.25, where its sans-serif is Nimbus Sans; 48 with DejaVu Sans); a
    // few points in a row fall on different parts of their screen pixels.
    void readoutCountsPicturePixels() {
        QWidget* area = Form1->Image1;
        const qreal ratio = area->devicePixelRatioF();
        const QPointF offset = QPointF(area->mapTo(area->window(), QPoint(0, 0))) * ratio;
        const QPoint first(qCeil(offset.x() - 1e-6), qCeil(offset.y() - 1e-6));
        for (int i = 0; i < 4; ++i) {
            // As Qt hands on a pointer's move: in the control's own units.
            const QPoint at(200 + i, 100 + i);
            QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, {});
            QApplication::sendEvent(area, &move);
            const QPointF shown = QPointF(at) * ratio + offset;
            const QPoint expected(qFloor((qFloor(shown.x() + 1e-6) - first.x()) / qreal(pixel_)),
                                  qFloor((qFloor(shown.y() + 1e-6) - first.y()) / qreal(pixel_)));
            QCOMPARE(Form1->StatusBar1->currentMessage(),
                     support::ReadoutText(expected.x(), expected.y()));
        }
    }

    // The glyphs and the window icon come at the scale as copies of their
    // pixels, with no colour blended by smoothing.
    void iconsAreSharp() {
        if (pixel_ < 2 || Form1->devicePixelRatioF() != pixel_)
            QSKIP("no whole scale");
        const QIcon glyph = Form1->ToolButton2->icon();
        const QImage plain = glyph.pixmap(QSize(16, 16), 1.0).toImage();
        const QImage scaled = glyph.pixmap(QSize(16, 16), pixel_).toImage();
        QCOMPARE(scaled.size(), QSize(16, 16) * pixel_);
        QVERIFY(OnlyColoursOf(scaled, plain));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(OnlyColoursOf(icon.pixmap(QSize(32, 32), pixel_).toImage(),
                              icon.pixmap(QSize(32, 32), 1.0).toImage()));
    }

private:
    int pixel_;
};

int main(int argc, char* argv[]) {
    Application app(argc, argv);
    support::CreateProgramWindows();
    if (argc >= 2 && std::strcmp(argv[1], "--texts") == 0) {
        // The shape dialog makes its widgets once it is about to show.
        Form2->ensurePolished();
        QColorDialog colour;
        const QDialogButtonBox* buttons = colour.findChild<QDialogButtonBox*>();
        if (!buttons)
            return 1;
        const QStringList texts{colour.windowTitle(),
                                buttons->button(QDialogButtonBox::Ok)->text().remove('&'),
                                buttons->button(QDialogButtonBox::Cancel)->text().remove('&'),
                                Form1->windowTitle(),
                                Form2->windowTitle(),
                                Form2->ComboBox1->currentText(),
                                Form2->Button1->text(),
                                Form2->Button2->text(),
                                QGuiApplication::desktopFileName()};
        std::cout << texts.join('|').toStdString() << std::endl;
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--scaled") == 0) {
        ScaledTest test(std::atoi(argv[2]));
        return QTest::qExec(&test, 1, argv);
    }
    DesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_test.moc"
