#pragma once
// Private to the platform: widgets that hand their input to the control they show.

#include "vcl/controls.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

namespace vcl::detail {

// Shows the font (family, pixel height, style, colour) on the widget and
// the children that do not set their own.
void ShowFont(QWidget* w, const TFont& font);

// The held Shift, Alt and Ctrl keys.
TShiftState KeysOf(Qt::KeyboardModifiers m);
TShiftState ShiftOf(const QMouseEvent* e, bool isDouble);
TMouseButton ButtonOf(Qt::MouseButton b);

// Wraps a Qt widget class; the control gets every press, release and move
// over it (tracking on, so moves without a button come too). Events are
// accepted here, so none falls through to the control underneath.
template <class Base> class Bridge : public Base {
public:
    explicit Bridge(TControl* control, QWidget* parent = nullptr)
        : Base(parent), control_(control) {
        this->setMouseTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        if (Known(e->button())) {
            const QPoint p = ControlPoint(e->position());
            control_->MouseUp(ButtonOf(e->button()), ShiftOf(e, false), p.x(), p.y());
        }
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        const QPoint p = ControlPoint(e->position());
        control_->MouseMove(ShiftOf(e, false), p.x(), p.y());
        e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        control_->WidgetResized(e->size().width(), e->size().height());
    }
    // Context menus open on the right button's release, handled above.
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }
    // The control's point under a point of the widget: the same but for a
    // control that counts in its own pixels.
    virtual QPoint ControlPoint(const QPointF& at) const { return at.toPoint(); }

    TControl* control_;

private:
    static bool Known(Qt::MouseButton b) {
        return b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton;
    }
    void Press(QMouseEvent* e, bool isDouble) {
        Base::mousePressEvent(e);
        if (Known(e->button())) {
            const QPoint p = ControlPoint(e->position());
            control_->MouseDown(ButtonOf(e->button()), ShiftOf(e, isDouble), p.x(), p.y());
        }
        e->accept();
    }
};

} // namespace vcl::detail
