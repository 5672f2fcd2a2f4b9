#include "vcl/msgbox.h"

#include "vcl/modal.h"

#include <QMessageBox>
#include <QPushButton>

namespace vcl {

void ShowMessageBox(const String& caption, const String& text, TMsgIcon icon, QWidget* fallback) {
    QMessageBox box(icon == TMsgIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString::fromStdString(caption), QString());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // No parent: Qt centres the box on the screen.
    const ModalRun modal(fallback);
    box.exec();
}

} // namespace vcl
