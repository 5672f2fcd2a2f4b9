#include "ui/modal.h"

#include "ui/onscreen.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QWindow>

namespace ui {

QWidget* ModalOwner::MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

ModalOwner::ModalOwner() : before_(QApplication::activeWindow()) {
    // None active, or a hidden one still counted as active (a dialog that
    // just closed): the fallback.
    if (!before_ || !before_->isVisible())
        before_ = MainWindow();
}

ModalOwner::~ModalOwner() {
    if (before_ && before_->isVisible())
        before_->activateWindow();
}

void ModalOwner::Attach(QWidget* modal) const {
    QWidget* over = before_ ? before_->window() : nullptr;
    if (over == modal)
        over = nullptr;
    // The platform window exists from here on; Qt tells the desktop whose it
    // is each time it maps it.
    modal->winId();
    if (QWindow* handle = modal->windowHandle())
        handle->setTransientParent(over ? over->windowHandle() : nullptr);
}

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
    // Qt 6.11 forgets the shown focus as the window, once active, gives the
    // focus back to its control, and as a click moves it; 6.4 and 6.8 keep it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && !testAttribute(Qt::WA_KeyboardFocusChange)) {
            setAttribute(Qt::WA_KeyboardFocusChange);
            now->update();
        }
    });
}

int ModalForm::exec() {
    const ModalOwner owner;
    setResult(mrNone);
    // Belongs to that window only now, before it is mapped: given a parent
    // for good, Qt would centre it over the parent instead of keeping its place.
    owner.Attach(this);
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

} // namespace ui
