"""Checks every #include of the program's source against the layer table in
CONTRIBUTING.md, so the map and the source cannot drift apart.

usage: check_layers.py ROOT

ROOT holds CONTRIBUTING.md and the folders its table names. Each table row
with a layer number is checked: every C++ file under its folder may include
- its own unit (Unit1.cpp: Unit1.h, and ui_Unit1.h, the header uic makes
  from Unit1.ui);
- what the row's "may include" cell names: `folder/` (any file in it),
  `folder/file.h` (that file), `header.h` (a library's header), Qt, the
  standard library, POSIX.
A folder the row names must stand on a lower layer, and the project's files
must never include each other in a circle. The program's reach into Qt's own
dialogs, finding a part by the object name Qt gives it, stands in one file,
QT_PRIVATE_NAMES_ONLY_IN: no other file of the layers looks a child up by
name or names one of those parts. Prints one line per fault, with file and
line, and exits with 1 when there is any.
"""
import os
import re
import sys

SOURCE = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# POSIX's headers that live in a folder; other folders are other libraries.
POSIX_FOLDERS = ("sys/", "arpa/", "netinet/", "net/")
# The one file that may find the parts of Qt's dialogs by their object names,
# and the names Qt's file dialog gives its parts (qfiledialog.ui).
QT_PRIVATE_NAMES_ONLY_IN = "ui/qtsavedialog.cpp"
QT_PRIVATE_NAMES = ("fileTypeCombo", "fileNameEdit", "treeView", "listView", "lookInCombo",
                    "sidebar", "fileNameLabel", "fileTypeLabel", "backButton", "forwardButton",
                    "toParentButton", "newFolderButton", "listModeButton", "detailModeButton")
BY_NAME = re.compile(r"\bfindChild(?:ren)?\s*<[^>]*>\s*\(\s*(?:QStringLiteral\s*\(|QString\s*\(|u)?\"|"
                     r"\"(%s)\"" % "|".join(QT_PRIVATE_NAMES))


class Layer:
    def __init__(self, number, folder, cell):
        self.number = number
        self.folder = folder
        self.cell = cell
        names = re.findall(r"`([^`]+)`", cell)
        self.folders = {n for n in names if n.endswith("/")}
        self.files = {n for n in names if not n.endswith("/") and "/" in n}
        self.headers = set(names)  # a library's header named outright
        text = re.sub(r"`[^`]*`", "", cell)
        self.kinds = {kind for kind, word in (("Qt", r"\bQt\b"),
                                              ("the standard library", r"standard library"),
                                              ("POSIX", r"\bPOSIX\b"))
                      if re.search(word, text)}


def read_table(root):
    """The numbered rows of the table whose header has "may include"."""
    layers = []
    header = None
    with open(os.path.join(root, "CONTRIBUTING.md"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("|"):
                header = None
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if header is None:
                header = [c.lower() for c in cells]
                continue
            if "may include" not in header or set(line) <= set("|-: \n"):
                continue
            row = dict(zip(header, cells))
            folder = re.fullmatch(r"`([^`]+/)`", row.get("folder", ""))
            if row.get("layer", "").isdigit() and folder:
                layers.append(Layer(int(row["layer"]), folder.group(1), row["may include"]))
    if not layers:
        sys.exit("check_layers: no layer table with a \"may include\" column in CONTRIBUTING.md")
    return layers


def kind_of(bracket, name, including):
    """What an include reaches: ("file", path from ROOT) for the project's
    own files, else ("Qt" | "the standard library" | "POSIX" | "library", name)."""
    if bracket == '"':
        if "/" not in name:  # beside the including file (or made there by the build)
            name = os.path.dirname(including) + "/" + name
        return "file", os.path.normpath(name)
    if re.match(r"(Qt\w*/)?Q\w*$", name) or re.match(r"q\w+\.h$", name):
        return "Qt", name
    if "." not in name and "/" not in name:
        return "the standard library", name
    if name.endswith(".h") and ("/" not in name or name.startswith(POSIX_FOLDERS)):
        return "POSIX", name
    return "library", name


def stem(path):
    """The unit a file belongs to: Unit1 for Unit1.h, Unit1.cpp and uic's ui_Unit1.h."""
    name = os.path.basename(path)
    if name.startswith("ui_"):
        name = name[len("ui_"):]
    return re.match(r"[A-Za-z0-9]+", name).group(0)


def allowed(layer, source, kind, target):
    if kind != "file":
        return kind in layer.kinds or target in layer.headers
    if os.path.dirname(target) == os.path.dirname(source) and stem(target) == stem(source):
        return True  # the unit's own header
    return target in layer.files or any(target.startswith(f) for f in layer.folders)


def problems(root):
    layers = read_table(root)
    found = []
    by_folder = {l.folder: l for l in layers}
    for layer in layers:
        for folder in sorted(layer.folders):
            below = by_folder.get(folder)
            if folder != layer.folder and below and below.number >= layer.number:
                found.append("CONTRIBUTING.md: %s may include %s, which is not below it"
                             % (layer.folder, folder))

    graph = {}
    for layer in layers:
        top = os.path.join(root, layer.folder)
        for folder, dirs, names in os.walk(top):
            dirs.sort()
            for name in sorted(names):
                if not name.endswith(SOURCE):
                    continue
                source = os.path.relpath(os.path.join(folder, name), root)
                graph[source] = []
                with open(os.path.join(root, source), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        code = line.split("//", 1)[0]
                        if source != QT_PRIVATE_NAMES_ONLY_IN and BY_NAME.search(code):
                            found.append("%s:%d: reaches into Qt's own dialog by an object name; "
                                         "only %s may" % (source, number, QT_PRIVATE_NAMES_ONLY_IN))
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = kind_of(m.group(1), m.group(2), source)
                        if not allowed(layer, source, kind, target):
                            what = target if kind == "file" else "%s (%s)" % (target, kind)
                            found.append("%s:%d: includes %s; %s may include %s"
                                         % (source, number, what, layer.folder, layer.cell))
                        if kind == "file":
                            graph[source].append((target, number))

    # No two files need each other: a circle of includes, shown once.
    seen, on_path, path = set(), set(), []

    def visit(source):
        seen.add(source)
        on_path.add(source)
        path.append(source)
        for target, number in graph.get(source, []):
            if target in on_path:
                circle = path[path.index(target):]
                found.append("%s:%d: includes %s, which comes back to it: %s"
                             % (source, number, target, " -> ".join(circle + [target])))
            elif target not in seen and target in graph:
                visit(target)
        path.pop()
        on_path.discard(source)

    for source in sorted(graph):
        if source not in seen:
            visit(source)
    return found, len(graph)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found, files = problems(sys.argv[1])
    for line in found:
        print(line)
    if found:
        sys.exit(1)
    print("layers: %d files, every include allowed by the table, no circle" % files)


if __name__ == "__main__":
    main()
