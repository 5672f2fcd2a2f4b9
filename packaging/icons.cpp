// Build-time tool: writes the application icon drawn for one size of the
// desktop's icon themes as the PNG file the theme wants. Each size has its
// own pixel art, so the picture is copied pixel for pixel, never scaled.
//
// usage: razitko_icons ARTWORK SIZE OUTPUT.png

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: razitko_icons ARTWORK SIZE OUTPUT.png\n");
        return 2;
    }
    const QImage art(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (art.isNull() || size <= 0 || art.width() != size || art.height() != size) {
        std::fprintf(stderr, "razitko_icons: %s is not a picture of %s x %s pixels\n", argv[1],
                     argv[2], argv[2]);
        return 1;
    }
    if (!art.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "razitko_icons: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
