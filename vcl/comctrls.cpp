/*
 * Implements a status bar, a tool bar and its buttons on plain Qt widgets. Each control makes its
 * widget in its constructor and later reaches it through Handle(), cast to the type it put there;
 * the widget keeps a link back and reads the control's state when it paints or passes on a click.
 * A status panel reports its changes to the bar, which repaints and tells screen readers. A tool
 * bar stores shared settings, and its buttons pull captions, icons and size from it whenever they
 * are refreshed.
 */
#include "vcl/comctrls.h"

#include "vcl/imglist.h"
#include "vcl/qtbridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QSizeGrip>
#include <QToolButton>
#include <qdrawutil.h>

namespace vcl {

namespace {

// Not QStatusBar: it places its own widgets with the style's margins, not
// panels of set widths at the bar's own pixels.
class StatusBarWidget : public detail::Bridge<QWidget> {
public:
    explicit StatusBarWidget(TStatusBar* bar) : Bridge(bar), bar_(bar), grip_(new QSizeGrip(this)) {
        // The bar keeps the desktop's own font, whatever the window's.
        QFont f = QApplication::font();
        // Setting the families and size to the values they already have marks them as explicitly
        // chosen. Qt fills attributes that are not marked from the parent widget's font, so the
        // window's font would otherwise come through.
        f.setFamilies(f.families().isEmpty() ? QStringList{f.family()} : f.families());
        f.setPointSizeF(f.pointSizeF());
        setFont(f);
        setAutoFillBackground(true);
    }
    QSizeGrip* Grip() const { return grip_; }
    // No layout manages the grip, so this must run again whenever the bar's size or the grip
    // setting changes. In a bar of 300 by 19, a 16 by 16 grip goes to (284, 3).
    void PlaceGrip() {
        const QSize s = grip_->sizeHint();
        grip_->setGeometry(width() - s.width(), height() - s.height(), s.width(), s.height());
        grip_->setVisible(bar_->SizeGrip());
    }
    // Screen readers see a status bar whose name is what its panels show.
    static QAccessibleInterface* Accessible(const QString&, QObject* object) {
        // Qt offers the factory objects of other kinds too; null leaves those to the other
        // factories.
        auto* widget = dynamic_cast<StatusBarWidget*>(object);
        return widget ? new AccessibleBar(widget) : nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto rects = bar_->PanelRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            const TStatusPanel* panel = bar_->Panels(static_cast<int>(i));
            // Right and Bottom lie just outside the panel, so plain differences give the width and
            // height QRect expects.
            const QRect r(rects[i].Left, rects[i].Top, rects[i].Right - rects[i].Left,
                          rects[i].Bottom - rects[i].Top);
            if (panel->Bevel() != pbNone)
                qDrawShadePanel(&p, r, palette(), panel->Bevel() == pbLowered, 1);
            p.setPen(palette().color(QPalette::WindowText));
            // The text keeps 3 pixels clear on the left and 2 on the right: a panel 50 wide leaves
            // 45 for it.
            p.drawText(r.adjusted(3, 0, -2, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(panel->Text()));
        }
    }

private:
    class AccessibleBar : public QAccessibleWidget {
    public:
        explicit AccessibleBar(StatusBarWidget* w)
            : QAccessibleWidget(w, QAccessible::StatusBar), bar_(w->bar_) {}
        QString text(QAccessible::Text t) const override {
            if (t != QAccessible::Name)
                return QAccessibleWidget::text(t);
            QStringList texts;
            for (int i = 0; i < bar_->PanelCount(); ++i)
                texts << QString::fromStdString(bar_->Panels(i)->Text());
            // Trimming drops the blanks that empty panels at either end would leave: "" and "10,
            // 20" read as "10, 20".
            return texts.join(QLatin1Char(' ')).trimmed();
        }

    private:
        TStatusBar* bar_;
    };

    TStatusBar* bar_;
    QSizeGrip* grip_;
};

// Not QToolBar: it adds a handle and the style's spacing, where the buttons
// sit at the places and sizes the layout gives them.
class ToolBarWidget : public detail::Bridge<QWidget> {
public:
    explicit ToolBarWidget(TToolBar* bar) : Bridge(bar), bar_(bar) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        // An etched edge: a dark line over a light one.
        QPainter p(this);
        // One bit for each edge, at the position of its enum value, so both edges can be set at
        // once.
        const unsigned e = bar_->EdgeBorders();
        if (e & (1u << ebTop)) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(0, 0, width() - 1, 0);
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(0, 1, width() - 1, 1);
        }
        if (e & (1u << ebBottom)) {
            // The pair fills the last two rows: in a bar 29 high, dark at 27 and light at 28.
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(0, height() - 2, width() - 1, height() - 2);
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
        }
    }

private:
    TToolBar* bar_;
};

class ToolButtonWidget : public detail::Bridge<QToolButton> {
public:
    explicit ToolButtonWidget(TToolButton* button) : Bridge(button) {
        // A click on the button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setIconSize(QSize(16, 16));
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        QObject::connect(this, &QToolButton::clicked, [button] { button->Click(); });
    }
};

} // namespace

