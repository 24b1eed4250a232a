#!/usr/bin/env python3
"""Makes the README's pictures: the editor with a sample picture opened through its file
dialog, and the viewer after IRC View has painted it.

    make_screenshots.py --program build/vextil32 --art docs/sample-art.txt --out docs/screenshots
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_steps as steps  # noqa: E402
from xsession import Failure, XSession, wait_for  # noqa: E402

# Where the sample is opened from; the editor's caption shows this path.
ART_FOLDER = "/tmp/vextil-art"
# Row 10 of the sample is its banner, white letters on red (colour 4); its "V" is in column 6.
BANNER_ROW, BANNER_BACK, BANNER_FORE = 10, (255, 0, 0), (255, 255, 255)
# Row 11, its last line, has yellow (8) letters on black (1) from column 3.
LAST_ROW, LAST_BACK, LAST_FORE = 11, (1, 0, 0), (255, 250, 25)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--art", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(ART_FOLDER, exist_ok=True)
    art = os.path.join(ART_FOLDER, os.path.basename(args.art))
    shutil.copyfile(args.art, art)

    with XSession(log=print) as x:
        config = os.path.join(x.tmp, "config")
        os.makedirs(config)
        app = x.start_program([os.path.abspath(args.program)], {"XDG_CONFIG_HOME": config})
        editor = steps.Editor(x, app.pid)
        editor.wait_shown()
        editor.locate_client_area()
        editor.open_file(art)
        editor.wid = x.wait_window(app.pid, "Vextil-Edit: " + art)
        editor_png = os.path.join(args.out, "editor.png")
        x.save_window_png(editor.wid, editor_png)
        print("wrote", editor_png)

        viewer = editor.open_viewer()
        viewer.click_irc_view()
        wait_for("the sample's banner to be painted", lambda: viewer.cell_painted(
            x.screenshot(), BANNER_ROW, 6, BANNER_FORE, BANNER_BACK)[0] or None)
        # A little taller than its first size, so that the grid shows the whole sample.
        g = x.geometry(viewer.wid)
        x.run("xdotool", "windowsize", str(viewer.wid), str(g.width), str(g.height + 40))
        wait_for("the sample's last line to come into view", lambda: viewer.cell_painted(
            x.screenshot(), LAST_ROW, 3, LAST_FORE, LAST_BACK)[0] or None)
        viewer_png = os.path.join(args.out, "viewer.png")
        x.save_window_png(viewer.wid, viewer_png)
        print("wrote", viewer_png)
        app.kill()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("FAIL: %s" % e)
        sys.exit(1)
