#!/usr/bin/env bash
# Builds Vextil32 (installing what is missing) and runs every test headless.
#   ./test.sh             the normal build in build/
#   ./test.sh --sanitize  the same tests built with AddressSanitizer and UBSan in build-asan/
# With VEXTIL_WERROR=ON in the environment a compiler warning fails the build (as in CI).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
vextil_install_missing

dir=build
args=(-DVEXTIL_WERROR="${VEXTIL_WERROR:-OFF}")
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  args+=(-DVEXTIL_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
vextil_build "$dir" "${args[@]}"
cd "$dir"
# Some tests mostly wait (a server relaying a line a second): more of them run than there are
# cores, so that a small machine is not held up by them.
jobs=$(nproc)
[ "$jobs" -lt 6 ] && jobs=6
ctest --output-on-failure -j"$jobs" --timeout 600
