#!/usr/bin/env python3
"""Drives the built program under a real X server as a user does, from start-up to the close
question, and checks what it shows on screen and what it writes to disk.

    editor_scenario.py --program build/vextil32 [--artifacts DIR]

Exit status 0 when every step passed, 1 on a failed step (with a screenshot and the program's
output in DIR), 77 when a tool of the X desktop is missing."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_steps as steps  # noqa: E402
from xsession import Failure  # noqa: E402

DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                             "packaging", "vextil32.desktop")
DEFAULT_SETTINGS = b'255,"<mynickname>","<aznickname>","#Vextilers",0,0\r\n'
SETTINGS_AT_CLOSE = b'255,"<mynickname>","<aznickname>","#Vextilers",1,0\r\n'

# After B2 (navy background pending) and T4 (red text), Characters > Set  [0-15] > the first
# item, and the typed word: the colour code, the character 0xC0, the text, and the CR LF that
# every save appends.
TYPED = "Hello"
SAVED = b"\x034,2\xc0" + TYPED.encode() + b"\r\n"
# Typed before the second save, onto the same file.
MORE = "World"
RESAVED = b"\x034,2\xc0" + (TYPED + MORE).encode() + b"\r\n"
# The viewer paints IRC colour 4 as (255, 0, 0) and colour 2 as (0, 0, 128).
CELL_FORE = (255, 0, 0)
CELL_BACK = (0, 0, 128)


def log(msg):
    print("[%6.2f] %s" % (time.monotonic() - START, msg), flush=True)


START = time.monotonic()


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def scenario(x, program, artifacts):
    config = os.path.join(x.tmp, "config")
    docs = os.path.join(x.tmp, "docs")
    os.makedirs(config)
    os.makedirs(docs)
    settings = os.path.join(config, "vextil.ini")

    spy = x.watch_clients()
    app = x.start_program([program], {"XDG_CONFIG_HOME": config})
    editor = steps.Editor(x, app.pid)

    log("start-up: waiting for the editor window")
    editor.wait_shown()
    steps.check_splash_came_first(x, spy, editor.wid)
    log("start-up: the splash was shown and gone before the editor appeared")
    steps.check_desktop_identity(x, editor.wid, DESKTOP_ENTRY)
    log("start-up: the editor has an icon and the WM class the desktop entry names")
    got = read_file(settings)
    if got != DEFAULT_SETTINGS:
        raise Failure("the settings file after a first start holds %r" % got)
    log("start-up: the settings file holds the defaults")

    editor.locate_client_area()
    editor.click_background_box(2, expect_frame=(0, 0, 192))
    editor.click_text_box(4)
    log("colour boxes: B2 then T4 clicked")
    editor.choose_submenu_first_item("Characters > Set  [0-15]", menu_index=1, submenu_downs=2)
    log("menu: Characters > Set  [0-15] > first item chosen")
    x.type(TYPED)

    path = os.path.join(docs, "art.txt")
    editor.save_as(path)
    saved = steps.wait_file(path, len(SAVED))
    if saved != SAVED:
        raise Failure("saved bytes %r, expected %r" % (saved, SAVED))
    log("save: the file dialog wrote %d bytes, as expected" % len(saved))

    # Again: the document now has its file, which SAVE writes without a dialog or a question.
    editor.click_into_document_end()
    x.type(MORE)
    editor.save()
    saved = steps.wait_file(path, len(RESAVED))
    if saved != RESAVED:
        raise Failure("bytes after saving again %r, expected %r" % (saved, RESAVED))
    log("save: the document's own file was written again without a dialog, %d bytes"
        % len(saved))

    viewer = editor.open_viewer()
    viewer.click_irc_view()
    viewer.check_cells(0, TYPED + MORE, first_char_cells=1, fore=CELL_FORE, back=CELL_BACK)
    log("viewer: IRC View painted %d cells in (255,0,0) on (0,0,128); the next is unpainted"
        % (1 + len(TYPED + MORE)))
    if artifacts:
        os.makedirs(artifacts, exist_ok=True)
        x.save_window_png(viewer.wid, os.path.join(artifacts, "viewer.png"))

    editor.check_top_most()
    log("Top Most: the window manager keeps the editor above")

    editor.close_and_answer("Cancel")
    if app.poll() is not None:
        raise Failure("the program ended after Cancel at the close question")
    if read_file(settings) != DEFAULT_SETTINGS:
        raise Failure("Cancel at the close question wrote the settings file")
    log("close: Cancel keeps the program running and the settings file untouched")

    editor.close_and_answer("No")
    try:
        rc = app.wait(timeout=15)
    except Exception:
        raise Failure("the program did not end after No at the close question")
    if rc != 0:
        raise Failure("the program ended with status %d" % rc)
    got = read_file(settings)
    if got != SETTINGS_AT_CLOSE:
        raise Failure("the settings file after closing holds %r, expected %r"
                      % (got, SETTINGS_AT_CLOSE))
    log("close: No ends the program and the settings file now records Top Most")


def main():
    program, artifacts = steps.scenario_arguments()
    if not os.access(program, os.X_OK):
        print("no program at %s" % program)
        return 1
    return steps.run_scenario(lambda x: scenario(x, program, artifacts), artifacts, log)


if __name__ == "__main__":
    sys.exit(main())
