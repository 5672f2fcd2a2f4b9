// layoutc: turns a window's layout (resources/UnitN.layout) into the C++ that
// builds the window, as Qt's uic does for .ui files. It emits the definition
// of FORMCLASS::CreateComponents(): each component made, named, put in its
// place, its properties set through its setters and its events bound to the
// window's handlers by member pointer. Every statement carries a #line of the
// layout, so a misspelt class, component, property or handler is a compile
// error that names the layout's file and line.
//
//   layoutc LAYOUT FORM_HEADER OUTPUT
//
// What a layout holds:
//   object Form1: TForm1            a component: its name and its class
//     Caption = 'Form1'             a string ('' inside stands for ')
//     Left = 241                    an integer
//     Align = alClient              an identifier: a constant, True/False,
//     PopupMenu = PopupMenu1          a component of the window,
//     OnCreate = FormCreate           or, for an event, a handler
//     EdgeBorders = [ebTop]         a set, as bits 1 << element
//     Font.Height = -11             a property of a part: Font()->SetHeight
//     Panels = <                    a collection: AddPanel() per item; an
//       item                          item of one Text is a list's entry,
//         Width = 50                  AddItem(text)
//       end>
//     object Image1: TImage         a nested component
//     end
//   end

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Thrown by the parser and the emitter alike and caught in main, which prints it as path:line:
// what. `line` counts the layout's lines from 1.
struct Failure {
    int line;
    std::string what;
};

// Value and Assignment contain each other: a collection's items are assignments, and each
// assignment holds a value. The vector in Value lets the type still be incomplete there.
struct Assignment;

// `kind` says which member counts: `text` for an integer, string or identifier, `set` for a set,
// `items` for a collection, with one list of assignments per item. The others stay empty.
struct Value {
    enum class Kind { Integer, String, Identifier, Set, Collection };
    Kind kind = Kind::Integer;
    std::string text; // the integer's digits, the string, the identifier
    std::vector<std::string> set;
    std::vector<std::vector<Assignment>> items;
};

// `name` keeps its dots, as in Font.Height; Emitter::Setter splits it. `line` is where the name
// stands, even if the value runs over several lines.
struct Assignment {
    std::string name;
    Value value;
    int line = 0;
};

// One component and, through `children`, everything nested in it. Properties and children are kept
// in separate lists, each in layout order, so a property written after a nested object is still
// emitted before that object.
struct Object {
    std::string name;
    std::string cls;
    int line = 0;
    std::vector<Assignment> properties;
    std::vector<Object> children;
};

// Recursive descent with one token of lookahead. tok_, value_ and tokLine_ describe the current
// token, not yet consumed. Each Parse method starts with its first token current and leaves the
// token after its last one current; a new one must do the same.
class Parser {
public:
    // Reads the first token at once, since the Parse methods expect one to be current. A bad first
    // character therefore throws from here.
    explicit Parser(const std::string& text) : text_(text) { Next(); }

    // A layout is exactly one outermost object; a second one after its 'end' is an error.
    Object Window() {
        Object root = ParseObject();
        if (tok_ != Tok::End)
            Fail("text after the window's 'end'");
        return root;
    }

private:
    enum class Tok { End, Ident, Int, Str, Punct };

    // Reports the line where the current token starts, not line_, which the scanner may have moved
    // past.
    [[noreturn]] void Fail(const std::string& what) const { throw Failure{tokLine_, what}; }

