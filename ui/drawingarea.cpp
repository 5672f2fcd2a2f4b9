#include "ui/drawingarea.h"

#include "gdi/bmp.h"
#include "rtl/files.h"
#include "ui/onscreen.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

namespace ui {

// How the picture lies on the screen. Every picture pixel is a square of
// `scale` screen pixels, so no pixel is wider than its neighbour and none is
// smoothed: the whole number the area chose (FitScale) while the desktop's
// scale is the one it chose it for, else the whole number below the
// desktop's scale, which Qt rounds to a whole number unless the desktop
// insists on a fraction (QT_SCREEN_SCALE_FACTORS). The first picture pixel
// starts at `origin`, the first whole screen pixel of the area. Both are in
// the screen pixels of the paint device, whose origin is `offset` away from
// the area's.
struct DrawingArea::Grid {
    Grid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale)
        : ratio(deviceRatio), scale(pixelScale), offset(deviceOffset),
          origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

    // The whole number of screen pixels below a scale.
    static int Below(qreal ratio) { return std::max(qFloor(ratio + kSlack), 1); }
    // The width of each of the keyboard marker's two rings: a picture pixel,
    // and never thinner than the desktop's scale, rounded.
    int MarkerWidth() const { return std::max(scale, qRound(ratio)); }

    // The picture pixel under an exact point of the area: the screen pixel
    // under it, then the picture pixel that screen pixel belongs to.
    QPoint PictureAt(const QPointF& at) const {
        const QPointF device = at * ratio + offset;
        return {qFloor((qFloor(device.x() + kSlack) - origin.x()) / qreal(scale)),
                qFloor((qFloor(device.y() + kSlack) - origin.y()) / qreal(scale))};
    }
    // Where a picture pixel's top-left corner lies in the area.
    QPointF AreaAt(const QPoint& pixel) const {
        return (QPointF(origin + pixel * scale) - offset) / ratio;
    }
    // The area's rectangle that covers the picture pixels of `pixels`.
    QRect AreaCovering(const QRect& pixels) const {
        return QRectF(AreaAt(pixels.topLeft()), AreaAt(pixels.bottomRight() + QPoint(1, 1)))
            .toAlignedRect();
    }

    static constexpr qreal kSlack = 1e-6; // for the error of the scale's division
    qreal ratio;
    int scale;
    QPointF offset;
    QPoint origin;
};

namespace {

// Screen readers see a canvas, a picture the user draws on, rather than a
// blank filler. Its description, the keyboard's place "X, Y", is also its
// text, so that a move can be told as a text insertion: Qt 6.4 tells a
// change of description or name with the object instead of the new text,
// which Orca cannot speak, while an insertion carries its text. Orca speaks
// an insertion after a plain arrow only when the inserted text is the
// object's selection: the read-only place is selected whole, as a read-only
// field's text is when it has the keys.
class CanvasFace : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CanvasFace(QWidget* area) : QAccessibleWidget(area, QAccessible::Canvas) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(int startOffset, int endOffset) const override {
        const QString place = Place();
        const int start = std::clamp(startOffset, 0, int(place.size()));
        return place.mid(start, std::clamp(endOffset, start, int(place.size())) - start);
    }
    int characterCount() const override { return int(Place().size()); }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const bool whole = selectionIndex == 0 && selectionCount() == 1;
        *startOffset = whole ? 0 : -1;
        *endOffset = whole ? characterCount() : -1;
    }
    int cursorPosition() const override { return characterCount(); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    // No place on the screen: the text is read, not shown.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    // The place is moved by the arrows, never by a selection or a caret.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

private:
    QString Place() const { return widget()->accessibleDescription(); }
};

QAccessibleInterface* AccessibleFace(const QString&, QObject* object) {
    auto* area = dynamic_cast<DrawingArea*>(object);
    return area ? new CanvasFace(area) : nullptr;
}

// Tells a screen reader the keyboard's new place: the whole text again, put
// in as one insertion (a removal first would be spoken as a selection
// deleted).
void AnnouncePlace(DrawingArea* area) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(area, 0, area->accessibleDescription());
    QAccessible::updateAccessibility(&event);
}

