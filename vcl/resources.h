#pragma once
// Where the program's own pictures (the glyphs, the icon) are found: built
// into the executable, so it runs from any working directory.

#include "vcl/classes.h"

#include <QString>

namespace vcl {

// The resource's path; the name may not leave the resource folder.
QString ResourcePath(const String& name);

} // namespace vcl
