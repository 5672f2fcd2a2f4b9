// What a stamp costs on the screen, in the program's own windows:
// - OK -> pixels on screen: from the release of the shape dialog's "OK", once
//   the dialog is up as a user sees it (shown, painted, active), until every
//   pixel of an 866 x 550 rectangle outline is painted, flushed and taken in
//   by the X server, at a desktop scale of 2 beside the same at 1, each in a
//   process of its own (QT_SCALE_FACTOR only takes at start), turn about;
// - the repaint the outline asks for: the pixels the drawing area repaints,
//   and the time to repaint them beside repainting the outline's bounding box.
// Prints each ratio's spread over the pairs (min, median, max).
//   repaint_bench [PAIRS]       (needs a display; `bench_repaint` gives it Xvfb)

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/support/windows.h"
#include "ui/application.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kStamps = 15; // per process
constexpr int kWidth = 866, kHeight = 550;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Spread {
    double min, median, max;
};
Spread SpreadOf(const std::vector<double>& v) {
    return {*std::min_element(v.begin(), v.end()), Median(v),
            *std::max_element(v.begin(), v.end())};
}

qint64 Area(const QRegion& r) {
    qint64 a = 0;
    for (const QRect& rect : r)
        a += qint64(rect.width()) * rect.height();
    return a;
}

// Sees a widget's paint events: what they cover.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion region;
};

// The pixels the stamp changes, in the drawing area's units (one for each
// picture pixel at the whole scales measured here): the rectangle's outline,
// one pixel wide, centred on the press.
QRegion Outline() {
    const QRect box(0, 0, kWidth, kHeight);
    return QRegion(box).subtracted(QRegion(box.adjusted(1, 1, -1, -1)));
}

// Waits until the X server has carried out every request sent so far: what
// was flushed is then on its screen.
void WaitForServer() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A stamp that has not come through by then never will: the run fails
// instead of waiting for ever.
QDeadlineTimer giveUp;
void FailIfLate(const char* what) {
    if (giveUp.hasExpired()) {
        std::fprintf(stderr, "repaint_bench: %s\n", what);
        std::exit(1);
    }
}

// Fills in the dialog and clicks "OK" once the dialog is up as a user sees
// it: shown, modal, and painted at least once since it was shown. What the
// X server has said by then (the keyboard's move to the dialog, when the
// server took it) is taken in, and what the showing left to paint in the
// main window is painted before the click, as it is long before a user's.
void Answer(const PaintWatch& dialogPaint, PaintWatch& imagePaint, QElapsedTimer& clock) {
    QWidget* dialog = Form2;
    const QWindow* handle = dialog->windowHandle();
    if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog || !handle ||
        !handle->isExposed() || dialogPaint.region.isEmpty()) {
        FailIfLate("the shape dialog did not come up");
        QTimer::singleShot(0, [&] { Answer(dialogPaint, imagePaint, clock); });
        return;
    }
    WaitForServer();
    QCoreApplication::processEvents();
    Form2->ComboBox1->setCurrentIndex(1);
    Form2->Edit1->setText(QString::number(kWidth));
    Form2->Edit2->setText(QString::number(kHeight));
    // The press shows the button down while the user holds it; the stamp
    // starts at the release.
    QWidget* ok = Form2->Button1;
    QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(9, 7));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    WaitForServer();
    imagePaint.region = {};
    clock.start();
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(9, 7));
}

// One stamp as a user makes it: a left press in the middle of the drawing
// area, the rectangle and its extents in the dialog, then "OK". Returns the
// microseconds from the release of "OK" until the outline is on the screen.
double Stamp(PaintWatch& dialogPaint, PaintWatch& imagePaint, QWidget* image) {
    QElapsedTimer clock;
    giveUp.setRemainingTime(10000);
    dialogPaint.region = {};
    QTimer::singleShot(0, [&] { Answer(dialogPaint, imagePaint, clock); });
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(kWidth / 2, kHeight / 2));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(kWidth / 2, kHeight / 2));
    const QRegion outline = Outline();
    while (!outline.subtracted(imagePaint.region).isEmpty()) {
        FailIfLate("the outline was not painted");
        QCoreApplication::processEvents();
    }
    WaitForServer();
    return double(clock.nsecsElapsed()) / 1000;
}