void TStatusPanel::SetText(const String& text) {
    text_ = text;
    bar_.Invalidate();
}

void TStatusPanel::SetWidth(int w) {
    width_ = w;
    bar_.Invalidate();
}

void TStatusPanel::SetBevel(TStatusPanelBevel b) {
    bevel_ = b;
    bar_.Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    // The static makes the first status bar install the factory, once for the whole process.
    static const bool accessible =
        (QAccessible::installFactory(&StatusBarWidget::Accessible), true);
    (void)accessible;
    SetWidget(new StatusBarWidget(this));
    SetAlign(alBottom);
    SetHeight(19);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusBar::AddPanel() {
    // Each panel is allocated on its own, so the pointer returned stays valid when the vector
    // grows. The panel holds a reference to this bar, which owns it.
    panels_.push_back(std::make_unique<TStatusPanel>(*this));
    Invalidate();
    return panels_.back().get();
}

void TStatusBar::SetSizeGrip(bool v) {
    sizeGrip_ = v;
    static_cast<StatusBarWidget*>(Handle())->PlaceGrip();
}

// Places the panels from left to right with 2 pixels between them and 2 above. The last one runs
// to the bar's right edge, whatever its own width. With widths 50 and 80 in a bar of 300 by 19,
// the rectangles span 0 to 50 and 52 to 300, both from 2 down to 19.
std::vector<TRect> TStatusBar::PanelRects() const {
    std::vector<TRect> rects;
    const int top = 2, bottom = Height();
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        const int right = last ? Width() : x + panels_[i]->Width();
        rects.push_back({x, top, right, bottom});
        x = right + 2;
    }
    return rects;
}

void TStatusBar::Invalidate() {
    Handle()->update();
    // The panels' text is the bar's accessible name, so a change is announced, but only when an
    // assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(Handle(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TStatusBar::Resized() {
    static_cast<StatusBarWidget*>(Handle())->PlaceGrip();
    TWinControl::Resized();
}

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner) {
    SetWidget(new ToolButtonWidget(this));
}

TToolButton::~TToolButton() = default;

void TToolButton::SetCaption(const String& c) {
    caption_ = c;
    UpdateLook();
}

void TToolButton::SetImageIndex(int i) {
    imageIndex_ = i;
    UpdateLook();
}

void TToolButton::Click() {
    FireEvent(OnClick, this);
}

// Brings the widget in line with the button's own fields and its bar's settings. Outside a tool
// bar it shows no text or icon, is not raised automatically and keeps its size; inside one it
// keeps its position but takes the bar's button size.
void TToolButton::UpdateLook() {
    auto* w = static_cast<QToolButton*>(Handle());
    auto* bar = dynamic_cast<TToolBar*>(Parent());
    const bool captions = bar && bar->ShowCaptions();
    w->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    w->setText(captions ? QString::fromStdString(caption_) : QString());
    w->setAutoRaise(bar && bar->Flat());
    // A bar may have no image list yet; the empty icon also clears one set earlier.
    w->setIcon(bar && bar->Images() ? bar->Images()->Icon(imageIndex_) : QIcon());
    if (bar)
        SetBounds(Left(), Top(), bar->ButtonWidth(), bar->ButtonHeight());
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetWidget(new ToolBarWidget(this));
    SetAlign(alTop);
    SetHeight(29);
}

TToolBar::~TToolBar() = default;

int TToolBar::ButtonCount() const {
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        n += dynamic_cast<TToolButton*>(Controls(i)) != nullptr;
    return n;
}

// The index counts tool buttons only: it drops just when a child is one, because the test on b
// comes first. An index that is negative or too large gives null.
TToolButton* TToolBar::Buttons(int index) const {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && index-- == 0)
            return b;
    return nullptr;
}

// Other kinds of component are refused before the base class can take them in.
bool TToolBar::AcceptChild(TComponent* child) {
    if (!dynamic_cast<TToolButton*>(child))
        return false;
    return TWinControl::AcceptChild(child);
}

void TToolBar::SetImages(TImageList* images) {
    images_ = images;
    UpdateButtons();
}

void TToolBar::SetButtonWidth(int w) {
    buttonWidth_ = w;
    UpdateButtons();
}

void TToolBar::SetButtonHeight(int h) {
    buttonHeight_ = h;
    UpdateButtons();
}

void TToolBar::SetShowCaptions(bool v) {
    showCaptions_ = v;
    UpdateButtons();
}

void TToolBar::SetFlat(bool v) {
    flat_ = v;
    UpdateButtons();
}

void TToolBar::SetEdgeBorders(unsigned borders) {
    // The buttons do not depend on the edges, so a repaint of the bar is enough.
    edgeBorders_ = borders;
    Handle()->update();
}

// While the window is being made, a button's caption or image index may be set before the bar has
// its images or sizes. This pass gives the buttons their final look, whatever the order was.
void TToolBar::Loaded() {
    UpdateButtons();
}

void TToolBar::UpdateButtons() {
    for (int i = 0; i < ButtonCount(); ++i)
        Buttons(i)->UpdateLook();
}

} // namespace vcl
