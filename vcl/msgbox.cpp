#include "vcl/msgbox.h"

#include "vcl/modal.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vcl {

namespace {

// Qt's message box, laid out and placed the program's way when it is shown.
class MessageBox : public QMessageBox {
public:
    MessageBox(TMsgIcon icon, const QString& caption, const QString& text, const ModalRun& modal)
        : QMessageBox(icon == TMsgIcon::Error ? Critical : NoIcon, caption, QString()),
          modal_(modal) {
        setTextFormat(Qt::PlainText);
        setText(text);
        QPushButton* ok = addButton(Ok);
        setDefaultButton(ok);
        setEscapeButton(ok);
        FitLayout(icon == TMsgIcon::None);
    }

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e); // sized to its text, centred on the screen
        // Only now: with a window to belong to, Qt would have centred it on
        // that window instead.
        modal_.Attach(this);
    }

private:
    void FitLayout(bool withoutIcon) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !label)
            return;
        if (withoutIcon) {
            // Qt keeps an indent where the icon would stand: the text starts
            // at the margin instead.
            for (int i = grid->count() - 1; i >= 0; --i)
                if (grid->itemAt(i)->spacerItem())
                    delete grid->takeAt(i);
            grid->removeWidget(label);
            grid->addWidget(label, 0, 0, 1, grid->columnCount());
        }
        // Qt sizes the box to its layout each time it lays it out.
        const QMargins margins = grid->contentsMargins();
        label->setMinimumWidth(CaptionWidth() - margins.left() - margins.right());
    }

    // Wide enough for the window manager to show the caption whole, beside
    // its buttons in the title bar: the caption in the desktop's title font,
    // and room for four buttons (menu, minimise, maximise, close), each
    // about two lines of that font wide.
    int CaptionWidth() const {
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const QFontMetrics metrics(title);
        return metrics.horizontalAdvance(windowTitle()) + 8 * metrics.height();
    }

    const ModalRun& modal_;
};

} // namespace

void ShowMessageBox(const String& caption, const String& text, TMsgIcon icon, QWidget* fallback) {
    const ModalRun modal(fallback);
    MessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), modal);
    box.exec();
}

} // namespace vcl
