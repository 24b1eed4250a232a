#!/usr/bin/env python3
"""Reads the editor's document the way screen readers and automated clients do, through AT-SPI:
the built program under a real X server with a session bus of its own, typed into with the
keyboard, and its text, caret and selection read and set over the accessibility bus.

    accessibility_scenario.py --program build/vextil32

Exit status 0 when every step passed, 1 on a failed step, 77 when a tool is missing (the X
desktop, dbus-daemon, or python3-gi with gir1.2-atspi-2.0)."""

import argparse
import os
import subprocess
import sys
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_steps as steps  # noqa: E402
from xsession import Failure, wait_for  # noqa: E402

START = time.monotonic()


def log(msg):
    print("[%6.2f] %s" % (time.monotonic() - START, msg), flush=True)


def start_session_bus(x):
    """A private session bus; AT-SPI's own bus is started from it on demand."""
    p = x._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                 stdout=subprocess.PIPE)
    address = p.stdout.readline().decode().strip()
    if not address:
        raise Failure("dbus-daemon gave no address")
    return address


def find(node, want, depth=0):
    """The first accessible under node (depth first) for which want() is true."""
    if want(node):
        return node
    if depth > 30:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            hit = find(child, want, depth + 1)
            if hit is not None:
                return hit
    return None


def document_box(Atspi, pid):
    """The editor's document: the multi-line editable text of the program."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue

        def is_document(a):
            states = a.get_state_set()
            return (a.get_role() == Atspi.Role.TEXT and states.contains(Atspi.StateType.EDITABLE)
                    and states.contains(Atspi.StateType.MULTI_LINE))
        return find(app, is_document)
    return None


def text_of(Atspi, box):
    return Atspi.Text.get_text(box, 0, Atspi.Text.get_character_count(box))


def scenario(x, program, Atspi):
    config = os.path.join(x.tmp, "config")
    os.makedirs(config)
    address = os.environ["DBUS_SESSION_BUS_ADDRESS"]
    app = x.start_program([program], {"XDG_CONFIG_HOME": config,
                                      "DBUS_SESSION_BUS_ADDRESS": address,
                                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    wid = x.wait_window(app.pid, "Vextil-Edit", timeout=30)
    x.activate(wid)
    box = wait_for("the document in the accessibility tree",
                   lambda: document_box(Atspi, app.pid), timeout=30)
    log("found the document: %s" % box.get_role_name())

    # Typed with the keyboard, read back as text with the caret behind it.
    ext = box.get_extents(Atspi.CoordType.SCREEN)
    x.click(ext.x + ext.width // 2, ext.y + ext.height // 2)
    x.type("Hi")
    x.key("Return")
    x.type("yo")
    wait_for("the typed text over AT-SPI", lambda: text_of(Atspi, box) == "Hi\nyo")
    if Atspi.Text.get_caret_offset(box) != 5:
        raise Failure("caret at %d, expected 5" % Atspi.Text.get_caret_offset(box))
    log("text and caret read back")

    # A selection set from outside is the program's: typing replaces it.
    Atspi.Text.set_selection(box, 0, 1, 4)
    r = Atspi.Text.get_selection(box, 0)
    if (r.start_offset, r.end_offset) != (1, 4):
        raise Failure("selection reads %d..%d, expected 1..4" % (r.start_offset, r.end_offset))
    x.type("X")
    wait_for("typing over the selection", lambda: text_of(Atspi, box) == "HXo")
    # And an editing client can write into it.
    Atspi.EditableText.insert_text(box, 0, ">", 1)
    wait_for("text inserted over AT-SPI", lambda: text_of(Atspi, box) == ">HXo")
    # Line by line, as screen readers read (Qt's bridge answers the older call, not
    # GetStringAtOffset).
    x.key("ctrl+End", "Return")
    x.type("z")
    wait_for("a second line", lambda: text_of(Atspi, box) == ">HXo\nz")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        lines = [Atspi.Text.get_text_at_offset(box, o, Atspi.TextBoundaryType.LINE_START).content
                 for o in (2, 6)]
    if lines != [">HXo\n", "z"]:
        raise Failure("the lines at offsets 2 and 6 read %r" % lines)
    log("selection, insertion and lines over AT-SPI")
    app.kill()
    app.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    try:
        import gi
        import gi.repository.GLib
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as e:
        print("no AT-SPI for python: %s (python3-gi and gir1.2-atspi-2.0)" % e)
        return 77

    def on_session_bus(x):
        # A missing dbus-daemon ends the run as a missing tool of the desktop.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(x)
        # Atspi finds its bus through the session bus, so it is loaded only now.
        from gi.repository import Atspi
        scenario(x, program, Atspi)

    return steps.run_scenario(on_session_bus, None, log,
                              failures=(Failure, gi.repository.GLib.GError))


if __name__ == "__main__":
    sys.exit(main())
