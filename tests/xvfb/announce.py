"""What a screen reader hears while the arrows move the keyboard's place.

usage: announce.py keys
           prints the keys to press, for xdotool, from the picture's centre
       announce.py listen PROGRAM-PATH
           listens (prints "listening" once it does) and exits 0 when every
           key was heard as expected; prints what differs and exits 1 when
           not, or when twenty seconds pass first.

Each arrow is told as a text insertion on the drawing area whose text is the
new place "X, Y": the event itself carries the text, which Qt 6.4 leaves out
of a change of description or name. The inserted text is the area's whole
text and its selection, which is what Orca 43 speaks after a plain arrow.
The description still tells the place.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

# Key, how many times, and the place the last press leaves, from the
# picture's centre (433, 275).
MOVES = [
    ("Right", 1, "434, 275"),
    ("Down", 1, "434, 276"),
    ("ctrl+Left", 1, "424, 276"),  # ten pixels with Ctrl
    ("ctrl+Up", 28, "424, 0"),  # the last step is cut short at the top edge
    ("Up", 1, "424, 0"),  # at the edge the place stays, and is told again
]


def presses():
    return [key for key, times, _ in MOVES for _ in range(times)]


def expected():
    """The place each press should announce; None where only its arrival
    is checked (the steps inside a run of presses)."""
    places = []
    for _, times, place in MOVES:
        places += [None] * (times - 1) + [place]
    return places


def describe(event):
    return "%s %r in %s %r at %d+%d" % (event.type, event.any_data, event.source.getRoleName(),
                                        event.source.name, event.detail1, event.detail2)


def wrong_announcement(event, place):
    """Why an insertion event does not announce `place` (None: any place)."""
    if event.source.getRole() != pyatspi.ROLE_CANVAS or event.source.name != "Obrázek":
        return "not from the drawing area named Obrázek"
    if not isinstance(event.any_data, str):
        return "its payload is not text"
    if place is not None and event.any_data != place:
        return "it says %r, not %r" % (event.any_data, place)
    if event.detail1 != 0 or event.detail2 != len(event.any_data):
        return "it is not the whole text"
    return None


def wrong_area(area, place):
    """Why the drawing area does not now show `place` to a screen reader."""
    if area.name != "Obrázek":
        return "the drawing area is named %r, not Obrázek" % area.name
    if area.description != place:
        return "the description is %r, not %r" % (area.description, place)
    text = area.queryText()
    if text.getText(0, -1) != place:
        return "the text is %r, not %r" % (text.getText(0, -1), place)
    if text.getNSelections() != 1 or tuple(text.getSelection(0)) != (0, len(place)):
        return "the text is not selected whole"
    return None


def listen(path):
    places = expected()
    heard = []

    def on_insert(event):
        # Only the program's own events: the registry tells all applications'.
        if event.host_application is None or event.host_application.description != path:
            return
        heard.append(event)
        if len(heard) >= len(places):
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
    print("listening", flush=True)
    GLib.timeout_add_seconds(20, pyatspi.Registry.stop)
    pyatspi.Registry.start()

    for i, (event, place) in enumerate(zip(heard, places)):
        wrong = wrong_announcement(event, place)
        if wrong is not None:
            print("press %d (%s): %s: %s" % (i + 1, presses()[i], describe(event), wrong))
            return 1
    if len(heard) < len(places):
        print("heard %d of %d announcements; the last: %s" %
              (len(heard), len(places), describe(heard[-1]) if heard else "none"))
        return 1
    area = heard[-1].source
    wrong = "the drawing area was never checked"
    end = time.monotonic() + 20
    while time.monotonic() < end:
        wrong = wrong_area(area, places[-1])
        if wrong is None:
            print("listen: as expected")
            return 0
        time.sleep(0.1)
    print("after the moves: %s" % wrong)
    return 1


def main():
    if sys.argv[1] == "keys":
        print(" ".join(presses()))
        return 0
    return listen(sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
