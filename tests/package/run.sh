#!/usr/bin/env bash
# Builds and runs a small consumer project (consumer/) against the k207 library, in one of
# the three ways a tool author brings it in:
#   run.sh package BUILD_DIR        installs BUILD_DIR's library into a scratch prefix and
#                                   uses the installed CMake package (find_package)
#   run.sh subdirectory SOURCE_DIR  add_subdirectory of the sources
#   run.sh fetch SOURCE_DIR         FetchContent of the sources, from that local path
# From the sources, GoogleTest and Google Benchmark cannot be found and no build type is
# given: k207 must build its library alone and leave the consumer's cache as it was. In
# every way, the consumer cannot include an internal header, and its install puts only its
# own files in place.
set -euo pipefail
mode=$1 from=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test ($mode): $*" >&2; exit 1; }

consumer=$work/consumer
case $mode in
package)
    cmake --install "$from" --prefix "$work/prefix" >/dev/null
    cmake -S "$here/consumer" -B "$consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    ;;
subdirectory | fetch)
    cmake -S "$here/consumer" -B "$consumer" -DK207_CONSUME="$mode" -DK207_SOURCE_DIR="$from" \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
    grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$consumer/CMakeCache.txt" ||
        fail "the build type was set: $(grep '^CMAKE_BUILD_TYPE:' "$consumer/CMakeCache.txt")"
    ;;
*) fail "unknown way '$mode'" ;;
esac
cmake --build "$consumer" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
"$consumer/consumer" >"$work/consumer.out" || { cat "$work/consumer.out" >&2; fail "consumer failed"; }
cat "$work/consumer.out"

if cmake --build "$consumer" --target internal_header >"$work/internal.log" 2>&1; then
    fail "the consumer compiled #include \"platform/Process.h\""
fi
grep -q 'platform/Process.h' "$work/internal.log" || { cat "$work/internal.log" >&2; fail "internal_header failed otherwise"; }

cmake --install "$consumer" --prefix "$work/consumer-prefix" >/dev/null
installed=$(cd "$work/consumer-prefix" && find . -type f | sort)
[ "$installed" = "./bin/consumer" ] || fail "the consumer's install put in place: $installed"

if [ "$mode" = package ]; then
    # The batch command comes with the package, of the library's version.
    version=$(sed -n 's/^k207 //p' "$work/consumer.out")
    batch=$("$work/prefix/bin/k207-batch" --version)
    [ "$batch" = "k207-batch $version" ] || fail "installed k207-batch says '$batch', want $version"
fi
echo "package test ($mode): passed"
