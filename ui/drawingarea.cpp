#include "ui/drawingarea.h"

#include "ui/canvasface.h"
#include "ui/onscreen.h"
#include "ui/pixelart.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QAccessibleInterface* AccessibleFace(const QString&, QObject* object) {
    auto* area = dynamic_cast<DrawingArea*>(object);
    return area ? new CanvasFace(area) : nullptr;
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

ScreenGrid DrawingArea::Grid() const {
    const qreal ratio = devicePixelRatioF();
    return ScreenGrid(ratio, QPointF(mapTo(window(), QPoint(0, 0))) * ratio, Scale(ratio));
}

int DrawingArea::Scale(qreal ratio) const {
    return scale_ > 0 && qFuzzyCompare(ratio, scaleRatio_) ? scale_ : WholeFactorBelow(ratio);
}

QPoint DrawingArea::ClientToScreen(const QPoint& pixel) const {
    return mapToGlobal(Grid().AreaAt(pixel)).toPoint();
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
QPointF DrawingArea::PointOf(const QSinglePointEvent* e, const QWidget* receiver) {
    const QPointF offset(mapTo(window(), QPoint(0, 0)));
    const qreal ratio = devicePixelRatioF();
    const QPointF shift =
        e->scenePosition() - QPointF(receiver->mapTo(window(), QPoint(0, 0))) - e->position();
    if (std::abs(shift.x()) <= 1 && std::abs(shift.y()) <= 1) {
        if (e->spontaneous()) {
            // Each event leaves a few screen pixels where the window's corner
            // may lie; those that every event so far allows narrow it down to
            // one. None in common means the window has moved: start again.
            const QRect corners = WindowCornersFor(e->scenePosition(), e->globalPosition(), ratio);
            const QRect narrowed = corners & windowCorners_;
            windowCorners_ = narrowed.isEmpty() ? corners : narrowed;
        }
        return e->scenePosition() - offset;
    }
    if (e->spontaneous() && windowCorners_.size() == QSize(1, 1))
        return (e->globalPosition() * ratio - QPointF(windowCorners_.topLeft())) / ratio - offset;
    // Qt 6.8's mapToGlobal(QPointF) keeps the window's fractional place at a
    // fractional scale, 6.4's was whole; the QPoint form is whole in both.
    return e->globalPosition() - QPointF(mapToGlobal(QPoint(0, 0)));
}

bool DrawingArea::TakesPointerAt(const QPointF& at) const {
    return Grid().TakesPointerAt(at, size(), PictureSize());
}

void DrawingArea::UpdatePixels(const gdi::Changes& changes) {
    const ScreenGrid grid = Grid();
    QRegion region;
    for (const gdi::Rect& r : changes)
        region += grid.AreaCovering(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    update(region);
}

QSize DrawingArea::PictureSize() const {
    return picture_ ? QSize(picture_->width(), picture_->height()) : size();
}

namespace {

QSize FrameOf(const QWidget* top) {
    return top->frameGeometry().size() - top->size();
}

} // namespace

// On the first showing the area takes the picture's size at a whole number
// of screen pixels for each picture pixel: the largest not above the
// desktop's scale with which the window, frame included, fits the screen's
// free area; 1 where none does. Later sizes are the user's, but for a smaller scale taken once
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
    FitScale(WholeFactorBelow(devicePixelRatioF()));
}

// The largest whole number from `from` down to 1 at which the window fits;
// the area takes the picture's size at it.
void DrawingArea::FitScale(int from) {
    const qreal ratio = devicePixelRatioF();
    const QSize picture = PictureSize();
    QWidget* top = window();
    const QPointF offset = QPointF(mapTo(top, QPoint(0, 0))) * ratio;
    const QSize others = top->size() - size(); // the window beside the area
    frame_ = FrameOf(top);
    scale_ =
        FittingFactor(from, ratio, offset, picture, others + frame_, FreeArea(top, top->pos()));
    scaleRatio_ = ratio;
    const QSize whole = others + AreaSizeAt(ratio, offset, scale_, picture);
    top->setBaseSize(SizeIncrementBase(whole.width(), ratio),
                     SizeIncrementBase(whole.height(), ratio));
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
        if (!FitsIn(top->size() + frame_, FreeArea(top, top->pos())))
            FitScale(scale_ - 1);
    }
    if (watched == top && type == QEvent::Move)
        windowCorners_ = QRect();
    // A press, or a move with no button held, that Qt gave the window (no
    // widget took it) over one of the area's screen pixels is the area's.
    if (watched == top && (type == QEvent::MouseButtonPress ||
                           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF at = PointOf(m, top);
        if ((type != QEvent::MouseMove || m->buttons() == Qt::NoButton) && TakesPointerAt(at)) {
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

// The pointer's place as it enters is a move too: Qt 6.8's Wayland plug-in
// sends only an Enter as the pointer enters a window; 6.4 also sent a move.
void DrawingArea::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    Move(e, PointOf(e, this));
}

// A press at `at`, a point of the area; one over a neighbour's screen pixel
// goes on to the area's parent.
void DrawingArea::Press(QMouseEvent* e, const QPointF& at) {
    if (!TakesPointerAt(at)) {
        e->ignore();
        return;
    }
    const Qt::MouseButton b = e->button();
    if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton) {
        const QPoint pixel = Grid().PictureAt(at);
        emit MouseDown(b, e->modifiers(), pixel.x(), pixel.y());
    }
    e->accept();
}

// A move to `at`; a drag that began on the area is the area's wherever it goes.
void DrawingArea::Move(QSinglePointEvent* e, const QPointF& at) {
    if (e->buttons() == Qt::NoButton && !TakesPointerAt(at)) {
        e->ignore();
        return;
    }
    e->accept();
    // Qt repeats the pointer's place when windows come and go; that is no
    // move, and must not take the keyboard's place away.
    if (marked_ && e->globalPosition() == pointerAt_)
        return;
    pointerAt_ = e->globalPosition();
    const QPoint pixel = Grid().PictureAt(at);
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
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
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
    const int key = e->key();
    const QPoint by(key == Qt::Key_Left    ? -step
                    : key == Qt::Key_Right ? step
                                           : 0,
                    key == Qt::Key_Up     ? -step
                    : key == Qt::Key_Down ? step
                                          : 0);
    const QPoint to = ClampedToPicture(KeyPoint() + by);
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
    const ScreenGrid grid(ratio, toDevice.map(QPointF(0, 0)), Scale(ratio));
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

QPoint DrawingArea::ClampedToPicture(const QPoint& p) const {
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
    const ScreenGrid grid = Grid();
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