// The longest a save waits on a pipe or a device that takes its bytes
// slowly.
constexpr std::chrono::seconds kSaveWaitLimit{3};
// A save that takes longer shows the busy pointer.
constexpr std::chrono::milliseconds kBusyAfter{300};

// What the user types or clicks while a save runs is dropped, as a busy
// program's input should be: run afterwards, a click would stamp a figure
// long after it was made, and Enter would close the save's error box unread.
// The pointer's moves with no button held go on: they only change what
// shows (the readout, a control's hover look).
class InputDropped : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove:
            return static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            return false;
        default:
            return e->isInputEvent();
        }
    }
};

// The picture pixels of `pixels`, each a k x k square. Rows the surface never
// stored are white and are filled as such, their storage unread; each run of
// stored rows is enlarged by a whole factor without smoothing, straight from
// the surface.
void PaintPixels(QPainter& painter, const gdi::Surface& s, const QRect& pixels, int k) {
    for (int top = pixels.top(); top <= pixels.bottom();) {
        const bool stored = s.stored(top);
        int bottom = top + 1; // excluded
        while (bottom <= pixels.bottom() && s.stored(bottom) == stored)
            ++bottom;
        const QRect run(pixels.left(), top, pixels.width(), bottom - top);
        const QRect target(run.topLeft() * k, run.size() * k);
        if (stored) {
            const QImage rows(reinterpret_cast<const uchar*>(s.row(top)), s.width(), bottom - top,
                              s.stride(), QImage::Format_RGB32);
            painter.drawImage(target, rows, run.translated(0, -top));
        } else {
            painter.fillRect(target, QColor::fromRgb(gdi::kWhite));
        }
        top = bottom;
    }
}

// A ring `width` screen pixels wide inside `outer`.
void Ring(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    const QRect inner = outer.adjusted(width, width, -width, -width);
    for (const QRect& r : QRegion(outer).subtracted(QRegion(inner)))
        painter.fillRect(r, colour);
}

} // namespace

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent) {
    static const bool accessible = (QAccessible::installFactory(&AccessibleFace), true);
    (void)accessible;
    // Every pixel is painted below: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button are reported too.
    setMouseTracking(true);
    // The keyboard reaches the picture as the pointer does.
    setFocusPolicy(Qt::StrongFocus);
    // The context menu opens on the press, from the press's handler; the
    // release that ends the click opens none.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

ui::Canvas* DrawingArea::Canvas() {
    if (!picture_) {
        picture_ = std::make_unique<gdi::Surface>(width(), height());
        canvas_ = std::make_unique<ui::Canvas>(*picture_);
        canvas_->OnChanged = [this](const gdi::Changes& changes) { UpdatePixels(changes); };
        // The keyboard starts at the picture's centre, unless the pointer
        // has been over the area already.
        if (!keyKnown_)
            SetKeyPoint({width() / 2, height() / 2});
        update();
    }
    return canvas_.get();
}

// The file is written on a thread of its own, so that a slow disk or share
// never freezes the window: it goes on painting and answering the desktop and
// screen readers, but takes no input until the save has ended. A close from
// the desktop ends the program once the save has ended.
void DrawingArea::SaveToFile(const QString& FileName) const {
    if (!picture_)
        return;
    const std::string path = FileName.toStdString();
    const std::vector<std::uint8_t> bytes = gdi::encodeBmp(*picture_);
    std::exception_ptr failure;
    QEventLoop waiting;
    InputDropped dropped;
    bool ended = false, busy = false;
    // Run as soon as the write has ended, also inside a window that opened
    // meanwhile (a screen reader can press a button), which then takes input.
    const auto end = [&] {
        if (ended)
            return;
        ended = true;
        qApp->removeEventFilter(&dropped);
        if (busy)
            QApplication::restoreOverrideCursor();
        waiting.quit();
    };
    std::thread writer([&] {
        try {
            rtl::SaveBytesToFile(path, bytes, kSaveWaitLimit);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, end, Qt::QueuedConnection);
    });
    QTimer::singleShot(kBusyAfter, &waiting, [&] {
        if (!ended) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            busy = true;
        }
    });
    qApp->installEventFilter(&dropped);
    waiting.exec();
    writer.join(); // also when the program ends meanwhile, which ends the loop
    end();
    if (failure)
        std::rethrow_exception(failure);
}

