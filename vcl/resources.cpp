#include "vcl/resources.h"

#include "vcl/layout.h"

#include <QFile>

namespace vcl {

QString ResourcePath(const String& name) {
    if (name.empty() || name.find('/') != String::npos || name.find('\\') != String::npos)
        throw ELayoutError("bad resource name '" + name + "'");
    return QStringLiteral(":/razitko/") + QString::fromStdString(name);
}

String ReadResourceText(const String& name) {
    QFile f(ResourcePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw ELayoutError("resources/" + name + ": not built into the program");
    const QByteArray bytes = f.readAll();
    return String(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace vcl
