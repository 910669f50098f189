#!/usr/bin/env bash
# Bounded time and memory on hostile exchange files and JSON models: generates each input
# under build/hostile/ and runs the whole pass on it with k207-batch (read, spacing
# correction, write-back to a separate output file; for a JSON model, --from-json),
# reporting the exit status, wall time and peak resident memory from /usr/bin/time -v. A
# benchmark, not a test: it fails only when the command crashes (exit status above 2) or a
# run exceeds the limits below.
#   scripts/hostile-inputs.sh [NAME...]     (default: all inputs)
# Environment: K207_BUILD_DIR (default build), K207_HOSTILE_MAX_SECONDS (default 120),
# K207_HOSTILE_MAX_MB (default 4096).
set -euo pipefail
export LC_ALL=C # lengths in bytes
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${K207_BUILD_DIR:-$root/build}
native=$build/native
work=$build/hostile
max_seconds=${K207_HOSTILE_MAX_SECONDS:-120}
max_mb=${K207_HOSTILE_MAX_MB:-4096}
mkdir -p "$work"

cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j "$(nproc 2>/dev/null || echo 2)" --target k207-batch >/dev/null
batch=$native/cli/k207-batch

repeat() { # count text: the text (no line break in it) `count` times on one line
    yes -- "$2" | tr -d '\n' | head -c "$(($1 * ${#2}))" || true
}
lines() { # count line: `count` lines, each ended by CR LF
    yes -- "$2"$'\r' | head -n "$1" || true
}

# name, description, generator (writes the input to stdout)
inputs=(
    line100mb "a 100 MB text line, then a circle"
    blanks1m "a line of a million blanks"
    tokens1m "a million tokens on an hs line"
    hrgb1m "a million values on an hrgb line"
    empty10m "ten million empty lines"
    bytes1m "every byte value, 4096 times over (ANSI)"
    bytes1m_utf8 "every byte value, 4096 times over (UTF-8 mark)"
    utf16cut "a UTF-16 file cut inside a surrogate pair and a unit"
    overlong "a 10 MB UTF-8 text line of overlong forms"
    exponents "100000 circles with exponents far beyond the double range"
    lines1m "a million line entities"
    texts100k "100000 texts of 255 wide units to cut"
    json_deep "JSON: a record of ten million nested arrays"
    json_string100mb "JSON: a text of 100 MB"
    json_digits1m "JSON: a number of a million digits"
    json_dims1m "JSON: a million dimensions given by their kind alone"
)

generate() {
    case $1 in
    line100mb) printf 'ch 0 0 1 0 "'; repeat 100000000 a; printf '\r\nci 0 0 5\r\n' ;;
    blanks1m) repeat 1000000 ' '; printf '\r\nci 0 0 5\r\n' ;;
    tokens1m) printf 'hs'; repeat 1000000 ' 3'; printf '\r\nci 0 0 5\r\n' ;;
    hrgb1m) printf 'hrgb'; repeat 1000000 ' 7'; printf '\r\nci 0 0 5\r\n' ;;
    empty10m) lines 10000000 ''; printf 'ci 0 0 5\r\n' ;;
    bytes1m | bytes1m_utf8)
        [[ $1 == bytes1m_utf8 ]] && printf '\xEF\xBB\xBF'
        local all
        all=$(for i in $(seq 0 255); do printf '\\x%02x' "$i"; done)
        for _ in $(seq 4096); do printf "$all"; done
        printf '\r\nci 0 0 5\r\n'
        ;;
    utf16cut)
        printf '\xFF\xFE'
        printf 'ci 0 0 5\r\nch 0 0 1 0 "a' | iconv -f ASCII -t UTF-16LE
        printf '\x3D\xD8\x00'
        ;;
    overlong) printf '\xEF\xBB\xBFch 0 0 1 0 "'; repeat 2500000 $'\xC0\xAF\xE0\x80'; printf '\r\n' ;;
    exponents) lines 100000 'ci 1e99999999999999999999 -1e-99999999999999999999 1e308' ;;
    lines1m) lines 1000000 '0 0 10 5' ;;
    texts100k) printf '\xEF\xBB\xBFcn0 2 2 -1 1\r\n'
        lines 100000 "ch 0 0 1 0 \"$(repeat 255 ア)" ;;
    json_deep) printf '{"entities": [{"record": '; repeat 10000000 '['; printf ', "yn": 1}]}' ;;
    json_string100mb) printf '{"entities": [{"yn": 4, "record": {"st": "'; repeat 100000000 a
        printf '"}}]}' ;;
    json_digits1m) printf '{"Jikukaku": 1'; repeat 1000000 0; printf '}' ;;
    json_dims1m) printf '{"entities": ['; repeat 999999 '{"yn":7},'; printf '{"yn":7}]}' ;;
    esac
}

selected=("$@")
status=0
printf '%-14s %10s %8s %9s %5s  %s\n' input size_MB wall_s peak_MB exit what
for ((i = 0; i < ${#inputs[@]}; i += 2)); do
    name=${inputs[i]}
    what=${inputs[i + 1]}
    if [[ ${#selected[@]} -gt 0 && ! " ${selected[*]} " == *" $name "* ]]; then
        continue
    fi
    in=$work/$name.txt
    [[ -s $in ]] || generate "$name" >"$in"
    rm -f "$work/$name.out"
    set +e
    if [[ $name == json_* ]]; then
        /usr/bin/time -v "$batch" --from-json "$in" -o "$work/$name.out" >/dev/null \
            2>"$work/$name.time"
    else
        /usr/bin/time -v "$batch" -o "$work/$name.out" "$in" >/dev/null 2>"$work/$name.time"
    fi
    code=$?
    set -e
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
        for (k = 1; k <= n; k++) s = s * 60 + p[k]; printf "%.2f", s}' "$work/$name.time")
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$work/$name.time")
    size=$(awk -v b="$(stat -c %s "$in")" 'BEGIN {printf "%.1f", b / 1e6}')
    printf '%-14s %10s %8s %9s %5s  %s\n' "$name" "$size" "$wall" "$rss" "$code" "$what"
    if ((code > 2)) || awk -v w="$wall" -v m="$max_seconds" 'BEGIN {exit !(w > m)}' ||
        ((rss > max_mb)); then
        status=1
    fi
done
exit $status
