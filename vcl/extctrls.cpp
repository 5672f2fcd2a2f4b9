#include "vcl/extctrls.h"

#include "vcl/forms.h"
#include "vcl/layout.h"
#include "vcl/qtbridge.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace vcl {

namespace {

class ImageWidget : public detail::Bridge<QWidget> {
public:
    ImageWidget(TImage* image) : Bridge(image), image_(image) {
        // Every pixel is painted below: no background fill first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        const QRect area = e->rect();
        QRect shown;
        if (const TBitmap* bmp = image_->Picture()->Bitmap()) {
            const gdi::Surface& s = bmp->Surface();
            if (view_.isNull() && s.width() > 0 && s.height() > 0)
                view_ = QImage(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(),
                               s.stride(), QImage::Format_RGB32);
            shown = area & QRect(0, 0, s.width(), s.height());
            if (!shown.isEmpty())
                painter.drawImage(shown.topLeft(), view_, shown);
        }
        // Beyond the picture the window's own colour shows.
        const auto* form = dynamic_cast<const TForm*>(image_->Owner());
        const QColor face = ToQColor(form ? form->Color() : clBtnFace);
        for (const QRect& r : QRegion(area).subtracted(QRegion(shown)))
            painter.fillRect(r, face);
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
        picture_.Bitmap()->Canvas()->OnChanged = [this](const gdi::Rect& r) {
            Handle()->update(r.left, r.top, r.right - r.left, r.bottom - r.top);
        };
        Handle()->update();
    }
    return picture_.Bitmap()->Canvas();
}

void RegisterExtClasses(layout::Registry& reg) {
    layout::RegisterClass<TImage>(reg, "TImage", "TControl");
}

} // namespace vcl