// Microseconds to repaint and flush `region` of the widget at once.
double Repaint(QWidget* w, const QRegion& region) {
    QElapsedTimer clock;
    clock.start();
    w->repaint(region);
    return double(clock.nsecsElapsed()) / 1000;
}

// One process at the scale its environment gives: prints
// "OK_TO_SCREEN_US PIXELS OUTLINE_US BOX_US", medians over its stamps.
int Child(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    support::CreateProgramWindows();
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        std::fprintf(stderr, "repaint_bench: the main window did not come up\n");
        return 1;
    }
    QWidget* image = Form1->Image1;
    PaintWatch dialogPaint, imagePaint;
    Form2->installEventFilter(&dialogPaint);
    image->installEventFilter(&imagePaint);
    std::vector<double> ok, outline, box;
    qint64 pixels = 0;
    for (int i = 0; i < kStamps; ++i) {
        // Each stamp changes its pixels: the pen's colour alternates.
        Form1->Image1->Canvas()->SetPenColor(i % 2 ? Qt::red : Qt::black);
        ok.push_back(Stamp(dialogPaint, imagePaint, image));
        pixels = Area(imagePaint.region);
        const QRegion changed = imagePaint.region;
        outline.push_back(Repaint(image, changed));
        box.push_back(Repaint(image, changed.boundingRect()));
    }
    std::printf("%.1f %lld %.1f %.1f\n", Median(ok), static_cast<long long>(pixels),
                Median(outline), Median(box));
    return 0;
}

struct Run {
    double ok = 0, pixels = 0, outline = 0, box = 0;
};

bool RunChild(const char* self, int scale, Run& run) {
    const std::string command =
        "QT_SCALE_FACTOR=" + std::to_string(scale) + " '" + self + "' --child";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return false;
    const int got =
        std::fscanf(out, "%lf %lf %lf %lf", &run.ok, &run.pixels, &run.outline, &run.box);
    return pclose(out) == 0 && got == 4;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv);
    const int pairs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> scaleRatio, pixels1, pixels2, outlineRatio1, outlineRatio2;
    std::vector<double> outline1, box1, outline2, box2;
    std::vector<double> ok1, ok2;
    for (int i = 0; i < pairs; ++i) {
        Run one, two;
        if (!RunChild(argv[0], 1, one) || !RunChild(argv[0], 2, two)) {
            std::fprintf(stderr, "repaint_bench: a measuring run failed\n");
            return 1;
        }
        ok1.push_back(one.ok);
        ok2.push_back(two.ok);
        scaleRatio.push_back(two.ok / one.ok);
        pixels1.push_back(one.pixels);
        pixels2.push_back(two.pixels);
        outline1.push_back(one.outline);
        box1.push_back(one.box);
        outline2.push_back(two.outline);
        box2.push_back(two.box);
        outlineRatio1.push_back(one.outline / one.box);
        outlineRatio2.push_back(two.outline / two.box);
    }
    const qint64 box = qint64(kWidth) * kHeight;
    const Spread s = SpreadOf(scaleRatio);
    std::printf("%d pairs of processes, %d stamps each, medians; %d x %d rectangle outline\n",
                pairs, kStamps, kWidth, kHeight);
    std::printf("OK -> pixels on screen: scale 1 %.0f us, scale 2 %.0f us\n", Median(ok1),
                Median(ok2));
    std::printf("  scale 2 / scale 1 per pair: min %.2f, median %.2f, max %.2f (aim <= 1.3)\n",
                s.min, s.median, s.max);
    std::printf("repaint after the stamp: %.0f of the box's %lld pixels (%.1f%%)\n",
                Median(pixels1), static_cast<long long>(box), 100 * Median(pixels1) / double(box));
    const Spread r1 = SpreadOf(outlineRatio1), r2 = SpreadOf(outlineRatio2);
    std::printf(
        "  time, that repaint beside the whole box's: scale 1 %.0f us / %.0f us, per pair min "
        "%.3f, median %.3f, max %.3f\n",
        Median(outline1), Median(box1), r1.min, r1.median, r1.max);
    std::printf(
        "                                             scale 2 %.0f us / %.0f us, per pair min "
        "%.3f, median %.3f, max %.3f\n",
        Median(outline2), Median(box2), r2.min, r2.median, r2.max);
    return 0;
}
