// Every class that a layout may name, parents before their descendants.

#include "vcl/comctrls.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/layout.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

namespace vcl {

void RegisterStandardClasses(layout::Registry& reg) {
    RegisterControlClasses(reg);
    RegisterExtClasses(reg);
    RegisterComClasses(reg);
    RegisterFormClasses(reg);
    RegisterStdClasses(reg);
    RegisterMenuClasses(reg);
    RegisterImageListClasses(reg);
    RegisterDialogClasses(reg);
}

} // namespace vcl
