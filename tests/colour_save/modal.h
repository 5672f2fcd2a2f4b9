#pragma once
// Runs a command that opens modal windows and answers each one while it is
// up, the way a user would: the dialog of the command with the given answer,
// a message box by reading it and pressing Enter.

#include "vcl/application.h"
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

struct Answered {
    int dialogs = 0; // dialogs of the expected class that came up
    QList<SeenBox> boxes;
};

template <class Dialog>
Answered RunAnswering(const std::function<void()>& command,
                      const std::function<void(Dialog&)>& answer) {
    Answered seen;
    QPointer<QWidget> handled; // answered already, maybe still closing
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activeModalWidget();
        if (!up || !up->isVisible() || up == handled)
            return;
        handled = up;
        if (auto* dialog = qobject_cast<Dialog*>(up)) {
            ++seen.dialogs;
            answer(*dialog);
            if (handled && handled->isVisible()) // the answer failed part way
                handled->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(up)) {
            seen.boxes.push_back({box->windowTitle(), box->text(), box->icon(),
                                  static_cast<int>(box->buttons().size())});
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            QTest::keyClick(up, Qt::Key_Escape); // nothing the command should show
        }
    });
    timer.start();
    command();
    timer.stop();
    return seen;
}
