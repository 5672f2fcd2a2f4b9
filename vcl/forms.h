#pragma once
// Windows: shown modelessly or modally.

#include "vcl/controls.h"
#include "vcl/graphics.h"

class QWidget;
class QMenuBar;
class QEventLoop;

namespace vcl {

class TMainMenu;
class TForm;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

// What a window asks of the application that owns it.
class IFormOwner {
public:
    // The main window: closing it ends the application.
    virtual TForm* MainForm() const = 0;
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;

protected:
    ~IFormOwner() = default;
};

// A window. A window class makes its components in CreateComponents, which
// layoutc writes from the window's layout at build time.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& c);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* m) { menu_ = m; }
    TFont* Font() { return &font_; }

    TModalResult ModalResult() const { return modalResult_; }
    // A result other than mrNone ends a modal showing.
    void SetModalResult(TModalResult r);
    // Shows the window modally: starts at mrNone, runs a nested message loop
    // until the result is not mrNone, then hides the window and returns the
    // result; mrCancel when the application is told to end meanwhile. The
    // focus comes back to the control that had it when the window last
    // closed, the first time to the first control in the tab order.
    TModalResult ShowModal();

    void Show();
    void Hide();
    // The close box, the system menu and Alt+F4 come here: a modal window
    // ends with mrCancel, the main window ends the application, another
    // window hides.
    virtual void Close();

    TNotifyEvent OnCreate;

    TRect ClientRect() const override { return {0, 0, clientWidth_, clientHeight_}; }
    QWidget* ClientWidget() const override { return Handle(); }
    // The top-level window (the platform's own business); made, with the
    // widgets of every control on it, the first time it is needed.
    QWidget* Window() const;
    QMenuBar* MenuBar() const { return menuBar_; }
    // Controls go on the window; other components are only owned by it.
    bool AcceptChild(TComponent* child) override;

protected:
    QWidget* CreateWidget() override;
    void WidgetsMade() override;
    void Resized() override;

private:
    class FormWindow;
    // A window shown modelessly is a window of its own, one shown modally a
    // dialog of the window it runs over.
    void SetDialog(bool dialog);
    void ApplyBounds() override;
    void ApplyClientSize();
    void ApplyFont();

    FormWindow* window_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    String caption_;
    TColor color_ = clBtnFace;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TMainMenu* menu_ = nullptr;
    TFont font_;
    bool fontShown_ = false; // font_ as it stands is on the window
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr; // while shown modally
};

} // namespace vcl
