#pragma once
// Runs code that shows a modal message box, and reads and closes the box
// once it is up.

#include <QApplication>
#include <QMessageBox>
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
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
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
        QTest::keyClick(box, static_cast<Qt::Key>(closeKey));
    });
    timer.start();
    open();
    timer.stop();
    return seen;
}
