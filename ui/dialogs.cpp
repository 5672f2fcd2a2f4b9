#include "ui/dialogs.h"

#include "ui/modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>

namespace ui {

// ---- ModalForm

namespace {

// Screen readers are told the dialog is modal while it runs modally: Qt's
// own dialog face says nothing of it.
class AccessibleModalForm : public QAccessibleWidget {
public:
    explicit AccessibleModalForm(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
};

QAccessibleInterface* AccessibleModalFormFace(const QString&, QObject* object) {
    auto* form = dynamic_cast<ModalForm*>(object);
    return form ? new AccessibleModalForm(form) : nullptr;
}

} // namespace

ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {
    static const bool accessible = (QAccessible::installFactory(&AccessibleModalFormFace), true);
    (void)accessible;
    // A dialog with the boxes of any window, minimise and maximise included.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    KeepOnScreen(this);
}

int ModalForm::exec() {
    const ModalRun modal;
    setResult(mrNone);
    // Belongs to that window only now, before it is mapped: given a parent
    // for good, Qt would centre it over the parent instead of keeping its place.
    modal.Attach(this);
    const int result = QDialog::exec();
    // The application ending stops the loop without closing the window,
    // which would stay up over a program that is going away.
    if (isVisible())
        hide();
    return result == mrNone ? mrCancel : result;
}

// The focused control shows its focus from the start, however the last
// opening ended: Qt shows it only once the keys have moved it, and forgets
// that each time a window is shown.
void ModalForm::showEvent(QShowEvent* e) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(e);
}

void ModalForm::reject() {
    done(mrCancel);
}

void ModalForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && !e->isAutoRepeat())
            button->click();
        e->accept();
        return;
    case Qt::Key_Escape:
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ---- Windows

namespace {

class OnScreen : public QObject {
public:
    explicit OnScreen(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show && !e->spontaneous()) {
            place_ = window_->pos();
            QTimer::singleShot(0, this, [this] { Fit(); });
        }
        // The desktop frames a window after it is shown, and Qt learns the
        // frame by the time the window has moved or become active: the
        // window is fitted again, frame included, from the place it was
        // fitted at. While it is being framed, Qt may tell a place the
        // window never had, and a frame narrower than the window.
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
            window_->isVisible() && Framed()) {
            if (Frame() != fittedFrame_)
                QTimer::singleShot(0, this, [this] { Fit(); });
            else if (type == QEvent::Move) // where the user left it
                place_ = window_->pos();
        }
        return false;
    }

private:
    void Fit() {
        // A maximised window is the desktop's to place, and its frame too.
        if (!window_->isVisible() || !Framed() ||
            (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QSize frame = fittedFrame_ = Frame();
        const QRect room = FreeArea(window_, place_);
        const QSize fitting = window_->size().boundedTo(room.size() - frame);
        if (fitting != window_->size())
            window_->resize(fitting);
        const QSize outer = fitting + frame;
        const QPoint to(std::clamp(place_.x(), room.left(),
                                   std::max(room.left(), room.right() + 1 - outer.width())),
                        std::clamp(place_.y(), room.top(),
                                   std::max(room.top(), room.bottom() + 1 - outer.height())));
        place_ = to;
        // The frame's place, as QWidget::move() takes it; once the window
        // is up, Qt moves it there reliably only through its QWindow.
        if (to != window_->pos()) {
            if (QWindow* handle = window_->windowHandle())
                handle->setFramePosition(to);
            else
                window_->move(to);
        }
    }

    bool Framed() const { return window_->frameGeometry().contains(window_->geometry()); }
    QSize Frame() const { return window_->frameGeometry().size() - window_->size(); }

    QWidget* window_;
    QPoint place_; // the frame's top-left corner
    QSize fittedFrame_;
};

} // namespace

void KeepOnScreen(QWidget* window) {
    window->installEventFilter(new OnScreen(window));
}

QRect FreeArea(const QWidget* window, const QPoint& at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = window->screen();
    const QRect room = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    return qAbs(ratio - qRound(ratio)) < 1e-6 ? room : room.adjusted(1, 1, -2, -2);
}

// ---- Fonts and lists

