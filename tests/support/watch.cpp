#include "tests/support/watch.h"

#include "tests/support/windows.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace support {

namespace {

SeenBox Read(const ui::MessageBox& box) {
    SeenBox seen;
    seen.title = box.windowTitle();
    if (const auto* view = box.findChild<QPlainTextEdit*>()) {
        // As the user reads it: the isolating marks around quoted parts are
        // invisible (the message box's own tests check them).
        seen.text = view->document()->toRawText();
        seen.text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        seen.text.remove(QChar(0x2068)).remove(QChar(0x2069));
    }
    if (const auto* icon = box.findChild<QLabel*>(); icon && !icon->pixmap().isNull()) {
        const QPixmap shown = icon->pixmap();
        const QPixmap stop =
            box.style()
                ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box)
                .pixmap(shown.deviceIndependentSize().toSize(), shown.devicePixelRatio());
        seen.icon =
            shown.toImage() == stop.toImage() ? QMessageBox::Critical : QMessageBox::Information;
    }
    const QList<QAbstractButton*> buttons = box.findChildren<QAbstractButton*>();
    seen.buttons = static_cast<int>(buttons.size());
    const auto* row = box.findChild<QDialogButtonBox*>();
    const auto* ok = row ? qobject_cast<QPushButton*>(row->button(QDialogButtonBox::Ok)) : nullptr;
    // Esc rejects any dialog: the one button is its cancel button too.
    seen.okIsDefaultAndEscape =
        buttons.size() == 1 && ok && buttons.first() == ok && ok->isDefault();
    return seen;
}

// Posted, not sent: the key then reaches the window from its own loop,
// never before that loop runs.
void PostKey(QWidget* w, Qt::Key key) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Forgets the answered window once it hides, so that it is answered again
// when it comes back, however soon.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QPointer<QWidget>& answered) : answered_(answered) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && o == answered_) {
            o->removeEventFilter(this);
            answered_ = nullptr;
        }
        return false;
    }

private:
    QPointer<QWidget>& answered_;
};

} // namespace

QStringList Seen::BoxTexts() const {
    QStringList texts;
    for (const SeenBox& b : boxes)
        texts << b.text;
    return texts;
}

Watch& Watch::Expect(Is is, Answer answer, Is stillOpen) {
    is_ = std::move(is);
    answer_ = std::move(answer);
    stillOpen_ = std::move(stillOpen);
    return *this;
}

Watch& Watch::CloseBoxesWith(Qt::Key key) {
    boxKey_ = key;
    return *this;
}

Watch& Watch::CloseMenu(QMenu* menu) {
    menu_ = menu;
    return *this;
}

Seen Watch::Run(const std::function<void()>& command) const {
    Seen seen;
    QPointer<QWidget> answered; // answered already, maybe still closing
    QPointer<QWidget> closing;  // the box or window a key went to
    HideWatcher hides(answered);
    auto expected = [this](QWidget* w) { return is_ && is_(w); };

    // Two timers: a timer does not fire again while its own handler runs,
    // and a box may come up while an answer runs.
    QTimer others;
    others.setInterval(5);
    QObject::connect(&others, &QTimer::timeout, [&] {
        if (menu_ && QApplication::activePopupWidget() == menu_ && menu_->isVisible()) {
            ++seen.menus;
            seen.menuAt = menu_->pos();
            menu_->close();
        }
        QWidget* up = QApplication::activeModalWidget();
        if (!up || !up->isVisible() || up == closing || expected(up))
            return;
        closing = up;
        if (auto* box = dynamic_cast<ui::MessageBox*>(up)) {
            seen.boxes.push_back(Read(*box));
            PostKey(box, boxKey_);
        } else {
            seen.others << up->metaObject()->className(); // nothing the command should show
            PostKey(up, Qt::Key_Escape);
        }
    });

    QTimer dialogs;
    dialogs.setInterval(5);
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activeModalWidget();
        if (!up || !up->isVisible() || up == answered || !expected(up))
            return;
        answered = up;
        up->installEventFilter(&hides);
        ++seen.dialogs;
        // It takes the keys, as it would on a desktop.
        if (!QTest::qWaitFor([up] { return QApplication::activeWindow() == up; }))
            QTest::qFail("the window to answer is not the active window", __FILE__, __LINE__);
        const QPointer<QWidget> window = up;
        answer_(up);
        if (window && window == answered &&
            (stillOpen_ ? stillOpen_(window) : window->isVisible())) {
            seen.leftOpen = true;
            window->close(); // what the window manager's close box asks for
        }
    });

    others.start();
    dialogs.start();
    command();
    // A window or menu that the command's last input opens through a posted
    // event comes up here, still answered.
    Flush();
    if (answered)
        answered->removeEventFilter(&hides);
    return seen;
}

} // namespace support
