"""What a user does with the editor and the viewer, as screen positions and keys.

Controls are found where the windows' layout puts them: positions in twips relative to the
client area (15 twips to a pixel at 96 dpi). Before a box is clicked its colour on screen is
checked, so a layout that moved shows up as a clear failure instead of a click into nothing."""

import argparse
import os
import time

from xsession import Failure, XSession, near, px, wait_for

RED = (255, 0, 0)
NAVY = (0, 0, 192)
WHITE = (255, 255, 255)

# Editor colour boxes (the colour of box N, as the editor draws it).
BOX_COLOURS = {0: WHITE, 1: (0, 0, 0), 2: NAVY, 3: (0, 192, 0), 4: RED, 8: (255, 255, 0),
               12: (0, 0, 255)}
BOX_W, BOX_H = 255, 285


def text_box_centre(n):
    return 480 + 360 * n + BOX_W // 2, 360 + BOX_H // 2


def background_box_centre(n):
    return 480 + 360 * n + BOX_W // 2, 960 + BOX_H // 2


def centre(left, top, width, height):
    return left + width // 2, top + height // 2


SAVE_BUTTON = centre(8160, 600, 735, 255)
OPEN_BUTTON = centre(8880, 360, 735, 255)
PELURA_BUTTON = centre(8160, 840, 1455, 255)
TOP_MOST_BOX = (8040 + 240, 1200 + 82)  # on the check box's own label
# A spot of the "Background Color" frame that no box covers: it shows the pending colour.
FRAME2_SPOT = (240 + 6015 - 150, 720 + 615 - 75)

DOCUMENT_SPOT = (120 + 3000, 1605 + 1500)

IRC_VIEW_BUTTON = centre(600, 0, 975, 255)
GRID_LEFT, GRID_TOP = 120, 1080
CELL_W, CELL_H = 176, 290


def wait_file(path, size, timeout=15.0):
    def ready():
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return None
        return data if len(data) >= size else None

    return wait_for("%s to be written" % path, ready, timeout=timeout)


def check_splash_came_first(x, spy, editor_wid):
    """The first window the program showed was an untitled splash, gone before the editor."""
    wait_for("the window manager to list the editor",
             lambda: any(editor_wid in ids for ids in spy.snapshot()[0]), timeout=10)
    history, info = spy.snapshot()
    first_with_editor = next(i for i, ids in enumerate(history) if editor_wid in ids)
    before = [w for ids in history[:first_with_editor] for w in ids]
    if not before:
        raise Failure("no window was shown before the editor: the splash is missing")
    splash = before[0]
    details = info.get(splash, "")
    if not details:
        raise Failure("the first window (0x%x) closed before it could be examined" % splash)
    if "Splash" not in details:
        raise Failure("the first window is not a splash window:\n" + details)
    # No title bar: the window manager puts no frame around it.
    if "Frame extents: 0, 0, 0, 0" not in details:
        raise Failure("the splash window has a window frame:\n" + details)
    if any(splash in ids for ids in history[first_with_editor:]):
        raise Failure("the splash was still shown when the editor appeared")


def check_desktop_identity(x, wid, desktop_entry):
    """The desktop ties a window to its menu entry by the WM class, and shows its icon."""
    with open(desktop_entry, encoding="utf-8") as f:
        wanted = next(line.split("=", 1)[1].strip() for line in f
                      if line.startswith("StartupWMClass="))
    wm_class = x.run("xprop", "-id", str(wid), "WM_CLASS", check=False)
    if '"%s"' % wanted not in wm_class:
        raise Failure("the editor's %s lacks the desktop entry's %s" % (wm_class.strip(), wanted))
    icon = x.run("xprop", "-id", str(wid), "-len", "16", "_NET_WM_ICON", check=False)
    if "_NET_WM_ICON(CARDINAL) = " not in icon:
        raise Failure("the editor window has no icon")


def _pixels_like(pic, x0, y0, x1, y1, colour, tol):
    return sum(1 for y in range(y0, y1) for xx in range(x0, x1)
               if near(pic.rgb(xx, y), colour, tol))


def keep_artifacts(x, folder, log):
    if not folder:
        log("program output: %s" % x.program_log())
        return
    os.makedirs(folder, exist_ok=True)
    try:
        x.run("import", "-window", "root", "-depth", "8", os.path.join(folder, "failure.png"))
    except Exception as e:  # the picture is a help, not the verdict
        log("no failure screenshot: %s" % e)
    with open(os.path.join(folder, "program.log"), "w") as f:
        f.write(x.program_log())
    log("screenshot and program output kept in %s" % folder)


