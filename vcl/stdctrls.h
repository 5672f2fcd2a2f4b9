#pragma once
// The standard controls of a dialog: the editable drop-down list, the
// one-line text field, the label and the push button. They keep what is set
// on them and make their widgets when their window is first needed.

#include "vcl/controls.h"
#include "vcl/forms.h"

#include <vector>

class QComboBox;
class QLineEdit;

namespace vcl {

// The window that holds the control, or null.
TForm* GetParentForm(TControl* control);

// An editable drop-down list: a text field with the list of its entries
// under it. Picking an entry puts its text into the field.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    String Text() const;
    void SetText(const String& text);
    void AddItem(const String& item);
    // The entry that the field shows, -1 when it shows none of them: picking
    // an entry selects it, and typing selects only an entry's exact text.
    int ItemIndex() const;

protected:
    QWidget* CreateWidget() override;

private:
    QComboBox* Box() const;

    // What the field and the list hold until the widget is made.
    String text_;
    std::vector<String> items_;
};

// A one-line text field.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    ~TEdit() override;

    String Text() const;
    void SetText(const String& text);

protected:
    QWidget* CreateWidget() override;

private:
    QLineEdit* Field() const;

    String text_; // until the widget is made
};

// A caption that takes no focus and sizes itself to its text once its
// widget is made.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& caption);
    // Setting any of its properties gives the label a font of its own.
    TFont* Font();
    void SetParentFont(bool v);

    // Sizes the label to its caption in its font (platform side).
    void AutoSize();

protected:
    QWidget* CreateWidget() override;
    void WidgetsMade() override;

private:
    void Update();
    void NameFieldBeside();

    String caption_;
    TFont font_;
    bool parentFont_ = true;
};

// A push button. A click (the mouse, Space, or Enter while it has the
// focus) first gives its window the button's ModalResult, then runs OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    const String& Caption() const { return caption_; }
    void SetCaption(const String& caption);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    void Click();

    TNotifyEvent OnClick;

protected:
    QWidget* CreateWidget() override;

private:
    String caption_;
    TModalResult modalResult_ = mrNone;
};

} // namespace vcl