    // A dot is allowed after the first character, so Font.Height comes as one identifier. The
    // casts are needed because the ctype functions are undefined for negative char values.
    static bool IdentChar(char c, bool first) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
               (!first && (std::isdigit(static_cast<unsigned char>(c)) || c == '.'));
    }

    // The one place that counts lines; this suffices because no token may contain a newline.
    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // Stops at the newline without taking it, so that the branch above counts it.
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // Replaces the current token with the next one. At the end of the text it gives End, and goes
    // on giving End if called again.
    void Next() {
        SkipBlanks();
        // Taken after the blanks are skipped, so that it is the token's own line, and before
        // scanning, so that the errors thrown below carry it.
        tokLine_ = line_;
        value_.clear();
        if (pos_ >= text_.size()) {
            tok_ = Tok::End;
            return;
        }
        const char c = text_[pos_];
        // The words object, item and end come out as plain identifiers too; the Parse methods tell
        // them apart by where they stand.
        if (IdentChar(c, true)) {
            const size_t start = pos_;
            while (pos_ < text_.size() && IdentChar(text_[pos_], false))
                ++pos_;
            tok_ = Tok::Ident;
            value_ = text_.substr(start, pos_ - start);
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            // Takes the first character, digit or minus, unconditionally; after it only digits
            // belong to the number.
            const size_t start = pos_++;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            value_ = text_.substr(start, pos_ - start);
            // The order matters: a lone minus would make stoll throw, and the length limit keeps
            // what it is given well within its range.
            if (value_ == "-" || value_.size() > 10 || std::stoll(value_) > INT32_MAX ||
                std::stoll(value_) < INT32_MIN)
                Fail("bad number " + value_);
            tok_ = Tok::Int;
        } else if (c == '\'') {
            ++pos_;
            tok_ = Tok::Str;
            for (;;) {
                if (pos_ >= text_.size() || text_[pos_] == '\n')
                    Fail("unterminated string");
                if (text_[pos_] == '\'') {
                    // Two quotes in a row stand for one and the string goes on: 'it''s' yields
                    // it's. A single quote ends it.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        value_ += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                value_ += text_[pos_++];
            }
        } else if (std::string(":=[],<>").find(c) != std::string::npos) {
            tok_ = Tok::Punct;
            value_ = std::string(1, c);
            ++pos_;
        } else {
            Fail(std::string("unexpected character '") + c + "'");
        }
    }

    // The kind is tested first: value_ is never empty for Punct, and a quoted ':' or 'end' in the
    // layout is a Str, so it cannot pass for punctuation or a keyword.
    bool IsPunct(char c) const { return tok_ == Tok::Punct && value_[0] == c; }
    bool IsWord(const char* w) const { return tok_ == Tok::Ident && value_ == w; }
    void ExpectPunct(char c) {
        if (!IsPunct(c))
            Fail(std::string("expected '") + c + "'");
        Next();
    }
    std::string ExpectIdent(const char* what) {
        if (tok_ != Tok::Ident)
            Fail(std::string("expected ") + what);
        // Copied before Next(), which clears value_.
        std::string v = value_;
        Next();
        return v;
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w))
            Fail(std::string("expected '") + w + "'");
        Next();
    }

    // An identifier is only recorded here. Whether it is a constant, a component or a handler is
    // decided by the Emitter, which knows all the names.
    Value ParseValue() {
        Value v;
        if (tok_ == Tok::Int || tok_ == Tok::Str || tok_ == Tok::Ident) {
            v.kind = tok_ == Tok::Int   ? Value::Kind::Integer
                     : tok_ == Tok::Str ? Value::Kind::String
                                        : Value::Kind::Identifier;
            v.text = value_;
            Next();
        } else if (IsPunct('[')) {
            v.kind = Value::Kind::Set;
            Next();
            // [] gives an empty set, and a comma just before the ']' is accepted. If the text ends
            // first, ExpectIdent throws, so the loop cannot run on.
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
                // Properties up to the item's own 'end', which the Next() below steps over. At the
                // end of the text ParseAssignment throws, which ends the loop.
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
        // Read before ExpectIdent moves on to the next token.
        a.line = tokLine_;
        a.name = ExpectIdent("a property name");
        ExpectPunct('=');
        a.value = ParseValue();
        return a;
    }

    Object ParseObject() {
        Object o;
        o.line = tokLine_;
        ExpectWord("object");
        o.name = ExpectIdent("a component name");
        ExpectPunct(':');
        o.cls = ExpectIdent("a class name");
        while (!IsWord("end")) {
            // Without this test a missing 'end' would be reported as a missing property name. With
            // nested objects it is the innermost unfinished one that is named.
            if (tok_ == Tok::End)
                Fail("missing 'end' of " + o.name);
            if (IsWord("object"))
                o.children.push_back(ParseObject());
            else
                o.properties.push_back(ParseAssignment());
        }
        Next();
        return o;
    }

    // A reference, not a copy: the text must outlive the parser. The Object tree returned has its
    // own strings and does not depend on it.
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
    int tokLine_ = 1;
    Tok tok_ = Tok::End;
    std::string value_;
};

// Figures of the layout's design tool that this platform does not act on:
// the layout must give them these values, and nothing is emitted.
const std::map<std::string, std::string> kFixed = {
    {"OldCreateOrder", "False"},
    {"PixelsPerInch", "96"},
    {"TextHeight", "13"},
    {"Font.Charset", "DEFAULT_CHARSET"},
};

// Properties of a class that the layout may set but that change nothing
// here (the status bar always shows its panels in the desktop's font; the
// tool bar never wraps and shows no title).
const std::map<std::string, std::vector<std::string>> kIgnored = {
    {"TStatusBar", {"SimplePanel", "UseSystemFont"}},
    {"TToolBar", {"Caption", "Wrapable"}},
};

