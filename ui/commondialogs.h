#pragma once
// The two common dialogs, Qt's own: QColorDialog shares its custom colours
// with every colour dialog and keeps those added before a cancel; QFileDialog
// neither shows the filter as the program gives it nor remembers the name and
// type chosen between openings; both keep settings in the user's folder.
// Each is made as it opens, not at start-up, where its many widgets would
// cost the window's first paint.

#include <QColor>
#include <QObject>
#include <QString>

namespace ui {

// The colour chooser: it opens on the colour last confirmed, and a cancel
// leaves its custom colours as they were.
class ColorDialog : public QObject {
public:
    static constexpr int CustomColorCount = 16;

    explicit ColorDialog(QObject* parent = nullptr);
    QColor Color() const { return color_; }
    // True when the user confirmed: Color() then holds the choice.
    bool Execute();

private:
    QColor color_ = Qt::black;
    QColor custom_[CustomColorCount];
};

// The save dialog for pictures: the filter list of the picture formats shown
// as given ("All (*.bmp;*.ico;*.emf;*.wmf)", ...), no question over an
// existing file, no extension added, a preview of the picture selected; the
// name chosen and the filter entry are offered again at the next opening.
class SavePictureDialog : public QObject {
public:
    explicit SavePictureDialog(QObject* parent = nullptr) : QObject(parent) {}
    // True when the user confirmed a file name: FileName() then holds it as
    // a full path, exactly as chosen.
    bool Execute();
    QString FileName() const { return fileName_; }

private:
    QString fileName_;
    int filter_ = 0; // the filter entry shown at the opening
};

} // namespace ui
