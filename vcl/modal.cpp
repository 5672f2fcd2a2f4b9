#include "vcl/modal.h"

#include <QApplication>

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

} // namespace vcl
