/*
 * Reads a textual layout into a live window. Read makes a Parser that holds one token of
 * lookahead, and ReadObject descends through nested objects, creating each nested component
 * through its ClassInfo and handing parsed values to the setters that FindProperty returns.
 * Conversions throw without a line, and Apply adds the line and the property name. References to
 * other components wait in fixups_ until the whole text is parsed; then the published fields are
 * checked, and only after that does Loaded run. line_ tells setters where they are, so it is set
 * before each call.
 */
#include "vcl/layout.h"

#include <cctype>

namespace vcl::layout {

// The parent must be registered first, because the child keeps a pointer to its ClassInfo. Each
// ClassInfo has its own heap allocation, so the returned reference stays valid while more classes
// are added.
ClassInfo& Registry::Add(const String& name, const String& parent,
                         std::function<TComponent*(TComponent*)> create) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->parent = parent.empty() ? nullptr : Find(parent);
    if (!parent.empty() && !info->parent)
        throw std::logic_error("class " + name + " registered before its parent " + parent);
    info->create = std::move(create);
    ClassInfo& ref = *info;
    classes_[name] = std::move(info);
    return ref;
}

const ClassInfo* Registry::Find(const String& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

// Walks from the class up through its ancestors, so the nearest definition wins and a subclass can
// redefine an inherited property.
const Property* Registry::FindProperty(const ClassInfo& info, const String& name) {
    for (const ClassInfo* c = &info; c; c = c->parent) {
        auto it = c->properties.find(name);
        if (it != c->properties.end())
            return &it->second;
    }
    return nullptr;
}

namespace {

const char* KindName(Value::Kind k) {
    switch (k) {
    case Value::Kind::Integer:
        return "an integer";
    case Value::Kind::String:
        return "a string";
    case Value::Kind::Identifier:
        return "an identifier";
    case Value::Kind::Set:
        return "a set";
    case Value::Kind::Collection:
        return "a collection";
    }
    return "a value";
}

void Expect(const Value& v, Value::Kind k) {
    if (v.kind != k)
        throw ELayoutError(String("expected ") + KindName(k) + ", found " + KindName(v.kind));
}

} // namespace

int AsInt(const Value& v) {
    Expect(v, Value::Kind::Integer);
    // The parser accepts numbers wider than 32 bits, such as 3000000000, so the range is checked
    // before the cast.
    if (v.integer < INT32_MIN || v.integer > INT32_MAX)
        throw ELayoutError("integer out of range");
    return static_cast<int>(v.integer);
}

bool AsBool(const Value& v) {
    Expect(v, Value::Kind::Identifier);
    if (v.text == "True")
        return true;
    if (v.text == "False")
        return false;
    throw ELayoutError("expected True or False, found " + v.text);
}

const String& AsString(const Value& v) {
    Expect(v, Value::Kind::String);
    return v.text;
}

const String& AsIdent(const Value& v) {
    Expect(v, Value::Kind::Identifier);
    return v.text;
}

// Matching is case-sensitive. The names passed over are collected on the way, so a failed search
// has the full list ready for its message.
int AsEnum(const Value& v, const std::vector<std::pair<const char*, int>>& names) {
    const String& id = AsIdent(v);
    String all;
    for (const auto& [name, value] : names) {
        if (id == name)
            return value;
        all += (all.empty() ? "" : ", ") + String(name);
    }
    throw ELayoutError("unknown value " + id + " (expected one of " + all + ")");
}

// Elements valued 0 and 2 give 1 | 4 = 5; an empty set gives 0, and a repeated name changes
// nothing. Values must be non-negative and below the bit width of unsigned for the shift to be
// defined.
unsigned AsSet(const Value& v, const std::vector<std::pair<const char*, int>>& names) {
    Expect(v, Value::Kind::Set);
    unsigned bits = 0;
    for (const String& name : v.set) {
        Value one;
        one.kind = Value::Kind::Identifier;
        one.text = name;
        bits |= 1u << AsEnum(one, names);
    }
    return bits;
}

// Failures are returned rather than thrown because the caller knows which line to report. A
// component of the wrong class leaves the field null, since bind stores the result of its
// dynamic_cast.
Publication::FieldBinding Publication::BindField(const String& name, TComponent* c) {
    auto it = fields_.find(name);
    if (it == fields_.end())
        return FieldBinding::Unknown;
    if (!it->second.bind(c))
        return FieldBinding::WrongClass;
    it->second.bound = true;
    return FieldBinding::Bound;
}

String Publication::UnboundFields() const {
    String missing;
    for (const auto& [name, field] : fields_)
        if (!field.bound)
            missing += (missing.empty() ? "" : ", ") + name;
    return missing;
}

const THandler* Publication::FindHandler(const String& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

// Tokens of the layout text, each with its line.
struct Reader::Parser {
    enum class Tok { End, Ident, Int, Str, Punct };
    const String& text;
    size_t pos = 0;
    int line = 1;
    Tok tok = Tok::End;
    String value; // identifier, string contents or punctuation
    std::int64_t number = 0;
    int tokLine = 1;
    const Reader& reader;

    Parser(const String& t, const Reader& r) : text(t), reader(r) { Next(); }

    [[noreturn]] void Fail(const String& what) const { reader.Fail(tokLine, what); }

    // Digits and dots count only after the first character, so Form1.Image1 is one identifier. The
    // casts matter because isalpha and isdigit are undefined for negative char values.
    static bool IdentChar(char c, bool first) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '.'));
    }

    void SkipBlanks() {
        while (pos < text.size()) {
            char c = text[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos;
            } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
                // Stops at the newline, not past it, so the outer loop still counts the line.
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
            } else {
                break;
            }
        }
    }

    void Next() {
        SkipBlanks();
        tokLine = line;
        value.clear();
        if (pos >= text.size()) {
            tok = Tok::End;
            return;
        }
        const char c = text[pos];
        if (IdentChar(c, true)) {
            size_t start = pos;
            while (pos < text.size() && IdentChar(text[pos], false))
                ++pos;
            tok = Tok::Ident;
            value = text.substr(start, pos - start);
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            size_t start = pos++;
            while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
                ++pos;
            String digits = text.substr(start, pos - start);
            // A lone minus sign has no digits for stoll. Twelve characters, sign included, fit
            // easily in 64 bits, so the conversion cannot overflow.
            if (digits == "-" || digits.size() > 12)
                Fail("bad number " + digits);
            tok = Tok::Int;
            number = std::stoll(digits);
        } else if (c == '\'') {
            ++pos;
            tok = Tok::Str;
            for (;;) {
                // A string must close on its own line, so a forgotten quote is reported where it
                // happened instead of swallowing the lines after it.
                if (pos >= text.size() || text[pos] == '\n')
                    Fail("unterminated string");
                if (text[pos] == '\'') {
                    // Two quotes inside a string stand for one: 'it''s' gives it's. The opening
                    // quote is already consumed, so '' is still an empty string.
                    if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                        value += '\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
        } else if (String(":=[],<>").find(c) != String::npos) {
            tok = Tok::Punct;
            value = String(1, c);
            ++pos;
        } else {
            Fail(String("unexpected character '") + c + "'");
        }
    }

    bool IsPunct(char c) const { return tok == Tok::Punct && value[0] == c; }
    // The token kind is tested too, so the quoted string 'end' does not close an object.
    bool IsWord(const char* w) const { return tok == Tok::Ident && value == w; }

    void ExpectPunct(char c) {
        if (!IsPunct(c))
            Fail(String("expected '") + c + "'");
        Next();
    }
    String ExpectIdent(const char* what) {
        if (tok != Tok::Ident)
            Fail(String("expected ") + what);
        String v = value;
        Next();
        return v;
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w))
            Fail(String("expected '") + w + "'");
        Next();
    }

    Value ParseValue() {
        Value v;
        if (tok == Tok::Int) {
            v.kind = Value::Kind::Integer;
            v.integer = number;
            Next();
        } else if (tok == Tok::Str) {
            v.kind = Value::Kind::String;
            v.text = value;
            Next();
        } else if (tok == Tok::Ident) {
            v.kind = Value::Kind::Identifier;
            v.text = value;
            Next();
        } else if (IsPunct('[')) {
            v.kind = Value::Kind::Set;
            Next();
            // [] gives an empty set, and a comma before the closing bracket is accepted, as in
            // [ebTop,].
            while (!IsPunct(']')) {
                v.set.push_back(ExpectIdent("a set element"));
                if (!IsPunct(']'))
                    ExpectPunct(',');
            }
            Next();
        } else if (IsPunct('<')) {
            v.kind = Value::Kind::Collection;
            Next();
            while (!IsPunct('>')) {
                ExpectWord("item");
                std::vector<Assignment> item;
                // A value may itself be a collection, so this recurses through ParseValue. If the
                // text runs out, ExpectIdent fails on the End token and the loop cannot spin.
                while (!IsWord("end"))
                    item.push_back(ParseAssignment());
                Next();
                v.items.push_back(std::move(item));
            }
            Next();
        } else {
            Fail("expected a value");
        }
        return v;
    }

    Assignment ParseAssignment() {
        Assignment a;
        // Taken before ExpectIdent, which moves on to the next token and its line.
        a.line = tokLine;
        a.name = ExpectIdent("a property name");
        ExpectPunct('=');
        a.value = ParseValue();
        return a;
    }
};

