// The library's content is its Qt resources (see CMakeLists.txt).
#include "vcl/resources.h"

namespace vcl {

QString ResourcePath(const String& name) {
    if (name.empty() || name.find('/') != String::npos || name.find('\\') != String::npos)
        throw Exception("bad resource name '" + name + "'");
    return QStringLiteral(":/razitko/") + QString::fromStdString(name);
}

} // namespace vcl
