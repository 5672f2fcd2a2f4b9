#include "vcl/modal.h"

#include "vcl/forms.h"

#include <QApplication>

namespace vcl {

ModalRun::ModalRun() : before_(QApplication::activeWindow()) {
    // None active, or a hidden one still counted as active (a dialog that
    // just closed): the main window.
    if ((!before_ || !before_->isVisible()) && Application && Application->MainForm())
        before_ = Application->MainForm()->Window();
}

ModalRun::~ModalRun() {
    if (before_ && before_->isVisible())
        before_->activateWindow();
}

} // namespace vcl
