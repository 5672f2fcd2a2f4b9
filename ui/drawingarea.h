#pragma once
// The drawing area: QLabel, or a picture drawn in Qt's units, is smoothed or
// shifted on a scaled desktop; here the painter works in screen pixels and
// each picture pixel is a square of them, and presses, moves and the
// keyboard speak picture pixels.

#include "gdi/surface.h"
#include "ui/canvas.h"
#include "ui/screengrid.h"

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

#include <memory>

namespace ui {

class DrawingArea : public QWidget {
    Q_OBJECT

public:
    explicit DrawingArea(QWidget* parent = nullptr);

    // The first read makes a white picture of the area's size at that
    // moment; later reads return the same canvas.
    ui::Canvas* Canvas();
    // The picture; null until the canvas was first read.
    const gdi::Surface* Picture() const { return picture_.get(); }
    // The screen point of a picture pixel's top-left corner.
    QPoint ClientToScreen(const QPoint& pixel) const;

signals:
    // A button pressed over the area, or Enter, Space (left), Shift+F10 and
    // the menu key (right) at the keyboard's place; in picture pixels.
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The pointer moved over the area (or anywhere in a drag that began on
    // it, outside the picture too), or the arrows moved the keyboard's place.
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // A double click is a press too: Qt's mouseDoubleClickEvent calls this.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Nothing painted shows whether the area has the keys: a change of focus
    // repaints nothing (Qt would repaint it all each time a dialog comes and goes).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    // The window's own events: its frame, once the desktop tells it, may
    // leave it too large for the screen at the scale chosen; Qt may give it
    // presses over the area's last screen pixels.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ScreenGrid Grid() const;
    int Scale(qreal ratio) const;
    QSize PictureSize() const;
    void FitScale(int from);
    QPointF PointOf(const QSinglePointEvent* e, const QWidget* receiver);
    bool TakesPointerAt(const QPointF& at) const;
    QPoint ClampedToPicture(const QPoint& p) const;
    QPoint KeyPoint();
    void SetKeyPoint(const QPoint& p);
    void ShowMarker(bool on);
    void UpdateMarker();
    void UpdatePixels(const gdi::Changes& changes);
    void Press(QMouseEvent* e, const QPointF& at);
    void Move(QSinglePointEvent* e, const QPointF& at);
    void Click(Qt::MouseButton button, Qt::KeyboardModifiers mods);

    std::unique_ptr<gdi::Surface> picture_;
    std::unique_ptr<ui::Canvas> canvas_;
    QPoint key_; // the keyboard's place, in picture pixels
    bool keyKnown_ = false;
    bool marked_ = false; // the keyboard was used last: its place is shown
    QPointF pointerAt_{-1e9, -1e9};
    bool scaleChosen_ = false;
    int scale_ = 0;          // screen pixels for each picture pixel, once chosen
    qreal scaleRatio_ = 0.0; // the desktop's scale it was chosen for
    QSize frame_;            // the window's frame it was chosen with
    // The screen pixels where the window's top-left corner may lie, as far
    // as the pointer's events have told; none while unknown.
    QRect windowCorners_;
};

} // namespace ui
