#!/usr/bin/env python3
"""Installs a build into a fresh prefix and checks what a desktop needs to list and start it:
the program, a valid desktop entry whose Exec and Icon resolve, and the icon at every size."""

import argparse
import configparser
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import png_size, read_png  # noqa: E402

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def near(actual, expected, tol=8):
    return all(abs(a - e) <= tol for a, e in zip(actual, expected))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--program", required=True)
    args = ap.parse_args()

    validator = shutil.which("desktop-file-validate")
    if not validator:
        print("desktop-file-validate is missing (package desktop-file-utils); tools/setup.sh installs it")
        sys.exit(77)

    prefix = tempfile.mkdtemp(prefix="vextil-install-")
    try:
        run = subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail("cmake --install failed:\n" + run.stdout + run.stderr)

        program = os.path.join(prefix, "bin", "vextil32")
        if not os.access(program, os.X_OK):
            fail("no executable bin/vextil32")
        if not filecmp.cmp(program, args.program, shallow=False):
            fail("bin/vextil32 differs from the built program")
        # bin/vextil32 starts the command line alone or the whole program, from where they are
        # installed (not from the build): a command of each, without a display.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for arguments, begins in ((["--version"], "vextil32 "),
                                  (["play", "--help"], "Usage: vextil32 play ")):
            started = subprocess.run([program] + arguments, capture_output=True, text=True,
                                     env=env, timeout=60)
            if started.returncode != 0 or not started.stdout.startswith(begins):
                fail("installed vextil32 %s: %s%s" % (" ".join(arguments), started.stdout,
                                                      started.stderr))

        desktop = os.path.join(prefix, "share", "applications", "vextil32.desktop")
        if not os.path.isfile(desktop):
            fail("no share/applications/vextil32.desktop")
        check = subprocess.run([validator, desktop], capture_output=True, text=True)
        if check.returncode != 0 or check.stdout.strip() or check.stderr.strip():
            fail("desktop-file-validate: " + check.stdout + check.stderr)

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop, encoding="utf-8")
        d = entry["Desktop Entry"]
        if d.get("Type") != "Application" or d.get("Name") != "Vextil32":
            fail("the entry is not the application Vextil32: %s" % dict(d))
        exec_name = d.get("Exec", "").split()[0]
        if not os.path.isfile(os.path.join(prefix, "bin", exec_name)):
            fail("Exec=%s is not installed in bin/" % exec_name)
        icon = d.get("Icon", "")
        if "/" in icon or icon.endswith(".png"):
            fail("Icon= should be a theme name, not a path: %s" % icon)

        for size in ICON_SIZES:
            png = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                               "apps", icon + ".png")
            if not os.path.isfile(png):
                fail("no %dx%d icon at %s" % (size, size, png))
            if png_size(png) != (size, size):
                fail("%s is %dx%d" % (png, *png_size(png)))

        # The picture itself: red square, white V above the yellow, green and blue bands.
        pic = read_png(os.path.join(prefix, "share", "icons", "hicolor", "64x64", "apps",
                                    icon + ".png"))
        expected = {
            (6, 32): (255, 0, 0),
            (14, 9): (255, 255, 255),
            (32, 42): (255, 255, 0),
            (32, 48): (0, 192, 0),
            (32, 54): (0, 0, 192),
        }
        for (x, y), colour in expected.items():
            if not near(pic.rgb(x, y), colour):
                fail("icon pixel %d,%d is %s, expected %s" % (x, y, pic.rgb(x, y), colour))
        if pic.channels == 4 and pic.pixel(0, 0)[3] > 64:
            fail("the icon's rounded corner is not transparent")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    print("install layout OK")


if __name__ == "__main__":
    main()
