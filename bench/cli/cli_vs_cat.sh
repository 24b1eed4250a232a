#!/usr/bin/env bash
# The command line over a generated art pack, each command a whole process over every file,
# against cat of the same files, side by side in one hyperfine run:
#   bench/cli/cli_vs_cat.sh [build/vextil32] [COUNT]
# Goals: check at most 3x, export --to html at most 5x, rewrite at most 10x the time of cat.
# Runs on a tmpfs folder when /dev/shm has one, so that the disk's syncs of the careful writer
# do not stand in for the program's own work; set VEXTIL_BENCH_DIR to choose another folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../../build/vextil32}")
count=${2:-3000}
base=${VEXTIL_BENCH_DIR:-$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )}
work=$(mktemp -d "$base/vextil-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/make_pack.py" "$work/pack" "$count"
mkdir -p "$work/html" "$work/rewritten"
cd "$work"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY
files="pack/*.txt"
hyperfine --shell=bash --warmup 1 --runs "${VEXTIL_BENCH_RUNS:-7}" -i --export-markdown "$work/table.md" \
  -n cat "cat $files >/dev/null" \
  -n check "$program check --nick artist --channel '#art' $files >/dev/null" \
  -n 'export --to html' "$program export --to html -d html $files" \
  -n rewrite "$program rewrite --nick artist --channel '#art' -d rewritten $files >/dev/null"
cat "$work/table.md"
