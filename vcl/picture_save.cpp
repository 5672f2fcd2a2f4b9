#include "gdi/bmp.h"
#include "rtl/files.h"
#include "vcl/graphics.h"

namespace vcl {

// The bitmap is the only graphic there is, and it is always written as BMP.
void TPicture::SaveToFile(const String& FileName) const {
    if (bitmap_)
        SaveBytesToFile(FileName, gdi::encodeBmp(bitmap_->Surface()), std::chrono::seconds(3));
}

} // namespace vcl