// Writes `s` as a C++ string literal; used for the layout's strings and for the path in #line.
// Bytes from 0x80 up pass through unchanged.
std::string Literal(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        // Adds only the backslash; the character itself follows in the last branch below, so a"b
        // becomes "a\"b".
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '?')
            out += "\\?"; // no trigraphs
        else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            // Always three octal digits, the most such an escape can take, so a digit that follows
            // in the text is not drawn into it: a tab before 7 gives \0117.
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
            out += buf;
        } else
            out += c;
    }
    return out + "\"";
}

// Good for one window: the output, the created components and the fixups gather in members that
// are never cleared. created_ points into the Object tree, so the tree must outlive the emitter.
class Emitter {
public:
    // All names are gathered before anything is emitted, so that Properties recognises a reference
    // to a component that stands further down in the layout.
    Emitter(std::string layoutPath, const Object& root) : path_(std::move(layoutPath)) {
        Collect(root);
    }

    std::string Window(const Object& root, const std::string& header) {
        out_ << "// Made by layoutc from " << path_ << "; change the layout, not this file.\n"
             << "#include \"" << header << "\"\n\n"
             << "using namespace vcl;\n\n"
             << "void " << root.cls << "::CreateComponents() {\n";
        // Must be set before Properties runs, which names the handlers as members of this class.
        form_ = root.cls;
        Line(root.line);
        out_ << "    SetLoading(true);\n";
        Line(root.line);
        out_ << "    SetName(" << Literal(root.name) << ");\n";
        Properties(root, "");
        for (const Object& child : root.children)
            Component(child, "");
        // Every component exists by now, and the window is still loading, as it was for the other
        // properties.
        for (const Fixup& f : fixups_) {
            Line(f.line);
            out_ << "    " << f.statement << "\n";
        }
        Line(root.line);
        out_ << "    SetLoading(false);\n";
        // The window itself was first in; its Loaded comes last, after its parts.
        for (const Object* o : created_) {
            Line(o->line);
            out_ << "    " << o->name << "->Loaded();\n";
        }
        Line(root.line);
        out_ << "    Loaded();\n}\n";
        return out_.str();
    }

private:
    // A finished statement held back until all components are made, with its layout line so that
    // its #line is still right.
    struct Fixup {
        int line;
        std::string statement;
    };

    // The window's own name counts as well. A repeated name is reported at its second appearance;
    // names differing only in case are different.
    void Collect(const Object& o) {
        if (!names_.emplace(o.name, o.line).second)
            throw Failure{o.line, "component '" + o.name + "' appears twice"};
        for (const Object& c : o.children)
            Collect(c);
    }

    // #line numbers only the line right after it, and the compiler counts on from there. So each
    // emitted statement needs its own, even when several come from one layout line.
    void Line(int line) { out_ << "#line " << line << " " << Literal(path_) << "\n"; }

    // `self` is "Name->" for a component, "" for the window itself.
    void Component(const Object& o, const std::string& parent) {
        Line(o.line);
        // Assigns without declaring, so the window's class must have a member of this name and a
        // fitting type.
        out_ << "    " << o.name << " = new " << o.cls << "(this);\n";
        Line(o.line);
        out_ << "    " << o.name << "->SetName(" << Literal(o.name) << ");\n";
        Line(o.line);
        // An empty parent means the window, whose own AcceptChild is called. For Image1 inside
        // Panel1 the line is Panel1->AcceptChild(Image1);
        out_ << "    " << (parent.empty() ? "" : parent + "->") << "AcceptChild(" << o.name
             << ");\n";
        created_.push_back(&o);
        Properties(o, o.name + "->");
        for (const Object& child : o.children)
            Component(child, o.name);
    }

    // Gives the value as C++ source. Apart from True and False, identifiers go out as written,
    // leaving it to the compiler to find the misspelt ones.
    std::string Expression(const Value& v, int line) const {
        switch (v.kind) {
        case Value::Kind::Integer:
            return v.text;
        case Value::Kind::String:
            return Literal(v.text);
        case Value::Kind::Identifier:
            if (v.text == "True")
                return "true";
            if (v.text == "False")
                return "false";
            return v.text;
        case Value::Kind::Set: {
            if (v.set.empty())
                return "0u";
            std::string bits;
            // [ebTop, ebLeft] becomes 1u << ebTop | 1u << ebLeft. The shift binds tighter than the
            // |, so no parentheses are needed.
            for (const std::string& e : v.set)
                bits += (bits.empty() ? "" : " | ") + std::string("1u << ") + e;
            return bits;
        }
        case Value::Kind::Collection:
            break;
        }
        // Reached by a collection inside a collection's item; those of a component are sent to
        // Collection() beforehand.
        throw Failure{line, "a collection cannot stand here"};
    }

