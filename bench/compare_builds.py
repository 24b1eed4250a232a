#!/usr/bin/env python3
"""Two builds side by side in one run, so that nothing fast gets slower unnoticed.

    bench/compare_builds.py BEFORE_BUILD AFTER_BUILD [--rounds N] [--only REGEX]

Each round runs every group of cases once with each build, the builds in turn (before first in
even rounds, after first in odd ones), so that a change in the machine's load falls on both.
The cases: opening 8 MiB in process (bench_open, bench_text_view) and as whole processes
(`vextil32 check` and `vextil32 show` of an 8 MiB art file), Replace All beside GNU sed
(bench_replace_all, bench_dialog_replace_all), the art window's key-to-repaint
(bench_art_window), export (bench_export, and `vextil32 export --to html` as a whole process
over a pack of art files), the key press benchmarks (bench_text_view, bench_formats) and the
brush moves (bench_paint; the sizes timed in turn in one case come as its counters in ms).

Prints, per case, the median time of each build and the after/before ratios of the minimum and
the median over the rounds; a case that cannot run with a build (error, or no end within the
time limit) shows why instead. The files go to /dev/shm when there is one (VEXTIL_BENCH_DIR
chooses another folder), so that the disk does not stand in for the program's work.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
# A group that runs longer than this with one build is given up for that build.
TIME_LIMIT_S = 120
# Whole processes run this often in each round.
PROCESS_RUNS = 3


def art_file(path, size):
    """Art of `size` bytes: lines of 78 bytes of colour codes and block characters, CR LF."""
    line = b""
    i = 0
    while len(line) < 78:
        line += b"\x03%d,%d\xdb\xb2" % (i % 16, (i + 3) % 16)
        i += 1
    line = line[:78] + b"\r\n"
    data = (line * (size // len(line) + 1))[: size - 2] + b"\r\n"
    with open(path, "wb") as f:
        f.write(data)


# Google Benchmark groups: (label, program under bench/, filter, extra arguments).
BENCH_GROUPS = [
    ("open in process", "bench_open", "^BM_OpenIntoEditor/", []),
    ("open and show", "bench_text_view", "^BM_OpenShow_view/", []),
    ("key press, text view", "bench_text_view", "^BM_KeyPress_view/",
     ["--benchmark_min_time=0.2"]),
    ("key press, formats", "bench_formats", "^BM_KeyPressInTheMiddle/",
     ["--benchmark_min_time=0.2"]),
    ("Replace All", "bench_replace_all", ".", []),
    ("Replace All dialog", "bench_dialog_replace_all", "^BM_DialogReplaceAll", []),
    ("art window 1,000 lines", "bench_art_window", "^BM_KeyTo.*/0$", []),
    ("art window 8 MiB", "bench_art_window", "^BM_KeyTo.*/1$", []),
    ("export", "bench_export", ".", []),
    ("brush move", "bench_paint", "^BM_Brush", []),
]


# Cases renamed since: the older name -> the newer (bench_text_view's open took a document
# argument beside the capture one).
RENAMED = {
    "BM_OpenShow_view/0/real_time": "BM_OpenShow_view/doc:0/capture:0/real_time",
    "BM_OpenShow_view/1/real_time": "BM_OpenShow_view/doc:0/capture:1/real_time",
}
# (build, program) -> the file run instead of the build's own.
OVERRIDES = {}


def run_bench(which, build, program, flt, extra, work):
    out = os.path.join(work, "bench.json")
    if os.path.exists(out):
        os.remove(out)
    path = OVERRIDES.get((which, program), os.path.join(build, "bench", program))
    cmd = [path, "--benchmark_filter=" + flt,
           "--benchmark_out=" + out, "--benchmark_out_format=json"] + extra
    try:
        subprocess.run(cmd, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=TIME_LIMIT_S, check=False)
    except subprocess.TimeoutExpired:
        return None, "no end within %d s" % TIME_LIMIT_S
    if not os.path.exists(out):
        return None, "no result"
    try:
        with open(out) as f:
            report = json.load(f)
    except ValueError:
        return None, "no result (does the filter %s match?)" % flt
    times = {}
    for b in report.get("benchmarks", []):
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            times[b["name"]] = "error: " + b.get("error_message", "")
        else:
            name = RENAMED.get(b["name"], b["name"])
            times[name] = b["real_time"] * UNIT_MS[b.get("time_unit", "ns")]
            # Counters in milliseconds are cases of their own (bench_paint's brush sizes timed
            # in turn within one case).
            for counter, value in b.items():
                if counter.endswith("_ms") and isinstance(value, (int, float)):
                    times[name + "/" + counter] = float(value)
    return times, None


def process_groups(work):
    art = os.path.join(work, "art8.txt")
    art_file(art, 8 << 20)
    pack = os.path.join(work, "pack")
    subprocess.run([sys.executable, os.path.join(HERE, "cli", "make_pack.py"), pack, "300"],
                   check=True, stdout=subprocess.DEVNULL)
    files = sorted(os.path.join(pack, f) for f in os.listdir(pack) if f.endswith(".txt"))
    html = os.path.join(work, "html")
    os.makedirs(html, exist_ok=True)
    ctx = ["--nick", "artist", "--channel", "#art"]
    return [
        ("vextil32 check 8 MiB (whole process)", ["check"] + ctx + [art]),
        ("vextil32 show 8 MiB (whole process)", ["show", art]),
        ("vextil32 export --to html, 300 files (whole process)",
         ["export", "--to", "html", "-d", html] + files),
    ]


def run_process(build, args):
    times = []
    for _ in range(PROCESS_RUNS):
        start = time.perf_counter()
        try:
            done = subprocess.run([os.path.join(build, "vextil32")] + args,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=TIME_LIMIT_S)
        except subprocess.TimeoutExpired:
            return None, "no end within %d s" % TIME_LIMIT_S
        if done.returncode not in (0, 1):  # check exits 1 when it reports a line
            return None, "exit status %d" % done.returncode
        times.append((time.perf_counter() - start) * 1000.0)
    return times, None


def table(results, failures, group_of, builds):
    rows = []
    for name, per_build in results.items():
        b, a = per_build.get("before", []), per_build.get("after", [])
        why = [failures.get((name, k)) or failures.get((group_of.get(name), k)) for k in builds]
        if not b or not a:
            rows.append((name, "-", "-", "-", "-",
                         "; ".join("%s: %s" % (k, w) for k, w in zip(builds, why) if w)
                         or "no figure"))
            continue
        mb, ma = statistics.median(b), statistics.median(a)
        if min(b) <= 0 or mb <= 0:
            rows.append((name, "%.3f" % mb, "%.3f" % ma, "-", "-", "before took no time"))
            continue
        rmin, rmed = min(a) / min(b), ma / mb
        mark = "SLOWER" if rmin > 1.1 and rmed > 1.1 else (
            "faster" if rmin < 0.9 and rmed < 0.9 else "")
        rows.append((name, "%.3f" % mb, "%.3f" % ma, "%.2f" % rmin, "%.2f" % rmed, mark))
    head = ("case", "before ms (median)", "after ms (median)", "after/before min",
            "after/before median", "")
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        print("| " + " | ".join(r) + " |")
    # Replace All against GNU sed within each build (medians), the anchor of its goal.
    sed = [n for n in results if n.startswith("GnuSed/")]
    if sed:
        print("\n| Replace All / GNU sed (medians) | " + " | ".join(builds) + " |")
        print("|---|" + "---|" * len(builds))
        for n in sed:
            ours = "ReplaceAll/" + n[len("GnuSed/"):]
            cells = []
            for k in builds:
                o, g = results.get(ours, {}).get(k), results[n].get(k)
                cells.append("%.2f" % (statistics.median(o) / statistics.median(g))
                             if o and g else "-")
            print("| %s | %s |" % (n[len("GnuSed/"):], " | ".join(cells)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--only", default="", help="only the groups whose label matches")
    ap.add_argument("--program", action="append", default=[], metavar="BUILD:NAME=PATH",
                    help="run PATH instead of a build's bench/NAME (BUILD: before or after), "
                         "e.g. a benchmark mended later built against the older libraries")
    opts = ap.parse_args()
    builds = {"before": os.path.abspath(opts.before), "after": os.path.abspath(opts.after)}
    for p in opts.program:
        which, _, rest = p.partition(":")
        name, _, path = rest.partition("=")
        if which not in builds or not name or not path:
            ap.error("--program takes before:NAME=PATH or after:NAME=PATH")
        OVERRIDES[(which, name)] = os.path.abspath(path)
    base = os.environ.get("VEXTIL_BENCH_DIR") or ("/dev/shm" if os.path.isdir("/dev/shm")
                                                  else tempfile.gettempdir())
    work = tempfile.mkdtemp(prefix="vextil-compare.", dir=base)
    os.environ.update(QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "config"),
                      XDG_STATE_HOME=os.path.join(work, "state"))
    for k in ("DISPLAY", "WAYLAND_DISPLAY"):
        os.environ.pop(k, None)
    try:
        groups = [("bench", g) for g in BENCH_GROUPS] + \
                 [("process", g) for g in process_groups(work)]
        groups = [g for g in groups if re.search(opts.only, g[1][0])]
        results, failures, given_up, group_of = {}, {}, set(), {}
        for rnd in range(opts.rounds):
            order = ["before", "after"] if rnd % 2 == 0 else ["after", "before"]
            for kind, group in groups:
                for which in order:
                    if (group[0], which) in given_up:
                        continue
                    if kind == "bench":
                        times, why = run_bench(which, builds[which], group[1], group[2], group[3], work)
                    else:
                        runs, why = run_process(builds[which], group[1])
                        times = {group[0]: runs} if runs else None
                    if times is None:
                        given_up.add((group[0], which))
                        failures[(group[0], which)] = why
                        results.setdefault(group[0], {})
                        continue
                    for name, t in times.items():
                        group_of[name] = group[0]
                        entry = results.setdefault(name, {})
                        if isinstance(t, str):
                            failures[(name, which)] = t
                        else:
                            entry.setdefault(which, []).extend(t if isinstance(t, list) else [t])
            print("round %d of %d done" % (rnd + 1, opts.rounds), file=sys.stderr)
        print("before: %s\nafter:  %s\nrounds: %d (whole processes %d runs a round)"
              % (builds["before"], builds["after"], opts.rounds, PROCESS_RUNS))
        for (which, name), path in sorted(OVERRIDES.items()):
            print("%s %s: %s" % (which, name, path))
        print()
        table(results, failures, group_of, ["before", "after"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
