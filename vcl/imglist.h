#pragma once
// A list of equal-sized glyphs cut from one strip.

#include "vcl/classes.h"

#include <memory>

class QIcon;
class QPixmap;

namespace vcl {

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int v) { width_ = v; }
    void SetHeight(int v) { height_ = v; }
    int Count() const;
    // Loads the strip, an image of the program's resources, once; its
    // glyphs lie side by side, transparency from the image itself.
    void SetImageFile(const String& name);

    QIcon Icon(int index) const;

private:
    int width_ = 16;
    int height_ = 16;
    std::unique_ptr<QPixmap> strip_;
};

} // namespace vcl
