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

QWidget* TControl::Handle() const {
    if (!widget_)
        const_cast<TControl*>(this)->HandleNeeded();
    return widget_;
}

void TControl::HandleNeeded() {
    if (widget_)
        return;
    // A control's widget lives in its parent's: the parent makes both.
    if (parent_) {
        parent_->HandleNeeded();
        if (widget_)
            return;
    }
    // A window still being read gets the rest when its reading is done.
    if (Loading()) {
        CreateHandle();
        return;
    }
    // Made as the window would have been while read from its layout: each
    // control first, then what needs its neighbours, with no sizing between.
    SetLoading(true);
    CreateHandle();
    SetLoading(false);
    AllWidgetsMade();
}

QWidget* TControl::CreateWidget() {
    return new QWidget;
}

void TControl::CreateHandle() {
    widget_ = CreateWidget();
    if (!hint_.empty())
        widget_->setAccessibleName(QString::fromStdString(hint_));
    if (parent_)
        AttachWidget();
    else
        ApplyBounds();
}

void TControl::AttachWidget() {
    widget_->setParent(parent_->ClientWidget());
    ApplyBounds();
    widget_->setVisible(visible_);
}

void TControl::Loaded() {
    if (widget_)
        WidgetsMade();
}

void TControl::AllWidgetsMade() {
    if (auto* holder = dynamic_cast<TWinControl*>(this))
        for (TControl* c : holder->controls_)
            c->AllWidgetsMade();
    WidgetsMade();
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
    if (!p) {
        if (widget_) {
            widget_->hide();
            widget_->setParent(nullptr);
        }
        return;
    }
    // A control shown from the start needs its parent's widget now; one
    // that waits is made with its parent's, or now if that is made already.
    if (widget_)
        p->HandleNeeded();
    p->controls_.push_back(this);
    if (widget_)
        AttachWidget();
    else if (p->widget_)
        HandleNeeded();
    if (widget_)
        p->AlignControls();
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

void TWinControl::CreateHandle() {
    TControl::CreateHandle();
    for (TControl* c : controls_)
        if (!c->widget_)
            c->CreateHandle();
}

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
