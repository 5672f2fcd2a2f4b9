#include "ui/messagebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The text with each quoted part between first-strong isolate and pop
// directional isolate.
QString Isolated(const std::string& text, const Quotes& quoted) {
    QString shown;
    std::size_t at = 0;
    for (const auto& [from, to] : quoted) {
        if (from < at || to < from || to > text.size())
            continue;
        shown += QString::fromStdString(text.substr(at, from - at)) + QChar(0x2068) +
                 QString::fromStdString(text.substr(from, to - from)) + QChar(0x2069);
        at = to;
    }
    return shown + QString::fromStdString(text.substr(at));
}

// The text laid out as the view lays it out: the widest line when nothing
// wraps (`width` < 0), else the height at that width; counting stops once
// the figure passes `enough`.
qreal Measure(const QString& text, const QFont& font, qreal width, qreal enough) {
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal widest = 0, height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width < 0 ? 1e7 : width);
            widest = std::max(widest, line.naturalTextWidth());
            height += line.height();
        }
        layout.endLayout();
        if ((width < 0 ? widest : height) > enough)
            break;
    }
    return width < 0 ? widest : height;
}

// The text as a screen reader reads a message box's label: QPlainTextEdit
// would show it as a field to edit, which an alert's reading leaves out.
class MessageText : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};

class AccessibleText : public QAccessibleWidget {
public:
    explicit AccessibleText(MessageText* t) : QAccessibleWidget(t, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<MessageText*>(widget())->toPlainText();
        return QAccessibleWidget::text(t);
    }
};

// The box is an alert, named by its caption, as Qt's own message box is.
QAccessibleInterface* AccessibleFace(const QString&, QObject* object) {
    if (auto* text = dynamic_cast<MessageText*>(object))
        return new AccessibleText(text);
    if (auto* box = dynamic_cast<MessageBox*>(object))
        return new QAccessibleWidget(box, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

MessageBox::MessageBox(const QString& caption, const std::string& text, MessageIcon icon,
                       const Quotes& quoted) {
    static const bool accessible = (QAccessible::installFactory(&AccessibleFace), true);
    (void)accessible;
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    int column = 0;
    if (icon == MessageIcon::Error) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        auto* label = new QLabel(this);
        label->setPixmap(style()
                             ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                             .pixmap(QSize(size, size), devicePixelRatioF()));
        label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grid->addWidget(label, 0, column++, Qt::AlignTop);
    }
    // Read-only plain text: never markup, wraps inside a word that alone is
    // too long (a label cannot), scrolls when too tall, and can be copied.
    text_ = new MessageText(this);
    text_->setPlainText(Isolated(text, quoted));
    text_->setReadOnly(true);           // selectable by the mouse only
    text_->setFocusPolicy(Qt::NoFocus); // Enter and Esc stay with the button
    text_->setFrameShape(QFrame::NoFrame);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->document()->setDocumentMargin(0);
    text_->viewport()->setAutoFillBackground(false);
    QPalette palette = text_->palette();
    palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    palette.setBrush(QPalette::Text, palette.brush(QPalette::WindowText));
    text_->setPalette(palette);
    grid->addWidget(text_, 0, column);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(
        style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 1, 0, 1, column + 1);

    // On the screen of the window it runs over.
    QWidget* over = owner_.Window();
    QScreen* screen = over ? over->screen() : QGuiApplication::screenAt(QCursor::pos());
    FitToText(screen ? screen : QGuiApplication::primaryScreen());
}

void MessageBox::FitToText(QScreen* screen) {
    const QRect area = screen->availableGeometry();
    // The frame around the box: as the platform tells it already, or as
    // around the window the box runs over (a window manager frames the box
    // only once it is shown).
    winId();
    QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Qt places a window by its frame where it knows the frame, else by its
    // client: then the client goes inside the frame the box will get.
    QPoint client;
    if (const QWidget* over = owner_.Window(); over && over->windowHandle() && margins.isNull()) {
        margins = over->windowHandle()->frameMargins();
        client = QPoint(margins.left(), margins.top());
    }
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize room = area.size() - frame;

    const QFont font = text_->font();
    const QString text = text_->toPlainText();
    // What the box takes around the text: margins, the icon, the button.
    text_->setFixedSize(100, 100);
    const QSize chrome = sizeHint() - QSize(100, 100);
    const int widthLimit =
        std::max(room.width() * 2 / 3 - chrome.width(), 8 * QFontMetrics(font).averageCharWidth());
    // One pixel for the cursor the view keeps room for at the line's end.
    const int widest = static_cast<int>(std::ceil(Measure(text, font, -1, widthLimit))) + 1;
    const int caption = std::min(CaptionWidth(), room.width());
    int width = std::max(std::min(widest, widthLimit), caption - chrome.width());
    const int height =
        std::max(static_cast<int>(std::ceil(Measure(text, font, width - 1, room.height()))),
                 QFontMetrics(font).height());
    if (height + chrome.height() > room.height()) {
        // Scrolls: the bar takes room beside the text, the box the screen's height.
        width = std::min(width + text_->verticalScrollBar()->sizeHint().width(),
                         room.width() - chrome.width());
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text_->setFixedSize(width, room.height() - chrome.height());
    } else {
        // It all shows: no bar beside it, which Qt would keep for a rounding.
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setFixedSize(width, height);
    }
    const QSize size = sizeHint();
    // Laid out at this size, its least; the user may enlarge it, and the
    // text rewraps. (Without a minimum of its own the view would take its
    // default one, taller than a line or two.)
    text_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
    const QRect outer(QPoint(), size + frame);
    move(area.center() - outer.center() + client); // centred with its frame
}

// Wide enough for the window manager to show the caption whole, beside
// its buttons in the title bar: the caption in the desktop's title font,
// and room for four buttons (menu, minimise, maximise, close), each
// about two lines of that font wide.
int MessageBox::CaptionWidth() const {
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const QFontMetrics metrics(title);
    return metrics.horizontalAdvance(windowTitle()) + 8 * metrics.height();
}

void MessageBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Screen readers speak an alert as it opens.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Only now, before it is mapped: given a window to belong to earlier, Qt
    // would place the box over that window instead.
    owner_.Attach(this);
}

void ShowMessageBox(const QString& caption, const std::string& text, MessageIcon icon,
                    const Quotes& quoted) {
    MessageBox box(caption, text, icon, quoted);
    box.exec();
}

} // namespace ui