def scenario_arguments():
    """The scenario's command line: --program (made absolute) and --artifacts."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--artifacts")
    args = ap.parse_args()
    return os.path.abspath(args.program), args.artifacts


def run_scenario(scenario, artifacts, log, failures=(Failure,)):
    """Runs scenario(x) on a fresh X desktop. Returns the exit status: 0 when every step passed,
    1 on a failed step, an exception in failures (with a screenshot and the program's output
    kept in artifacts, or without artifacts the output logged), 77 when a tool of the X desktop
    is missing."""
    try:
        with XSession(log=log) as x:
            try:
                scenario(x)
            except failures as e:
                log("FAIL: %s" % e)
                keep_artifacts(x, artifacts, log)
                return 1
    except FileNotFoundError as e:
        print("missing tool for the X desktop test: %s (tools/setup.sh installs it)" % e)
        return 77
    except Failure as e:
        log("FAIL: %s" % e)
        return 1
    log("all steps passed")
    return 0


class Editor:
    def __init__(self, x, pid):
        self.x = x
        self.pid = pid
        self.wid = None
        self.client = None  # screen position of the client area below the menu bar
        self.menu_bar_y = None

    def wait_shown(self):
        self.wid = self.x.wait_window(self.pid, "Vextil-Edit", timeout=30)

    def refresh_wid(self):
        # After a save the caption names the file.
        self.wid = self.x.wait_window(self.pid, "Vextil-Edit", named_after=True)

    def screen(self, twips_xy):
        cx, cy = self.client
        return cx + px(twips_xy[0]), cy + px(twips_xy[1])

    def locate_client_area(self):
        """Finds the top of the client area: the window background starts right under the
        menu bar, behind a one-pixel line along the top."""
        g = self.x.geometry(self.wid)

        def find():
            pic = self.x.screenshot()
            for dy in range(1, min(80, g.height)):
                if near(pic.rgb(g.x + 2, g.y + dy), RED, 2) and not near(
                        pic.rgb(g.x + 2, g.y + dy - 1), RED, 40):
                    return dy
            return None

        dy = wait_for("the editor's red background under its menu bar", find)
        self.client = (g.x, g.y + dy - 1)
        self.menu_bar_y = g.y + (dy - 1) // 2

    def _wait_colour(self, what, twips_xy, colour, tol=12):
        sx, sy = self.screen(twips_xy)
        wait_for("%s to show %s at %d,%d" % (what, colour, sx, sy),
                 lambda: near(self.x.screenshot().rgb(sx, sy), colour, tol))

    def click_background_box(self, n, expect_frame):
        self._wait_colour("background box B%d" % n, background_box_centre(n), BOX_COLOURS[n])
        self.x.click(*self.screen(background_box_centre(n)))
        self._wait_colour("the Background Color frame", FRAME2_SPOT, expect_frame)

    def click_text_box(self, n):
        self._wait_colour("text box T%d" % n, text_box_centre(n), BOX_COLOURS[n])
        self.x.click(*self.screen(text_box_centre(n)))

    def popups(self, known):
        return [w for w in self.x.windows(self.pid) if w not in known]

    def choose_submenu_first_item(self, what, menu_index, submenu_downs):
        """Opens the bar's first menu with a click, moves right menu_index menus, down to the
        submenu, opens it and takes its first item, as a user does with the arrow keys;
        waits for each popup in turn."""
        known = set(self.x.windows(self.pid))
        cx, _ = self.client
        self.x.click(cx + 14, self.menu_bar_y)
        wait_for("the File menu to open", lambda: self.popups(known))
        for _ in range(menu_index):
            shown = set(self.popups(known))
            self.x.key("Right")
            wait_for("the next menu of the bar to open (%s)" % what, lambda: (
                lambda p: len(p) == 1 and set(p) != shown)(self.popups(known)))
        self.x.key(*["Down"] * submenu_downs, "Right")
        wait_for("the submenu to open (%s)" % what, lambda: len(self.popups(known)) == 2)
        self.x.key("Return")
        wait_for("the menus to close", lambda: not self.popups(known))

    def _file_dialog(self, button, title, path):
        known = set(self.x.windows(self.pid))
        self.x.click(*self.screen(button))
        dialog = self.x.wait_window(self.pid, title)
        self.x.activate(dialog)
        # The file name box has the focus. Select what it may hold, then type the full path.
        self.x.key("ctrl+a")
        self.x.type(path)
        for attempt in range(4):
            if attempt and not self.x.is_viewable(dialog):
                return  # the last Enter was taken after all, only late
            self._settle_completer(dialog, known)
            self.x.key("Return")
            try:
                wait_for("the %s dialog to close" % title,
                         lambda: not self.x.is_viewable(dialog), timeout=3)
                return
            except Failure:
                if attempt == 3:
                    raise

    def _settle_completer(self, dialog, known):
        """The name completer pops up a little after typing and would take the Enter. Waits
        until no popup has been shown for a while; one that stays (the name matches a file)
        is closed by a click on the dialog's title bar, which nothing else reacts to. An
        Escape instead could come just after the popup left and cancel the dialog."""
        quiet_since = time.monotonic()
        shown_since = None
        deadline = time.monotonic() + 15
        while time.monotonic() - quiet_since < 0.6:
            now = time.monotonic()
            if now > deadline:
                raise Failure("the file dialog's name completer does not settle")
            if [w for w in self.popups(known) if w != dialog]:
                quiet_since = now
                shown_since = shown_since or now
                if now - shown_since > 0.8:
                    g = self.x.geometry(dialog)
                    top = self.x.frame_extents(dialog)[2]
                    self.x.click(g.x + g.width // 2, g.y - max(top // 2, 1))
                    shown_since = None
            else:
                shown_since = None
            time.sleep(0.05)

    def click_into_document_end(self):
        """Puts the caret at the end of the document, as a click into it and Ctrl+End do."""
        self.x.click(*self.screen(DOCUMENT_SPOT))
        self.x.key("ctrl+End")

    def save_as(self, path, overwrite=None):
        """Saves through the SAVE button; overwrite answers the question about an existing
        file ("Yes" or "No"), which must then be asked."""
        self._file_dialog(SAVE_BUTTON, "Save As", path)
        if overwrite:
            self.answer_question(overwrite)

    def save(self):
        """Clicks SAVE on a document that has its file: it is written without a dialog."""
        self.x.click(*self.screen(SAVE_BUTTON))

    def answer_question(self, answer):
        box = self.x.wait_window(self.pid, "Vextil32")
        self.x.activate(box)
        # The question box's buttons take their underlined letter; Escape is Cancel.
        self.x.key({"Yes": "y", "No": "n", "Cancel": "Escape"}[answer])
        wait_for("the question to close", lambda: not self.x.is_viewable(box))

    def open_file(self, path):
        self._file_dialog(OPEN_BUTTON, "Open", path)

    def check_top_most(self):
        self.x.activate(self.wid)
        self.x.click(*self.screen(TOP_MOST_BOX))
        # Changing the band may give the window a new native window: look it up again.
        wait_for("the editor to be kept above other windows", lambda: (
            self.refresh_wid() or "_NET_WM_STATE_ABOVE" in self.x.wm_state(self.wid)))

    def open_viewer(self):
        self.x.click(*self.screen(PELURA_BUTTON))
        viewer = Viewer(self.x, self.pid)
        viewer.wait_shown()
        return viewer

    def close_and_answer(self, answer):
        """Closes the editor with the window manager's Alt+F4 and answers the save question."""
        self.refresh_wid()
        self.x.activate(self.wid)
        self.x.key("alt+F4")
        self.answer_question(answer)


