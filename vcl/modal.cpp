#include "vcl/modal.h"

#include <QApplication>
#include <QWindow>

namespace vcl {

ModalRun::ModalRun(QWidget* fallback) : before_(QApplication::activeWindow()) {
    // None active, or a hidden one still counted as active (a dialog that
    // just closed): the fallback.
    if (!before_ || !before_->isVisible())
        before_ = fallback;
}

ModalRun::~ModalRun() {
    if (before_ && before_->isVisible())
        before_->activateWindow();
}

void ModalRun::Attach(QWidget* modal) const {
    QWidget* over = before_ ? before_->window() : nullptr;
    if (over == modal)
        over = nullptr;
    // The platform window exists from here on; Qt tells the desktop whose it
    // is each time it maps it.
    modal->winId();
    if (QWindow* handle = modal->windowHandle())
        handle->setTransientParent(over ? over->windowHandle() : nullptr);
}

} // namespace vcl
