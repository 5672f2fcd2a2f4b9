#pragma once
// Qt's file dialog adjusted where Qt gives no public way: the one file of
// the program that reaches into Qt's private object names and layout.

#include <QStringList>

class QComboBox;
class QFileDialog;

namespace ui {

// Shows the type list's entries as `types` gives them (Qt shows its own form
// of the patterns), keeps the typed name when the type changes (Qt swaps
// the extension for the type's), opens the dialog wide enough for the file
// list's columns, keeps the list's selection to its rows, and puts a preview
// of the picture named or current beside the list. Returns the type list, if
// found.
QComboBox* AdjustQtSaveDialog(QFileDialog& dialog, const QStringList& types);

} // namespace ui
