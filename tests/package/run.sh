#!/usr/bin/env bash
# Builds and runs a tool author's project against the k207 library, in one of the three ways
# docs/API.md shows, from the very CMakeLists.txt (and install commands) that the guide gives,
# taken from the document by tests/docs/doc_blocks.py, with consumer/main.cpp beside it and
# consumer/checks.cmake included after it:
#   run.sh package SOURCE_DIR       the guide's commands build and install the library from
#                                   the sources into a scratch $HOME/k207, and the project
#                                   uses the installed CMake package (find_package)
#   run.sh subdirectory SOURCE_DIR  the sources as third_party/k207 (add_subdirectory)
#   run.sh fetch SOURCE_DIR         FetchContent, with FETCHCONTENT_SOURCE_DIR_K207 pointing
#                                   at the sources (no download)
# After SOURCE_DIR, a CMake toolchain file and the emulator command (mingw-w64 and Wine)
# build the project for Windows and run it there: the guide's `-static` line must give one
# exe that starts alone, with no MinGW runtime DLL among its imports.
# From the sources, GoogleTest and Google Benchmark cannot be found and no build type is
# given: k207 must build its library alone and leave the consumer's cache as it was. In
# every way, the consumer cannot include an internal header, and its install puts only its
# own files in place.
set -euo pipefail
mode=$1 from=$(cd "$2" && pwd) toolchain=${3:-}
emulator=("${@:4}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test ($mode): $*" >&2; exit 1; }
block() { python3 "$root/tests/docs/doc_blocks.py" block "$root/docs/API.md" "$@"; }

project=$work/mytool build=$work/mytool-build
mkdir -p "$project"
cp "$here/consumer/main.cpp" "$here/consumer/internal_header.cpp" "$project/"
configure=()
exe=$build/mytool
if [ -n "$toolchain" ]; then
    configure=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
    exe=$build/mytool.exe
fi
case $mode in
package)
    # As the guide says: the sources in k207/, built and installed into $HOME/k207 (a
    # scratch home, apart from the sources).
    ln -s "$from" "$work/k207"
    mkdir "$work/home"
    (cd "$work" && HOME=$work/home bash -e -o pipefail -c "$(block sh installed-with-find-package-1)") \
        >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "the install commands failed"; }
    [ -x "$work/home/k207/bin/k207-batch" ] && [ ! -e "$from/bin" ] ||
        fail "the install commands did not install into \$HOME/k207"
    block cmake installed-with-find-package-1 >"$project/CMakeLists.txt"
    configure+=(-DCMAKE_PREFIX_PATH="$work/home/k207")
    ;;
subdirectory)
    mkdir -p "$project/third_party"
    ln -s "$from" "$project/third_party/k207"
    block cmake as-a-subdirectory-1 >"$project/CMakeLists.txt"
    ;;
fetch)
    block cmake with-fetchcontent-1 >"$project/CMakeLists.txt"
    configure+=(-DFETCHCONTENT_SOURCE_DIR_K207="$from")
    ;;
*) fail "unknown way '$mode'" ;;
esac
printf '\n# The test'"'"'s checks, after the guide'"'"'s file.\nset(K207_CONSUME %s)\ninclude("%s")\n' \
    "$mode" "$here/consumer/checks.cmake" >>"$project/CMakeLists.txt"

cmake -S "$project" -B "$build" "${configure[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$build/CMakeCache.txt" ||
    fail "the build type was set: $(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")"
cmake --build "$build" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
status=0
(cd "$work" && "${emulator[@]}" "$exe") >"$work/mytool.out" || status=$?
[ $status -eq 0 ] || { cat "$work/mytool.out" >&2; fail "mytool ended with status $status"; }
cat "$work/mytool.out"
if [ -n "$toolchain" ]; then
    bash "$root/tests/release/check-imports.sh" "$exe" || fail "mytool.exe is not one self-contained file"
fi

if cmake --build "$build" --target internal_header >"$work/internal.log" 2>&1; then
    fail "the consumer compiled #include \"platform/Process.h\""
fi
grep -q 'platform/Process.h' "$work/internal.log" || { cat "$work/internal.log" >&2; fail "internal_header failed otherwise"; }

cmake --install "$build" --prefix "$work/consumer-prefix" >/dev/null
installed=$(cd "$work/consumer-prefix" && find . -type f | sort)
[ "$installed" = "./bin/$(basename "$exe")" ] || fail "the consumer's install put in place: $installed"

if [ "$mode" = package ]; then
    # The batch command comes with the package, of the library's version.
    version=$(sed -n 's/^k207 //p' "$work/mytool.out")
    batch=$("$work/home/k207/bin/k207-batch" --version)
    [ "$batch" = "k207-batch $version" ] || fail "installed k207-batch says '$batch', want $version"
fi
echo "package test ($mode): passed"
