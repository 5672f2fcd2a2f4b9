#include "vcl/stdctrls.h"

#include "vcl/qtbridge.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace vcl {

TForm* GetParentForm(TControl* control) {
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c))
            return form;
    return nullptr;
}

namespace {

QString Q(const String& s) {
    return QString::fromStdString(s);
}

class LabelWidget : public detail::Bridge<QLabel> {
public:
    explicit LabelWidget(TLabel* label) : Bridge(label), label_(label) {
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // The window's font may reach the label after its text: size again.
    void changeEvent(QEvent* e) override {
        Bridge::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            label_->AutoSize();
    }

private:
    TLabel* label_;
};

class ButtonWidget : public detail::Bridge<QPushButton> {
public:
    explicit ButtonWidget(TButton* button) : Bridge(button) {
        // Neither default nor cancel button: Enter clicks only the button
        // that has the focus, Esc none.
        setAutoDefault(false);
        setDefault(false);
        connect(this, &QAbstractButton::clicked, [button] { button->Click(); });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (!e->isAutoRepeat())
                click();
            e->accept();
            return;
        }
        Bridge::keyPressEvent(e);
    }
};

} // namespace

// ---- TComboBox

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {}

TComboBox::~TComboBox() = default;

QWidget* TComboBox::CreateWidget() {
    auto* box = new QComboBox;
    box->setEditable(true);
    // The list is fixed: Enter never adds the typed text to it, and no
    // completion fills the field behind the user's back.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // The list's own selection follows the field, so that the drop-down and
    // the arrow keys start from what the field shows, not from an entry the
    // user has since typed over.
    QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& text) {
        const int shown = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (shown == box->currentIndex())
            return;
        QLineEdit* field = box->lineEdit();
        const int cursor = field->cursorPosition();
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(shown); // -1 empties the field: put the text back
        field->setText(text);
        field->setCursorPosition(cursor);
    });
    for (const String& item : items_)
        box->addItem(Q(item));
    // Qt selects the first entry added and shows it: the field keeps its text.
    box->setCurrentIndex(-1);
    box->setEditText(Q(text_));
    return box;
}

QComboBox* TComboBox::Box() const {
    return HandleAllocated() ? static_cast<QComboBox*>(Handle()) : nullptr;
}

String TComboBox::Text() const {
    return Box() ? Box()->currentText().toStdString() : text_;
}

void TComboBox::SetText(const String& text) {
    text_ = text;
    if (Box())
        Box()->setEditText(Q(text));
}

void TComboBox::AddItem(const String& item) {
    items_.push_back(item);
    if (!Box())
        return;
    // Qt selects the first entry added and shows it: keep the field as it is.
    const QString text = Box()->currentText();
    Box()->addItem(Q(item));
    Box()->setCurrentIndex(-1);
    Box()->setEditText(text);
}

int TComboBox::ItemIndex() const {
    if (Box())
        return Box()->findText(Box()->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const auto at = std::find(items_.begin(), items_.end(), text_);
    return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

// ---- TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {}

TEdit::~TEdit() = default;

QWidget* TEdit::CreateWidget() {
    // A plain field: it keeps its own context menu (cut, copy, paste).
    auto* field = new QLineEdit;
    if (!text_.empty())
        field->setText(Q(text_));
    return field;
}

QLineEdit* TEdit::Field() const {
    return HandleAllocated() ? static_cast<QLineEdit*>(Handle()) : nullptr;
}

String TEdit::Text() const {
    return Field() ? Field()->text().toStdString() : text_;
}

void TEdit::SetText(const String& text) {
    text_ = text;
    if (Field())
        Field()->setText(Q(text));
}

// ---- TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    font_.OnChange = [this] {
        parentFont_ = false;
        Update();
    };
}

TLabel::~TLabel() = default;

QWidget* TLabel::CreateWidget() {
    return new LabelWidget(this);
}

TFont* TLabel::Font() {
    return &font_;
}

void TLabel::SetCaption(const String& caption) {
    caption_ = caption;
    Update();
}

void TLabel::SetParentFont(bool v) {
    parentFont_ = v;
    Update();
}

void TLabel::WidgetsMade() {
    Update();
    NameFieldBeside();
}

// A screen reader names an unnamed field by the caption that stands at its
// left on the same line, as a sighted reader does ("DX:" names "DX"). The
// label stays tied to no field: its letter moves no focus.
void TLabel::NameFieldBeside() {
    if (!Parent())
        return;
    TControl* field = nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        const int middle = c->Top() + c->Height() / 2;
        if (c == this || !c->HandleAllocated() || !(c->Handle()->focusPolicy() & Qt::TabFocus) ||
            middle < Top() || middle >= Top() + Height() || c->Left() < Left() + Width() / 2 ||
            (field && field->Left() <= c->Left()))
            continue;
        field = c;
    }
    QString name = Q(caption_).remove(QLatin1Char('&')).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (field && field->Handle()->accessibleName().isEmpty())
        field->Handle()->setAccessibleName(name);
}

void TLabel::Update() {
    if (Loading() || !HandleAllocated())
        return;
    auto* w = static_cast<QLabel*>(Handle());
    w->setText(Q(caption_));
    if (!parentFont_)
        detail::ShowFont(w, font_);
    AutoSize();
}

void TLabel::AutoSize() {
    if (Loading() || !HandleAllocated())
        return;
    const QSize size = Handle()->sizeHint();
    if (size.width() != Width() || size.height() != Height())
        SetBounds(Left(), Top(), size.width(), size.height());
}

// ---- TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {}

TButton::~TButton() = default;

QWidget* TButton::CreateWidget() {
    auto* w = new ButtonWidget(this);
    w->setText(Q(caption_));
    return w;
}

void TButton::SetCaption(const String& caption) {
    caption_ = caption;
    if (HandleAllocated())
        static_cast<QPushButton*>(Handle())->setText(Q(caption));
}

void TButton::Click() {
    if (TForm* form = GetParentForm(this))
        form->SetModalResult(modalResult_);
    FireEvent(OnClick, this);
}

} // namespace vcl
