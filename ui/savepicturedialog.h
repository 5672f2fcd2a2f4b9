#pragma once
// The save dialog for pictures: QFileDialog neither shows the filter as the
// program gives it nor remembers the name and type chosen between openings.

#include <QObject>
#include <QString>

namespace ui {

// The filter list of the picture formats shown as given ("All
// (*.bmp;*.ico;*.emf;*.wmf)", ...), no question over an existing file, no
// extension added, a preview of the picture selected; the name chosen and
// the filter entry are offered again at the next opening. Qt's dialog is
// made as it opens, not at start-up, where its many widgets would cost the
// window's first paint.
class SavePictureDialog : public QObject {
public:
    explicit SavePictureDialog(QObject* parent = nullptr) : QObject(parent) {}
    // True when the user confirmed a file name: FileName() then holds it as
    // a full path, exactly as chosen.
    bool Execute();
    QString FileName() const { return fileName_; }

private:
    QString fileName_;
    int filterIndex_ = 1; // the filter entry shown at the opening, counted from 1
};

} // namespace ui
