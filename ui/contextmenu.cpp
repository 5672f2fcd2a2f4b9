/*
 * Delays a context menu until the right button comes up: the widget's own menu handling is turned
 * off, and an event filter owned by the widget runs the menu.
 */
#include "ui/contextmenu.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class OpenOnRelease : public QObject {
public:
    OpenOnRelease(QWidget* widget, QMenu* menu) : QObject(widget), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease || !menu_)
            return false;
        const auto* release = static_cast<QMouseEvent*>(e);
        if (release->button() != Qt::RightButton)
            return false;
        menu_->exec(release->globalPosition().toPoint());
        // exec() returns once the menu closes; true then keeps the release from the widget.
        return true;
    }

private:
    QPointer<QMenu> menu_;
};

} // namespace

void PopupOnRelease(QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::PreventContextMenu);
    widget->installEventFilter(new OpenOnRelease(widget, menu));
}

} // namespace ui
