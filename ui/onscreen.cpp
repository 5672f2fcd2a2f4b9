#include "ui/onscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// The frame a desktop will put round the window: as Qt knows it already, or
// as round the window it runs over, framed by the same desktop.
QSize FrameOf(QWidget* window) {
    window->winId();
    const QMargins own =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    QSize frame(own.left() + own.right(), own.top() + own.bottom());
    if (const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        frame = frame.expandedTo(over->frameGeometry().size() - over->size());
    return frame;
}

class FitOnScreen : public QObject {
public:
    // `qtPlaces`: Qt places the window as it shows it (a dialog of Qt's,
    // centred over its parent), and the program only keeps it on the screen.
    FitOnScreen(QWidget* window, bool qtPlaces)
        : QObject(window), window_(window), qtPlaces_(qtPlaces) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show && !e->spontaneous()) {
            place_ = window_->pos();
            settled_ = false;
            if (qtPlaces_) {
                // No larger than the free area before it is mapped, so that
                // Qt centres it at that size and it never shows larger.
                const QSize room = FreeArea(window_, window_->geometry().center()).size();
                window_->resize(window_->size().boundedTo(room - FrameOf(window_)));
            }
            QTimer::singleShot(0, this, [this] {
                settled_ = true;
                Fit();
            });
        }
        // The desktop frames a window after it is shown, and Qt learns the
        // frame by the time the window has moved or become active: the
        // window is fitted again, frame included, from the place it was
        // fitted at. While it is being framed, Qt may tell a place the
        // window never had, and a frame narrower than the window.
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
            window_->isVisible() && Framed() && settled_) {
            if (Frame() != fittedFrame_)
                QTimer::singleShot(0, this, [this] { Fit(); });
            else if (type == QEvent::Move) // where the user left it
                place_ = window_->pos();
        }
        return false;
    }

private:
    void Fit() {
        // A maximised window is the desktop's to place, and its frame too.
        if (!window_->isVisible() || !Framed() ||
            (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (qtPlaces_) // where Qt and the desktop put it
            place_ = window_->pos();
        const QSize frame = fittedFrame_ = Frame();
        const QRect room = FreeArea(window_, place_);
        const QSize fitting = window_->size().boundedTo(room.size() - frame);
        if (fitting != window_->size())
            window_->resize(fitting);
        const QSize outer = fitting + frame;
        const QPoint to(std::clamp(place_.x(), room.left(),
                                   std::max(room.left(), room.right() + 1 - outer.width())),
                        std::clamp(place_.y(), room.top(),
                                   std::max(room.top(), room.bottom() + 1 - outer.height())));
        place_ = to;
        // The frame's place, as QWidget::move() takes it; once the window
        // is up, Qt moves it there reliably only through its QWindow.
        if (to != window_->pos()) {
            if (QWindow* handle = window_->windowHandle())
                handle->setFramePosition(to);
            else
                window_->move(to);
        }
    }

    bool Framed() const { return window_->frameGeometry().contains(window_->geometry()); }
    QSize Frame() const { return window_->frameGeometry().size() - window_->size(); }

    QWidget* window_;
    bool qtPlaces_;
    bool settled_ = false; // fitted once since it was shown
    QPoint place_;         // the frame's top-left corner
    QSize fittedFrame_;
};

} // namespace

void KeepOnScreen(QWidget* window) {
    window->installEventFilter(new FitOnScreen(window, false));
}

void KeepQtDialogOnScreen(QWidget* dialog) {
    dialog->installEventFilter(new FitOnScreen(dialog, true));
}

QRect FreeArea(const QWidget* window, const QPoint& at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = window->screen();
    const QRect room = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    return qAbs(ratio - qRound(ratio)) < 1e-6 ? room : room.adjusted(1, 1, -2, -2);
}

} // namespace ui
