// Replays a file of reference drawing cases and compares every pixel.
//
//   raster_conformance [--only PREFIX] [--show N] [reference-file]
//
// The file holds cases of the form
//   case NAME
//   op E|R|L|F a b c d
//   row Y X0 X1          pixels X0..X1-1 of row Y end up not white
//   end
// Each case starts from a fresh white 866 x 550 surface with a black pen, a
// hollow brush for E and R, a white solid brush for F and the current
// position at (0, 0); `L` moves to (a, b) and draws a line to (c, d).

#include "gdi/raster.h"
#include "gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#ifndef RAZITKO_REFERENCE_FILE
// Used only when the build does not define its own path. Being relative, this default is looked up
// from the working directory.
#define RAZITKO_REFERENCE_FILE "reference.txt"
#endif

namespace {

// Both sizes bound the rows that parse accepts, and kWidth is also the row stride in at(), so the
// buffer, the checks and the drawn surface have to share them.
constexpr std::int32_t kWidth = 866;
constexpr std::int32_t kHeight = 550;

struct Op {
    char kind = 0;
    std::int32_t a = 0, b = 0, c = 0, d = 0;
};

struct Run {
    std::int32_t y = 0, x0 = 0, x1 = 0;
};

struct Case {
    std::string name;
    // Line number of the "case" keyword, so that a mismatch report can point back into the
    // reference file.
    int line = 0;
    std::vector<Op> ops;
    std::vector<Run> rows;
};

struct ParseError {
    int line;
    std::string what;
};

// Reads through a wider type and then checks the range, so 2147483648 is refused instead of
// wrapping to a negative number. On failure v keeps its old value.
bool readInt(std::istringstream& in, std::int32_t& v) {
    long long x = 0;
    if (!(in >> x) || x < std::numeric_limits<std::int32_t>::min() ||
        x > std::numeric_limits<std::int32_t>::max())
        return false;
    v = static_cast<std::int32_t>(x);
    return true;
}

// Reads line by line, with `open` telling whether a case is waiting for its "end". While it is
// set, "op" and "row" lines go to the last case in the vector. The first malformed line throws
// ParseError, so a caller gets either the whole file or nothing.
std::vector<Case> parse(std::istream& in) {
    std::vector<Case> cases;
    bool open = false;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // The case name is taken as the rest of its line, so a carriage return left by CRLF line
        // ends would become part of it.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#')
            continue;
        if (word == "case") {
            if (open)
                throw ParseError{lineNo, "'case' before the previous case's 'end'"};
            Case c;
            c.line = lineNo;
            // Skips the blanks after the keyword, then takes everything that is left, so a name
            // may contain spaces. This is also why the branch continues past the check for extra
            // words below.
            line >> std::ws;
            std::getline(line, c.name);
            if (c.name.empty())
                throw ParseError{lineNo, "case without a name"};
            cases.push_back(std::move(c));
            open = true;
            continue;
        }
        if (!open)
            throw ParseError{lineNo, "'" + word + "' outside a case"};
        Case& c = cases.back();
        if (word == "end") {
            open = false;
        } else if (word == "op") {
            std::string kind;
            Op op;
            if (!(line >> kind) || kind.size() != 1 || kind.find_first_of("ERLF") != 0)
                throw ParseError{lineNo, "unknown operation"};
            op.kind = kind[0];
            if (!readInt(line, op.a) || !readInt(line, op.b) || !readInt(line, op.c) ||
                !readInt(line, op.d))
                throw ParseError{lineNo, "an operation needs four 32-bit integers"};
            c.ops.push_back(op);
        } else if (word == "row") {
            Run r;
            if (!readInt(line, r.y) || !readInt(line, r.x0) || !readInt(line, r.x1))
                throw ParseError{lineNo, "a row needs three integers"};
            // x1 is exclusive and may equal kWidth: 865 to 866 is the last pixel of a row.
            // Expected::paint indexes without checks of its own and relies on this test.
            if (r.y < 0 || r.y >= kHeight || r.x0 < 0 || r.x1 > kWidth || r.x0 >= r.x1)
                throw ParseError{lineNo, "row outside the surface or empty"};
            c.rows.push_back(r);
        } else {
            throw ParseError{lineNo, "unknown keyword '" + word + "'"};
        }
        // Catches surplus operands: "op L 1 2 3 4 5" reads four integers and then fails on '5'.
        std::string extra;
        if (line >> extra)
            throw ParseError{lineNo, "unexpected '" + extra + "'"};
    }
    if (open)
        throw ParseError{lineNo, "the last case has no 'end'"};
    return cases;
}

