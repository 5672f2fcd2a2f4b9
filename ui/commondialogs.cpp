#include "ui/commondialogs.h"

#include "ui/modal.h"
#include "ui/onscreen.h"
#include "ui/qtsavedialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace ui {

namespace {

// Qt's settings point at a folder one below a device that is no folder:
// nothing can be read or made there, whoever runs the program. Done as each
// dialog opens, not at start-up, where QSettings' set-up would cost the first
// paint.
void PointSettingsNowhere() {
    const QString nowhere = QStringLiteral("/dev/null/razitko-keeps-no-settings");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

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

// The picture formats the filter offers, in its order, each entry as shown
// (Qt takes the patterns separated by blanks, not by ";"). Whichever is
// chosen, the file is a BMP.
constexpr const char* kFilter[] = {"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)",
                                   "Icons (*.ico)", "Enhanced Metafiles (*.emf)",
                                   "Metafiles (*.wmf)"};
constexpr int kFilterCount = static_cast<int>(std::size(kFilter));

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

bool SavePictureDialog::Execute() {
    PointSettingsNowhere();
    QStringList shown, qtFilters;
    for (const char* entry : kFilter) {
        shown << QString::fromUtf8(entry);
        qtFilters << QString(shown.back()).replace(QLatin1Char(';'), QLatin1Char(' '));
    }

    const ModalOwner owner;
    QFileDialog dialog(owner.Window());
    // Qt's own dialog: a desktop's native one keeps a list of recent files in
    // the user's home folder and would not take the filter as given.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilters(qtFilters);
    dialog.selectNameFilter(qtFilters[filter_]);
    // After the filter: choosing one must not alter the name offered.
    if (!fileName_.isEmpty()) {
        const QFileInfo last(fileName_);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else if (const QString pictures =
                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
               !pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        dialog.setDirectory(pictures);
    }

    // Before the adjustments: made no larger than the screen after they widen it.
    KeepQtDialogOnScreen(&dialog);
    const QComboBox* types = AdjustQtSaveDialog(dialog, shown);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen.first();
    const int entry = types ? types->currentIndex()
                            : static_cast<int>(qtFilters.indexOf(dialog.selectedNameFilter()));
    if (entry >= 0 && entry < kFilterCount)
        filter_ = entry;
    return true;
}

} // namespace ui
