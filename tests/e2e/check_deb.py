#!/usr/bin/env python3
"""Builds the Debian package with CPack into a fresh folder and checks it as Debian would: its
contents (dpkg-deb -c), lintian (no errors), the AppStream metadata (appstreamcli validate), the
desktop entry (desktop-file-validate), the manual page (man, without warnings) and the packaged
program itself, run without a display."""

import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED = [
    "./usr/bin/vextil32",
    "./usr/share/applications/vextil32.desktop",
    "./usr/share/man/man1/vextil32.1.gz",
    "./usr/share/bash-completion/completions/vextil32",
    "./usr/share/metainfo/example.vextil32.Vextil32.metainfo.xml",
    "./usr/share/doc/vextil32/copyright",
    "./usr/share/doc/vextil32/changelog.gz",
    "./usr/libexec/vextil32/vextil32",
    "./usr/libexec/vextil32/vextil32-cli",
] + ["./usr/share/icons/hicolor/%dx%d/apps/vextil32.png" % (s, s)
     for s in (16, 24, 32, 48, 64, 128, 256)]


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def run(cmd, **kw):
    # cpack first checks every target of the build (each one's moc step), which takes minutes
    # while the other tests load the machine.
    return subprocess.run(cmd, capture_output=True, text=True, timeout=540, **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--build", required=True)
    args = ap.parse_args()

    for tool in ("dpkg-deb", "lintian", "appstreamcli", "desktop-file-validate", "man"):
        if not shutil.which(tool):
            print("%s is missing; tools/setup.sh installs it" % tool)
            sys.exit(77)

    out = tempfile.mkdtemp(prefix="vextil-deb-")
    try:
        made = run([args.cpack, "-G", "DEB", "--config",
                    os.path.join(args.build, "CPackConfig.cmake"), "-B", out])
        if made.returncode != 0:
            fail("cpack failed:\n" + made.stdout + made.stderr)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        if len(debs) != 1:
            fail("cpack made %s" % debs)
        deb = os.path.join(out, debs[0])

        listing = run(["dpkg-deb", "-c", deb])
        paths = [line.split()[-1] for line in listing.stdout.splitlines()]
        for path in EXPECTED:
            if path not in paths:
                fail("the package lacks %s; it holds:\n%s" % (path, listing.stdout))
        for line in listing.stdout.splitlines():
            if " root/root " not in line:
                fail("not owned by root: " + line)
            if "/usr/local" in line:
                fail("installs into /usr/local: " + line)

        lint = run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", deb])
        print(lint.stdout + lint.stderr)
        if lint.returncode != 0 or "\nE: " in "\n" + lint.stdout:
            fail("lintian reports errors")

        root = os.path.join(out, "root")
        unpacked = run(["dpkg-deb", "-x", deb, root])
        if unpacked.returncode != 0:
            fail("dpkg-deb -x: " + unpacked.stderr)
        meta = os.path.join(root, EXPECTED[4][2:])
        valid = run(["appstreamcli", "validate", "--no-net", meta])
        if valid.returncode != 0:
            fail("appstreamcli validate:\n" + valid.stdout + valid.stderr)
        desktop = os.path.join(root, EXPECTED[1][2:])
        check = run(["desktop-file-validate", desktop])
        if check.returncode != 0 or check.stdout.strip():
            fail("desktop-file-validate: " + check.stdout + check.stderr)
        with open(desktop, encoding="utf-8") as f:
            entry = f.read()
        if "Exec=vextil32 %f\n" not in entry or "MimeType=text/plain;" not in entry:
            fail("the desktop entry does not take a file:\n" + entry)

        page = os.path.join(root, EXPECTED[2][2:])
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        shown = run(["man", "--warnings", "-l", page], env=env)
        if shown.returncode != 0 or shown.stderr.strip():
            fail("man: " + shown.stderr)
        with gzip.open(page, "rt", encoding="utf-8") as f:
            source = f.read()
        for command in ("check", "export", "rewrite", "show", "play", "import", "ansi", "banner",
                        "VEXTIL_PASSWORD"):
            if command not in source:
                fail("the manual page does not describe " + command)

        program = os.path.join(root, "usr", "bin", "vextil32")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # The command line alone and the whole program, each started by bin/vextil32.
        for arguments, begins in ((["--version"], "vextil32 "),
                                  (["play", "--help"], "Usage: vextil32 play ")):
            started = run([program] + arguments, env=env)
            if started.returncode != 0 or not started.stdout.startswith(begins):
                fail("the packaged program: " + started.stdout + started.stderr)
        print("OK: %s (%d files)" % (debs[0], len(paths)))
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