    // "Font.Height" -> "Font()->SetHeight".
    static std::string Setter(const std::string& name) {
        std::string parts;
        std::string rest = name;
        // Each part before a dot becomes a call, and only the last gets the Set: A.B.C turns into
        // A()->B()->SetC.
        for (size_t dot; (dot = rest.find('.')) != std::string::npos;) {
            parts += rest.substr(0, dot) + "()->";
            rest = rest.substr(dot + 1);
        }
        return parts + "Set" + rest;
    }

    // The order of the tests matters: fixed and ignored properties must drop out before anything
    // is emitted, and events and collections before Expression and Setter are asked for a plain
    // setter call.
    void Properties(const Object& o, const std::string& self) {
        for (const Assignment& a : o.properties) {
            if (auto fixed = kFixed.find(a.name); fixed != kFixed.end()) {
                // Compares the text as written, so 96 passes but 096 does not. A quoted 'False' is
                // refused although its text matches.
                if (a.value.text != fixed->second || a.value.kind == Value::Kind::String)
                    throw Failure{a.line, a.name + " must be " + fixed->second};
                continue;
            }
            // Here the value is not looked at, and the name is skipped for this class alone: a
            // Caption is dropped for TToolBar but set on others.
            if (auto ignored = kIgnored.find(o.cls); ignored != kIgnored.end()) {
                bool skip = false;
                for (const std::string& name : ignored->second)
                    skip = skip || name == a.name;
                if (skip)
                    continue;
            }
            // An event is On followed by a capital, so a property named Only would not count as
            // one. With OnCreate = FormCreate in TForm1 this emits OnCreate = Bind(this,
            // &TForm1::FormCreate);
            if (a.name.rfind("On", 0) == 0 && a.name.size() > 2 &&
                std::isupper(static_cast<unsigned char>(a.name[2]))) {
                if (a.value.kind != Value::Kind::Identifier)
                    throw Failure{a.line, a.name + ": expected a handler"};
                Line(a.line);
                out_ << "    " << self << a.name << " = Bind(this, &" << form_
                     << "::" << a.value.text << ");\n";
                continue;
            }
            if (a.value.kind == Value::Kind::Collection) {
                Collection(a, self);
                continue;
            }
            const std::string statement =
                self + Setter(a.name) + "(" + Expression(a.value, a.line) + ");";
            // Set in place, the member might be read before its `new` has run. Only an identifier
            // counts as a reference: Caption = 'Image1' is plain text and is set at once.
            if (a.value.kind == Value::Kind::Identifier && names_.count(a.value.text)) {
                // A component of the window: set once all are made.
                fixups_.push_back({a.line, statement});
                continue;
            }
            Line(a.line);
            out_ << "    " << statement << "\n";
        }
    }

    void Collection(const Assignment& a, const std::string& self) {
        std::string singular = a.name;
        // Drops one final s, so Panels gives AddPanel. A name of a single letter is kept whole.
        if (singular.size() > 1 && singular.back() == 's')
            singular.pop_back();
        for (const std::vector<Assignment>& item : a.value.items) {
            // Only a Text standing alone takes this short form; with any other property beside it
            // the item is built through the setters below.
            if (item.size() == 1 && item[0].name == "Text") {
                Line(item[0].line);
                out_ << "    " << self << "Add" << singular << "("
                     << Expression(item[0].value, item[0].line) << ");\n";
                continue;
            }
            Line(a.line);
            // The braces give each item a scope of its own, so that the variable `item` can be
            // declared again for the next one.
            out_ << "    {\n";
            Line(a.line);
            out_ << "        auto* const item = " << self << "Add" << singular << "();\n";
            for (const Assignment& p : item) {
                Line(p.line);
                out_ << "        item->" << Setter(p.name) << "(" << Expression(p.value, p.line)
                     << ");\n";
            }
            Line(a.line);
            out_ << "    }\n";
        }
    }

    std::string path_;
    std::string form_;
    std::ostringstream out_;
    std::map<std::string, int> names_;
    // Every component but the window, each before the ones nested in it.
    std::vector<const Object*> created_;
    std::vector<Fixup> fixups_;
};

} // namespace

// Returns 2 for wrong usage and 1 for a layout or file that fails. The output is opened only once
// the code is complete, so an error in the layout leaves an earlier output as it was.
int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: layoutc LAYOUT FORM_HEADER OUTPUT\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string code;
    try {
        const std::string source = text.str();
        const Object root = Parser(source).Window();
        code = Emitter(path, root).Window(root, argv[2]);
    } catch (const Failure& f) {
        std::cerr << path << ":" << f.line << ": " << f.what << "\n";
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << code;
    // Closing writes out what is still buffered, so the test below covers a failed open, write or
    // final flush alike.
    out.close();
    if (!out) {
        std::cerr << argv[3] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
