/*
 * Builds the class table once and runs a layout reader over a form with it; the resource variant
 * only fetches the text and passes it to the text variant.
 */
#include "vcl/registry.h"

#include "vcl/comctrls.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"
#include "vcl/resources.h"
#include "vcl/stdctrls.h"

namespace vcl {

const layout::Registry& StandardClasses() {
    // Filled on the first call and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static const layout::Registry* registry = [] {
        auto* reg = new layout::Registry;
        RegisterControlClasses(*reg);
        RegisterExtClasses(*reg);
        RegisterComClasses(*reg);
        RegisterFormClasses(*reg);
        RegisterStdClasses(*reg);
        RegisterMenuClasses(*reg);
        RegisterImageListClasses(*reg);
        RegisterDialogClasses(*reg);
        return reg;
    }();
    return *registry;
}

void ReadFormLayout(TForm& form, const String& formClass, const String& resourceName) {
    // The prefix goes only into the file name; the lookup uses the bare resourceName.
    ReadFormLayoutText(form, formClass, "resources/" + resourceName,
                       ReadResourceText(resourceName));
}

void ReadFormLayoutText(TForm& form, const String& formClass, const String& fileName,
                        const String& text) {
    layout::Reader reader(StandardClasses(), form, form.Publication(), formClass, fileName);
    reader.Read(text);
}

} // namespace vcl
