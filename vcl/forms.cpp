#include "vcl/forms.h"

#include "vcl/menus.h"
#include "vcl/modal.h"
#include "vcl/qtbridge.h"
#include "vcl/resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <csignal>
#include <iostream>

namespace vcl {

TApplication* Application = nullptr;

void DispatchEvent(TObject* Sender, const std::function<void()>& call) noexcept {
    try {
        call();
    } catch (...) {
        try {
            if (Application)
                Application->HandleException(Sender);
        } catch (...) {
            // The report itself failed (no memory for the box): nothing left to tell.
        }
    }
}

// ---- TFont

void TFont::SetName(const String& n) {
    name_ = n;
    Changed();
}
void TFont::SetHeight(int h) {
    height_ = h;
    Changed();
}
void TFont::SetColor(TColor c) {
    color_ = c;
    Changed();
}
void TFont::SetStyle(unsigned s) {
    style_ = s;
    Changed();
}
void TFont::Changed() {
    if (OnChange)
        OnChange();
}

// ---- TForm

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

protected:
    void resizeEvent(QResizeEvent*) override { Place(); }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        DispatchEvent(form_, [this] { form_->Close(); });
    }

private:
    TForm* form_;
};

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), window_(new FormWindow(this)) {
    auto* client = new detail::Bridge<QWidget>(this, window_);
    client->setAutoFillBackground(true);
    SetWidget(client);
    font_.OnChange = [this] { ApplyFont(); };
    SetColor(color_);
}

TForm::~TForm() {
    // The components' widgets live in this window: they go first.
    DestroyComponents();
    Handle()->setParent(nullptr);
    delete window_;
}

QWidget* TForm::Window() const {
    return window_;
}

void TForm::SetCaption(const String& c) {
    caption_ = c;
    window_->setWindowTitle(QString::fromStdString(c));
}

void TForm::SetColor(TColor c) {
    color_ = c;
    QPalette pal = Handle()->palette();
    pal.setColor(QPalette::Window,
                 QColor::fromRgb(gdi::pixelFromColor(ColorToRGB(c)) | 0xFF000000u));
    Handle()->setPalette(pal);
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
    window_->move(Left(), Top());
}

void TForm::Resized() {
    // The user resized the window: the client size follows.
    clientWidth_ = Width();
    clientHeight_ = Height();
    AlignControls();
}

void TForm::ApplyClientSize() {
    if (Loading())
        return;
    window_->resize(clientWidth_, window_->MenuBarHeight() + clientHeight_);
}

void detail::ShowFont(QWidget* w, const TFont& font) {
    QFont f;
    const QString family = QString::fromStdString(font.Name());
    if (QFontDatabase::hasFamily(family))
        f.setFamily(family);
    else
        f.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    f.setPixelSize(std::max(std::abs(font.Height()), 1));
    f.setBold(font.Style() & (1u << fsBold));
    f.setItalic(font.Style() & (1u << fsItalic));
    f.setUnderline(font.Style() & (1u << fsUnderline));
    f.setStrikeOut(font.Style() & (1u << fsStrikeOut));
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText,
                 QColor::fromRgb(gdi::pixelFromColor(ColorToRGB(font.Color())) | 0xFF000000u));
    w->setPalette(pal);
}

