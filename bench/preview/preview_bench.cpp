// The save dialog's preview walked over a folder of sixteen progressive
// 8000 x 8000 JPEGs (named pj-NN.bmp, so that the dialog lists them) and a
// small picture after them, one arrow key every INTERVAL milliseconds down
// the file list, as a user looks through photos: prints the process's peak
// resident memory before the walk and once the small picture's preview
// shows, and how long that took.
//   preview_bench [INTERVAL]    (100 unless given)
// The pictures are made in a child process, so that making them costs the
// walk's figures nothing.

#include "forms/Unit1.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeView>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kFiles = 16;
constexpr int kSide = 8000;

// The peak resident memory of this process so far, in MiB.
long PeakMib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// A picture with detail everywhere, so that it is not a trivial JPEG.
int MakePictures(const QString& folder) {
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            row[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, ((x / 40) * (y / 40)) & 255);
    }
    const QString first = QDir(folder).filePath("pj-00.bmp");
    QImageWriter writer(first, "jpeg");
    writer.setQuality(85);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "preview_bench: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    for (int i = 1; i < kFiles; ++i)
        if (!QFile::copy(first, QDir(folder).filePath(QString::asprintf("pj-%02d.bmp", i))))
            return 1;
    return picture.copy(0, 0, 640, 480).save(QDir(folder).filePath("pj-end.bmp"), "BMP") ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        int one = 1;
        QGuiApplication app(one, argv);
        return MakePictures(QString::fromLocal8Bit(argv[2]));
    }
    const int interval = argc > 1 ? std::atoi(argv[1]) : 100;
    int qtArgc = 1; // Qt is given no arguments of the benchmark
    ui::Application app(qtArgc, argv);
    QTemporaryDir folder;
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--make", folder.path()}) != 0)
        return 1;
    const qint64 bytes = QFileInfo(QDir(folder.path()).filePath("pj-00.bmp")).size();
    support::CreateProgramWindows();
    if (!support::ShowMainWindow())
        return 1;

    long before = -1, after = -1;
    qint64 took = -1;
    support::RunAnswering<QFileDialog>(
        [] { QTest::mouseClick(Form1->ToolButton2, Qt::LeftButton, {}, QPoint(11, 11)); },
        [&](QFileDialog& d) {
            d.setDirectory(folder.path());
            auto* list = d.findChild<QTreeView*>("treeView");
            auto* model = d.findChild<QFileSystemModel*>();
            auto* preview = d.findChild<QLabel*>("preview");
            if (!list || !model || !preview)
                return;
            const QModelIndex root = model->index(folder.path());
            if (!QTest::qWaitFor([&] { return model->rowCount(root) == kFiles + 1; }, 20000))
                return;
            list->setFocus();
            before = PeakMib();
            QElapsedTimer walk;
            walk.start();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 1; i <= kFiles; ++i) {
                QTest::qWait(interval);
                QTest::keyClick(list, Qt::Key_Down);
            }
            // The small picture's preview: a reading asked for earlier is
            // never shown once a later one is asked for.
            preview->clear();
            const QString last = model->filePath(list->currentIndex());
            if (QTest::qWaitFor([&] { return !preview->pixmap().isNull(); }, 600000) &&
                last.endsWith("pj-end.bmp"))
                took = walk.elapsed();
            // Readings left over, where they are waited for, count too.
            QThreadPool::globalInstance()->waitForDone();
            after = PeakMib();
            d.reject();
        });
    std::printf("preview walk: %d progressive %d x %d JPEGs of %lld KB, a key every %d ms\n",
                kFiles, kSide, kSide, bytes / 1000, interval);
    if (took < 0) {
        std::printf("the small picture's preview did not show\n");
        return 1;
    }
    std::printf("peak resident memory: %ld MiB before the walk, %ld MiB after (aim < 150 MB)\n",
                before, after);
    std::printf("its preview showed %.1f s after the first key\n",
                static_cast<double>(took) / 1000);
    return 0;
}
