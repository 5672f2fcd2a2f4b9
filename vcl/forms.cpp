#include "vcl/forms.h"

#include "vcl/menus.h"
#include "vcl/modal.h"
#include "vcl/qtbridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace vcl {

// ---- TForm

// Not QMainWindow: the tool bar and status bar are controls aligned to the
// client area's edges at their own heights, and only the menu bar sits above
// it.
class TForm::FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form) {}

    int MenuBarHeight() const {
        QMenuBar* bar = form_->MenuBar();
        if (!bar)
            return 0;
        const int h = bar->heightForWidth(width());
        return h > 0 ? h : bar->sizeHint().height();
    }
    void Place() {
        const int mb = MenuBarHeight();
        if (QMenuBar* bar = form_->MenuBar())
            bar->setGeometry(0, 0, width(), mb);
        form_->Handle()->setGeometry(0, mb, width(), std::max(height() - mb, 0));
    }

    // The focus goes back where it was when the window last closed; the
    // first time to the first control of the tab order.
    QPointer<QWidget> lastFocus;
    QPointer<QWidget> firstFocus;
    void RestoreFocus() {
        if (QWidget* w = lastFocus ? lastFocus : firstFocus)
            w->setFocus(Qt::OtherFocusReason);
    }

    // Screen readers see a window of its own as a frame, one shown modally
    // as a modal dialog; both are named by their captions.
    static QAccessibleInterface* Accessible(const QString&, QObject* object) {
        auto* window = dynamic_cast<FormWindow*>(object);
        return window ? new AccessibleWindow(window) : nullptr;
    }

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }
    // Each time the program shows the window, its place (the designed one,
    // or where the user left it) is kept when the window fits there;
    // otherwise it moves only as far as needed, and is made smaller only
    // when it is larger than the screen's free area. That is settled once
    // the window is up, when its frame is known.
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (!e->spontaneous())
            QTimer::singleShot(0, this, [this] { FitOnScreen(); });
    }
    void FitOnScreen() {
        if (!isVisible())
            return;
        QScreen* screen = QGuiApplication::screenAt(pos());
        const QRect room = (screen ? screen : this->screen())->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        const QSize fitting = size().boundedTo(room.size() - frame);
        if (fitting != size())
            resize(fitting);
        const QSize outer = fitting + frame;
        const QPoint to(
            std::clamp(x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
            std::clamp(y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
        if (to != pos())
            move(to);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        DispatchEvent(form_, [this] { form_->Close(); });
    }

private:
    class AccessibleWindow : public QAccessibleWidget {
    public:
        explicit AccessibleWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
        QAccessible::Role role() const override {
            return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
        }
        QAccessible::State state() const override {
            QAccessible::State s = QAccessibleWidget::state();
            s.modal = widget()->isModal();
            return s;
        }
    };

    TForm* form_;
};

namespace {

// The client area's background.
void ShowColor(QWidget* client, TColor c) {
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    client->setPalette(pal);
}

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    static const bool accessible = (QAccessible::installFactory(&FormWindow::Accessible), true);
    (void)accessible;
    font_.OnChange = [this] { ApplyFont(); };
}

TForm::~TForm() {
    // The components' widgets live in this window: they go first.
    DestroyComponents();
    if (HandleAllocated())
        Handle()->setParent(nullptr);
    delete window_;
}

// The window and its client area, with the caption, colour and font set so
// far; the font goes on before any control is in it, so that they take it
// as they come.
QWidget* TForm::CreateWidget() {
    window_ = new FormWindow(this);
    window_->setWindowTitle(QString::fromStdString(caption_));
    auto* client = new detail::Bridge<QWidget>(this, window_);
    client->setAutoFillBackground(true);
    ShowColor(client, color_);
    detail::ShowFont(client, font_);
    fontShown_ = true;
    return client;
}

QWidget* TForm::Window() const {
    Handle();
    return window_;
}

void TForm::SetCaption(const String& c) {
    caption_ = c;
    if (window_)
        window_->setWindowTitle(QString::fromStdString(c));
}

void TForm::SetColor(TColor c) {
    color_ = c;
    if (HandleAllocated())
        ShowColor(Handle(), c);
}

void TForm::SetClientWidth(int w) {
    clientWidth_ = w;
    ApplyClientSize();
}

void TForm::SetClientHeight(int h) {
    clientHeight_ = h;
    ApplyClientSize();
}

void TForm::ApplyBounds() {
    // Left and Top place the window's frame; its size follows the client size.
    if (window_)
        window_->move(Left(), Top());
}

void TForm::Resized() {
    // The user resized the window: the client size follows.
    clientWidth_ = Width();
    clientHeight_ = Height();
    AlignControls();
}

void TForm::ApplyClientSize() {
    if (Loading() || !window_)
        return;
    window_->resize(clientWidth_, window_->MenuBarHeight() + clientHeight_);
}

// While a window is being made, its font is shown only until the first
// control is in it: the controls then take it as they come, instead of each
// being told again when the window is done.
void TForm::ApplyFont() {
    fontShown_ = HandleAllocated() && (!Loading() || ControlCount() == 0);
    if (fontShown_)
        detail::ShowFont(Handle(), font_);
}

namespace {

// Qt's focus chain in the order of the controls' TabOrder, parents before
// their children; controls without an order follow in creation order.
void ChainTabOrder(const TWinControl* parent, std::vector<QWidget*>& chain) {
    std::vector<TWinControl*> kids;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i)))
            kids.push_back(w);
    auto key = [](const TWinControl* w) { return w->TabOrder() < 0 ? INT_MAX : w->TabOrder(); };
    std::stable_sort(kids.begin(), kids.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    for (TWinControl* w : kids) {
        if (w->Handle() && (w->Handle()->focusPolicy() & Qt::TabFocus))
            chain.push_back(w->Handle());
        ChainTabOrder(w, chain);
    }
}

} // namespace

