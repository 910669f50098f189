#!/usr/bin/env bash
# Runs every test of k207 on this machine, installing what is missing first:
#   1. the native Linux build (g++) and its unit tests;
#   2. the unit tests again with every fast path left out (K207_PORTABLE=ON), and built with
#      clang++-14: the same golden files hold for each, so the results do not depend on the
#      compiler or on which path ran;
#   3. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
#      fuzz targets over their committed corpus (regression replay);
#   4. the Windows build (mingw-w64, statically linked); the source checks (every C++ file as
#      clang-format leaves it, clang-tidy clean on the library, the tool and the bridge, for
#      Linux and for Windows: scripts/check-source.sh); the same unit tests, the
#      end-to-end tests of k207.exe (at 96, 120, 144 and 192 DPI) and the check of its import
#      table, under Wine with code page 932 (and Xvfb for windows);
#   5. the release zip (scripts/package.sh), built twice, from two copies of the sources in
#      two folders, compared byte for byte, then unpacked into a folder whose path has
#      Japanese characters and blanks and run under Wine on the demo selection; and its JSON
#      bridge, k207-batch.exe, checked against the native build and with the Python example
#      (tests/release/json-bridge.sh).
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
# The benchmarks are built (not run) here too, so that they keep compiling as the library moves.
cmake -S . -B "$build/native" -DK207_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DK207_BENCH=ON \
    >/dev/null
cmake --build "$build/native" -j "$jobs"
step "native tests"
run_ctest native "$build/native"

# Only the unit tests and the batch command they run, in Release and without sanitizers:
# these two builds check portability, not packaging (the package test runs in the native
# build).
unit_tests() { # name, build dir, extra CMake arguments
    local name=$1 dir=$2
    shift 2
    step "$name build"
    cmake -S . -B "$dir" -DK207_WERROR=ON -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" --target k207_tests k207-batch
    step "$name tests"
    run_ctest "$name" "$dir" -E '^Package\.'
}
unit_tests portable "$build/portable" -DK207_PORTABLE=ON
# Its compilation database serves clang-tidy in the source checks below.
unit_tests clang "$build/clang" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

for extra in test-sanitizers fuzz-replay; do
    if [ -f "scripts/$extra.sh" ]; then
        step "$extra"
        bash "scripts/$extra.sh" || failed+=("$extra")
    fi
done

step "Windows build (mingw-w64)"
cmake -S . -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DK207_WERROR=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build/win" -j "$jobs"

step "source checks: clang-format and clang-tidy"
bash scripts/check-source.sh "$build/clang" "$build/win" || failed+=(source-checks)
step "Windows tests under Wine (code page 932)"
# One Wine server, and Wine's own background services, for the whole run, started here with
# their output on /dev/null: started by the first test instead, they would hold CTest's
# output pipe open and CTest would wait for them until its timeout.
start_wine
rm -f "$build/win/emulator-retries.log"
run_ctest windows "$build/win"
if [ -s "$build/win/emulator-retries.log" ]; then
    echo "Wine failed to start a test's run and it was started again:"
    cat "$build/win/emulator-retries.log"
fi

# The zip of `scripts/package.sh` must not depend on where the sources or the build lie: the
# second build is of a copy of the sources, in folders with Japanese characters and blanks.
release_check() {
    local epoch copy zip_a zip_b version status=0
    epoch=$(git log -1 --format=%ct)
    copy="$build/release-copy/ソース 2"
    rm -rf "$build/release-copy"
    mkdir -p "$copy"
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$copy" 2>/dev/null || true
    zip_a=$(SOURCE_DATE_EPOCH=$epoch K207_BUILD_DIR=$build bash scripts/package.sh) || return 1
    zip_b=$(SOURCE_DATE_EPOCH=$epoch K207_BUILD_DIR="$build/release-copy/ビルド 2" \
        bash "$copy/scripts/package.sh") || return 1
    zip_a=$(tail -1 <<<"$zip_a") zip_b=$(tail -1 <<<"$zip_b")
    cmp "$zip_a" "$zip_b" || { echo "the two builds of the zip differ" >&2; return 1; }
    echo "$(basename "$zip_a"): the same bytes from both builds"
    version=$(basename "$zip_a" | sed 's/^k207-\(.*\)-windows-x64\.zip$/\1/')
    K207_ZIP=$zip_a K207_INSPECT=$build/win/tests/e2e/k207_inspect.exe \
        K207_E2E_TOOL_FOLDER="展開 テスト/k207 $version" K207_E2E_ARTEFACTS=$build/release-smoke \
        bash tests/e2e/run-case.sh release_smoke || status=1
    bash tests/release/json-bridge.sh "$zip_a" "$build/native" || status=1
    return $status
}

step "release zip: built twice and compared; the unpacked exes under Wine"
release_check || failed+=(release)

echo
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "all test suites passed"
