/*
 * Keeps one strip pixmap and cuts an icon from it by index, using the width and height set at the
 * time of the call.
 */
#include "vcl/imglist.h"

#include "vcl/magnify.h"
#include "vcl/resources.h"

#include <QIcon>
#include <QPixmap>

namespace vcl {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Defined here because unique_ptr needs the complete QPixmap, which the header only declares.
TImageList::~TImageList() = default;

void TImageList::SetImageFile(const String& name) {
    const QImage image = ResourceImage(name);
    // Throwing before the assignment keeps any earlier strip.
    if (image.isNull())
        throw Exception("cannot read the image " + name);
    strip_ = std::make_unique<QPixmap>(QPixmap::fromImage(image));
}

int TImageList::Count() const {
    // Rounds down: 100 pixels at width 16 give 6 glyphs.
    return strip_ && width_ > 0 ? strip_->width() / width_ : 0;
}

QIcon TImageList::Icon(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return SharpIcon(strip_->copy(index * width_, 0, width_, height_));
}

} // namespace vcl