constexpr gdi::Pixel kPen = gdi::kBlack;

// Outlines with a hollow brush, fills in white.
void play(gdi::Surface& s, const Op& op) {
    // No default is needed, since parse lets through only these four letters.
    switch (op.kind) {
    case 'E':
        gdi::drawEllipse(s, op.a, op.b, op.c, op.d, kPen, std::nullopt);
        break;
    case 'R':
        gdi::drawRectangle(s, op.a, op.b, op.c, op.d, kPen, std::nullopt);
        break;
    case 'L':
        gdi::drawLine(s, op.a, op.b, op.c, op.d, kPen);
        break;
    case 'F':
        gdi::fillRect(s, {op.a, op.b, op.c, op.d}, gdi::kWhite);
        break;
    }
}

std::size_t at(std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
}

// The surface a case expects: white with its rows in the pen colour. Kept
// between cases and cleared run by run, since most of it stays white.
class Expected {
public:
    Expected() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, gdi::kWhite) {}
    // Overlapping runs do no harm, as each one just writes p again. For a run that ends at kWidth
    // on the last row, at() gives 549 * 866 + 866 = 476300, which is exactly the end of the
    // buffer.
    void paint(const Case& c, gdi::Pixel p) {
        for (const Run& r : c.rows)
            std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(at(r.x0, r.y)),
                      pixels_.begin() + static_cast<std::ptrdiff_t>(at(r.x1, r.y)), p);
    }
    gdi::Pixel operator()(std::int32_t x, std::int32_t y) const { return pixels_[at(x, y)]; }
    const gdi::Pixel* data() const { return pixels_.data(); }

private:
    std::vector<gdi::Pixel> pixels_;
};

// Operations run in file order, and a later F can wipe out earlier ink, so a case's rows describe
// the final state only.
gdi::Surface draw(const Case& c) {
    gdi::Surface s(kWidth, kHeight);
    for (const Op& op : c.ops)
        play(s, op);
    return s;
}

// Compares whole rows as bytes and stops at the first that differs. The slower count in compare()
// is then needed only for cases that get printed.
bool same(const Expected& want, const gdi::Surface& got) {
    for (std::int32_t y = 0; y < kHeight; ++y)
        if (std::memcmp(want.data() + at(0, y), got.row(y), kWidth * sizeof(gdi::Pixel)) != 0)
            return false;
    return true;
}

struct Difference {
    std::size_t wrong = 0; // pixels that differ
    std::int32_t firstX = -1, firstY = -1;
};

