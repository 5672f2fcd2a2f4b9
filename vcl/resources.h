#pragma once
// The program's own pictures (the glyphs, the icon): built into the
// executable, decoded when it was built, so it runs from any working
// directory and reads no file for them.

#include "vcl/classes.h"

#include <QImage>

namespace vcl {

// The picture of that name (its file's name in resources/), as Qt reads that
// file; a null image when the program has none of that name.
QImage ResourceImage(const String& name);

} // namespace vcl
