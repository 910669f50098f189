#!/usr/bin/env bash
# The source checks of the test command:
#   1. formatting: no tracked C++ file changes under clang-format (the committed .clang-format),
#      and no tracked file holds a merge's conflict markers;
#   2. clang-tidy (the checks of the committed .clang-tidy, every finding an error) over the
#      library, the tool, the JSON bridge and the examples: the portable and POSIX sources
#      from NATIVE_BUILD's compile_commands.json, the Windows sources from WIN_BUILD's (the
#      mingw-w64 build, parsed by clang for the same target).
# usage: scripts/check-source.sh [NATIVE_BUILD WIN_BUILD]
# Without the builds only the formatting is checked. Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
native=${1:-} win=${2:-}
jobs=$(nproc 2>/dev/null || echo 2)
status=0

mapfile -t sources < <(git ls-files '*.h' '*.cpp')
unformatted=()
for f in "${sources[@]}"; do
    clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-source: clang-format would change: ${unformatted[*]}" >&2
    echo "check-source: run clang-format-14 -i on them" >&2
    status=1
else
    echo "check-source: ${#sources[@]} C++ files formatted"
fi

# A merge's conflict markers left in any tracked file (a document's included): git takes them
# as content, and no compiler reads a Markdown file.
if git grep -n -I -E '^(<<<<<<<|>>>>>>>) ' -- . >&2; then
    echo "check-source: conflict markers above" >&2
    status=1
fi

# The files of a compilation database that belong to what we ship (not the tests, benchmarks
# or fuzz targets), those under win32/ or the others.
shipped() { # database, win32|other
    python3 - "$1" "$2" "$root" <<'EOF'
import json, os, sys
db, which, root = sys.argv[1:]
seen = set()
for e in json.load(open(db)):
    f = os.path.relpath(os.path.join(e["directory"], e["file"]), root)
    top = f.split(os.sep)[0]
    if top not in ("common", "platform", "exchange", "app", "cli", "examples"):
        continue
    if (("win32" in f.split(os.sep)) == (which == "win32")) and f not in seen:
        seen.add(f)
        print(f)
EOF
}

tidy() { # database dir, files..., after --: extra clang-tidy arguments
    local db=$1
    shift
    local files=() extra=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do files+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    extra=("$@")
    local log
    log=$(mktemp)
    # One file a run, two runs at a time: a finding names its file and line.
    if printf '%s\n' "${files[@]}" |
        xargs -P "$jobs" -n 1 clang-tidy-14 -p "$db" --quiet "${extra[@]}" >"$log" 2>&1; then
        echo "check-source: clang-tidy clean on ${#files[@]} files ($db)"
    else
        grep -E '(warning|error):' "$log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$log" >&2
        status=1
    fi
    rm -f "$log"
}

if [ -n "$native" ]; then
    mapfile -t files < <(shipped "$native/compile_commands.json" other)
    tidy "$native" "${files[@]}"
fi
if [ -n "$win" ]; then
    # clang parses the mingw-w64 build for its target, with g++'s own C++ headers, which it
    # does not find by itself.
    cxx=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' \
        "$win/compile_commands.json")
    extra=(--extra-arg=--target=x86_64-w64-mingw32)
    while read -r dir; do
        extra+=("--extra-arg-before=-isystem$dir")
    done < <(echo | "$cxx" -xc++ -E -v - 2>&1 | sed -n '/#include <...> search starts here/,/End of search list/p' |
        sed -n 's/^ \(.*c++.*\)$/\1/p')
    mapfile -t files < <(shipped "$win/compile_commands.json" win32)
    tidy "$win" "${files[@]}" -- "${extra[@]}"
fi
exit $status
