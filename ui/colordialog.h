#pragma once
// The colour dialog's memory: QColorDialog shares its custom colours with
// every colour dialog and keeps those added before a cancel.

#include <QColor>
#include <QObject>

namespace ui {

// The desktop's colour chooser (Qt's own): it opens on the colour last
// confirmed, and a cancel leaves its custom colours as they were. Qt's
// dialog is made as it opens, not at start-up, where its many widgets would
// cost the window's first paint.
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

} // namespace ui
