#include "vcl/extctrls.h"

#include "vcl/forms.h"
#include "vcl/qtbridge.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace vcl {

namespace {

// How the picture lies on the screen. Every picture pixel is a square of
// `scale` screen pixels, so no pixel is wider than its neighbour and none is
// smoothed: the desktop's scale, which Qt rounds to a whole number, or where
// the desktop insists on a fraction (QT_SCREEN_SCALE_FACTORS), the whole
// number below it, with which the picture still fits the drawing area laid
// out for it. The first picture pixel starts at `origin`, the first whole
// screen pixel of the control. Both are in the screen pixels of the paint
// device, whose origin is `offset` away from the control's.
struct PixelGrid {
    PixelGrid(qreal deviceRatio, const QPointF& deviceOffset)
        : ratio(deviceRatio), scale(std::max(qFloor(deviceRatio + kSlack), 1)),
          offset(deviceOffset),
          origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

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
    }

    // The grid as the control shows on the screen, in its window.
    PixelGrid ScreenGrid() const {
        const qreal ratio = devicePixelRatioF();
        return PixelGrid(ratio, QPointF(mapTo(window(), QPoint(0, 0))) * ratio);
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

protected:
    QPoint ControlPoint(const QPointF& at) const override { return ScreenGrid().PictureAt(at); }

    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        const PixelGrid grid(painter.device()->devicePixelRatioF(), toDevice.map(QPointF(0, 0)));
        // From here on one unit is one screen pixel, counted from the grid's
        // origin: nothing below is scaled, so nothing is smoothed.
        const QPointF shift = QPointF(grid.origin) - grid.offset;
        painter.setWorldTransform(QTransform::fromTranslate(shift.x(), shift.y()) *
                                  QTransform::fromScale(1 / grid.ratio, 1 / grid.ratio));
        const int k = grid.scale;
        QRect picture; // its screen pixels, from the grid's origin
        if (const TBitmap* bmp = image_->Picture()->Bitmap()) {
            const gdi::Surface& s = bmp->Surface();
            if (view_.isNull() && s.width() > 0 && s.height() > 0)
                view_ = QImage(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(),
                               s.stride(), QImage::Format_RGB32);
            picture = QRect(0, 0, s.width() * k, s.height() * k);
        }
        // Beyond the picture the window's own colour shows.
        const auto* form = dynamic_cast<const TForm*>(image_->Owner());
        const QColor face = ToQColor(form ? form->Color() : clBtnFace);
        for (const QRect& part : e->region()) {
            const QRect area =
                toDevice.mapRect(QRectF(part)).toAlignedRect().translated(-grid.origin);
            const QRect shown = area & picture;
            // One rectangle at a time: Qt's fast copies need a rectangular clip.
            painter.setClipRect(area);
            if (!shown.isEmpty()) {
                const QRect pixels(QPoint(shown.left() / k, shown.top() / k),
                                   QPoint(shown.right() / k, shown.bottom() / k));
                // Enlarged by a whole factor without smoothing, straight from
                // the surface: every picture pixel a k x k square.
                painter.drawImage(QRect(pixels.topLeft() * k, pixels.size() * k), view_, pixels);
            }
            for (const QRect& r : QRegion(area).subtracted(QRegion(shown)))
                painter.fillRect(r, face);
        }
    }

private:
    TImage* image_;
    QImage view_; // wraps the surface's pixels, no copy
};

} // namespace

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
    SetWidget(new ImageWidget(this));
}

TImage::~TImage() = default;

TCanvas* TImage::Canvas() {
    if (!picture_.Bitmap()) {
        picture_.SetBitmap(std::make_unique<TBitmap>(Width(), Height()));
        picture_.Bitmap()->Canvas()->OnChanged = [this](const gdi::Changes& changes) {
            static_cast<ImageWidget*>(Handle())->UpdatePixels(changes);
        };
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
