/*
 * Finds a component's event member from its name, and lists which events hold a handler. The three
 * lookups, one per handler type, return a pointer to the member itself, or null when the name or
 * the component's class does not fit; SetEvents runs them over the components and collects the
 * names.
 */
#include "tests/support/events.h"

#include "vcl/comctrls.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

namespace support {

using namespace vcl;

TNotifyEvent* NotifyEvent(TComponent* c, const QString& event) {
    if (event == "OnCreate")
        if (auto* f = dynamic_cast<TForm*>(c))
            return &f->OnCreate;
    // A component that is not a form also gets here when asked for OnCreate and ends at the null
    // return.
    if (event == "OnClick") {
        if (auto* b = dynamic_cast<TToolButton*>(c))
            return &b->OnClick;
        if (auto* m = dynamic_cast<TMenuItem*>(c))
            return &m->OnClick;
        if (auto* b = dynamic_cast<TButton*>(c))
            return &b->OnClick;
    }
    return nullptr;
}

TMouseEvent* MouseEvent(TComponent* c, const QString& event) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control)
        return nullptr;
    if (event == "OnMouseDown")
        return &control->OnMouseDown;
    if (event == "OnMouseUp")
        return &control->OnMouseUp;
    return nullptr;
}

TMouseMoveEvent* MouseMoveEvent(TComponent* c, const QString& event) {
    auto* control = dynamic_cast<TControl*>(c);
    return control && event == "OnMouseMove" ? &control->OnMouseMove : nullptr;
}

QStringList SetEvents(const std::vector<TComponent*>& components) {
    QStringList set;
    auto note = [&set](TComponent* c) {
        // The lookups accept a null component, since dynamic_cast passes null through, but this
        // line does not: the list must hold none.
        const QString name = QString::fromStdString(c->Name());
        // A non-null pointer only says that the component has the event; the value behind it says
        // whether a handler is assigned.
        for (const char* e : {"OnCreate", "OnClick"})
            if (const TNotifyEvent* event = NotifyEvent(c, e); event && *event)
                set << name + "." + e;
        for (const char* e : {"OnMouseDown", "OnMouseUp"})
            if (const TMouseEvent* event = MouseEvent(c, e); event && *event)
                set << name + "." + e;
        if (const TMouseMoveEvent* event = MouseMoveEvent(c, "OnMouseMove"); event && *event)
            set << name + ".OnMouseMove";
    };
    for (TComponent* c : components)
        note(c);
    set.sort();
    return set;
}

} // namespace support
