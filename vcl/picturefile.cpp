// Writing the picture to a file.

#include "gdi/bmp.h"
#include "vcl/files.h"
#include "vcl/graphics.h"

namespace vcl {

// The bitmap is the only graphic a picture holds, so the file is always a
// BMP, whatever the name's extension says.
void TPicture::SaveToFile(const String& FileName) const {
    if (bitmap_)
        SaveBytesToFile(FileName, gdi::encodeBmp(bitmap_->Surface()));
}

} // namespace vcl
