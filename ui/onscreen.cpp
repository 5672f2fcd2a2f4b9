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

class FitOnScreen : public QObject {
public:
    explicit FitOnScreen(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show && !e->spontaneous()) {
            place_ = window_->pos();
            QTimer::singleShot(0, this, [this] { Fit(); });
        }
        // The desktop frames a window after it is shown, and Qt learns the
        // frame by the time the window has moved or become active: the
        // window is fitted again, frame included, from the place it was
        // fitted at. While it is being framed, Qt may tell a place the
        // window never had, and a frame narrower than the window.
        if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
            window_->isVisible() && Framed()) {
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
    QPoint place_; // the frame's top-left corner
    QSize fittedFrame_;
};

} // namespace

void KeepOnScreen(QWidget* window) {
    window->installEventFilter(new FitOnScreen(window));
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
