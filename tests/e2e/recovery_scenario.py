#!/usr/bin/env python3
"""The recovery copy under real conditions: a program killed with SIGKILL in the middle of an
edit, started again; two programs running at once; a damaged recovery file.

    recovery_scenario.py --program build/vextil32 [--artifacts DIR]

Exit status 0 when every step passed, 1 on a failed step, 77 when a tool of the X desktop is
missing."""

import glob
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_steps as steps  # noqa: E402
from xsession import Failure, wait_for  # noqa: E402

START = time.monotonic()


def log(msg):
    print("[%6.2f] %s" % (time.monotonic() - START, msg), flush=True)


def read_copy(path):
    """The text of a recovery file, or None when it is missing or not whole."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    head, sep, text = data.partition(b"\n\n")
    if not sep or not head.startswith(b"VEXTIL32 RECOVERY 1\n"):
        return None
    fields = dict(line.split(b" ", 1) for line in head.split(b"\n")[1:])
    return text if int(fields[b"length"]) == len(text) else None


class Program:
    """One run of the editor with the shared settings and state folders."""

    def __init__(self, x, program, config, state, name):
        self.x, self.name, self.state = x, name, state
        self.proc = x.start_program([program], {"XDG_CONFIG_HOME": config,
                                                "XDG_STATE_HOME": state})
        self.editor = steps.Editor(x, self.proc.pid)

    @property
    def pid(self):
        return self.proc.pid

    def copies(self):
        return glob.glob(os.path.join(self.state, "vextil32", "recovery-%d-*.vxr" % self.pid))

    def wait_copy(self, text):
        def holds():
            for path in self.copies():
                if read_copy(path) == text:
                    return path
            return None

        return wait_for("%s's recovery copy to hold %r" % (self.name, text), holds, timeout=20)

    def wait_editor(self):
        self.editor.wait_shown()
        self.editor.locate_client_area()

    def message_box(self, timeout=15.0):
        return self.x.wait_window(self.pid, "Vextil32", timeout=timeout)

    def no_message_box_for(self, seconds):
        # Nothing to wait for but time: the question, if any, comes right after the window.
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.x.windows(self.pid, "^Vextil32$"):
                raise Failure("%s asked something it should not have" % self.name)
            time.sleep(0.1)

    def answer(self, key):
        box = self.message_box()
        self.x.activate(box)
        self.x.key(key)
        wait_for("%s's message box to close" % self.name, lambda: not self.x.is_viewable(box))

    def type_into_document(self, *parts):
        self.x.activate(self.editor.wid)
        self.editor.click_into_document_end()
        for kind, value in parts:
            (self.x.type if kind == "type" else self.x.key)(value)

    def caption(self):
        ids = self.x.windows(self.pid, "^Vextil-Edit")
        return self.x.window_name(ids[0]) if ids else ""

    def close_with(self, answer):
        """Alt+F4 on the editor, whatever its caption says, and the answer to the question."""
        self.editor.wid = wait_for("%s's editor window" % self.name,
                                   lambda: self.x.windows(self.pid, "^Vextil-Edit"))[0]
        self.x.activate(self.editor.wid)
        self.x.key("alt+F4")
        self.editor.answer_question(answer)

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)
        self.proc.wait(timeout=15)


def scenario(x, program):
    config = os.path.join(x.tmp, "config")
    state = os.path.join(x.tmp, "state")
    os.makedirs(config)
    os.makedirs(state)
    folder = os.path.join(state, "vextil32")

    a = Program(x, program, config, state, "A")
    a.wait_editor()
    a.no_message_box_for(1.0)
    # Ctrl+K puts in the colour code as the boxes do.
    a.type_into_document(("type", "Lost work "), ("key", "ctrl+k"), ("type", "4red"))
    lost = b"Lost work \x034red"
    a_copy = a.wait_copy(lost)
    log("A: the recovery copy holds the unsaved text a pause after the typing")

    b = Program(x, program, config, state, "B")
    b.wait_editor()
    b.no_message_box_for(2.0)
    log("B: started while A runs, it offers nothing of A's")
    b.type_into_document(("type", "Other text"))
    b_copy = b.wait_copy(b"Other text")
    if read_copy(a_copy) != lost:
        raise Failure("A's copy changed while B ran: %r" % read_copy(a_copy))
    log("B: its own copy beside A's; A's untouched")

    a.kill()
    log("A: killed with SIGKILL")
    c = Program(x, program, config, state, "C")
    c.editor.wait_shown()
    c.answer("r")
    wait_for("C's caption to say the text is recovered and unsaved",
             lambda: "(recovered, not saved)" in c.caption())
    c.wait_copy(lost)
    c.no_message_box_for(1.0)
    wait_for("A's copy to be gone once recovered", lambda: not os.path.exists(a_copy))
    if read_copy(b_copy) != b"Other text":
        raise Failure("C took B's copy although B still runs")
    log("C: offered A's copy only, recovered it into the editor, unsaved, under its own copy")

    b.kill()
    d = Program(x, program, config, state, "D")
    d.editor.wait_shown()
    d.answer("l")
    d.wait_editor()
    if read_copy(b_copy) != b"Other text":
        raise Failure("Later did not keep B's copy")
    d.kill()
    e = Program(x, program, config, state, "E")
    e.editor.wait_shown()
    e.answer("d")
    wait_for("B's copy to be gone after Discard", lambda: not os.path.exists(b_copy))
    log("D, E: Later kept B's copy for the next start, Discard removed it")

    damaged = os.path.join(folder, "recovery-999999-1.vxr")
    with open(damaged, "wb") as f:
        f.write(b"VEXTIL32 RECOVERY 1\ntaken 12\n\x00\x00 cut off by a power failure")
    e.kill()
    f_ = Program(x, program, config, state, "F")
    f_.editor.wait_shown()
    f_.answer("Return")
    aside = wait_for("the damaged copy to be set aside",
                     lambda: glob.glob(damaged + ".damaged-*"))
    if os.path.exists(damaged) or f_.proc.poll() is not None:
        raise Failure("the damaged copy is still in place, or F ended")
    f_.no_message_box_for(1.0)
    f_.close_with("No")
    if f_.proc.wait(timeout=15) != 0:
        raise Failure("F did not end cleanly")
    log("F: the damaged copy was told about and set aside as %s; F ran and closed"
        % os.path.basename(aside[0]))

    c.close_with("No")
    c.proc.wait(timeout=15)
    left = glob.glob(os.path.join(folder, "recovery-*.vxr"))
    if left:
        raise Failure("copies left after every program closed with No: %s" % left)
    log("C: closing with No removed its copy; the folder holds no copy")


def main():
    program, artifacts = steps.scenario_arguments()
    return steps.run_scenario(lambda x: scenario(x, program), artifacts, log)


if __name__ == "__main__":
    sys.exit(main())
