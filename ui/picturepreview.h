#pragma once
// A preview of a picture file: Qt's file dialog shows none, and a picture
// read on the user-interface thread would hold the dialog on a large file
// or a slow share.

#include <QLabel>

#include <memory>

namespace ui {

// A small picture of the file last asked for, read on the program's one
// preview thread; empty for a file that is no picture, or one that would
// take too much memory to read.
class PicturePreview : public QLabel {
public:
    explicit PicturePreview(QWidget* parent = nullptr);
    ~PicturePreview() override;
    void Show(const QString& path);
    // A picture read for the reading `reading`, shown if it is the last asked.
    void Shown(const QImage& image, int reading);

    struct Inbox; // where the thread hands a picture read back, while the preview lives

private:
    std::shared_ptr<Inbox> inbox_;
    int asked_ = 0; // the readings asked for so far
};

} // namespace ui
