#pragma once
// Every class that a layout may name, and the reading of a window's layout
// with them.

#include "vcl/layout.h"

namespace vcl {

class TForm;

// The registry of the platform's classes, parents before their descendants.
const layout::Registry& StandardClasses();

// Reads the layout `resourceName` from the program's resources into the
// window, whose class in the layout is `formClass`.
void ReadFormLayout(TForm& form, const String& formClass, const String& resourceName);
// The same from a text; `fileName` names it in messages.
void ReadFormLayoutText(TForm& form, const String& formClass, const String& fileName,
                        const String& text);

} // namespace vcl
