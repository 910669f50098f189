#!/usr/bin/env bash
# Whole-program benchmark of the batch pass on large generated exchange files, side by side
# with a floor (cat) and a one-line awk peer, plus the re-emission and number-conversion
# micro-benchmarks that have targets. Run from anywhere; see --help.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: scripts/bench.sh [--runs N] [--no-big] [--no-micro] [--build DIR] [--help]

Builds k207-batch (or, where the batch command is not built yet, the bench driver
k207_pass that runs the same pass on the library) and the benchmarks in Release,
generates the exchange files under build/data if they are missing (1 million entities
in UTF-8 with BOM and in Shift-JIS, 10 million in UTF-8; deterministic, seed 1), then
runs each tool N times (default 5) on each file, interleaved, and reports the median
wall time, input MB/s and peak memory (GNU time):
  floor  cat IN > OUT
  peer   mawk 'BEGIN{print "hd"} /^cn0 /{$4=0} {print}' IN > OUT
  k207   k207-batch -o OUT IN  (read, decode, parse, pass, re-emit, encode, atomic write)
The 10-million-entity file is run once for the linearity figure (--no-big skips it).
Then k207_bench measures S_EntAllp against S_EntAll on about 100 000 polylines and
the number conversions (--no-micro skips it). Every target is printed with its verdict.

  --runs N     runs per tool and file (default 5)
  --no-big     skip the 10-million-entity run
  --no-micro   skip the micro-benchmarks
  --build DIR  build folder (default build/bench)
EOF
}

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=5
big=1
micro=1
build="$root/build/bench"
while [ $# -gt 0 ]; do
    case "$1" in
    --help | -h) usage; exit 0 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --no-big) big=0; shift ;;
    --no-micro) micro=0; shift ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    *) echo "bench.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "bench.sh: --runs needs a positive number" >&2; exit 2 ;; esac

for tool in /usr/bin/time mawk cmake; do
    command -v "$tool" >/dev/null || {
        echo "bench.sh: $tool is missing (packages: time, mawk, cmake)" >&2
        exit 2
    }
done

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo \
    | cut -d: -f2- | sed 's/^ *//'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"

data="$root/build/data"
mkdir -p "$data"

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DK207_BENCH=ON -DK207_TESTS=OFF \
    >/dev/null
cmake --build "$build" -j2 --target k207_gen k207_pass k207_bench k207-batch >/dev/null

batch="$build/cli/k207-batch"
use_batch=0
k207_name="k207_pass (batch command not built yet)"
if "$batch" --help >/dev/null 2>&1; then
    use_batch=1
    k207_name="k207-batch"
fi

gen() { # entities encoding-flag file
    if [ ! -s "$3" ]; then
        echo "== generating $3"
        "$build/bench/k207_gen" --entities "$1" $2 --seed 1 -o "$3"
    fi
}
utf8_1m="$data/bench-1m-utf8.txt"
sjis_1m="$data/bench-1m-sjis.txt"
utf8_10m="$data/bench-10m-utf8.txt"
gen 1000000 "" "$utf8_1m"
gen 1000000 --sjis "$sjis_1m"
[ "$big" = 1 ] && gen 10000000 "" "$utf8_10m"

out="$data/bench-out.txt"
stats=$(mktemp)
trap 'rm -f "$stats" "$out"' EXIT

# measure NAME FILE: one timed run; appends "NAME wall_s peak_kb user_s sys_s" to the stats file.
measure() {
    local name=$1 file=$2 t
    t=$(mktemp)
    # Every tool writes a new file: the shell truncates mawk's and cat's output before the
    # timer starts, so discarding the previous output would otherwise count for k207 alone.
    rm -f "$out"
    case "$name" in
    floor) /usr/bin/time -f "%e %M %U %S" -o "$t" cat "$file" >"$out" ;;
    peer) /usr/bin/time -f "%e %M %U %S" -o "$t" \
        mawk 'BEGIN{print "hd"} /^cn0 /{$4=0} {print}' "$file" >"$out" ;;
    k207)
        local cmd=("$build/bench/k207_pass" "$file" "$out")
        [ "$use_batch" = 1 ] && cmd=("$batch" -o "$out" "$file")
        # (k207-batch's report line on standard error is not wanted here)
        /usr/bin/time -f "%e %M %U %S" -o "$t" "${cmd[@]}" 2>/dev/null ;;
    esac
    echo "$name $(tail -n 1 "$t")" >>"$stats"
    rm -f "$t"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# report FILE LABEL: medians of the stats file; sets k207_s, k207_cpu, peer_s, k207_kb.
