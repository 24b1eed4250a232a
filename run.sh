#!/usr/bin/env bash
# Builds Vextil32 (installing what is missing) and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
vextil_install_missing
vextil_build build
exec ./build/vextil32 "$@"