Difference compare(const Expected& want, const gdi::Surface& got) {
    Difference d;
    // The scan goes down the rows and left to right in each, so the first wrong pixel is the
    // topmost one, then the leftmost. The counter is touched only when the pixels differ, and its
    // old value 0 marks the first.
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            if (want(x, y) != got.pixel(x, y) && d.wrong++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
    return d;
}

// A window around the first wrong pixel: '#' set in both, 'E' expected only,
// 'G' drawn only, '.' in neither, '?' a colour that is neither pen nor white.
void picture(std::ostream& out, const Expected& want, const gdi::Surface& got,
             const Difference& d) {
    constexpr std::int32_t halfW = 12, halfH = 6;
    // The window is cut at the surface edges: with firstX = 3 it covers columns 0 to 15, with
    // firstX = 860 columns 848 to 865.
    const std::int32_t x0 = std::max(0, d.firstX - halfW);
    const std::int32_t x1 = std::min(kWidth, d.firstX + halfW + 1);
    const std::int32_t y0 = std::max(0, d.firstY - halfH);
    const std::int32_t y1 = std::min(kHeight, d.firstY + halfH + 1);
    out << "    x from " << x0 << ", first wrong pixel (" << d.firstX << ", " << d.firstY
        << ") marked by >\n";
    for (std::int32_t y = y0; y < y1; ++y) {
        char label[16];
        std::snprintf(label, sizeof label, "%5d%c ", static_cast<int>(y),
                      y == d.firstY ? '>' : ' ');
        out << "  " << label;
        for (std::int32_t x = x0; x < x1; ++x) {
            const gdi::Pixel g = got.pixel(x, y);
            const bool w = want(x, y) == kPen;
            // The foreign colour is tested first, so '?' appears even where a pen pixel was
            // expected.
            out << (g != kPen && g != gdi::kWhite ? '?'
                    : w && g == kPen              ? '#'
                    : w                           ? 'E'
                    : g == kPen                   ? 'G'
                                                  : '.');
        }
        out << '\n';
    }
}

void describe(std::ostream& out, const Case& c) {
    out << "  case " << c.name << " (line " << c.line << "):";
    for (const Op& op : c.ops)
        out << " " << op.kind << "(" << op.a << ", " << op.b << ", " << op.c << ", " << op.d << ")";
    out << '\n';
}

// Returns the exit code for bad arguments; the help option prints the same text but exits with 0.
int usage() {
    std::cerr << "usage: raster_conformance [--only PREFIX] [--show N] [reference-file]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string path = RAZITKO_REFERENCE_FILE;
    std::string only;
    long show = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--show" && i + 1 < argc) {
            // Text without digits gives 0, and a negative number is raised to 0. No case is then
            // drawn in detail, but the count of mismatches is still printed.
            show = std::max(0L, std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "-h" || arg == "--help") {
            usage();
            // An option that lacks its value, such as a final "--only", fails the tests above and
            // ends up in the next branch as a usage error.
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            path = arg;
        }
    }

    std::ifstream file(path);
    if (!file) {
        std::cerr << "raster_conformance: cannot open " << path << '\n';
        return 2;
    }
    std::vector<Case> cases;
    try {
        cases = parse(file);
    } catch (const ParseError& e) {
        std::cerr << path << ':' << e.line << ": " << e.what << '\n';
        return 2;
    }

    std::size_t total = 0, matching = 0;
    long shown = 0;
    Expected want;
    for (const Case& c : cases) {
        // An empty prefix matches every name, and a name shorter than the prefix never matches.
        if (c.name.compare(0, only.size(), only) != 0)
            continue;
        ++total;
        want.paint(c, kPen);
        const gdi::Surface got = draw(c);
        if (same(want, got)) {
            ++matching;
        } else if (shown++ < show) {
            // `shown` has already been raised for this mismatch and goes on counting past the
            // limit: 8 mismatches with a limit of 5 leave it at 8, and the summary reports 3 more.
            const Difference d = compare(want, got);
            describe(std::cout, c);
            std::cout << "    " << d.wrong << " pixel(s) differ ('E' expected only, 'G' drawn "
                      << "only, '#' both)\n";
            picture(std::cout, want, got, d);
        }
        // Puts the shared surface back to all white for the next case. It has to run after matches
        // and mismatches alike, and only once compare and picture have read it.
        want.paint(c, gdi::kWhite);
    }
    // Without this, a mistyped prefix would give 0 of 0 matches and exit with success.
    if (total == 0) {
        std::cout << "raster_conformance: no case in " << path
                  << (only.empty() ? "" : " with that prefix") << '\n';
        return 2;
    }
    if (shown > show)
        std::cout << "  ... and " << (shown - show) << " more mismatching case(s)\n";
    std::cout << "conformance: " << matching << " of " << total << " cases match\n";
    return matching == total ? 0 : 1;
}
