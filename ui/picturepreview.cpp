#include "ui/picturepreview.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>

namespace ui {

namespace {

// A small picture of a file that can be read as one; none for anything else.
QImage PreviewOf(const QString& path, const QSize& box) {
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    constexpr qint64 kLargest = 64ll << 20; // pixels: beyond that a preview costs too much
    if (!reader.canRead() || !size.isValid() ||
        static_cast<qint64>(size.width()) * size.height() > kLargest)
        return {};
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read(); // none for an image not read
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("preview"));
    setFixedSize(168, 168);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

// Of the readings under way, only the one asked for last is shown.
void PicturePreview::Show(const QString& path) {
    const int reading = ++asked_;
    const QSize box = contentsRect().size();
    QThreadPool::globalInstance()->start([=, shown = QPointer<PicturePreview>(this)] {
        const QImage image = PreviewOf(path, box);
        QMetaObject::invokeMethod(
            qApp,
            [=] {
                if (!shown || reading != shown->asked_)
                    return;
                if (image.isNull())
                    shown->clear();
                else
                    shown->setPixmap(QPixmap::fromImage(image));
            },
            Qt::QueuedConnection);
    });
}

} // namespace ui
