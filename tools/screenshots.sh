#!/usr/bin/env bash
# Builds Vextil32 and remakes the README's pictures, docs/screenshots/editor.png and viewer.png:
# the program runs under a private Xvfb and openbox, opens docs/sample-art.txt through its file
# dialog, and the viewer paints it with IRC View.
#   tools/screenshots.sh          (VEXTIL_BUILD_DIR picks another build folder than build/)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
vextil_install_missing
dir=${VEXTIL_BUILD_DIR:-build}
vextil_build "$dir"
exec python3 tests/e2e/make_screenshots.py --program "$dir/vextil32" --art docs/sample-art.txt \
  --out docs/screenshots
