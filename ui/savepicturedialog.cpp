#include "ui/savepicturedialog.h"

#include "ui/modal.h"
#include "ui/nosettings.h"
#include "ui/onscreen.h"
#include "ui/qtsavedialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <iterator>

namespace ui {

namespace {

// The picture formats the filter offers, in its order, each entry as shown
// (Qt takes the patterns separated by blanks, not by ";"). Whichever is
// chosen, the file is a BMP.
constexpr const char* kFilter[] = {"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)",
                                   "Icons (*.ico)", "Enhanced Metafiles (*.emf)",
                                   "Metafiles (*.wmf)"};
constexpr int kFilterCount = static_cast<int>(std::size(kFilter));

} // namespace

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
    dialog.selectNameFilter(
        qtFilters[filterIndex_ >= 1 && filterIndex_ <= kFilterCount ? filterIndex_ - 1 : 0]);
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
        filterIndex_ = entry + 1;
    return true;
}

} // namespace ui
