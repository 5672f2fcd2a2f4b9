"""The layer check itself: on a small tree with one fault of each kind it
reports each of them, with file and line, and nothing else."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

WANTED = [
    "CONTRIBUTING.md: gdi/ may include app/, which is not below it",
    "app/main.cpp:1: includes X11/Xlib.h (library); app/ may include `forms/`, `ui/`",
    "forms/Unit1.cpp:3: includes forms/Unit3.h; forms/ may include `ui/`, `forms/Unit2.h` "
    "(the dialog `Unit1` shows)",
    # Another unit's uic header is not the unit's own.
    "forms/Unit1.h:3: includes forms/ui_Unit2.h; forms/ may include `ui/`, `forms/Unit2.h` "
    "(the dialog `Unit1` shows)",
    "forms/Unit2.h:1: includes vector (the standard library); forms/ may include `ui/`, "
    "`forms/Unit2.h` (the dialog `Unit1` shows)",
    "rtl/text.cpp:5: includes ui/b.h; rtl/ may include `rtl/`, the standard library and POSIX",
    "gdi/pixels.h:1: includes QImage (Qt); gdi/ may include `gdi/`, `app/`, the standard library",
    "gdi/pixels.h:3: includes stdint.h (POSIX); gdi/ may include `gdi/`, `app/`, the standard library",
    "ui/b.h:2: includes ui/a.h, which comes back to it: ui/a.h -> ui/b.h -> ui/a.h",
    # A part of Qt's dialog found by its name, and one named, outside the one file.
    "ui/b.h:4: reaches into Qt's own dialog by an object name; only ui/qtsavedialog.cpp may",
    "ui/b.h:5: reaches into Qt's own dialog by an object name; only ui/qtsavedialog.cpp may",
]

found, files = check_layers.problems(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"))
missing = [w for w in WANTED if w not in found]
extra = [f for f in found if f not in WANTED]
assert not missing and not extra, "missing:\n%s\nextra:\n%s" % ("\n".join(missing), "\n".join(extra))
assert files == 9, files
print("layer check: reports all %d faults of the sample and nothing else" % len(WANTED))