class Viewer:
    def __init__(self, x, pid):
        self.x = x
        self.pid = pid
        self.wid = None
        self.client = None

    def wait_shown(self):
        self.wid = self.x.wait_window(self.pid, "Vextil-Pelura")
        g = self.x.geometry(self.wid)
        self.client = (g.x, g.y)

    def screen(self, twips_xy):
        return self.client[0] + px(twips_xy[0]), self.client[1] + px(twips_xy[1])

    def click_irc_view(self):
        self.x.activate(self.wid)
        self.x.click(*self.screen(IRC_VIEW_BUTTON))

    def cell_rect(self, row, col):
        """The inside of a grid cell on screen, kept clear of grid lines and the grid frame."""
        gx, gy = self.screen((GRID_LEFT, GRID_TOP))
        w, h = px(CELL_W), px(CELL_H)
        x0, y0 = gx + 1 + col * w, gy + 1 + row * h
        return x0 + 3, y0 + 3, x0 + w - 3, y0 + h - 3

    def cell_painted(self, pic, row, col, fore, back):
        x0, y0, x1, y1 = self.cell_rect(row, col)
        area = (x1 - x0) * (y1 - y0)
        background = _pixels_like(pic, x0, y0, x1, y1, back, 40)
        # Anti-aliased glyph edges blend the two colours; the strokes come close to the text colour.
        ink = _pixels_like(pic, x0, y0, x1, y1, fore, 90)
        return background >= area // 3 and ink >= 2, (background, ink, area)

    def check_cells(self, row, text, first_char_cells, fore, back):
        count = first_char_cells + len(text)

        def painted():
            pic = self.x.screenshot()
            return pic if all(self.cell_painted(pic, row, c, fore, back)[0]
                              for c in range(count)) else None

        try:
            pic = wait_for("row %d of the viewer's grid to be painted" % row, painted)
        except Failure:
            pic = self.x.screenshot()
            found = [self.cell_painted(pic, row, c, fore, back)[1] for c in range(count)]
            raise Failure("row %d, cells 0..%d (back, ink, area): %s" % (row, count - 1, found))
        x0, y0, x1, y1 = self.cell_rect(row, count)
        untouched = _pixels_like(pic, x0, y0, x1, y1, WHITE, 8)
        if untouched < (x1 - x0) * (y1 - y0) * 9 // 10:
            raise Failure("cell %d of row %d should be unpainted white" % (count, row))

