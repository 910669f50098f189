#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (no recovery:
# the first report fails the test) and runs them with CTest.
#   scripts/test-sanitizers.sh [extra CMake arguments...]
# Environment: K207_BUILD_DIR (default build; the build goes to $K207_BUILD_DIR/asan),
# CXX (default g++; clang++-14 works as well).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${K207_BUILD_DIR:-$root/build}/asan
jobs=$(nproc 2>/dev/null || echo 2)

# -O1 -g1: quick to build, still fast under the sanitizers, with file and line in reports.
# Warnings are not errors here: g++ 12 misreports -Wrestrict and similar in standard-library
# code once the sanitizers instrument it. The plain builds keep -Werror.
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-g++}" -DK207_SANITIZE=ON \
    -DK207_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target k207_tests k207-batch # tests run the command too

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The package test installs the library and builds a consumer without the sanitizers; it
# checks the packaging, not the code, and runs in the plain builds.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" -E '^Package\.'
