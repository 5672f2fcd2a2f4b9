"""What a screen reader sees of the program, read through AT-SPI.

usage: accessible.py STEP PROGRAM-PATH
Waits up to twenty seconds until the program's tree shows what STEP expects
(see EXPECTED); prints what differs when it never does, and exits 1.
"""
import sys
import time

import pyatspi

from onscreen import find, readout_text


def has(node, state):
    return node.getState().contains(state)


def program(path):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.description == path:
            return app
    return None


def main_window(app, x, y):
    """The main window with the drawing area's keyboard place x, y."""
    place = "%d, %d" % (x, y)
    frame = find(app, pyatspi.ROLE_FRAME, "Form1")
    if frame is None:
        return "no frame named Form1"
    if not has(frame, pyatspi.STATE_ACTIVE):
        return "the main window is not active"
    area = find(frame, pyatspi.ROLE_CANVAS, "Obrázek")
    if area is None:
        return "no drawing area named Obrázek"
    if not has(area, pyatspi.STATE_FOCUSABLE) or not has(area, pyatspi.STATE_FOCUSED):
        return "the drawing area is not focusable and focused"
    if area.description != place:
        return "the drawing area's description is %r, not %r" % (area.description, place)
    bar = find(frame, pyatspi.ROLE_STATUS_BAR)
    if bar is None:
        return "no status bar"
    if bar.name != readout_text(x, y):
        return "the status bar says %r, not %r" % (bar.name, readout_text(x, y))
    for name in ("Novy", "Uložit"):
        if find(frame, pyatspi.ROLE_PUSH_BUTTON, name) is None:
            return "no tool button named %s" % name
    return None


def shape_dialog(app):
    dialog = find(app, pyatspi.ROLE_DIALOG, "Form2")
    if dialog is None:
        return "no dialog named Form2"
    if not has(dialog, pyatspi.STATE_MODAL):
        return "the shape dialog is not modal"
    fields = []
    stack = [dialog]
    while stack:
        node = stack.pop()
        if node.getRole() == pyatspi.ROLE_TEXT and node.parent.getRole() != pyatspi.ROLE_COMBO_BOX:
            fields.append(node.name)
        if node.getRole() == pyatspi.ROLE_LABEL and node.getRelationSet():
            return "the label %r is tied to a field" % node.name
        stack.extend(node)
    if sorted(fields) != ["DX", "DY"]:
        return "the dialog's fields are named %s, not DX and DY" % sorted(fields)
    return None


def error_box(app, text):
    """The error box, an alert named by its caption whose text is a static
    text in it."""
    box = find(app, pyatspi.ROLE_ALERT, "razitko")
    if box is None:
        return "no alert named razitko"
    shown = []
    stack = list(box)
    while stack:
        node = stack.pop()
        if node.getRole() == pyatspi.ROLE_LABEL:
            # The quoted part stands between directional isolates, which a
            # screen reader does not speak.
            shown.append(node.name.replace("\u2068", "").replace("\u2069", ""))
        stack.extend(node)
    if text not in shown:
        return "the alert's texts are %r, not %r" % (shown, text)
    return None


EXPECTED = {
    # The keyboard moved one pixel right of the picture's centre.
    "main": lambda app: main_window(app, 434, 275),
    "dialog": shape_dialog,
    "error": lambda app: error_box(app, "'12a' is not a valid integer value."),
}


def main():
    step, path = sys.argv[1], sys.argv[2]
    wrong = "the program is not on the accessibility bus"
    end = time.monotonic() + 20
    while time.monotonic() < end:
        app = program(path)
        wrong = EXPECTED[step](app) if app is not None else wrong
        if wrong is None:
            print("%s: as expected" % step)
            return 0
        time.sleep(0.1)
    print("%s: %s" % (step, wrong))
    return 1


if __name__ == "__main__":
    sys.exit(main())