Reader::Reader(const Registry& registry, TComponent& root, Publication& published, String formClass,
               String fileName)
    : registry_(registry), root_(root), published_(published), formClass_(std::move(formClass)),
      fileName_(std::move(fileName)) {}

void Reader::Fail(int line, const String& what) const {
    throw ELayoutError(fileName_ + ":" + std::to_string(line) + ": " + what, line);
}

void Reader::Apply(const Assignment& a, const std::function<void(const Value&)>& set) const {
    try {
        set(a.value);
    } catch (const ELayoutError& e) {
        if (e.Line() != 0)
            throw; // placed already
        Fail(a.line, a.name + ": " + e.Message());
    }
}

// A layout may name a component that is declared further down, so the assignment is queued instead
// of being looked up now.
void Reader::Resolve(int line, const String& name, std::function<void(TComponent*)> assign) {
    fixups_.push_back({line, name, std::move(assign)});
}

// The error carries line_, so Apply passes it on unchanged instead of prefixing it a second time.
const THandler& Reader::FindHandler(const String& name) const {
    const THandler* h = published_.FindHandler(name);
    if (!h)
        Fail(line_,
             "unknown handler '" + name + "' (" + formClass_ + " publishes none of that name)");
    return *h;
}

// Consumes one object including its 'end', calling itself for nested ones. A null parent means the
// window itself, which already exists and is configured rather than created.
void Reader::ReadObject(Parser& p, TComponent* parent) {
    const int objectLine = p.tokLine;
    p.ExpectWord("object");
    const String name = p.ExpectIdent("a component name");
    p.ExpectPunct(':');
    const int classLine = p.tokLine;
    const String className = p.ExpectIdent("a class name");

    const Registry& reg = registry_;
    TComponent* comp = nullptr;
    const ClassInfo* info = nullptr;
    if (!parent) {
        if (className != formClass_)
            Fail(classLine, "the window's class is " + formClass_ + ", not " + className);
        comp = &root_;
        // The window takes its properties from the TForm entry, not from one for its own class.
        // That entry must be registered, since info is dereferenced below.
        info = reg.Find("TForm");
        root_.SetName(name);
    } else {
        info = reg.Find(className);
        if (!info)
            Fail(classLine, "unknown class " + className);
        if (!info->create)
            Fail(classLine, "class " + className + " cannot be placed in a layout");
        // The window is asked, not the parent, and nested components are made with the window as
        // owner, so nesting deeper does not allow a name to be reused.
        if (root_.FindComponent(name))
            Fail(objectLine, "component '" + name + "' appears twice");
        comp = info->create(&root_);
        comp->SetName(name);
        if (!parent->AcceptChild(comp))
            Fail(objectLine, parent->Name() + " cannot hold " + className + " " + name);
        // Each nested component needs a published field of its name and a fitting type. Read
        // checks the opposite direction through UnboundFields.
        switch (published_.BindField(name, comp)) {
        case Publication::FieldBinding::Bound:
            break;
        case Publication::FieldBinding::Unknown:
            Fail(objectLine,
                 "unknown component '" + name + "' (" + formClass_ + " has no field of that name)");
        case Publication::FieldBinding::WrongClass:
            Fail(classLine, "the field " + name + " of " + formClass_ + " is not a " + className);
        }
    }
    // Pushed before the children are read, so the window is entry 0 and a container precedes its
    // contents.
    created_.push_back({comp, info});

    while (!p.IsWord("end")) {
        if (p.tok == Parser::Tok::End)
            p.Fail("missing 'end' of " + name);
        if (p.IsWord("object")) {
            ReadObject(p, comp);
            continue;
        }
        line_ = p.tokLine;
        const int line = line_;
        const String prop = p.ExpectIdent("a property name or 'object'");
        const Property* property = Registry::FindProperty(*info, prop);
        if (!property)
            Fail(line, "unknown property '" + prop + "' of " + className);
        p.ExpectPunct('=');
        const Assignment a{prop, p.ParseValue(), line};
        line_ = line;
        Apply(a, [&](const Value& v) { property->set(*comp, v, *this); });
    }
    p.Next();
}

