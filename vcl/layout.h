#pragma once
// Window layouts: the text that lists a window's components, their
// properties and event bindings, and the registry of the classes and
// properties that such a text may name.
//
//   object Form1: TForm1            a component: its name and its class
//     Caption = 'Form1'             a string ('' inside stands for ')
//     Left = 241                    an integer
//     Align = alClient              an identifier (enumeration, component or handler)
//     EdgeBorders = [ebTop]         a set
//     Panels = <                    a collection of items
//       item
//         Width = 50
//       end>
//     OnCreate = FormCreate         an event bound to a handler of the window class
//     object Image1: TImage         a nested component
//     end
//   end

#include "vcl/classes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

namespace vcl {

// A layout that cannot be read. A value's conversion raises it without a
// place; the reader then adds the file, the line and the property.
class ELayoutError : public Exception {
public:
    using Exception::Exception;
    ELayoutError(const String& message, int line) : Exception(message), line_(line) {}
    // The line the message names; 0 while it names none.
    int Line() const { return line_; }

private:
    int line_ = 0;
};

// What a window class publishes for its layout: its handlers by name.
using THandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent>;

template <class E> struct EventTypeName;
template <> struct EventTypeName<TNotifyEvent> {
    static constexpr const char* value = "TNotifyEvent";
};
template <> struct EventTypeName<TMouseEvent> {
    static constexpr const char* value = "TMouseEvent";
};
template <> struct EventTypeName<TMouseMoveEvent> {
    static constexpr const char* value = "TMouseMoveEvent";
};

namespace layout {

struct Assignment;

struct Value {
    enum class Kind { Integer, String, Identifier, Set, Collection };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    String text;                                // String and Identifier
    std::vector<String> set;                    // Set
    std::vector<std::vector<Assignment>> items; // Collection
};

struct Assignment {
    String name;
    Value value;
    int line = 0;
};

class Reader;

struct Property {
    std::function<void(TComponent&, const Value&, Reader&)> set;
};

struct ClassInfo {
    String name;
    const ClassInfo* parent = nullptr;
    std::function<TComponent*(TComponent* owner)> create; // empty for a class not made by layouts
    std::map<String, Property> properties;
};

class Registry {
public:
    ClassInfo& Add(const String& name, const String& parent,
                   std::function<TComponent*(TComponent*)> create);
    const ClassInfo* Find(const String& name) const;
    static const Property* FindProperty(const ClassInfo& info, const String& name);

private:
    std::map<String, std::unique_ptr<ClassInfo>> classes_;
};

// Value conversions for property setters: each raises ELayoutError naming
// what was expected.
int AsInt(const Value& v);
bool AsBool(const Value& v);
const String& AsString(const Value& v);
const String& AsIdent(const Value& v);
int AsEnum(const Value& v, const std::vector<std::pair<const char*, int>>& names);
// A set of such names, as bits 1 << value.
unsigned AsSet(const Value& v, const std::vector<std::pair<const char*, int>>& names);

// What a window class publishes to the reader of its layout: its component
// fields and its handlers, by name.
class Publication {
public:
    enum class FieldBinding { Bound, Unknown, WrongClass };

    template <class T> void AddField(const String& name, T*& field) {
        fields_[name] = Field{[&field](TComponent* c) {
                                  T* t = dynamic_cast<T*>(c);
                                  field = t;
                                  return t != nullptr;
                              },
                              false};
    }
    void AddHandler(const String& name, THandler handler) { handlers_[name] = std::move(handler); }

    // Points the field `name` at the component made for it.
    FieldBinding BindField(const String& name, TComponent* c);
    // The fields no component was made for, separated by ", ".
    String UnboundFields() const;
    const THandler* FindHandler(const String& name) const;

private:
    struct Field {
        std::function<bool(TComponent*)> bind;
        bool bound;
    };
    std::map<String, THandler> handlers_;
    std::map<String, Field> fields_;
};

// Reads one layout into a window: `root` is the window, of the registry's
// class TForm, and `published` what its class publishes.
class Reader {
public:
    Reader(const Registry& registry, TComponent& root, Publication& published, String formClass,
           String fileName);

    // Builds the components, sets their properties, binds the events, then
    // runs Loaded on each. Raises ELayoutError "FILE:LINE: what".
    void Read(const String& text);

