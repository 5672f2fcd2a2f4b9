/*
 * Sends QSettings of both formats and scopes to a path that cannot exist.
 */
#include "ui/nosettings.h"

#include <QSettings>
#include <QString>

namespace ui {

void PointSettingsNowhere() {
    const QString nowhere = QStringLiteral("/dev/null/razitko-keeps-no-settings");
    // setPath() affects only QSettings objects made afterwards; system scope is included because
    // reads fall back to it.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace ui
