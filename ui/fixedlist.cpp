#include "ui/fixedlist.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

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

} // namespace ui