void Reader::Read(const String& text) {
    // The destructor clears the loading flag even when an error is thrown part way through.
    struct LoadingScope {
        TComponent& root;
        explicit LoadingScope(TComponent& r) : root(r) { root.SetLoading(true); }
        ~LoadingScope() { root.SetLoading(false); }
    } loading(root_);
    Parser p(text, *this);
    ReadObject(p, nullptr);
    if (p.tok != Parser::Tok::End)
        p.Fail("text after the window's 'end'");
    // The components all exist by now, so forward references can be found. The window is matched
    // by its own name, ahead of the search it makes for other components.
    for (Fixup& f : fixups_) {
        line_ = f.line;
        TComponent* target = f.name == root_.Name() ? &root_ : root_.FindComponent(f.name);
        if (!target)
            Fail(f.line, "unknown component '" + f.name + "'");
        f.assign(target);
    }
    const String missing = published_.UnboundFields();
    if (!missing.empty())
        Fail(p.line, "no component for the field(s) " + missing + " of " + formClass_);
    // Cleared before the scope ends so that Loaded runs with loading off; the destructor then only
    // repeats it.
    root_.SetLoading(false);
    // The window itself was first in; its Loaded comes last, after its parts.
    for (size_t i = 1; i < created_.size(); ++i)
        created_[i].first->Loaded();
    root_.Loaded();
}

} // namespace vcl::layout