DrawingArea::Grid DrawingArea::ScreenGrid() const {
    const qreal ratio = devicePixelRatioF();
    return Grid(ratio, QPointF(mapTo(window(), QPoint(0, 0))) * ratio, Scale(ratio));
}

int DrawingArea::Scale(qreal ratio) const {
    return scale_ > 0 && qFuzzyCompare(ratio, scaleRatio_) ? scale_ : Grid::Below(ratio);
}

QPoint DrawingArea::ClientToScreen(const QPoint& pixel) const {
    return mapToGlobal(ScreenGrid().AreaAt(pixel)).toPoint();
}

// The exact point of a mouse event sent to `receiver`, in the area's units:
// what says which screen pixel, and so which picture pixel, the pointer is
// over. Qt rounds the event's position to a whole unit; at a fractional
// scale it rounds the point on the screen and the window's place there too,
// but not the point in the window, which the event holds. Some events of
// the window system hold none (Qt 6.4 gives one that crosses into the area
// from another widget a point of -1, -1, and the exact point on the screen):
// for those the window's place, once the events before have told it to the
// screen pixel, is taken from the point on the screen. An event made by a
// program holds the receiver's point for the window's: then the point on
// the screen is taken, exact enough for whole units.
QPointF DrawingArea::PointOf(const QMouseEvent* e, const QWidget* receiver) {
    const QPointF offset(mapTo(window(), QPoint(0, 0)));
    const qreal ratio = devicePixelRatioF();
    const QPointF shift =
        e->scenePosition() - QPointF(receiver->mapTo(window(), QPoint(0, 0))) - e->position();
    if (std::abs(shift.x()) <= 1 && std::abs(shift.y()) <= 1) {
        if (e->spontaneous()) {
            // The screen pixel under the pointer lies within half a unit of
            // the rounded point on the screen; the window's place is that
            // less the screen pixels before the pointer in the window.
            const QPointF inWindow = e->scenePosition() * ratio;
            const QPointF onScreen = e->globalPosition() * ratio;
            const QPoint before(qRound(inWindow.x()), qRound(inWindow.y()));
            const QRect places(QPoint(qCeil(onScreen.x() - ratio / 2 - Grid::kSlack),
                                      qCeil(onScreen.y() - ratio / 2 - Grid::kSlack)) -
                                   before,
                               QPoint(qFloor(onScreen.x() + ratio / 2 + Grid::kSlack),
                                      qFloor(onScreen.y() + ratio / 2 + Grid::kSlack)) -
                                   before);
            // Those the events before allow too; none in common: the window
            // has moved since.
            const QRect narrowed = places & windowPlaces_;
            windowPlaces_ = narrowed.isEmpty() ? places : narrowed;
        }
        return e->scenePosition() - offset;
    }
    if (e->spontaneous() && windowPlaces_.size() == QSize(1, 1))
        return (e->globalPosition() * ratio - QPointF(windowPlaces_.topLeft())) / ratio - offset;
    return e->globalPosition() - mapToGlobal(QPointF(0, 0));
}

