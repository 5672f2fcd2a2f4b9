#include "vcl/extctrls.h"

#include "vcl/forms.h"
#include "vcl/qtbridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

// How the picture lies on the screen. Every picture pixel is a square of
// `scale` screen pixels, so no pixel is wider than its neighbour and none is
// smoothed: the desktop's scale, which Qt rounds to a whole number, or where
// the desktop insists on a fraction (QT_SCREEN_SCALE_FACTORS), the whole
// number the drawing area chose when it was first shown (see ImageWidget).
// The first picture pixel starts at `origin`, the first whole screen pixel
// of the control. Both are in the screen pixels of the paint device, whose
// origin is `offset` away from the control's.
struct PixelGrid {
    PixelGrid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale)
        : ratio(deviceRatio), scale(pixelScale), offset(deviceOffset),
          origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

    // The whole number of screen pixels below a scale.
    static int Below(qreal ratio) { return std::max(qFloor(ratio + kSlack), 1); }
    static bool Whole(qreal ratio) { return std::abs(ratio - qRound(ratio)) < kSlack; }

    // The picture pixel under a point of the control; the point lies on a
    // whole screen pixel, which rounding finds again.
    QPoint PictureAt(const QPointF& at) const {
        const QPointF device = at * ratio + offset;
        return {qFloor((qRound(device.x()) - origin.x()) / qreal(scale)),
                qFloor((qRound(device.y()) - origin.y()) / qreal(scale))};
    }
    // Where a picture pixel's top-left corner lies in the control.
    QPointF ControlAt(const QPoint& pixel) const {
        return (QPointF(origin + pixel * scale) - offset) / ratio;
    }
    // The control's rectangle that covers the picture pixels of `pixels`.
    QRect ControlCovering(const QRect& pixels) const {
        return QRectF(ControlAt(pixels.topLeft()), ControlAt(pixels.bottomRight() + QPoint(1, 1)))
            .toAlignedRect();
    }

    static constexpr qreal kSlack = 1e-6; // for the error of the scale's division
    qreal ratio;
    int scale;
    QPointF offset;
    QPoint origin;
};

class ImageWidget : public detail::Bridge<QWidget> {
public:
    ImageWidget(TImage* image) : Bridge(image), image_(image) {
        // Every pixel is painted below: no background fill first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The keyboard reaches the picture as the pointer does; being the
        // window's one focusable control, it takes the keys whenever the
        // window is active.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Obrázek"));
    }

    // Screen readers see a canvas, a picture the user draws on, rather than
    // a blank filler.
    static QAccessibleInterface* Accessible(const QString&, QObject* object) {
        auto* widget = dynamic_cast<ImageWidget*>(object);
        return widget ? new QAccessibleWidget(widget, QAccessible::Canvas) : nullptr;
    }

