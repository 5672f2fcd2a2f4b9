#include "ui/colordialog.h"

#include "ui/modal.h"
#include "ui/nosettings.h"
#include "ui/onscreen.h"

#include <QColorDialog>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

// Qt's colour dialog keeps the size its contents ask, which at a large scale
// is more than a small screen has: there it is shown in a window of the
// screen's free area that scrolls it. Returns the dialog's result.
int ExecOnScreen(QColorDialog& dialog) {
    KeepQtDialogOnScreen(&dialog);
    dialog.ensurePolished();
    const QSize wants = dialog.sizeHint();
    QWidget* over = dialog.parentWidget();
    const QRect room = FreeArea(&dialog, over ? over->geometry().center() : QPoint());
    const QSize frame = over ? over->frameGeometry().size() - over->size() : QSize(0, 0);
    if (wants.width() + frame.width() <= room.width() &&
        wants.height() + frame.height() <= room.height())
        return dialog.exec();

    QDialog window(over);
    window.setWindowTitle(dialog.windowTitle());
    auto* scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    dialog.setWindowFlags(Qt::Widget);
    scroll->setWidget(&dialog);
    QObject::connect(&dialog, &QDialog::finished, &window, &QDialog::done);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    window.resize((wants + QSize(bar, bar)).boundedTo(room.size() - frame));
    KeepQtDialogOnScreen(&window);
    dialog.show();
    const int result = window.exec();
    scroll->takeWidget(); // the dialog is the caller's
    return result;
}

} // namespace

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
    if (ExecOnScreen(dialog) != QDialog::Accepted) {
        putCustomColors();
        return false;
    }
    color_ = dialog.selectedColor();
    for (int i = 0; i < CustomColorCount; ++i)
        custom_[i] = QColorDialog::customColor(i);
    return true;
}

} // namespace ui