// Whether the screen pixel under `at` takes the area's presses: the
// picture's screen pixels from the area's first whole one on (the last ones
// may be cut short), and beyond the picture the area's whole screen pixels
// past the unit that holds the picture's last one. Qt gives a press to the
// widget under the point rounded to whole units, which at a fractional scale
// may be a neighbour for the picture's last screen pixel; and where the
// picture ends inside a unit, the rest of that unit is a sliver beside it,
// not a place to stamp at.
bool DrawingArea::Covers(const QPointF& at) const {
    const Grid grid = ScreenGrid();
    const QPointF device = at * grid.ratio + grid.offset;
    const QPointF end = QPointF(width(), height()) * grid.ratio + grid.offset;
    const QPoint pictureEnd =
        grid.origin + QPoint(PictureSize().width(), PictureSize().height()) * grid.scale;
    const auto inside = [&grid](int pixel, int first, qreal offset, qreal past, int shownPast) {
        if (pixel < first)
            return false;
        if (pixel < shownPast)
            return pixel < past - Grid::kSlack;
        const qreal unitPast =
            (qFloor((shownPast - 1 - offset) / grid.ratio + Grid::kSlack) + 1) * grid.ratio +
            offset;
        return pixel >= unitPast - Grid::kSlack && pixel + 1 <= past + Grid::kSlack;
    };
    return inside(qFloor(device.x() + Grid::kSlack), grid.origin.x(), grid.offset.x(), end.x(),
                  pictureEnd.x()) &&
           inside(qFloor(device.y() + Grid::kSlack), grid.origin.y(), grid.offset.y(), end.y(),
                  pictureEnd.y());
}

void DrawingArea::UpdatePixels(const gdi::Changes& changes) {
    const Grid grid = ScreenGrid();
    QRegion region;
    for (const gdi::Rect& r : changes)
        region += grid.AreaCovering(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    update(region);
}

QSize DrawingArea::PictureSize() const {
    return picture_ ? QSize(picture_->width(), picture_->height()) : size();
}

// The area's size that shows the picture at `k` screen pixels for each of its
// pixels and nothing beside it. Where the screen pixels and the area's units
// do not meet, the last picture pixel shows cut short rather than a band of
// window beside it; a unit more where the cut would hide it whole.
QSize DrawingArea::SizeAt(qreal ratio, int k, const QSize& picture) const {
    const QPointF offset = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
    auto units = [&](qreal from, int pixels) {
        const qreal extent = qCeil(from - Grid::kSlack) - from + pixels * k;
        int n = qFloor(extent / ratio + Grid::kSlack);
        if (n * ratio <= extent - k + Grid::kSlack)
            ++n;
        return n;
    };
    return {units(offset.x(), picture.width()), units(offset.y(), picture.height())};
}

namespace {

bool Fits(const QSize& outer, const QRect& room) {
    return outer.width() <= room.width() && outer.height() <= room.height();
}

QSize FrameOf(const QWidget* top) {
    return top->frameGeometry().size() - top->size();
}

// At a scale of 1.5 and more Qt asks the desktop to size a window in steps of
// its unit's screen pixels, rounded, counted from the window's base size: a
// desktop that keeps to them would take a screen pixel off a size between two
// steps, and a picture row or column with it. The base, a few units, on the
// same step as `units` at the scale.
int StepBase(int units, qreal ratio) {
    const int step = qRound(ratio);
    for (int base = 1; step > 1 && base <= 2 * step; ++base)
        if (qRound(base * ratio) % step == qRound(units * ratio) % step)
            return base;
    return 0;
}

} // namespace

// On the first showing the area takes the picture's size at a whole number
// of screen pixels for each picture pixel: the desktop's scale (rounded up
// where it is a fraction, which would show the picture at the whole number
// below beside a band of the window's colour), or the largest below it with
// which the window, frame included, fits the screen's free area; 1 where
// none does. Later sizes are the user's, but for a smaller scale taken once
// the desktop's frame shows that the window no longer fits (eventFilter).
void DrawingArea::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (scaleChosen_)
        return;
    scaleChosen_ = true;
    if (PictureSize().isEmpty())
        return;
    window()->installEventFilter(this);
    // The window's own moves too: the area's last screen pixel may be under
    // no widget by Qt's rounding.
    window()->setMouseTracking(true);
    FitScale(qCeil(devicePixelRatioF() - Grid::kSlack));
}

