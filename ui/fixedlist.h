#pragma once
// An editable list of fixed entries: QComboBox adds what is typed, completes
// it, and keeps an entry selected that the field no longer shows.

#include <QString>

class QComboBox;

namespace ui {

// Enter never adds the typed text, no completion fills the field, the entry
// selected is the one whose text the field shows exactly (none: -1), and the
// field starts with `text`.
void FixListEntries(QComboBox* box, const QString& text);

} // namespace ui
