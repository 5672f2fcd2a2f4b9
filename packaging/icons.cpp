// Build-time tool: writes the application icon at one size of the desktop's
// icon themes from the square pixel artwork, so the installed icons never
// drift from it. The artwork is only ever copied by whole factors, pixel by
// pixel, so that it stays crisp: enlarged by repeating pixels, halved by
// keeping one pixel of each block. A size that no whole factor reaches gets
// the largest copy that fits, centred on a transparent canvas.
//
// usage: razitko_icons ARTWORK SIZE OUTPUT.png

#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// The side of the largest whole-factor copy of the artwork that fits `size`.
int CopySide(int art, int size) {
    if (size >= art)
        return art * (size / art);
    for (int k = 2; k <= art; ++k)
        if (art % k == 0 && art / k <= size)
            return art / k;
    return 0;
}

// The artwork's row or column that a copy of side `side` shows at `i`. When
// shrinking, each pixel keeps the outer pixel of its block: the outlines at
// the artwork's edges survive and a symmetric picture stays symmetric.
int Source(int i, int art, int side) {
    if (side >= art)
        return i / (side / art);
    const int k = art / side;
    return i < side / 2 ? i * k : i * k + k - 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: razitko_icons ARTWORK SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage loaded(QString::fromLocal8Bit(argv[1]));
    if (loaded.isNull() || loaded.width() != loaded.height()) {
        std::fprintf(stderr, "razitko_icons: %s is not a square picture\n", argv[1]);
        return 1;
    }
    const QImage art = loaded.convertToFormat(QImage::Format_ARGB32);
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    const int side = size > 0 ? CopySide(art.width(), size) : 0;
    if (side == 0) {
        std::fprintf(stderr, "razitko_icons: no whole-factor copy fits %s pixels\n", argv[2]);
        return 1;
    }

    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const int margin = (size - side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            icon.setPixel(margin + x, margin + y,
                          art.pixel(Source(x, art.width(), side), Source(y, art.width(), side)));
    if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "razitko_icons: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