// The largest whole number from `from` down to 1 at which the window fits;
// the area takes the picture's size at it.
void DrawingArea::FitScale(int from) {
    const qreal ratio = devicePixelRatioF();
    const QSize picture = PictureSize();
    QWidget* top = window();
    const QRect room = FreeArea(top, top->pos());
    frame_ = FrameOf(top);
    QSize area;
    int k = std::max(from, 1);
    for (;; --k) {
        area = SizeAt(ratio, k, picture);
        if (k == 1 || Fits(top->size() + (area - size()) + frame_, room))
            break;
    }
    scale_ = k;
    scaleRatio_ = ratio;
    const QSize whole = top->size() + (area - size());
    top->setBaseSize(StepBase(whole.width(), ratio), StepBase(whole.height(), ratio));
    if (whole != top->size())
        top->resize(whole);
}

// A window is shown before the desktop frames it: once Qt knows the frame
// (by the time the window has moved or become active; a frame narrower than
// the window is none yet), a window that no longer fits takes a smaller scale.
bool DrawingArea::eventFilter(QObject* watched, QEvent* e) {
    QWidget* top = window();
    const QEvent::Type type = e->type();
    if (watched == top &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
        scale_ > 1 && top->frameGeometry().contains(top->geometry()) && FrameOf(top) != frame_ &&
        qFuzzyCompare(devicePixelRatioF(), scaleRatio_)) {
        frame_ = FrameOf(top);
        if (!Fits(top->size() + frame_, FreeArea(top, top->pos())))
            FitScale(scale_ - 1);
    }
    if (watched == top && type == QEvent::Move)
        windowPlaces_ = QRect();
    // A press, or a move with no button held, that Qt gave the window (no
    // widget took it) over one of the area's screen pixels is the area's.
    if (watched == top && (type == QEvent::MouseButtonPress ||
                           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF at = PointOf(m, top);
        if ((type != QEvent::MouseMove || m->buttons() == Qt::NoButton) && Covers(at)) {
            if (type == QEvent::MouseMove) {
                Move(m, at);
            } else {
                if (focusPolicy() & Qt::ClickFocus)
                    setFocus(Qt::MouseFocusReason);
                Press(m, at);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void DrawingArea::mousePressEvent(QMouseEvent* e) {
    Press(e, PointOf(e, this));
}

void DrawingArea::mouseMoveEvent(QMouseEvent* e) {
    Move(e, PointOf(e, this));
}

// A press at `at`, a point of the area; one over a neighbour's screen pixel
// goes on to the area's parent.
void DrawingArea::Press(QMouseEvent* e, const QPointF& at) {
    if (!Covers(at)) {
        e->ignore();
        return;
    }
    const Qt::MouseButton b = e->button();
    if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton) {
        const QPoint pixel = ScreenGrid().PictureAt(at);
        emit MouseDown(b, e->modifiers(), pixel.x(), pixel.y());
    }
    e->accept();
}

// A move to `at`; a drag that began on the area is the area's wherever it goes.
void DrawingArea::Move(QMouseEvent* e, const QPointF& at) {
    if (e->buttons() == Qt::NoButton && !Covers(at)) {
        e->ignore();
        return;
    }
    e->accept();
    // Qt repeats the pointer's place when windows come and go; that is no
    // move, and must not take the keyboard's place away.
    if (marked_ && e->globalPosition() == pointerAt_)
        return;
    pointerAt_ = e->globalPosition();
    const QPoint pixel = ScreenGrid().PictureAt(at);
    SetKeyPoint(pixel);
    ShowMarker(false);
    emit MouseMove(e->modifiers(), pixel.x(), pixel.y());
}

// The arrows move the keyboard's place over the picture, reported as a
// pointer move; Enter and Space press the left button there, Shift+F10 and
// the menu key the right one.
void DrawingArea::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers();
    const int step = (mods & Qt::ControlModifier) ? 10 : 1;
    QPoint by;
    switch (e->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!e->isAutoRepeat())
            Click(Qt::LeftButton, mods);
        e->accept();
        return;
    case Qt::Key_F10:
        if (!(mods & Qt::ShiftModifier)) {
            QWidget::keyPressEvent(e);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Menu:
        if (!e->isAutoRepeat())
            Click(Qt::RightButton, mods);
        e->accept();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    const QPoint to = Inside(KeyPoint() + by);
    SetKeyPoint(to);
    ShowMarker(true);
    // Also at the picture's edge, where the place stays: the user hears so.
    AnnouncePlace(this);
    e->accept();
    emit MouseMove(mods, to.x(), to.y());
}

void DrawingArea::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const Grid grid(ratio, toDevice.map(QPointF(0, 0)), Scale(ratio));
    // From here on one unit is one screen pixel, counted from the grid's
    // origin: nothing below is scaled, so nothing is smoothed.
    const QPointF shift = QPointF(grid.origin) - grid.offset;
    painter.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) *
                              QTransform::fromScale(1 / grid.ratio, 1 / grid.ratio));
    const int k = grid.scale;
    QRect picture; // its screen pixels, from the grid's origin
    if (picture_)
        picture = QRect(0, 0, picture_->width() * k, picture_->height() * k);
    // Beyond the picture the window's own colour shows.
    const QColor face = palette().color(QPalette::Button);
    for (const QRect& part : e->region()) {
        const QRect area = toDevice.mapRect(QRectF(part)).toAlignedRect().translated(-grid.origin);
        const QRect shown = area & picture;
        // One rectangle at a time: Qt's fast copies need a rectangular clip.
        painter.setClipRect(area);
        if (!shown.isEmpty())
            PaintPixels(painter, *picture_,
                        QRect(QPoint(shown.left() / k, shown.top() / k),
                              QPoint(shown.right() / k, shown.bottom() / k)),
                        k);
        for (const QRect& r : QRegion(area).subtracted(QRegion(shown)))
            painter.fillRect(r, face);
    }
    painter.setClipping(false);
    // The keyboard's place: a black ring round the pixel inside a white one,
    // so that one of them shows on any colour, each as wide as a picture
    // pixel and at least the desktop's scale. Drawn on the screen only; the
    // picture never holds it.
    if (marked_) {
        const QRect pixel(key_ * k, QSize(k, k));
        const int w = grid.MarkerWidth();
        Ring(painter, pixel.adjusted(-w, -w, w, w), w, Qt::black);
        Ring(painter, pixel.adjusted(-2 * w, -2 * w, 2 * w, 2 * w), w, Qt::white);
    }
}

QPoint DrawingArea::Inside(const QPoint& p) const {
    const QSize size = PictureSize();
    return {std::clamp(p.x(), 0, std::max(size.width() - 1, 0)),
            std::clamp(p.y(), 0, std::max(size.height() - 1, 0))};
}

// Where the pointer was last reported, or the picture's centre.
QPoint DrawingArea::KeyPoint() {
    if (!keyKnown_) {
        const QSize size = PictureSize();
        SetKeyPoint({size.width() / 2, size.height() / 2});
    }
    return key_;
}

void DrawingArea::SetKeyPoint(const QPoint& p) {
    if (marked_)
        UpdateMarker();
    key_ = p;
    keyKnown_ = true;
    if (marked_)
        UpdateMarker();
    setAccessibleDescription(QStringLiteral("%1, %2").arg(p.x()).arg(p.y()));
}

void DrawingArea::ShowMarker(bool on) {
    if (marked_ == on)
        return;
    marked_ = on;
    UpdateMarker();
}

// The marker reaches its two rings' width beyond its own pixel.
void DrawingArea::UpdateMarker() {
    const Grid grid = ScreenGrid();
    const int reach = (2 * grid.MarkerWidth() + grid.scale - 1) / grid.scale; // picture pixels
    update(grid.AreaCovering(QRect(key_ - QPoint(reach, reach), QSize(1, 1) * (2 * reach + 1))));
}

// A press of the button at the keyboard's place, as a click there makes it.
void DrawingArea::Click(Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const QPoint at = KeyPoint();
    ShowMarker(true);
    emit MouseDown(button, mods, at.x(), at.y());
}

} // namespace ui
