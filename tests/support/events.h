#pragma once
// The events of a window's components as the program sets them, looked up
// by their names.

#include "vcl/forms.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace support {

// The event `event` ("OnClick", "OnCreate", ...) of the component, when it
// has one of that name and type; null otherwise.
vcl::TNotifyEvent* NotifyEvent(vcl::TComponent* c, const QString& event);
vcl::TMouseEvent* MouseEvent(vcl::TComponent* c, const QString& event);
vcl::TMouseMoveEvent* MouseMoveEvent(vcl::TComponent* c, const QString& event);

// Every event of the components (a window and its parts) that holds a
// handler, as "Component.Event", sorted.
QStringList SetEvents(const std::vector<vcl::TComponent*>& components);

} // namespace support
