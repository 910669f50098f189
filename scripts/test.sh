#!/usr/bin/env bash
# Runs every test of k207 on this machine, installing what is missing first:
#   1. the native Linux build (g++) and its unit tests;
#   2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
#      fuzz targets over their committed corpus (regression replay);
#   3. the Windows build (mingw-w64, statically linked) with the same unit tests and the
#      end-to-end tests of k207.exe, under Wine with code page 932 (and Xvfb for windows).
# Warnings are errors. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${K207_BUILD_DIR:-$root/build}
export K207_WINEPREFIX=${K207_WINEPREFIX:-$build/wineprefix}
failed=()

start_wine() {
    scripts/wine-run cmd /c exit </dev/null >/dev/null 2>&1 || true # creates the prefix once
    WINEPREFIX=$K207_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX=$K207_WINEPREFIX /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
    scripts/wine-run cmd /c exit </dev/null >/dev/null 2>&1 || true
    trap 'WINEPREFIX=$K207_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
}

step() { printf '\n==== %s ====\n' "$*"; }

run_ctest() { # name, build dir, extra ctest arguments
    local name=$1 dir=$2
    shift 2
    if ! ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@"; then
        failed+=("$name")
    fi
}

step "native build"
cmake -S . -B "$build/native" -DK207_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j "$jobs"
step "native tests"
run_ctest native "$build/native"

for extra in test-sanitizers fuzz-replay; do
    if [ -f "scripts/$extra.sh" ]; then
        step "$extra"
        bash "scripts/$extra.sh" || failed+=("$extra")
    fi
done

step "Windows build (mingw-w64)"
cmake -S . -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DK207_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/win" -j "$jobs"
step "Windows tests under Wine (code page 932)"
# One Wine server, and Wine's own background services, for the whole run, started here with
# their output on /dev/null: started by the first test instead, they would hold CTest's
# output pipe open and CTest would wait for them until its timeout.
start_wine
run_ctest windows "$build/win"

echo
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
