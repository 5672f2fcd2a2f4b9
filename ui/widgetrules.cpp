#include "ui/widgetrules.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

namespace ui {

namespace {

class OpenOnRelease : public QObject {
public:
    OpenOnRelease(QWidget* widget, QMenu* menu) : QObject(widget), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease || !menu_)
            return false;
        const auto* release = static_cast<QMouseEvent*>(e);
        if (release->button() != Qt::RightButton)
            return false;
        menu_->exec(release->globalPosition().toPoint());
        return true;
    }

private:
    QPointer<QMenu> menu_;
};

} // namespace

void SetPixelFont(QWidget* widget, int pixels) {
    QFont font = widget->font();
    if (!QFontDatabase::hasFamily(font.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void FixListEntries(QComboBox* box, const QString& text) {
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The list's own selection follows the field, so that the drop-down and
    // the arrow keys start from what the field shows, not from an entry the
    // user has since typed over.
    QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& typed) {
        const int shown = box->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (shown == box->currentIndex())
            return;
        QLineEdit* field = box->lineEdit();
        const int cursor = field->cursorPosition();
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(shown); // -1 empties the field: put the text back
        field->setText(typed);
        field->setCursorPosition(cursor);
    });
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void PopupOnRelease(QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::PreventContextMenu);
    widget->installEventFilter(new OpenOnRelease(widget, menu));
}

} // namespace ui
