#include "ui/modal.h"

#include <QApplication>
#include <QMainWindow>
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

} // namespace ui
