#pragma once
// Drives the shape dialog as a user does while it is up modally: real key
// and mouse events, sent from within the dialog's own message loop.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "vcl/application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace driver {

inline bool DialogUp() {
    return Form2->Window()->isVisible() && QApplication::activeModalWidget() == Form2->Window();
}

// What happened while `open` ran.
struct Seen {
    bool acted = false;    // the dialog came up and `act` ran
    bool leftOpen = false; // `act` left it open, so the test closed it
    int dialogs = 0;       // times the dialog came up
    QStringList boxes;     // texts of the message boxes, each closed with OK
    QString boxTitle;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    int menus = 0; // context menus opened, each closed at once
    QPoint menuAt; // where the last one opened
};

// Runs `open`, which may show the dialog modally; once the dialog is up,
// runs `act` inside its loop. A dialog that `act` leaves open is closed with
// its close box, so that `open` always returns. Message boxes and context
// menus that come up meanwhile are read and closed.
inline Seen WhileOpen(const std::function<void()>& open, const std::function<void()>& act) {
    Seen seen;
    bool busy = false;
    QPointer<QMessageBox> closing;
    // Two timers: a timer does not fire again while its own handler runs,
    // and a box may come up from within `act`.
    QTimer boxTimer;
    boxTimer.setInterval(5);
    QObject::connect(&boxTimer, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && popup == Form1->PopupMenu1->Menu() && popup->isVisible()) {
            ++seen.menus;
            seen.menuAt = popup->pos();
            popup->close();
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == closing)
            return;
        seen.boxes << box->text();
        seen.boxTitle = box->windowTitle();
        seen.boxIcon = box->icon();
        closing = box;
        // Posted: it reaches the box from the box's own loop.
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    });
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (busy || !DialogUp() || seen.acted)
            return;
        busy = true;
        ++seen.dialogs;
        // It is the active window, taking the keys.
        if (!QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->Window(); }))
            QTest::qFail("the dialog is not the active window", __FILE__, __LINE__);
        act();
        seen.acted = true;
        if (Form2->Window()->isVisible() && Form2->ModalResult() == vcl::mrNone) {
            seen.leftOpen = true;
            Form2->Window()->close();
        }
        busy = false;
    });
    boxTimer.start();
    timer.start();
    open();
    QTest::qWait(20); // a menu opened again on the release would be up by now
    timer.stop();
    boxTimer.stop();
    return seen;
}

// A press and a release of one button on the drawing area.
inline void ClickImage(Qt::MouseButton button, QPoint at) {
    QWidget* image = Form1->Image1->Handle();
    QTest::mousePress(image, button, {}, at);
    QTest::mouseRelease(image, button, {}, at);
}

inline QComboBox* Combo() {
    return static_cast<QComboBox*>(Form2->ComboBox1->Handle());
}
inline QLineEdit* Field(vcl::TEdit* edit) {
    return static_cast<QLineEdit*>(edit->Handle());
}

// The name of the dialog's control that has the keyboard focus.
inline QString Focused() {
    QWidget* f = QApplication::focusWidget();
    for (int i = 0; f && i < Form2->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<vcl::TControl*>(Form2->Components(i)))
            if (c->Handle() == f || c->Handle()->isAncestorOf(f))
                return QString::fromStdString(c->Name());
    return f ? "elsewhere" : "none";
}

inline void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
}

// Types the text into the focused control, a character at a time.
inline void Type(const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// Clicks into a text field (the shape list's too), empties it and types.
inline void Fill(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type(text);
}

// Picks an entry of the shape list with the mouse: its arrow, then the entry.
inline void Pick(int index) {
    QComboBox* box = Combo();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

inline void ClickButton(vcl::TButton* button) {
    QTest::mouseClick(button->Handle(), Qt::LeftButton, {}, QPoint(9, 7));
}

// Ends the opening: "box" with the close box, "enter" with Enter on the
// focused control, "cancel" with a click on "Cancel".
inline void CloseBy(const QString& how) {
    if (how == "box")
        Form2->Window()->close(); // what the window manager's close box asks for
    else if (how == "enter")
        Key(Qt::Key_Return);
    else if (how == "cancel")
        ClickButton(Form2->Button2);
    else
        QTest::qFail(qPrintable("no way to close by " + how), __FILE__, __LINE__);
}

} // namespace driver
