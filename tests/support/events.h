#pragma once
// The events of a window's components as the program sets them, looked up
// by their names in a layout.

#include "vcl/forms.h"

#include <QString>
#include <QStringList>

namespace support {

// The event `event` ("OnClick", "OnCreate", ...) of the component, when it
// has one of that name and type; null otherwise.
vcl::TNotifyEvent* NotifyEvent(vcl::TComponent* c, const QString& event);
vcl::TMouseEvent* MouseEvent(vcl::TComponent* c, const QString& event);
vcl::TMouseMoveEvent* MouseMoveEvent(vcl::TComponent* c, const QString& event);

// Every event of the window and its components that holds a handler, as
// "Component.Event" (the window's own under its name), sorted.
QStringList SetEvents(vcl::TForm& form);

} // namespace support
