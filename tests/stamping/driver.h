#pragma once
// Drives the shape dialog as a user does while it is up modally: real key
// and mouse events, sent from within the dialog's own message loop.

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "tests/support/watch.h"
#include "tests/support/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace driver {

inline bool DialogUp() {
    return Form2->isVisible() && QApplication::activeModalWidget() == Form2;
}

using support::Seen;

// Runs `open`, which may show the dialog modally; each time the dialog is
// up, runs `act` inside its loop. A dialog that `act` leaves open is closed
// with its close box, so that `open` always returns. Message boxes that come
// up meanwhile are read and closed with Enter, context menus closed at once.
inline Seen WhileOpen(const std::function<void()>& open, const std::function<void()>& act) {
    return support::Watch()
        .Expect([](QWidget* w) { return w == Form2; }, [act](QWidget*) { act(); },
                // A button that has given its result has closed it already.
                [](QWidget*) { return Form2->isVisible() && Form2->result() == ui::mrNone; })
        .CloseMenu(Form1->PopupMenu1)
        .Run(open);
}

// A press and a release of one button on the drawing area.
inline void ClickImage(Qt::MouseButton button, QPoint at) {
    QTest::mousePress(Form1->Image1, button, {}, at);
    QTest::mouseRelease(Form1->Image1, button, {}, at);
}

// The name of the dialog's control that has the keyboard focus.
inline QString Focused() {
    QWidget* f = QApplication::focusWidget();
    const QWidget* controls[] = {Form2->ComboBox1, Form2->Button1, Form2->Label1, Form2->Edit1,
                                 Form2->Label2,    Form2->Edit2,   Form2->Button2};
    for (const QWidget* c : controls)
        if (f && (c == f || c->isAncestorOf(f)))
            return c->objectName();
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
    QComboBox* box = Form2->ComboBox1;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2));
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QRect r = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

inline void ClickButton(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(9, 7));
}

// Ends the opening: "box" with the close box, "enter" with Enter on the
// focused control, "cancel" with a click on "Cancel".
inline void CloseBy(const QString& how) {
    if (how == "box")
        Form2->close(); // what the window manager's close box asks for
    else if (how == "enter")
        Key(Qt::Key_Return);
    else if (how == "cancel")
        ClickButton(Form2->Button2);
    else
        QTest::qFail(qPrintable("no way to close by " + how), __FILE__, __LINE__);
}

} // namespace driver
