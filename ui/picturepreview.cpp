#include "ui/picturepreview.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace ui {

struct PicturePreview::Inbox {
    std::mutex lock;
    PicturePreview* preview; // null once the preview is gone
};

namespace {

// What a preview takes at most: its picture as Qt holds it, and what the
// JPEG decoder holds meanwhile.
constexpr int kImageMegabytes = 64;
constexpr qint64 kDecoderBytes = 96ll << 20;

// A progressive JPEG is decoded whole, at any scale asked: its decoder keeps
// two bytes for each coefficient of every component (64 to a block of 8 x 8
// pixels, fewer for a component that is sampled less). The bytes it keeps
// for the JPEG in `file`; 0 for anything else.
qint64 ProgressiveJpegBytes(QFile& file) {
    const QByteArray head = file.read(64 << 10);
    const auto byte = [&head](int at) { return static_cast<uchar>(head.at(at)); };
    if (head.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return 0;
    for (int at = 2; at + 9 < head.size() && byte(at) == 0xFF;) {
        const uchar marker = byte(at + 1);
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // Start of frame: C0 to CF but for C4 (tables), C8 and CC; the
        // progressive ones are C2, C6, CA and CE.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if ((marker & 0x03) != 0x02)
                return 0;
            const qint64 height = byte(at + 5) << 8 | byte(at + 6);
            const qint64 width = byte(at + 7) << 8 | byte(at + 8);
            const int components = byte(at + 9);
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components && at + 12 + 3 * c < head.size(); ++c) {
                hMax = std::max(hMax, byte(at + 11 + 3 * c) >> 4);
                vMax = std::max(vMax, byte(at + 11 + 3 * c) & 15);
            }
            qint64 bytes = 0;
            for (int c = 0; c < components && at + 12 + 3 * c < head.size(); ++c) {
                const int h = std::max(1, byte(at + 11 + 3 * c) >> 4);
                const int v = std::max(1, byte(at + 11 + 3 * c) & 15);
                bytes += ((width * h / hMax + 7) / 8) * ((height * v / vMax + 7) / 8) * 64 * 2;
            }
            return bytes;
        }
        at += 2 + length;
    }
    return 0;
}

// A small picture of a file that can be read as one; none for anything else.
QImage PreviewOf(const QString& path, const QSize& box) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ProgressiveJpegBytes(file) > kDecoderBytes ||
        !file.seek(0))
        return {};
    QImageReader reader(&file);
    reader.setAllocationLimit(kImageMegabytes);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return {};
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read(); // none for an image not read, or too large
}

struct Asked {
    QString path;
    QSize box;
    std::shared_ptr<PicturePreview::Inbox> inbox;
    int reading;
};

// The program's one preview thread, started at the first preview and never
// waited for: a read that hangs on a share holds neither a dialog's close nor
// the program's end, which ends the thread wherever it is. Of the readings
// asked for, the one asked last waits for its turn and any older one that
// has not started is dropped.
struct Reader {
    std::mutex lock;
    std::condition_variable askedChanged;
    std::optional<Asked> next;

    void Run() {
        for (;;) {
            std::unique_lock<std::mutex> hold(lock);
            askedChanged.wait(hold, [this] { return next.has_value(); });
            const Asked asked = std::move(*next);
            next.reset();
            hold.unlock();
            const QImage image = PreviewOf(asked.path, asked.box);
            const std::lock_guard<std::mutex> handing(asked.inbox->lock);
            if (PicturePreview* preview = asked.inbox->preview)
                QMetaObject::invokeMethod(
                    preview,
                    [preview, image, reading = asked.reading] { preview->Shown(image, reading); },
                    Qt::QueuedConnection);
        }
    }
};

Reader& TheReader() {
    // Made once and never destroyed, since its thread may outlive main().
    static Reader* const reader = [] {
        auto* r = new Reader;
        std::thread([r] { r->Run(); }).detach();
        return r;
    }();
    return *reader;
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent)
    : QLabel(parent), inbox_(std::make_shared<Inbox>()) {
    inbox_->preview = this;
    setObjectName(QStringLiteral("preview"));
    setFixedSize(168, 168);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

PicturePreview::~PicturePreview() {
    const std::lock_guard<std::mutex> hold(inbox_->lock);
    inbox_->preview = nullptr;
}

void PicturePreview::Show(const QString& path) {
    Reader& reader = TheReader();
    {
        const std::lock_guard<std::mutex> hold(reader.lock);
        reader.next = Asked{path, contentsRect().size(), inbox_, ++asked_};
    }
    reader.askedChanged.notify_one();
}

// Only the reading asked for last is shown.
void PicturePreview::Shown(const QImage& image, int reading) {
    if (reading != asked_)
        return;
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

} // namespace ui
