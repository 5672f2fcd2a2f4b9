#include "vcl/controls.h"

#include "vcl/menus.h"

#include <QWidget>

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    SetParent(nullptr);
    delete widget_; // unparented above, so Qt has not freed it
}

void TControl::SetWidget(QWidget* w) {
    widget_ = w;
    ApplyBounds();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    left_ = ALeft;
    top_ = ATop;
    width_ = std::max(AWidth, 0);
    height_ = std::max(AHeight, 0);
    ApplyBounds();
}

void TControl::ApplyBounds() {
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::WidgetResized(int AWidth, int AHeight) {
    width_ = AWidth;
    height_ = AHeight;
    Resized();
}

void TControl::SetHint(const String& hint) {
    hint_ = hint;
    if (widget_)
        widget_->setAccessibleName(QString::fromStdString(hint));
}

void TControl::SetAlign(TAlign a) {
    align_ = a;
    if (parent_)
        parent_->AlignControls();
}

void TControl::SetVisible(bool v) {
    visible_ = v;
    if (widget_ && parent_)
        widget_->setVisible(v);
}

void TControl::SetParent(TWinControl* p) {
    if (parent_ == p)
        return;
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = p;
    if (!widget_)
        return;
    if (p) {
        p->controls_.push_back(this);
        widget_->setParent(p->ClientWidget());
        ApplyBounds();
        widget_->setVisible(visible_);
        p->AlignControls();
    } else {
        widget_->hide();
        widget_->setParent(nullptr);
    }
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
    const QPoint g = widget_ ? widget_->mapToGlobal(QPoint(p.X, p.Y)) : QPoint(p.X, p.Y);
    return {g.x(), g.y()};
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    popupsAtPress_ = TPopupMenu::PopupCount();
    FireEvent(OnMouseDown, this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FireEvent(OnMouseUp, this, Button, Shift, X, Y);
    // The attached menu opens on the right button's release, unless this
    // click has shown a menu already (a handler opened it on the press).
    if (Button != mbRight || TPopupMenu::PopupCount() != popupsAtPress_)
        return;
    for (TControl* c = this; c; c = c->Parent()) {
        if (TPopupMenu* m = c->PopupMenu()) {
            if (m->AutoPopup()) {
                const TPoint at = ClientToScreen({X, Y});
                m->Popup(at.X, at.Y);
            }
            return;
        }
    }
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    FireEvent(OnMouseMove, this, Shift, X, Y);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    while (!controls_.empty())
        controls_.back()->SetParent(nullptr);
}

bool TWinControl::AcceptChild(TComponent* child) {
    auto* c = dynamic_cast<TControl*>(child);
    if (!c)
        return false;
    c->SetParent(this);
    return true;
}

void TWinControl::AlignControls() {
    // A window being made keeps its layout's places until it is shown.
    if (Loading())
        return;
    TRect r = ClientRect();
    auto place = [&](TAlign a) {
        for (TControl* c : controls_) {
            if (c->Align() != a || !c->Visible())
                continue;
            const int w = std::max(r.Right - r.Left, 0), h = std::max(r.Bottom - r.Top, 0);
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, w, c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), h);
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, w, h);
                break;
            case alNone:
                break;
            }
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        place(a);
}

} // namespace vcl