void TForm::WidgetsMade() {
    if (menu_) {
        menuBar_ = new QMenuBar(window_);
        menu_->Fill(menuBar_);
    }
    if (!fontShown_)
        ApplyFont();
    ApplyClientSize();
    std::vector<QWidget*> chain;
    ChainTabOrder(this, chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    window_->firstFocus = chain.empty() ? nullptr : chain.front();
}

bool TForm::AcceptChild(TComponent* child) {
    TWinControl::AcceptChild(child);
    return true;
}

void TForm::SetDialog(bool dialog) {
    if (dialog == (window_->windowType() == Qt::Dialog))
        return;
    const Qt::WindowType type = dialog ? Qt::Dialog : Qt::Window;
    // Set in full, so that a dialog keeps the minimise and maximise boxes
    // that Qt leaves out of dialogs by default. The window keeps its place.
    window_->setWindowFlags(type | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void TForm::Show() {
    HandleNeeded();
    SetDialog(false);
    window_->show();
}

void TForm::Hide() {
    if (window_)
        window_->hide();
}

namespace {
IFormOwner* OwningApplication(const TForm& form) {
    return dynamic_cast<IFormOwner*>(form.Owner());
}
} // namespace

void TForm::Close() {
    IFormOwner* app = OwningApplication(*this);
    if (modalLoop_)
        SetModalResult(mrCancel);
    else if (app && app->MainForm() == this)
        app->Terminate();
    else
        Hide();
}

void TForm::SetModalResult(TModalResult r) {
    modalResult_ = r;
    if (modalLoop_ && r != mrNone)
        modalLoop_->exit();
}

TModalResult TForm::ShowModal() {
    modalResult_ = mrNone;
    IFormOwner* app = OwningApplication(*this);
    auto ending = [app] { return app && app->Terminated(); };
    if (ending())
        return mrCancel;
    HandleNeeded();
    const ModalRun modal(app && app->MainForm() ? app->MainForm()->Window() : nullptr);
    // A dialog of the window it runs over, with the boxes of any window.
    SetDialog(true);
    modal.Attach(window_);
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->RestoreFocus();
    // Not QDialog::exec: the window is the same one shown modelessly or
    // modally, so the modal loop is run here.
    QEventLoop loop;
    modalLoop_ = &loop;
    // A handler may put mrNone back after a button set its result (the
    // dialog refusing to close): the loop then goes on.
    while (modalResult_ == mrNone && !ending())
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    window_->lastFocus = window_->focusWidget();
    window_->hide();
    window_->setWindowModality(Qt::NonModal);
    return modalResult_;
}

} // namespace vcl