void SetPixelFont(QWidget* widget, int pixels) {
    QFont font = widget->font();
    if (!QFontDatabase::hasFamily(font.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void KeepListFixed(QComboBox* box, const QString& text) {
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

// ---- Settings

namespace {

// The program keeps no settings: Qt's colour and file dialogs, the only parts
// of Qt it uses that keep any, would store their custom colours and folder
// history in the user's configuration folder. Their folder is one below a
// device that is no folder: nothing can be read or made there, whoever runs
// the program. Set as each opens rather than at start-up, where QSettings'
// set-up would cost the first paint.
void KeepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null/razitko-keeps-no-settings");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace

// ---- ColorDialog

ColorDialog::ColorDialog(QObject* parent) : QObject(parent) {
    std::fill(std::begin(custom_), std::end(custom_), QColor(Qt::white));
}

bool ColorDialog::Execute() {
    KeepNoSettings();
    // Qt's custom colours are shared by all its colour dialogs and change as
    // soon as the user adds one: this dialog's own set goes in first, and a
    // cancel puts it back.
    const auto putCustomColors = [this] {
        for (int i = 0; i < CustomColorCount; ++i)
            QColorDialog::setCustomColor(i, custom_[i]);
    };
    putCustomColors();
    const ModalRun modal;
    QColorDialog dialog(modal.Parent());
    // Qt's own dialog: a desktop's native one neither shares these custom
    // colours nor stays out of the user's configuration.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(color_);
    if (dialog.exec() != QDialog::Accepted) {
        putCustomColors();
        return false;
    }
    color_ = dialog.selectedColor();
    for (int i = 0; i < CustomColorCount; ++i)
        custom_[i] = QColorDialog::customColor(i);
    return true;
}

// ---- SavePictureDialog

namespace {

// The picture formats the filter offers, in its order, each entry as shown
// (Qt takes the patterns separated by blanks, not by ";"). Whichever is
// chosen, the file is a BMP.
constexpr const char* kFilter[] = {"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)",
                                   "Icons (*.ico)", "Enhanced Metafiles (*.emf)",
                                   "Metafiles (*.wmf)"};
constexpr int kFilterCount = static_cast<int>(std::size(kFilter));

// A small picture of a file that can be read as one; none for anything else.
QImage PreviewOf(const QString& path, const QSize& box) {
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    constexpr qint64 kLargest = 64ll << 20; // pixels: beyond that a preview costs too much
    if (!reader.canRead() || !size.isValid() ||
        static_cast<qint64>(size.width()) * size.height() > kLargest)
        return {};
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    return reader.read(); // none for an image not read
}

// A preview beside the file list of the picture file current in the list or
// named in the name field. It is read on a thread of Qt's pool, so that a
// large picture or a slow share never holds the dialog; of the readings
// under way, only the one asked for last is shown.
void AddPreview(QFileDialog& dialog, QLineEdit* name) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(168, 168);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 1, grid->columnCount(), Qt::AlignTop);
    const auto show = [preview, asked = std::make_shared<int>(0)](const QString& path) {
        const int reading = ++*asked;
        const QSize box = preview->contentsRect().size();
        QThreadPool::globalInstance()->start([=, shown = QPointer<QLabel>(preview)] {
            const QImage image = PreviewOf(path, box);
            QMetaObject::invokeMethod(
                qApp,
                [=] {
                    if (!shown || reading != *asked)
                        return;
                    if (image.isNull())
                        shown->clear();
                    else
                        shown->setPixmap(QPixmap::fromImage(image));
                },
                Qt::QueuedConnection);
        });
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, show);
    if (name) {
        const auto showNamed = [&dialog, name, show] {
            show(dialog.directory().absoluteFilePath(name->text()));
        };
        QObject::connect(name, &QLineEdit::textChanged, preview, showNamed);
        showNamed();
    }
}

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

// The one reach into Qt's file dialog. Qt has no public way to show the type
// list's entries as given (it shows its own form of the patterns, and takes
// patterns separated by blanks, not by ";"), to keep the typed name when the
// type changes (it swaps the extension for the type's), or to learn how wide
// the file list's columns are. So its type list, name field and file list
// are found here by the object names Qt's dialog gives them; the desktop
// suite's saveDialogHasThePartsTheProgramAdjusts fails when a Qt release
// renames them. A part not found leaves Qt's own behaviour for it. The
// preview goes beside the file list, whose selection keeps to its rows.
// Returns the type list, if found.
QComboBox* AdjustQtSaveDialog(QFileDialog& dialog) {
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    new WidenForColumns(dialog, list);
    if (list && list->selectionModel())
        KeepSelectionInList(list);
    if (types && name && types->count() == kFilterCount) {
        for (int i = 0; i < kFilterCount; ++i)
            types->setItemText(i, QString::fromUtf8(kFilter[i]));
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

} // namespace

bool SavePictureDialog::Execute() {
    KeepNoSettings();
    QStringList qtFilters;
    for (const char* shown : kFilter)
        qtFilters << QString::fromUtf8(shown).replace(QLatin1Char(';'), QLatin1Char(' '));

    const ModalRun modal;
    QFileDialog dialog(modal.Parent());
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

    const QComboBox* types = AdjustQtSaveDialog(dialog);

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
