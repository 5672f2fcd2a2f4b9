#include "ui/drawingarea.h"

#include "gdi/bmp.h"
#include "rtl/files.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ui {

// How the picture lies on the screen. Every picture pixel is a square of
// `scale` screen pixels, so no pixel is wider than its neighbour and none is
// smoothed: the desktop's scale, which Qt rounds to a whole number, or where
// the desktop insists on a fraction (QT_SCREEN_SCALE_FACTORS), the whole
// number the area chose when it was first shown. The first picture pixel
// starts at `origin`, the first whole screen pixel of the area. Both are in
// the screen pixels of the paint device, whose origin is `offset` away from
// the area's.
struct DrawingArea::Grid {
    Grid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale)
        : ratio(deviceRatio), scale(pixelScale), offset(deviceOffset),
          origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

    // The whole number of screen pixels below a scale.
    static int Below(qreal ratio) { return std::max(qFloor(ratio + kSlack), 1); }
    static bool Whole(qreal ratio) { return std::abs(ratio - qRound(ratio)) < kSlack; }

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
// blank filler.
QAccessibleInterface* AccessibleFace(const QString&, QObject* object) {
    auto* area = dynamic_cast<DrawingArea*>(object);
    return area ? new QAccessibleWidget(area, QAccessible::Canvas) : nullptr;
}

// The longest a save waits on a pipe or a device that takes its bytes
// slowly: the window is frozen while it waits.
constexpr std::chrono::seconds kSaveWaitLimit{3};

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

DrawingArea::~DrawingArea() = default;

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

void DrawingArea::SaveToFile(const QString& FileName) const {
    if (picture_)
        rtl::SaveBytesToFile(FileName.toStdString(), gdi::encodeBmp(*picture_), kSaveWaitLimit);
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

// Qt rounds an event's position in the area to a whole unit; the pointer's
// exact place on the screen is what says which picture pixel it is over.
QPoint DrawingArea::PictureAt(const QMouseEvent* e) const {
    return ScreenGrid().PictureAt(e->globalPosition() - mapToGlobal(QPointF(0, 0)));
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

// At a fractional scale the area laid out for the picture would show it at
// the whole number below, beside a band of the window's colour. On the first
// showing the area takes the picture's size at a whole number of screen
// pixels instead: the scale rounded up, or the largest below it with which
// the window still fits the screen. Later sizes are the user's.
void DrawingArea::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (scaleChosen_)
        return;
    scaleChosen_ = true;
    const qreal ratio = devicePixelRatioF();
    const QSize picture = PictureSize();
    if (Grid::Whole(ratio) || picture.isEmpty())
        return;
    QWidget* top = window();
    const QRect room = top->screen()->availableGeometry();
    const QSize frame = top->frameGeometry().size() - top->size();
    QSize area;
    int k = qCeil(ratio - Grid::kSlack);
    for (; k >= 1; --k) {
        area = SizeAt(ratio, k, picture);
        const QSize whole = top->size() + (area - size()) + frame;
        if (whole.width() <= room.width() && whole.height() <= room.height())
            break;
    }
    if (k < 1)
        area = SizeAt(ratio, k = 1, picture);
    scale_ = k;
    scaleRatio_ = ratio;
    top->resize(top->size() + (area - size()));
}

void DrawingArea::mousePressEvent(QMouseEvent* e) {
    Press(e);
}

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* e) {
    Press(e);
}

void DrawingArea::Press(QMouseEvent* e) {
    const Qt::MouseButton b = e->button();
    if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton) {
        const QPoint at = PictureAt(e);
        emit MouseDown(b, e->modifiers(), at.x(), at.y());
    }
    e->accept();
}

void DrawingArea::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    // Qt repeats the pointer's place when windows come and go; that is no
    // move, and must not take the keyboard's place away.
    if (marked_ && e->globalPosition() == pointerAt_)
        return;
    pointerAt_ = e->globalPosition();
    const QPoint at = PictureAt(e);
    SetKeyPoint(at);
    ShowMarker(false);
    emit MouseMove(e->modifiers(), at.x(), at.y());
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
    // pixel. Drawn on the screen only; the picture never holds it.
    if (marked_) {
        const QRect pixel(key_ * k, QSize(k, k));
        Ring(painter, pixel.adjusted(-k, -k, k, k), k, Qt::black);
        Ring(painter, pixel.adjusted(-2 * k, -2 * k, 2 * k, 2 * k), k, Qt::white);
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

// The marker reaches two picture pixels beyond its own.
void DrawingArea::UpdateMarker() {
    update(ScreenGrid().AreaCovering(QRect(key_ - QPoint(2, 2), QSize(5, 5))));
}

// A press of the button at the keyboard's place, as a click there makes it.
void DrawingArea::Click(Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const QPoint at = KeyPoint();
    ShowMarker(true);
    emit MouseDown(button, mods, at.x(), at.y());
}

} // namespace ui
