#include "vcl/resources.h"

namespace vcl {

namespace {

struct Picture {
    const char* name;
    int width;
    int height;
    int bytesPerLine;
    int format; // a QImage::Format
    const unsigned int* colours;
    int colourCount;
    const unsigned char* bits;
};

// kPictures, made at build time from the files in resources/.
#include "resources.images.inc"

} // namespace

QImage ResourceImage(const String& name) {
    for (const Picture& p : kPictures) {
        if (name != p.name)
            continue;
        // Over the built-in rows themselves: whoever keeps the picture
        // converts it, which copies them.
        QImage image(p.bits, p.width, p.height, p.bytesPerLine,
                     static_cast<QImage::Format>(p.format));
        if (p.colourCount > 0)
            image.setColorTable(QList<QRgb>(p.colours, p.colours + p.colourCount));
        return image;
    }
    return {};
}

} // namespace vcl
