#pragma once
// The drawing area as screen readers see it: QAccessibleWidget shows a plain
// widget as a blank filler, with nothing to read as the keyboard's place moves.

#include <QAccessibleWidget>
#include <QWidget>

#include <algorithm>

namespace ui {

// Screen readers see a canvas, a picture the user draws on, rather than a
// blank filler. Its description, the keyboard's place "X, Y", is also its
// text, so that a move can be told as a text insertion: Qt 6.4 tells a
// change of description or name with the object instead of the new text,
// which Orca cannot speak, while an insertion carries its text. Orca speaks
// an insertion after a plain arrow only when the inserted text is the
// object's selection: the read-only place is selected whole, as a read-only
// field's text is when it has the keys.
class CanvasFace : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CanvasFace(QWidget* area) : QAccessibleWidget(area, QAccessible::Canvas) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(int startOffset, int endOffset) const override {
        const QString place = Place();
        const int start = std::clamp(startOffset, 0, int(place.size()));
        return place.mid(start, std::clamp(endOffset, start, int(place.size())) - start);
    }
    int characterCount() const override { return int(Place().size()); }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const bool whole = selectionIndex == 0 && selectionCount() == 1;
        *startOffset = whole ? 0 : -1;
        *endOffset = whole ? characterCount() : -1;
    }
    int cursorPosition() const override { return characterCount(); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    // No place on the screen: the text is read, not shown.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    // The place is moved by the arrows, never by a selection or a caret.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

private:
    QString Place() const { return widget()->accessibleDescription(); }
};

// Tells a screen reader the keyboard's new place: the whole text again, put
// in as one insertion (a removal first would be spoken as a selection
// deleted).
inline void AnnouncePlace(QWidget* area) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(area, 0, area->accessibleDescription());
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
