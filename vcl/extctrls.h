#pragma once
// The image control: shows a picture at its top-left corner, each of its pixels
// a whole number of screen pixels; mouse positions are in picture pixels.

#include "vcl/controls.h"
#include "vcl/graphics.h"

namespace vcl {

class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() { return &picture_; }
    // The first read makes a white bitmap of the control's size at that
    // moment; later reads return the same canvas.
    TCanvas* Canvas();
    // The screen point of a picture pixel's top-left corner.
    TPoint ClientToScreen(const TPoint& p) const override;

private:
    TPicture picture_;
};

} // namespace vcl
