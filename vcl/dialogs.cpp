/*
 * Shows a modal message through Qt and enters the two dialog components in a layout registry under
 * their class names.
 */
#include "vcl/dialogs.h"

#include "vcl/forms.h"
#include "vcl/layout.h"

#include <QMessageBox>
#include <QPushButton>

namespace vcl {

void ShowMessage(const String& Msg) {
    // The caption is read from Application on each call, so Application must exist before the
    // first message.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(Application->Title()),
                    QString::fromStdString(Msg));
    // The box owns the button, so the pointer is good only until the function returns.
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // No parent: Qt centres the box on the screen.
    box.exec();
}

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute() {
    return false;
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TComponent(AOwner) {}
TSavePictureDialog::~TSavePictureDialog() = default;

bool TSavePictureDialog::Execute() {
    return false;
}

void RegisterDialogClasses(layout::Registry& reg) {
    layout::RegisterClass<TColorDialog>(reg, "TColorDialog", "");
    layout::RegisterClass<TSavePictureDialog>(reg, "TSavePictureDialog", "");
}

} // namespace vcl
