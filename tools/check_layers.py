#!/usr/bin/env python3
"""Fails when an include crosses the layers that README.md's Developing section states.

Usage: tools/check_layers.py [SOURCE_ROOT]

Each product file belongs to the library its folder's CMakeLists.txt lists it under
(vextil_core, vextil_render, vextil_gui, ...). The rules:
  - no product file outside app/ includes an app/ header;
  - ui/ includes no feature folder (only ui/ and the document's own folders);
  - a file of the logic library (vextil_core) includes no widget or drawing header, neither
    Qt's (QtWidgets, QtGui) nor the project's own from vextil_render or vextil_gui;
  - a file of the drawing library (vextil_render) includes no widget header;
  - no two folders include each other, directly or around a loop.
Tests, benchmarks and tools are not product files. Prints one line per fault; exit status 1 when
there is any, 0 otherwise.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

# Folders that are not the product: their files may include anything.
NOT_PRODUCT = {"tests", "bench", "tools", "packaging", "build", "docs", ".ci", ".git"}
# What ui/ may include besides itself: the document's own folders, which every window shows.
UI_MAY_INCLUDE = {"ui", "text", "textbuf", "document"}
LOGIC = "vextil_core"
DRAWING = "vextil_render"
# Which libraries a library may take project headers from.
MAY_USE = {
    LOGIC: {LOGIC},
    DRAWING: {LOGIC, DRAWING},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = re.compile(r"target_sources\(\s*(\w+)\s+(?:PRIVATE|PUBLIC|INTERFACE)([^)]*)\)", re.S)

# Used when Qt's headers cannot be found: the widget classes the project could reach for.
FALLBACK_WIDGETS = {
    "QtWidgets", "QWidget", "QApplication", "QMainWindow", "QDialog", "QPushButton",
    "QLabel", "QLineEdit", "QCheckBox", "QMenu", "QMenuBar", "QAction", "QScrollArea",
    "QAbstractScrollArea", "QScrollBar", "QPlainTextEdit", "QTextEdit", "QMessageBox",
    "QFileDialog", "QToolBar", "QStatusBar", "QComboBox", "QSpinBox", "QLayout",
    "QVBoxLayout", "QHBoxLayout", "QFormLayout", "QGridLayout", "QFrame", "QGroupBox",
}
FALLBACK_GUI = {
    "QtGui", "QColor", "QFont", "QImage", "QPainter", "QPixmap", "QGuiApplication",
    "QKeyEvent", "QMouseEvent", "QPen", "QBrush", "QIcon", "QClipboard", "QRawFont",
}


def qt_headers():
    """The class headers of QtWidgets and QtGui, from Qt's include folder."""
    folder = None
    for tool in ("qtpaths6", "qtpaths", "qmake6"):
        try:
            out = subprocess.run([tool, "--query", "QT_INSTALL_HEADERS"], capture_output=True,
                                 text=True, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            continue
        if out.returncode == 0 and os.path.isdir(out.stdout.strip()):
            folder = out.stdout.strip()
            break
    if folder is None:
        for guess in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"):
            if os.path.isdir(guess):
                folder = guess
                break
    if folder is None:
        return FALLBACK_WIDGETS, FALLBACK_GUI

    def names(module):
        path = os.path.join(folder, module)
        if not os.path.isdir(path):
            return set()
        return {n for n in os.listdir(path) if not n.endswith(".h")} | {module}

    widgets, gui = names("QtWidgets"), names("QtGui")
    return (widgets or FALLBACK_WIDGETS), (gui or FALLBACK_GUI)


def product_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        top = rel.split(os.sep)[0]
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in NOT_PRODUCT and not d.startswith(".")]
            continue
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield top, os.path.join(rel, name).replace(os.sep, "/")


def libraries(root):
    """Each listed source or header, by path from the root, with its library."""
    lib_of = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel != "." and rel.split(os.sep)[0] in NOT_PRODUCT:
            dirs[:] = []
            continue
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#.*", "", f.read())
        for lib, listed in SOURCES.findall(text):
            for name in listed.split():
                path = os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")
                lib_of[path] = lib
    # A header goes with its source; a header alone, with the lowest library of its folder.
    order = [LOGIC, DRAWING]
    for path in list(lib_of):
        if path.endswith(".cpp"):
            lib_of.setdefault(path[:-4] + ".h", lib_of[path])
    return lib_of


def library_of(path, lib_of, folder_libs):
    if path in lib_of:
        return lib_of[path]
    libs = folder_libs.get(os.path.dirname(path), set())
    for lib in (LOGIC, DRAWING):
        if lib in libs:
            return lib
    return next(iter(libs), None)


def loops(edges):
    """The folders that include each other around a loop, each loop once (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def check(root):
    widgets, gui = qt_headers()
    lib_of = libraries(root)
    folder_libs = defaultdict(set)
    for path, lib in lib_of.items():
        folder_libs[os.path.dirname(path)].add(lib)
    folders = {p.split("/")[0] for _, p in product_files(root)}
    faults = []
    edges = defaultdict(set)
    why = {}
    for top, path in product_files(root):
        lib = library_of(path, lib_of, folder_libs)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line_no, (kind, target) in (
                (text.count("\n", 0, m.start()) + 1, m.groups()) for m in INCLUDE.finditer(text)):
            where = f"{path}:{line_no}: includes {kind}{target}{'>' if kind == '<' else kind}"
            if kind == "<":
                name = target.split("/")[0]
                if lib in MAY_USE and (name in widgets or target.startswith("QtWidgets/")):
                    faults.append(f"{where}: a widget header in {lib}")
                elif lib == LOGIC and (name in gui or target.startswith("QtGui/")):
                    faults.append(f"{where}: a drawing header in {lib}")
                continue
            other = target.split("/")[0]
            if "/" not in target or other not in folders:
                continue
            if other == "app" and top != "app":
                faults.append(f"{where}: only app/ includes app/")
            if top == "ui" and other not in UI_MAY_INCLUDE:
                faults.append(f"{where}: ui/ includes no feature folder")
            used = library_of(target, lib_of, folder_libs)
            if lib in MAY_USE and used and used not in MAY_USE[lib]:
                faults.append(f"{where}: {lib} takes nothing from {used}")
            if other != top:
                edges[top].add(other)
                why.setdefault((top, other), f"{path}:{line_no}")
    for group in loops(edges):
        members = set(group)
        steps = [f"{a} -> {b} ({why[(a, b)]})" for a in group for b in sorted(edges[a])
                 if b in members]
        faults.append(f"folders include each other: {', '.join(group)}: " + "; ".join(steps))
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) cross the layers README.md states", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
