/*
 * Announces the area's description as it stands, so callers update it first.
 */
#include "ui/canvasface.h"

namespace ui {

void AnnouncePlace(QWidget* area) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(area, 0, area->accessibleDescription());
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
