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
vextil_configure "$dir" "${args[@]}"

# The plays into real servers (tests/play, labelled "paced") spend minutes waiting on the
# servers' relaying and hardly use a core: they are built first and run while the rest builds,
# from their own folder so that the two ctest runs keep separate logs, and in a session of
# their own so that an early exit ends them with everything they started.
cmake --build "$dir" -j"$(nproc)" --target vextil_paced_tests
paced_log=$dir/paced-tests.log
setsid -w ctest --test-dir "$dir/tests/play" -L paced -j4 --output-on-failure --timeout 600 \
  >"$paced_log" 2>&1 &
paced=$!
trap 'kill -- -"$paced" 2>/dev/null || true' EXIT

cmake --build "$dir" -j"$(nproc)"
# Some tests mostly wait (a server relaying a line a second): more of them run than there are
# cores, so that a small machine is not held up by them.
jobs=$(nproc)
[ "$jobs" -lt 6 ] && jobs=6
status=0
ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600 -LE paced || status=$?
echo "The paced tests, run while building:"
paced_status=0
wait "$paced" || paced_status=$?
trap - EXIT
cat "$paced_log"
[ "$paced_status" -ne 0 ] && status=$paced_status
exit "$status"