void TForm::ApplyFont() {
    if (!Loading())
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

void TForm::Loaded() {
    if (menu_) {
        menuBar_ = new QMenuBar(window_);
        menu_->Fill(menuBar_);
    }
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

void TForm::Show() {
    window_->show();
}

void TForm::Hide() {
    window_->hide();
}

bool TForm::Showing() const {
    return window_->isVisible();
}

void TForm::Close() {
    if (modalLoop_)
        SetModalResult(mrCancel);
    else if (Application && Application->MainForm() == this)
        Application->Terminate();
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
    auto ending = [] { return Application && Application->Terminated(); };
    if (ending())
        return mrCancel;
    const ModalRun modal;
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->RestoreFocus();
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

TForm::FieldBinding TForm::BindField(const String& name, TComponent* c) {
    auto it = fields_.find(name);
    if (it == fields_.end())
        return FieldBinding::Unknown;
    if (!it->second.bind(c))
        return FieldBinding::WrongClass;
    it->second.bound = true;
    return FieldBinding::Bound;
}

String TForm::UnboundFields() const {
    String missing;
    for (const auto& [name, field] : fields_)
        if (!field.bound)
            missing += (missing.empty() ? "" : ", ") + name;
    return missing;
}

const THandler* TForm::FindHandler(const String& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

void TForm::ReadLayout(const String& formClass, const String& resourceName) {
    ReadLayoutText(formClass, "resources/" + resourceName, ReadResourceText(resourceName));
}

void TForm::ReadLayoutText(const String& formClass, const String& fileName, const String& text) {
    layout::Reader reader(*this, formClass, fileName);
    reader.Read(text);
}

// ---- TApplication

TApplication::TApplication() : TComponent(nullptr) {
    Application = this;
    title_ = TitleFromFileName(QCoreApplication::applicationFilePath().toStdString());
    const QString icon = ResourcePath("icon.xpm");
    if (QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    quitAfterFirstPaint_ = qgetenv("RAZITKO_QUIT_AFTER_FIRST_PAINT") == "1";
}

TApplication::~TApplication() {
    DestroyComponents();
    Application = nullptr;
}

String TApplication::TitleFromFileName(const String& path) {
    QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const int dot = static_cast<int>(name.indexOf(QLatin1Char('.')));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name.toStdString();
}

String TApplication::ExceptionText(const String& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void TApplication::FormCreated(TForm* form) {
    FireEvent(form->OnCreate, form);
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::StartupFailed(const String& message) {
    failed_ = true;
    std::cerr << title_ << ": " << message << std::endl;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(message), QMessageBox::Ok);
    box.exec();
}

void TApplication::Run() {
    if (failed_ || terminated_)
        return;
    if (mainForm_)
        mainForm_->Show();
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::HandleException(TObject*) {
    String message;
    try {
        throw;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(ExceptionText(message)), QMessageBox::Ok);
    const ModalRun modal;
    box.exec();
}

void TApplication::Painted() {
    if (quitAfterFirstPaint_) {
        quitAfterFirstPaint_ = false;
        QMetaObject::invokeMethod(
            qApp, [this] { Terminate(); }, Qt::QueuedConnection);
    }
}

// ---- Runtime

namespace {

String ProgramName(int argc, char** argv) {
    return argc > 0 ? TApplication::TitleFromFileName(argv[0]) : "razitko";
}

// Without a display Qt would abort with a page of warnings: say it in one line.
char* RequireDisplay(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        std::cerr << ProgramName(argc, argv)
                  << ": no display to open the window on (DISPLAY is not set)." << std::endl;
        std::exit(1);
    }
    static char unnamed[] = "razitko";
    return argc > 0 && argv[0] ? argv[0] : unnamed;
}

// The same when the display is named but cannot be opened: Qt reports it as
// a fatal message while the application object is made.
String startingProgram;
void OneLineWhenNoDisplay(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return; // the warnings that lead up to it
    std::cerr << startingProgram << ": cannot open the window on the display \""
              << qEnvironmentVariable("DISPLAY").toStdString() << "\"." << std::endl;
    std::_Exit(1);
}

} // namespace

struct Runtime::Impl {
    // Qt is given the program's name only: the program reads no command line.
    explicit Impl(char* program) : argv{program, nullptr}, qt(argc, argv) {
        // Only Terminate ends the program, not the last window closing.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    int argc = 1;
    char* argv[2];
    QApplication qt;
    TApplication app;
};

Runtime::Runtime(int& argc, char** argv) {
    // A write past the file-size limit or into a closed pipe fails as an
    // error that the save reports, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    char* program = RequireDisplay(argc, argv);
    startingProgram = ProgramName(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(OneLineWhenNoDisplay);
    impl_ = std::make_unique<Impl>(program);
    qInstallMessageHandler(previous);
}

Runtime::~Runtime() = default;

// ---- the layout's view of a window

TColor LayoutColor(const layout::Value& v) {
    if (v.kind == layout::Value::Kind::Integer)
        return static_cast<TColor>(layout::AsInt(v));
    TColor c = 0;
    if (!IdentToColor(layout::AsIdent(v), c))
        throw ELayoutError("unknown colour " + v.text);
    return c;
}

unsigned LayoutFontStyle(const layout::Value& v) {
    if (v.kind != layout::Value::Kind::Set)
        throw ELayoutError("expected a set of font styles");
    unsigned bits = 0;
    for (const String& s : v.set) {
        layout::Value one;
        one.kind = layout::Value::Kind::Identifier;
        one.text = s;
        bits |= 1u << layout::AsEnum(one, {{"fsBold", fsBold},
                                           {"fsItalic", fsItalic},
                                           {"fsUnderline", fsUnderline},
                                           {"fsStrikeOut", fsStrikeOut}});
    }
    return bits;
}

void RegisterFormClasses(layout::Registry& reg) {
    using namespace layout;
    auto form = RegisterClass<TForm>(reg, "TForm", "TWinControl", false);
    form.Str("Caption", &TForm::SetCaption)
        .Custom("Color", [](TForm& f, const Value& v, Reader&) { f.SetColor(LayoutColor(v)); })
        .Int("ClientWidth", &TForm::SetClientWidth)
        .Int("ClientHeight", &TForm::SetClientHeight)
        .Ref("Menu", &TForm::SetMenu)
        .FixedIdent("OldCreateOrder", "False")
        .Fixed("PixelsPerInch", 96)
        .Fixed("TextHeight", 13)
        .Event("OnCreate", &TForm::OnCreate);
    FontProperties(form, &TForm::Font);
}

} // namespace vcl
