#include "tests/support/watch.h"

#include "tests/support/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace support {

namespace {

SeenBox Read(const QMessageBox& box) {
    SeenBox seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    const QList<QAbstractButton*> buttons = box.buttons();
    seen.buttons = static_cast<int>(buttons.size());
    seen.okIsDefaultAndEscape = buttons.size() == 1 && box.defaultButton() == buttons.first() &&
                                box.escapeButton() == buttons.first() &&
                                buttons.first() == box.button(QMessageBox::Ok);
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
        if (auto* box = qobject_cast<QMessageBox*>(up)) {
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
