#include "ui/colordialog.h"

#include "ui/modal.h"
#include "ui/nosettings.h"

#include <QColorDialog>

#include <algorithm>
#include <iterator>

namespace ui {

ColorDialog::ColorDialog(QObject* parent) : QObject(parent) {
    std::fill(std::begin(custom_), std::end(custom_), QColor(Qt::white));
}

bool ColorDialog::Execute() {
    PointSettingsNowhere();
    // Qt's custom colours are shared by all its colour dialogs and change as
    // soon as the user adds one: this dialog's own set goes in first, and a
    // cancel puts it back.
    const auto putCustomColors = [this] {
        for (int i = 0; i < CustomColorCount; ++i)
            QColorDialog::setCustomColor(i, custom_[i]);
    };
    putCustomColors();
    const ModalOwner owner;
    QColorDialog dialog(owner.Window());
    // Qt's own dialog: a desktop's native one neither shares these custom
    // colours nor stays out of the user's configuration.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(color_);
    if (dialog.exec() != QDialog::Accepted) {
        putCustomColors();
        return false;
    }
    color_ = dialog.selectedColor();
    for (int i = 0; i < CustomColorCount; ++i)
        custom_[i] = QColorDialog::customColor(i);
    return true;
}

} // namespace ui
