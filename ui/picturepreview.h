#pragma once
// A preview of a picture file: Qt's file dialog shows none, and a picture
// read on the user-interface thread would hold the dialog on a large file
// or a slow share.

#include <QLabel>

namespace ui {

// A small picture of the file last asked for, read on another thread;
// empty for a file that is no picture.
class PicturePreview : public QLabel {
public:
    explicit PicturePreview(QWidget* parent = nullptr);
    void Show(const QString& path);

private:
    int asked_ = 0; // the readings asked for so far
};

} // namespace ui
