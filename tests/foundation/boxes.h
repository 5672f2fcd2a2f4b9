#pragma once
// Runs code that shows a modal message box, and reads and closes the box
// once it is up.

#include "vcl/application.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

struct SeenBox {
    int count = 0; // boxes seen
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okIsDefaultAndEscape = false;
};

// Closes each box that appears while `open` runs with `closeKey`.
inline SeenBox WatchBoxes(const std::function<void()>& open, int closeKey = Qt::Key_Escape) {
    SeenBox seen;
    QPointer<QMessageBox> closing; // the box the close key went to
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == closing)
            return;
        ++seen.count;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.okIsDefaultAndEscape = seen.buttons == 1 &&
                                    box->defaultButton() == box->buttons().first() &&
                                    box->escapeButton() == box->buttons().first() &&
                                    box->buttons().first() == box->button(QMessageBox::Ok);
        // Posted, not sent: the key then reaches the box from its own
        // message loop, never before that loop runs.
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, closeKey, Qt::NoModifier));
        QCoreApplication::postEvent(box,
                                    new QKeyEvent(QEvent::KeyRelease, closeKey, Qt::NoModifier));
        closing = box;
    });
    timer.start();
    open();
    timer.stop();
    return seen;
}
