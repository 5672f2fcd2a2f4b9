#pragma once
// Controls: a component with a place on a window, backed by a Qt widget.

#include "vcl/classes.h"
#include "vcl/graphics.h"

#include <vector>

class QWidget;

namespace vcl {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TPopupMenu;
class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* p);

    // The control's short description. No tip shows it (the program shows
    // no hints); screen readers read it as the control's name.
    const String& Hint() const { return hint_; }
    void SetHint(const String& hint);

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* m) { popupMenu_ = m; }

    virtual TPoint ClientToScreen(const TPoint& p) const;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // The widget that shows the control (the platform's own business). A
    // control whose window has not been shown yet may have none: asking for
    // it makes the widgets of the whole window, with every property set so
    // far on them.
    QWidget* Handle() const;
    bool HandleAllocated() const { return widget_ != nullptr; }
    // Makes the widget now, with those of its window, if it has none yet.
    void HandleNeeded();
    void Loaded() override;

    // Mouse input, in the control's own pixels; called by its widget.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // The widget was resized by Qt (a window's frame, say).
    void WidgetResized(int AWidth, int AHeight);

protected:
    // Takes the widget that shows this control from the start; it goes with
    // the control, and its parent's widget is made when it joins it.
    void SetWidget(QWidget* w);
    // A control that waits until its window is needed makes its widget here,
    // with its own properties on it; the place, the parent and the name are
    // put on it after. Called only while the control has no widget; a plain
    // control is a plain widget.
    virtual QWidget* CreateWidget();
    // Makes the widget, then (in a TWinControl) those of the controls it holds.
    virtual void CreateHandle();
    // Once every widget of the window exists and the window has been read
    // from its layout: what needs the widgets beside this one.
    virtual void WidgetsMade() {}
    virtual void Resized() {}
    virtual void ApplyBounds();

private:
    friend class TWinControl;
    void AttachWidget();
    void AllWidgetsMade();

    QWidget* widget_ = nullptr;
    TWinControl* parent_ = nullptr;
    TPopupMenu* popupMenu_ = nullptr;
    String hint_;
    TAlign align_ = alNone;
    bool visible_ = true;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    unsigned popupsAtPress_ = 0;
};

// A control that holds controls and lays out the aligned ones.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int v) { tabOrder_ = v; }

    bool AcceptChild(TComponent* child) override;
    // Bars across the top and bottom, then the sides, then the client.
    void AlignControls();
    virtual TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    // Where children's widgets live.
    virtual QWidget* ClientWidget() const { return Handle(); }

protected:
    void CreateHandle() override;
    void Resized() override { AlignControls(); }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
};

} // namespace vcl
