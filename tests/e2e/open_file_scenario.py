#!/usr/bin/env python3
"""`vextil32 FILE` under a real X server: the editor starts with the file open, named in its
caption by its full path (a relative FILE included), and a file it cannot open gives the message
Open gives.

    open_file_scenario.py --program build/vextil32 [--artifacts DIR]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_steps as steps  # noqa: E402
from xsession import Failure, wait_for  # noqa: E402


def log(msg):
    print(msg, flush=True)


def start_in(x, folder, argv, config):
    env = dict(x.env, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    out = open(os.path.join(x.tmp, "program.log"), "ab")
    return x._spawn(argv, env=env, cwd=folder, stdout=out, stderr=subprocess.STDOUT)


def end(x, app):
    app.kill()
    app.wait(timeout=10)


def scenario(x, program):
    config = os.path.join(x.tmp, "config")
    docs = os.path.join(x.tmp, "docs")
    os.makedirs(config)
    os.makedirs(docs)
    art = os.path.join(docs, "sun.txt")
    with open(art, "wb") as f:
        f.write(b"\x0304,02sun\r\n")

    app = start_in(x, docs, [program, "sun.txt"], config)
    wid = x.wait_window(app.pid, "Vextil-Edit: " + art, timeout=30)
    log("vextil32 FILE: the editor shows %r" % x.window_name(wid))
    end(x, app)

    app = start_in(x, docs, [program, "missing.txt"], config)
    x.wait_window(app.pid, "Vextil-Edit", timeout=30)
    wait_for("the message of a file that cannot be opened",
             lambda: x.windows(app.pid, "^Vextil32$"), timeout=15)
    log("vextil32 FILE: a missing file gives Open's message box")
    end(x, app)


def main():
    program, artifacts = steps.scenario_arguments()
    if not os.access(program, os.X_OK):
        print("no program at %s" % program)
        return 1
    return steps.run_scenario(lambda x: scenario(x, program), artifacts, log, (Failure,))


if __name__ == "__main__":
    sys.exit(main())
