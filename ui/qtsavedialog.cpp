#include "ui/qtsavedialog.h"

#include "ui/picturepreview.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace ui {

namespace {

// Opens the dialog wide enough that the file list shows all its columns
// (name, size, type, date) beside the preview. The columns are known once the
// dialog is laid out, as it is about to show.
class WidenForColumns : public QObject {
public:
    WidenForColumns(QFileDialog& dialog, QTreeView* list) : QObject(&dialog), list_(list) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (e->type() != QEvent::Show || !dialog)
            return false;
        const int missing = list_ && list_->isVisible()
                                ? list_->header()->length() - list_->viewport()->width()
                                : 0;
        const QScreen* screen = dialog->screen();
        const int room = screen ? screen->availableGeometry().width() : INT_MAX;
        if (missing > 0)
            dialog->resize(std::min(dialog->width() + missing, room), dialog->height());
        return false;
    }

private:
    QPointer<QTreeView> list_;
};

// Qt 6.4 may leave a folder selected that a typed path went through (typing
// the whole path of a file in the folder shown, from its parent: "/tmp/m",
// then "/tmp/m/pic.bmp"). That folder is not in the list, but Save reads it
// as the name chosen and stays disabled. Only the rows listed stay selected.
void KeepSelectionInList(QTreeView* list) {
    QItemSelectionModel* selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, list, [list, selection] {
        for (const QModelIndex& row : selection->selectedRows())
            if (row.parent() != list->rootIndex())
                selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    });
}

// The preview goes beside the file list, in the grid of Qt's dialog, and
// follows the file current in the list or named in the name field.
void AddPreview(QFileDialog& dialog, QLineEdit* name) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new PicturePreview(&dialog);
    grid->addWidget(preview, 1, grid->columnCount(), Qt::AlignTop);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::Show);
    if (name) {
        const auto showNamed = [&dialog, name, preview] {
            preview->Show(dialog.directory().absoluteFilePath(name->text()));
        };
        QObject::connect(name, &QLineEdit::textChanged, preview, showNamed);
        showNamed();
    }
}

} // namespace

// The type list, name field and file list are found by the object names
// Qt's dialog gives them; colour_save's saveDialogHasThePartsTheProgramAdjusts
// fails when a Qt release renames them. A part not found leaves Qt's own
// behaviour for it.
QComboBox* AdjustQtSaveDialog(QFileDialog& dialog, const QStringList& shown) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    new WidenForColumns(dialog, list);
    if (list && list->selectionModel())
        KeepSelectionInList(list);
    if (types && name && types->count() == shown.size()) {
        for (int i = 0; i < types->count(); ++i)
            types->setItemText(i, shown[i]);
        // A choice of type only filters the files listed.
        QObject::disconnect(types, &QComboBox::activated, &dialog, nullptr);
        QObject::connect(types, &QComboBox::activated, &dialog, [&dialog, types, name](int i) {
            const QString typed = name->text();
            dialog.selectNameFilter(types->itemText(i));
            if (name->text() != typed)
                name->setText(typed);
        });
    }
    AddPreview(dialog, name);
    return types;
}

} // namespace ui
