#!/usr/bin/env bash
# Builds the release a Windows user downloads: the Release k207.exe and k207-batch.exe
# (mingw-w64, statically linked, in $K207_BUILD_DIR/release) and
# $K207_BUILD_DIR/dist/k207-VERSION-windows-x64.zip (build/dist/ by default) holding
#   k207.exe       the tool, one self-contained file
#   README-ja.txt  the Japanese user guide (docs/guide-ja.md), UTF-8 with BOM, CR LF
#   LICENSE.txt    the MIT licence
#   CHANGELOG.txt  the change log
#   demo/          JWC_TEMP.TXT, a selection as the host writes it, to try k207.exe on
#   json-bridge/   for tool authors: k207-batch.exe (the JSON bridge, one self-contained
#                  file too), the Python example (move_texts.py, move_texts.bat), the JSON
#                  reference json.md and its schema k207-model.schema.json
# VERSION is the CMake project version. The zip is reproducible: two builds of one commit,
# in any folders, give the same bytes (file times from the commit, or SOURCE_DATE_EPOCH).
# The zip's path is the last line of the output.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${K207_BUILD_DIR:-$root/build}
out=$build/release
jobs=$(nproc 2>/dev/null || echo 2)

echo "== building the Release k207.exe and k207-batch.exe in $out" >&2
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DK207_WERROR=ON -DK207_TESTS=OFF >/dev/null
cmake --build "$out" -j "$jobs" --target k207 k207-batch >&2

version=$(sed -n 's/^#define K207_VERSION_STRING "\(.*\)"$/\1/p' "$out/include/k207/Version.h")
[ -n "$version" ] || { echo "package: no version in $out/include/k207/Version.h" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
zip=$build/dist/k207-$version-windows-x64.zip
python3 scripts/zip-release.py "$zip" "$version" "$out/app/win32/k207.exe" \
    "$out/cli/k207-batch.exe" "$root" "$SOURCE_DATE_EPOCH"
echo "== $(stat -c %s "$zip") bytes, sha256 $(sha256sum "$zip" | cut -d' ' -f1)" >&2
echo "$zip"