report() {
    local file=$1 label=$2 size_mb
    size_mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN{printf "%.1f", b/1e6}')
    echo
    echo "== $label: $(basename "$file"), $size_mb MB, $runs runs, medians; k207 = $k207_name"
    printf '%-6s %9s %9s %10s %9s %9s\n' tool wall_s MB/s peak_MB vs_peer cpu_s
    peer_s=$(awk '$1=="peer"{print $2}' "$stats" | median)
    for name in floor peer k207; do
        grep -q "^$name " "$stats" || continue
        local s kb cpu
        s=$(awk -v n=$name '$1==n{print $2}' "$stats" | median)
        kb=$(awk -v n=$name '$1==n{print $3}' "$stats" | median)
        cpu=$(awk -v n=$name '$1==n{print $4+$5}' "$stats" | median)
        awk -v n=$name -v s="$s" -v kb="$kb" -v mb="$size_mb" -v p="$peer_s" -v c="$cpu" 'BEGIN{
            printf "%-6s %9.2f %9.1f %10.1f %9.2f %9.2f\n", n, s, (s>0?mb/s:0), kb/1024, (p>0?s/p:0), c}'
        [ "$name" = k207 ] && {
            k207_s=$s
            k207_kb=$kb
            k207_cpu=$cpu
            k207_user=$(awk -v n=$name '$1==n{print $4}' "$stats" | median)
        }
    done
    return 0
}

verdict() { # text condition(awk expression)
    if awk "BEGIN{exit !($2)}"; then echo "  MET      $1"; else echo "  NOT MET  $1"; fi
}

declare -A wall cpu user peer
for entry in "utf8:$utf8_1m" "sjis:$sjis_1m"; do
    key=${entry%%:*}
    file=${entry#*:}
    : >"$stats"
    for ((r = 1; r <= runs; r++)); do
        for name in floor peer k207; do
            measure "$name" "$file"
        done
    done
    report "$file" "1 million entities, ${key}"
    wall[$key]=$k207_s
    cpu[$key]=$k207_cpu
    user[$key]=$k207_user
    peer[$key]=$peer_s
    size=$(stat -c %s "$file")
    if [ "$key" = utf8 ]; then
        verdict "UTF-8 wall $k207_s s <= 3 x peer ($peer_s s)" "$k207_s <= 3 * $peer_s"
        verdict "UTF-8 wall $k207_s s <= 0.5 s" "$k207_s <= 0.5"
    else
        verdict "Shift-JIS wall $k207_s s <= 4 x peer ($peer_s s)" "$k207_s <= 4 * $peer_s"
    fi
    verdict "peak memory $((k207_kb / 1024)) MB <= 5 x input ($((size * 5 / 1048576)) MB)" \
        "$k207_kb * 1024 <= 5 * $size"
done

if [ "$big" = 1 ]; then
    : >"$stats"
    measure peer "$utf8_10m"
    measure k207 "$utf8_10m"
    runs_saved=$runs
    runs=1
    report "$utf8_10m" "10 million entities, utf8, once"
    runs=$runs_saved
    ratio=$(awk -v a="$k207_s" -v b="${wall[utf8]}" 'BEGIN{printf "%.2f", a/b}')
    verdict "linearity: 10M / 1M wall = $ratio <= 11" "$ratio <= 11"
    ratio=$(awk -v a="$k207_cpu" -v b="${cpu[utf8]}" 'BEGIN{printf "%.2f", a/b}')
    verdict "linearity: 10M / 1M CPU time (user + sys) = $ratio <= 11" "$ratio <= 11"
    # The machine's own share: fresh memory and page cache for ten times the data cost
    # more per megabyte (sys time); user time and the peer's ratio show it.
    ratio=$(awk -v a="$k207_user" -v b="${user[utf8]}" 'BEGIN{printf "%.2f", a/b}')
    echo "  info     10M / 1M user time = $ratio"
    ratio=$(awk -v a="$peer_s" -v b="${peer[utf8]}" 'BEGIN{printf "%.2f", a/b}')
    echo "  info     10M / 1M wall of the peer = $ratio"
    size=$(stat -c %s "$utf8_10m")
    verdict "10M peak memory $((k207_kb / 1024)) MB <= 5 x input ($((size * 5 / 1048576)) MB)" \
        "$k207_kb * 1024 <= 5 * $size"
fi

if [ "$micro" = 1 ]; then
    echo
    echo "== micro-benchmarks (k207_bench, CPU time, median of 5 repetitions)"
    csv=$(mktemp)
    "$build/bench/k207_bench" \
        --benchmark_filter='Polylines100k|FloatToText_Typical|FloatToChars_Typical|TextToFloat_Typical' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null | grep '_median"' >"$csv" || true
    # columns: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second
    col() { awk -F, -v n="\"BM_$1_median\"" -v c="$2" '$1==n{print $c}' "$csv"; }
    plain=$(col S_EntAll_Polylines100k 4)
    grouped=$(col S_EntAllp_Polylines100k 4)
    ratio=$(awk -v a="$grouped" -v b="$plain" 'BEGIN{printf "%.2f", (b>0?a/b:0)}')
    echo "  S_EntAll ${plain} ms, S_EntAllp ${grouped} ms on ~100 000 polylines"
    verdict "S_EntAllp / S_EntAll = $ratio <= 1.5" "$ratio <= 1.5 && $ratio > 0"
    for name in FloatToText_Typical:20 FloatToChars_Typical:20 TextToFloat_Typical:30; do
        rate=$(col "${name%%:*}" 7)
        mps=$(awk -v r="$rate" 'BEGIN{printf "%.1f", r/1e6}')
        verdict "${name%%:*} $mps million/s >= ${name#*:} million/s" "$mps >= ${name#*:}"
    done
    rm -f "$csv"
fi
