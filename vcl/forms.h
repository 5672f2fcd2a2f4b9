#pragma once
// Windows and the application object.

#include "vcl/controls.h"
#include "vcl/graphics.h"
#include "vcl/layout.h"

#include <map>
#include <memory>
#include <vector>

class QWidget;
class QMenuBar;
class QEventLoop;

namespace vcl {

class TMainMenu;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A font named by its family and its height in pixels (negative: the
// character height without the leading). A family the desktop lacks falls
// back to the desktop's sans font at the same height.
class TFont {
public:
    const String& Name() const { return name_; }
    void SetName(const String& n);
    int Height() const { return height_; }
    void SetHeight(int h);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    unsigned Style() const { return style_; } // bits of TFontStyle
    void SetStyle(unsigned s);

    std::function<void()> OnChange;

private:
    void Changed();
    String name_ = "MS Sans Serif";
    int height_ = -11;
    TColor color_ = clWindowText;
    unsigned style_ = 0;
};

// The colour a layout names: a number, or a name such as clBtnFace.
TColor LayoutColor(const layout::Value& v);
// The set of font styles a layout names, as bits of TFontStyle.
unsigned LayoutFontStyle(const layout::Value& v);

// The layout's Font.* properties of a class whose font `font` returns.
template <class C>
layout::ClassBuilder<C>& FontProperties(layout::ClassBuilder<C>& b, TFont* (C::*font)()) {
    using layout::Value;
    return b
        .Custom("Font.Name", [font](C& c, const Value& v,
                                    layout::Reader&) { (c.*font)()->SetName(layout::AsString(v)); })
        .Custom("Font.Height",
                [font](C& c, const Value& v, layout::Reader&) {
                    (c.*font)()->SetHeight(layout::AsInt(v));
                })
        .Custom("Font.Color", [font](C& c, const Value& v,
                                     layout::Reader&) { (c.*font)()->SetColor(LayoutColor(v)); })
        .FixedIdent("Font.Charset", "DEFAULT_CHARSET")
        .Custom("Font.Style", [font](C& c, const Value& v, layout::Reader&) {
            (c.*font)()->SetStyle(LayoutFontStyle(v));
        });
}

// A window built from its layout. The window class publishes its component
// fields and handlers by name before it reads the layout.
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
    bool Showing() const;
    // The close box, the system menu and Alt+F4 come here: a modal window
    // ends with mrCancel, the main window ends the application, another
    // window hides.
    virtual void Close();

    TNotifyEvent OnCreate;

    TRect ClientRect() const override { return {0, 0, clientWidth_, clientHeight_}; }
    QWidget* ClientWidget() const override { return Handle(); }
    // The top-level window (the platform's own business).
    QWidget* Window() const;
    QMenuBar* MenuBar() const { return menuBar_; }
    void Loaded() override;
    // Controls go on the window; other components are only owned by it.
    bool AcceptChild(TComponent* child) override;

    // An event bound by the layout to a handler of the window class.
    struct TBinding {
        String Component, Event, Handler;
        bool operator==(const TBinding& o) const {
            return Component == o.Component && Event == o.Event && Handler == o.Handler;
        }
    };
    const std::vector<TBinding>& Bindings() const { return bindings_; }

    // For the layout reader.
    void RecordBinding(const TBinding& b) { bindings_.push_back(b); }
    enum class FieldBinding { Bound, Unknown, WrongClass };
    FieldBinding BindField(const String& name, TComponent* c);
    String UnboundFields() const;
    const THandler* FindHandler(const String& name) const;

protected:
    // Reads `resourceName` from the program's resources into this window,
    // whose layout class is `formClass`.
    void ReadLayout(const String& formClass, const String& resourceName);
    // The same from a text; `fileName` names it in messages.
    void ReadLayoutText(const String& formClass, const String& fileName, const String& text);

    template <class F> void RegisterHandler(const String& name, void (F::*m)(TObject*)) {
        F* self = static_cast<F*>(this);
        handlers_[name] = TNotifyEvent([self, m](TObject* s) { (self->*m)(s); });
    }
    template <class F>
    void RegisterHandler(const String& name,
                         void (F::*m)(TObject*, TMouseButton, TShiftState, int, int)) {
        F* self = static_cast<F*>(this);
        handlers_[name] = TMouseEvent([self, m](TObject* s, TMouseButton b, TShiftState sh, int x,
                                                int y) { (self->*m)(s, b, sh, x, y); });
    }
    template <class F>
    void RegisterHandler(const String& name, void (F::*m)(TObject*, TShiftState, int, int)) {
        F* self = static_cast<F*>(this);
        handlers_[name] = TMouseMoveEvent(
            [self, m](TObject* s, TShiftState sh, int x, int y) { (self->*m)(s, sh, x, y); });
    }
    template <class T> void RegisterField(const String& name, T*& field) {
        fields_[name] = Field{[&field](TComponent* c) {
                                  T* t = dynamic_cast<T*>(c);
                                  field = t;
                                  return t != nullptr;
                              },
                              false};
    }

protected:
    void Resized() override;

private:
    class FormWindow;
    struct Field {
        std::function<bool(TComponent*)> bind;
        bool bound;
    };
    void ApplyBounds() override;
    void ApplyClientSize();
    void ApplyFont();

    FormWindow* window_;
    QMenuBar* menuBar_ = nullptr;
    String caption_;
    TColor color_ = clBtnFace;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    TMainMenu* menu_ = nullptr;
    TFont font_;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr; // while shown modally
    std::map<String, THandler> handlers_;
    std::map<String, Field> fields_;
    std::vector<TBinding> bindings_;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // No start-up hook is installed: nothing to do.
    void Initialize() {}
    // Builds a window from its layout, owned by the application, stores it
    // in the reference, then fires its creation event; the first window made
    // is the main window. A broken layout ends the start-up: the message
    // names the layout and the line, and Run then returns at once.
    template <class T> void CreateForm(T*& Reference) {
        if (failed_)
            return;
        try {
            Reference = new T(this);
        } catch (const ELayoutError& e) {
            StartupFailed(e.Message());
            return;
        }
        FormCreated(Reference);
    }
    // Shows the main window and runs the message loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The exit code of the process: 0, or 1 after a failed start-up.
    int ExitCode() const { return failed_ ? 1 : 0; }

    // The default report of an exception that escaped a handler: called
    // while it is being handled (inside a catch).
    void HandleException(TObject* Sender);
    // The report's text: the message, plus "." unless it is empty or ends
    // in a character whose code is not above that of ".".
    static String ExceptionText(const String& message);
    // The title made from a program file's path: without its folder, cut at
    // the first ".", every character after the first in lower case.
    static String TitleFromFileName(const String& path);

    const String& Title() const { return title_; }
    void SetTitle(const String& t) { title_ = t; }
    TForm* MainForm() const { return mainForm_; }

    // Platform side: a window was painted (for the start-up benchmark).
    void Painted();

private:
    void FormCreated(TForm* form);
    void StartupFailed(const String& message);

    String title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool failed_ = false;
    bool quitAfterFirstPaint_ = false;
};

// The application object; made by Runtime.
extern TApplication* Application;

// The platform's start-up and ending: makes the Qt application and then
// `Application`, frees both at the end.
class Runtime {
public:
    Runtime(int& argc, char** argv);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void RegisterFormClasses(layout::Registry& reg);

} // namespace vcl