    [[noreturn]] void Fail(int line, const String& what) const;
    // Runs `set` for one assignment of a collection's item; a conversion
    // error in it is reported at the assignment's line, under its name.
    void Apply(const Assignment& a, const std::function<void(const Value&)>& set) const;
    // A reference to a component of the window, resolved once all are built.
    void Resolve(int line, const String& name, std::function<void(TComponent*)> assign);
    // The window's handler of that name, checked to be of the event type E.
    template <class E> E Handler(const String& name) const;
    int Line() const { return line_; }

private:
    const THandler& FindHandler(const String& name) const;
    struct Fixup {
        int line;
        String name;
        std::function<void(TComponent*)> assign;
    };
    struct Parser;
    void ReadObject(Parser& p, TComponent* parent);

    const Registry& registry_;
    TComponent& root_;
    Publication& published_;
    String formClass_;
    String fileName_;
    int line_ = 0;
    std::vector<Fixup> fixups_;
    std::vector<std::pair<TComponent*, const ClassInfo*>> created_;
};

template <class E> E Reader::Handler(const String& name) const {
    const THandler& h = FindHandler(name);
    if (const E* e = std::get_if<E>(&h))
        return *e;
    Fail(line_, "handler '" + name + "' does not fit an event of type " + EventTypeName<E>::value);
}

// Declares a class's properties for the registry.
template <class C> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& Custom(const String& name, std::function<void(C&, const Value&, Reader&)> set) {
        info_.properties[name] = Property{
            [set](TComponent& c, const Value& v, Reader& r) { set(static_cast<C&>(c), v, r); }};
        return *this;
    }
    ClassBuilder& Int(const String& name, void (C::*set)(int)) {
        return Custom(name, [set](C& c, const Value& v, Reader&) { (c.*set)(AsInt(v)); });
    }
    ClassBuilder& Bool(const String& name, void (C::*set)(bool)) {
        return Custom(name, [set](C& c, const Value& v, Reader&) { (c.*set)(AsBool(v)); });
    }
    ClassBuilder& Str(const String& name, void (C::*set)(const String&)) {
        return Custom(name, [set](C& c, const Value& v, Reader&) { (c.*set)(AsString(v)); });
    }
    template <class Enum>
    ClassBuilder& Enumerated(const String& name, std::vector<std::pair<const char*, int>> names,
                             void (C::*set)(Enum)) {
        return Custom(name, [names, set](C& c, const Value& v, Reader&) {
            (c.*set)(static_cast<Enum>(AsEnum(v, names)));
        });
    }
    // A design-time figure that the platform reads but does not act on; the
    // layout must give it this value.
    ClassBuilder& Fixed(const String& name, std::int64_t value) {
        return Custom(name, [name, value](C&, const Value& v, Reader&) {
            if (AsInt(v) != value)
                throw ELayoutError(name + " must be " + std::to_string(value));
        });
    }
    ClassBuilder& FixedIdent(const String& name, const String& value) {
        return Custom(name, [name, value](C&, const Value& v, Reader&) {
            if (AsIdent(v) != value)
                throw ELayoutError(name + " must be " + value);
        });
    }
    // A property that a layout may set but that changes nothing here: its
    // value is checked with `check`, then dropped.
    template <class R> ClassBuilder& Unused(const String& name, R (*check)(const Value&)) {
        return Custom(name, [check](C&, const Value& v, Reader&) { (void)check(v); });
    }
    template <class T> ClassBuilder& Ref(const String& name, void (C::*set)(T*)) {
        return Custom(name, [name, set](C& c, const Value& v, Reader& r) {
            const String target = AsIdent(v);
            const int line = r.Line();
            r.Resolve(line, target, [&c, set, name, target, line, &r](TComponent* found) {
                T* t = dynamic_cast<T*>(found);
                if (!t)
                    r.Fail(line, "component '" + target + "' does not fit " + name);
                (c.*set)(t);
            });
        });
    }
    template <class E> ClassBuilder& Event(const String& name, E C::*member) {
        return Custom(name, [member](C& c, const Value& v, Reader& r) {
            c.*member = r.Handler<E>(AsIdent(v));
        });
    }

private:
    ClassInfo& info_;
};

// `placeable`: whether a layout may create components of the class.
template <class C>
ClassBuilder<C> RegisterClass(Registry& reg, const String& name, const String& parent,
                              bool placeable = true) {
    std::function<TComponent*(TComponent*)> create;
    if constexpr (!std::is_abstract_v<C> && std::is_constructible_v<C, TComponent*>)
        if (placeable)
            create = [](TComponent* owner) -> TComponent* { return new C(owner); };
    return ClassBuilder<C>(reg.Add(name, parent, std::move(create)));
}

} // namespace layout
} // namespace vcl