    // The grid as the control shows on the screen, in its window.
    PixelGrid ScreenGrid() const {
        const qreal ratio = devicePixelRatioF();
        return PixelGrid(ratio, QPointF(mapTo(window(), QPoint(0, 0))) * ratio, Scale(ratio));
    }
    // Only the changed pixels are repainted: an outline's edges, not its box.
    void UpdatePixels(const gdi::Changes& changes) {
        const PixelGrid grid = ScreenGrid();
        QRegion region;
        for (const gdi::Rect& r : changes)
            region +=
                grid.ControlCovering(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        update(region);
    }
    // The keyboard starts at the centre of a new picture, unless the
    // pointer has been over the control already.
    void PictureMade(const QSize& size) {
        if (!keyKnown_)
            SetKeyPoint({size.width() / 2, size.height() / 2});
    }

protected:
    QPoint ControlPoint(const QPointF& at) const override { return ScreenGrid().PictureAt(at); }

    // At a fractional scale the area laid out for the picture would show it
    // at the whole number below, beside a band of the window's colour. On
    // the first showing the area takes the picture's size at a whole number
    // of screen pixels instead: the scale rounded up, or the largest below
    // it with which the window still fits the screen. Later sizes are the
    // user's.
    void showEvent(QShowEvent* e) override {
        Bridge::showEvent(e);
        if (scaleChosen_)
            return;
        scaleChosen_ = true;
        const qreal ratio = devicePixelRatioF();
        const QSize picture = PictureSize();
        if (PixelGrid::Whole(ratio) || picture.isEmpty())
            return;
        QWidget* top = window();
        const QRect room = top->screen()->availableGeometry();
        const QSize frame = top->frameGeometry().size() - top->size();
        QSize area;
        int k = qCeil(ratio - PixelGrid::kSlack);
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

    // Nothing painted here shows whether the area has the keys, so a change
    // of focus repaints nothing: Qt would repaint the whole area each time a
    // dialog opens over the window and each time it closes.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

    void mouseMoveEvent(QMouseEvent* e) override {
        // Qt repeats the pointer's place when windows come and go; that is
        // no move, and must not take the keyboard's place away.
        if (marked_ && e->globalPosition() == pointerAt_) {
            e->accept();
            return;
        }
        pointerAt_ = e->globalPosition();
        SetKeyPoint(ControlPoint(e->position()));
        ShowMarker(false);
        Bridge::mouseMoveEvent(e);
    }

    // The arrows move the keyboard's place over the picture, reported as a
    // pointer move; Enter and Space press the left button there, Shift+F10
    // and the menu key the right one.
    void keyPressEvent(QKeyEvent* e) override {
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
                Click(mbLeft, mods);
            e->accept();
            return;
        case Qt::Key_Menu:
            if (!e->isAutoRepeat())
                Click(mbRight, mods);
            e->accept();
            return;
        case Qt::Key_F10:
            if (mods & Qt::ShiftModifier) {
                if (!e->isAutoRepeat())
                    Click(mbRight, mods);
                e->accept();
                return;
            }
            Bridge::keyPressEvent(e);
            return;
        default:
            Bridge::keyPressEvent(e);
            return;
        }
        const QPoint to = Inside(KeyPoint() + by);
        SetKeyPoint(to);
        ShowMarker(true);
        control_->MouseMove(detail::KeysOf(mods), to.x(), to.y());
        e->accept();
    }

    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const qreal ratio = painter.device()->devicePixelRatioF();
        const PixelGrid grid(ratio, toDevice.map(QPointF(0, 0)), Scale(ratio));
        // From here on one unit is one screen pixel, counted from the grid's
        // origin: nothing below is scaled, so nothing is smoothed.
        const QPointF shift = QPointF(grid.origin) - grid.offset;
        painter.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) *
                                  QTransform::fromScale(1 / grid.ratio, 1 / grid.ratio));
        const int k = grid.scale;
        QRect picture; // its screen pixels, from the grid's origin
        const TBitmap* bmp = image_->Picture()->Bitmap();
        if (bmp)
            picture = QRect(0, 0, bmp->Width() * k, bmp->Height() * k);
        // Beyond the picture the window's own colour shows.
        const auto* form = dynamic_cast<const TForm*>(image_->Owner());
        const QColor face = ToQColor(form ? form->Color() : clBtnFace);
        for (const QRect& part : e->region()) {
            const QRect area =
                toDevice.mapRect(QRectF(part)).toAlignedRect().translated(-grid.origin);
            const QRect shown = area & picture;
            // One rectangle at a time: Qt's fast copies need a rectangular clip.
            painter.setClipRect(area);
            if (!shown.isEmpty())
                PaintPixels(painter, bmp->Surface(),
                            QRect(QPoint(shown.left() / k, shown.top() / k),
                                  QPoint(shown.right() / k, shown.bottom() / k)),
                            k);
            for (const QRect& r : QRegion(area).subtracted(QRegion(shown)))
                painter.fillRect(r, face);
        }
        painter.setClipping(false);
        // The keyboard's place: a black ring round the pixel inside a white
        // one, so that one of them shows on any colour. Drawn on the screen
        // only; the picture never holds it.
        if (marked_) {
            const QRect pixel(key_ * k, QSize(k, k));
            Ring(painter, pixel.adjusted(-1, -1, 1, 1), Qt::black);
            Ring(painter, pixel.adjusted(-2, -2, 2, 2), Qt::white);
        }
    }

private:
    // The picture pixels of `pixels`, each a k x k square. Rows the surface
    // never stored are white and are filled as such, their storage unread;
    // each run of stored rows is enlarged by a whole factor without
    // smoothing, straight from the surface.
    static void PaintPixels(QPainter& painter, const gdi::Surface& s, const QRect& pixels, int k) {
        for (int top = pixels.top(); top <= pixels.bottom();) {
            const bool stored = s.stored(top);
            int bottom = top + 1; // excluded
            while (bottom <= pixels.bottom() && s.stored(bottom) == stored)
                ++bottom;
            const QRect run(pixels.left(), top, pixels.width(), bottom - top);
            const QRect target(run.topLeft() * k, run.size() * k);
            if (stored) {
                const QImage rows(reinterpret_cast<const uchar*>(s.row(top)), s.width(),
                                  bottom - top, s.stride(), QImage::Format_RGB32);
                painter.drawImage(target, rows, run.translated(0, -top));
            } else {
                painter.fillRect(target, QColor::fromRgb(gdi::kWhite));
            }
            top = bottom;
        }
    }

    static void Ring(QPainter& painter, const QRect& outer, const QColor& colour) {
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        for (const QRect& r : QRegion(outer).subtracted(QRegion(inner)))
            painter.fillRect(r, colour);
    }

    int Scale(qreal ratio) const {
        return scale_ > 0 && qFuzzyCompare(ratio, scaleRatio_) ? scale_ : PixelGrid::Below(ratio);
    }
    // The control's size that shows the picture at `k` screen pixels for
    // each of its pixels and nothing beside it. Where the screen pixels and
    // the control's units do not meet, the last picture pixel shows cut
    // short rather than a band of window beside it; a unit more where the
    // cut would hide it whole.
    QSize SizeAt(qreal ratio, int k, const QSize& picture) const {
        const QPointF offset = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
        auto units = [&](qreal from, int pixels) {
            const qreal extent = qCeil(from - PixelGrid::kSlack) - from + pixels * k;
            int n = qFloor(extent / ratio + PixelGrid::kSlack);
            if (n * ratio <= extent - k + PixelGrid::kSlack)
                ++n;
            return n;
        };
        return {units(offset.x(), picture.width()), units(offset.y(), picture.height())};
    }

    // The picture's size in its pixels; the control's while it has none.
    QSize PictureSize() const {
        if (const TBitmap* bmp = image_->Picture()->Bitmap())
            return {bmp->Width(), bmp->Height()};
        return {image_->Width(), image_->Height()};
    }
    QPoint Inside(const QPoint& p) const {
        const QSize size = PictureSize();
        return {std::clamp(p.x(), 0, std::max(size.width() - 1, 0)),
                std::clamp(p.y(), 0, std::max(size.height() - 1, 0))};
    }
    // Where the pointer was last reported, or the picture's centre.
    QPoint KeyPoint() {
        if (!keyKnown_) {
            const QSize size = PictureSize();
            SetKeyPoint({size.width() / 2, size.height() / 2});
        }
        return key_;
    }
    void SetKeyPoint(const QPoint& p) {
        if (marked_)
            UpdateMarker();
        key_ = p;
        keyKnown_ = true;
        if (marked_)
            UpdateMarker();
        setAccessibleDescription(QStringLiteral("%1, %2").arg(p.x()).arg(p.y()));
    }
    void ShowMarker(bool on) {
        if (marked_ == on)
            return;
        marked_ = on;
        UpdateMarker();
    }
    // The marker reaches two screen pixels beyond its picture pixel.
    void UpdateMarker() {
        update(ScreenGrid().ControlCovering(QRect(key_ - QPoint(2, 2), QSize(5, 5))));
    }

    // A press and release of the button at the keyboard's place, as a click
    // there would make them.
    void Click(TMouseButton button, Qt::KeyboardModifiers mods) {
        const QPoint at = KeyPoint();
        ShowMarker(true);
        TShiftState shift = detail::KeysOf(mods);
        control_->MouseDown(button, shift << (button == mbRight ? ssRight : ssLeft), at.x(),
                            at.y());
        control_->MouseUp(button, detail::KeysOf(mods), at.x(), at.y());
    }

    TImage* image_;
    QPoint key_; // the keyboard's place, in picture pixels
    bool keyKnown_ = false;
    bool marked_ = false; // the keyboard was used last: its place is shown
    QPointF pointerAt_{-1e9, -1e9};
    bool scaleChosen_ = false;
    int scale_ = 0;          // screen pixels for each picture pixel, once chosen
    qreal scaleRatio_ = 0.0; // the desktop's scale it was chosen for
};

} // namespace

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
    static const bool accessible = (QAccessible::installFactory(&ImageWidget::Accessible), true);
    (void)accessible;
    SetWidget(new ImageWidget(this));
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
    if (!picture_.Bitmap()) {
        picture_.SetBitmap(std::make_unique<TBitmap>(Width(), Height()));
        picture_.Bitmap()->Canvas()->OnChanged = [this](const gdi::Changes& changes) {
            static_cast<ImageWidget*>(Handle())->UpdatePixels(changes);
        };
        static_cast<ImageWidget*>(Handle())->PictureMade({Width(), Height()});
        Handle()->update();
    }
    return picture_.Bitmap()->Canvas();
}

TPoint TImage::ClientToScreen(const TPoint& p) const {
    const auto* widget = static_cast<const ImageWidget*>(Handle());
    const QPoint at = widget->mapToGlobal(widget->ScreenGrid().ControlAt({p.X, p.Y})).toPoint();
    return {at.x(), at.y()};
}

} // namespace vcl
