#!/usr/bin/env bash
# Whole-program benchmark of the batch pass on large generated exchange files, side by side
# with a floor (cat) and a one-line awk peer, plus the re-emission and number-conversion
# micro-benchmarks that have targets, and the Windows build under Wine: the batch command
# beside the Linux one and the window's time from OK to the process's end. Run from
# anywhere; see --help.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: scripts/bench.sh [--runs N] [--no-big] [--no-micro] [--wine | --no-wine | --wine-only]
                        [--window-only] [--wine-managed] [--build DIR] [--win-build DIR] [--data DIR] [--help]

Builds k207-batch (or, where the batch command is not built yet, the bench driver
k207_pass that runs the same pass on the library) and the benchmarks in Release,
generates the exchange files under build/data if they are missing (1 million entities
in UTF-8 with BOM and in Shift-JIS, 10 million in UTF-8; deterministic, seed 1), then
runs each tool N times (default 7) on each file, interleaved, and reports the median
wall time, input MB/s and peak memory (GNU time):
  floor  cat IN > OUT
  peer   mawk 'BEGIN{print "hd"} /^cn0 /{$4=0} {print}' IN > OUT
  k207   k207-batch -o OUT IN  (read, decode, parse, pass, re-emit, encode, atomic write)
The 10-million-entity file is run once for the linearity figure (--no-big skips it).
Then k207_bench measures S_EntAllp against S_EntAll on about 100 000 polylines and
the number conversions (--no-micro skips it).

Wine (on by default where Wine, the mingw-w64 compiler, Xvfb and xdotool are installed,
as scripts/setup.sh does): builds k207.exe and k207-batch.exe in Release with the
mingw-w64 toolchain, makes a private Wine prefix (code page 932) with its own persistent
Wine server on a private Xvfb, then
  batch   k207-batch.exe -o OUT IN under Wine beside k207-batch on the two 1-million
          files, N runs each, interleaved with `k207-batch.exe --version` (Wine's own
          start-up); the ratio Wine / Linux, gross and net of the start-up; the two
          outputs must be the same bytes
  window  k207.exe started as the host starts it, with JWC_TEMP.TXT (UTF-8) of 10 000,
          100 000 and 1 million entities beside it; once its window shows, OK (Enter,
          xdotool) and two times from the key: until JWC_TEMP.TXT is replaced and until
          the process has ended (scripts/bench-window.py); N runs per size after one
          warm-up, medians and the ratio exit / replaced; Wine places the window
          itself (X11 driver "Managed"="N"), as no window manager runs on Xvfb
Every target is printed with its verdict.

  --runs N         runs per tool and file, and per window size (default 7)
  --no-big         skip the 10-million-entity run
  --no-micro       skip the micro-benchmarks
  --wine           the Wine part, and fail if what it needs is missing
  --no-wine        skip the Wine part
  --wine-only      only the Wine part (the batch's Linux runs beside it stay)
  --window-only    only the Wine window part
  --wine-managed   leave the window to a window manager, as the end-to-end tests do (on
                   Xvfb there is none; Wine would wait 2 s for it if the tool hid or
                   destroyed its window before ending; by default Wine places the window
                   itself)
  --build DIR      native build folder (default build/bench)
  --win-build DIR  Windows build folder, with the Wine prefixes (default build/bench-win)
  --data DIR       the generated exchange files (default build/data)
EOF
}

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=7
big=1
micro=1
linux=1
wine=auto
winbatch=1
managed=0
build="$root/build/bench"
wbuild="$root/build/bench-win"
data="$root/build/data"
while [ $# -gt 0 ]; do
    case "$1" in
    --help | -h) usage; exit 0 ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --no-big) big=0; shift ;;
    --no-micro) micro=0; shift ;;
    --wine) wine=1; shift ;;
    --no-wine) wine=0; shift ;;
    --wine-only) wine=1 linux=0 big=0 micro=0; shift ;;
    --window-only) wine=1 linux=0 big=0 micro=0 winbatch=0; shift ;;
    --wine-managed) managed=1; shift ;;
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --win-build) wbuild=${2:?--win-build needs a folder}; shift 2 ;;
    --data) data=${2:?--data needs a folder}; shift 2 ;;
    *) echo "bench.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "bench.sh: --runs needs a positive number" >&2; exit 2 ;; esac
mkdir -p "$build" "$data"
build=$(cd "$build" && pwd)
data=$(cd "$data" && pwd)

for tool in /usr/bin/time mawk cmake; do
    command -v "$tool" >/dev/null || {
        echo "bench.sh: $tool is missing (packages: time, mawk, cmake)" >&2
        exit 2
    }
done

wine_bin=/usr/lib/wine/wine64
[ -x "$wine_bin" ] || wine_bin=$(command -v wine64 || command -v wine || true)
wine_missing=()
[ -n "$wine_bin" ] || wine_missing+=(wine64)
for tool in x86_64-w64-mingw32-g++ Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || wine_missing+=("$tool")
done
if [ ${#wine_missing[@]} -gt 0 ]; then
    if [ "$wine" = 1 ]; then
        echo "bench.sh: --wine needs ${wine_missing[*]} (scripts/setup.sh installs them)" >&2
        exit 2
    fi
    [ "$wine" = auto ] && echo "== Wine part skipped: ${wine_missing[*]} missing (scripts/setup.sh)"
    wine=0
fi
[ "$wine" = auto ] && wine=1

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo \
    | cut -d: -f2- | sed 's/^ *//'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"

echo "== building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DK207_BENCH=ON -DK207_TESTS=OFF \
    >/dev/null
cmake --build "$build" -j2 --target k207_gen k207_pass k207_bench k207-batch >/dev/null
if [ "$wine" = 1 ]; then
    echo "== building k207.exe and k207-batch.exe (mingw-w64, Release) in $wbuild"
    cmake -S "$root" -B "$wbuild" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DK207_TESTS=OFF >/dev/null
    cmake --build "$wbuild" -j2 --target k207 k207-batch >/dev/null
    wbuild=$(cd "$wbuild" && pwd)
fi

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
# What the Wine part starts (its Xvfb, its Wine server, a window still open) is ended here,
# each by its own id.
xvfb_pid=
wine_prefix=
window_pid_file=
cleanup() {
    set +e
    if [ -n "$window_pid_file" ] && [ -s "$window_pid_file" ]; then
        kill "$(cat "$window_pid_file")" 2>/dev/null
    fi
    if [ -n "$wine_prefix" ]; then
        WINEPREFIX=$wine_prefix timeout 20 "${wine_bin%64}server" -k 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -f "$stats" "$out" "$out.wine"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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
[ "$linux" = 1 ] && for entry in "utf8:$utf8_1m" "sjis:$sjis_1m"; do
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
    ratio=$(awk -v a="$k207_s" -v b="$peer_s" 'BEGIN{printf "%.2f", (b>0?a/b:0)}')
    if [ "$key" = utf8 ]; then
        verdict "UTF-8 wall $k207_s s / peer $peer_s s = $ratio <= 2" "$ratio <= 2"
        verdict "UTF-8 wall $k207_s s <= 0.5 s" "$k207_s <= 0.5"
    else
        verdict "Shift-JIS wall $k207_s s / peer $peer_s s = $ratio <= 2.5" "$ratio <= 2.5"
    fi
    ratio=$(awk -v a="$k207_kb" -v b="$size" 'BEGIN{printf "%.2f", a*1024/b}')
    verdict "peak memory $((k207_kb / 1024)) MB / input $((size / 1048576)) MB = $ratio <= 3" \
        "$ratio <= 3"
done
if [ "$linux" = 1 ] && [ "$runs" -lt 7 ]; then
    echo "  note     the ratio goals are for medians of at least 7 runs (--runs 7)"
fi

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
    ratio=$(awk -v a="$k207_kb" -v b="$size" 'BEGIN{printf "%.2f", a*1024/b}')
    verdict "10M peak memory $((k207_kb / 1024)) MB / input $((size / 1048576)) MB = $ratio <= 3" \
        "$ratio <= 3"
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

if [ "$wine" = 1 ]; then
    echo
    echo "== Wine $("$wine_bin" --version 2>/dev/null || echo '(version unknown)'): private prefix" \
        "and Xvfb in $wbuild/bench-wine"
    wdir=$wbuild/bench-wine
    rm -rf "$wdir"
    mkdir -p "$wdir"
    # The display first: the prefix's Wine server and its helper processes start on it.
    mkfifo "$wdir/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$wdir/displayfd" \
        >"$wdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 n <"$wdir/displayfd" || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$n
    # shellcheck source=scripts/e2e/private-prefix.sh
    source "$root/scripts/e2e/private-prefix.sh"
    export K207_WINEPREFIX=${K207_WINEPREFIX:-$wbuild/wineprefix}
    k207_private_prefix "$wdir/pfx"
    wine_prefix=$wdir/pfx
    # Wine hands its windows to the window manager and, when one closes, waits for the
    # manager to withdraw it: 2 s for nothing on a bare Xvfb, a round trip on a desktop, no
    # such step on Windows. Wine places the window itself instead, unless asked otherwise.
    if [ "$managed" = 0 ]; then
        printf '\n[Software\\\\Wine\\\\X11 Driver] 1700000000\n"Managed"="N"\n' \
            >>"$wine_prefix/user.reg"
    fi
    # A persistent Wine server, and its services started once, so that every run pays only
    # for the start of its own process, as on a Windows machine that is already up.
    WINEPREFIX=$wine_prefix "${wine_bin%64}server" -p
    wine_run() { K207_WINEPREFIX=$wine_prefix "$root/scripts/wine-run" "$@"; }
    wine_run cmd /c exit >/dev/null 2>&1 || true
    winpath() { printf 'Z:%s' "${1//\//\\}"; }
    wbatch=$wbuild/cli/k207-batch.exe

    # wmeasure NAME FILE: as measure, for the Wine runs and the Linux batch beside them.
    wmeasure() {
        local name=$1 file=$2 t
        t=$(mktemp)
        case "$name" in
        linux)
            rm -f "$out"
            /usr/bin/time -f "%e %M %U %S" -o "$t" "$batch" -o "$out" "$file" 2>/dev/null ;;
        wine)
            rm -f "$out.wine"
            /usr/bin/time -f "%e %M %U %S" -o "$t" env K207_WINEPREFIX="$wine_prefix" \
                "$root/scripts/wine-run" "$wbatch" -o "$(winpath "$out.wine")" \
                "$(winpath "$file")" >/dev/null 2>&1 ;;
        start)
            /usr/bin/time -f "%e %M %U %S" -o "$t" env K207_WINEPREFIX="$wine_prefix" \
                "$root/scripts/wine-run" "$wbatch" --version >/dev/null 2>&1 ;;
        esac
        echo "$name $(tail -n 1 "$t")" >>"$stats"
        rm -f "$t"
    }
    col_median() { awk -v n="$1" -v c="$2" '$1==n{print $c}' "$stats" | median; }

    wine_failed=0
    for entry in "utf8:$utf8_1m" "sjis:$sjis_1m"; do
        [ "$winbatch" = 1 ] || break
        key=${entry%%:*}
        file=${entry#*:}
        : >"$stats"
        wmeasure linux "$file"
        wmeasure wine "$file"
        same=yes
        cmp -s "$out" "$out.wine" || same=no
        : >"$stats"
        for ((r = 1; r <= runs; r++)); do
            for name in linux wine start; do
                wmeasure "$name" "$file"
            done
        done
        size_mb=$(awk -v b="$(stat -c %s "$file")" 'BEGIN{printf "%.1f", b/1e6}')
        echo
        echo "== Wine batch, 1 million entities, $key: $(basename "$file"), $size_mb MB," \
            "$runs runs, medians"
        printf '%-24s %9s %10s %9s\n' tool wall_s peak_MB cpu_s
        for name in linux:k207-batch wine:"k207-batch.exe (Wine)" start:"Wine start (--version)"; do
            awk -v label="${name#*:}" -v s="$(col_median "${name%%:*}" 2)" \
                -v kb="$(col_median "${name%%:*}" 3)" \
                -v c="$(awk -v n="${name%%:*}" '$1==n{print $4+$5}' "$stats" | median)" \
                'BEGIN{printf "%-24s %9.2f %10.1f %9.2f\n", label, s, kb/1024, c}'
        done
        lin=$(col_median linux 2)
        win=$(col_median wine 2)
        st=$(col_median start 2)
        awk -v w="$win" -v l="$lin" -v s="$st" 'BEGIN{
            printf "  info     Wine / Linux = %.2f; net of Wine'"'"'s start-up %.2f\n",
                (l>0?w/l:0), (l>0?(w-s)/l:0)}'
        if [ "$same" = yes ]; then
            echo "  MET      k207-batch.exe writes the same bytes as k207-batch"
        else
            echo "  NOT MET  k207-batch.exe writes the same bytes as k207-batch"
            wine_failed=1
        fi
    done

    # The window: one tool folder, a fresh JWC_TEMP.TXT (and no settings file) for every run.
    gen 10000 "" "$data/bench-10k-utf8.txt"
    gen 100000 "" "$data/bench-100k-utf8.txt"
    tool="$wdir/外部変形"
    mkdir -p "$tool" "$wdir/host"
    cp "$wbuild/app/win32/k207.exe" "$tool/k207.exe"
    window_pid_file=$wdir/window.pid
    # window LABEL FILE [--cancel]: one timed OK (or Cancel); appends
    # "LABEL replaced_s exit_s" to the stats file.
    window() {
        cp "$2" "$tool/JWC_TEMP.TXT"
        rm -f "$tool/k207.dat" "$window_pid_file"
        local times
        if times=$(python3 "$root/scripts/bench-window.py" --wine-run "$root/scripts/wine-run" \
            --exe "$tool/k207.exe" --host "$wdir/host" --pid-file "$window_pid_file" \
            ${3:+"$3"}); then
            echo "$1 $times" >>"$stats"
        else
            echo "  FAILED   window run on $(basename "$2")" >&2
            [ -s "$window_pid_file" ] && kill "$(cat "$window_pid_file")" 2>/dev/null
            wine_failed=1
        fi
        rm -f "$window_pid_file"
    }
    sizes=("10k:$data/bench-10k-utf8.txt" "100k:$data/bench-100k-utf8.txt" "1m:$utf8_1m")
    : >"$stats"
    export K207_WINEPREFIX=$wine_prefix
    window warmup "$data/bench-10k-utf8.txt"
    : >"$stats"
    for ((r = 1; r <= runs; r++)); do
        for entry in "${sizes[@]}"; do
            window "${entry%%:*}" "${entry#*:}"
        done
        window cancel "$data/bench-10k-utf8.txt" --cancel
    done
    # The window's output is the batch command's on the same file: OK did the whole pass.
    "$batch" -o "$out" "$data/bench-10k-utf8.txt" 2>/dev/null
    window check "$data/bench-10k-utf8.txt"
    window_same=yes
    cmp -s "$out" "$tool/JWC_TEMP.TXT" || window_same=no
    echo
    echo "== Wine window: OK (Enter) to JWC_TEMP.TXT replaced and to k207.exe ended;" \
        "UTF-8, $runs runs per size, medians; window $([ "$managed" = 1 ] &&
            echo "left to a window manager" || echo "placed by Wine")"
    printf '%-8s %9s %12s %10s %9s %16s\n' size MB replaced_s ended_s ratio "ratio min-max"
    for entry in "${sizes[@]}"; do
        label=${entry%%:*}
        grep -q "^$label " "$stats" || continue
        rep=$(col_median "$label" 2)
        ext=$(col_median "$label" 3)
        range=$(awk -v n="$label" '$1==n && $2>0{r=$3/$2; if(!k++||r<lo)lo=r; if(r>hi)hi=r}
            END{printf "%.2f-%.2f", lo, hi}' "$stats")
        ratio=$(awk -v a="$ext" -v b="$rep" 'BEGIN{printf "%.2f", (b>0?a/b:0)}')
        awk -v l="$label" -v mb="$(stat -c %s "${entry#*:}")" -v r="$rep" -v e="$ext" \
            -v q="$ratio" -v g="$range" \
            'BEGIN{printf "%-8s %9.1f %12.3f %10.3f %9.2f %16s\n", l, mb/1e6, r, e, q, g}'
        verdict "$label: OK to exit $(printf %.3f "$ext") s / OK to file replaced $(printf \
            %.3f "$rep") s = $ratio <= 1.2" "$ratio <= 1.2 && $ratio > 0"
    done
    # What every close costs whatever the selection: the window, the process, Wine.
    grep -q "^cancel " "$stats" && echo "  info     Cancel (Esc) to exit on 10k, nothing written:" \
        "$(printf %.3f "$(col_median cancel 3)") s"
    if [ "$window_same" = yes ]; then
        echo "  MET      the window writes the same bytes as k207-batch (10k)"
    else
        echo "  NOT MET  the window writes the same bytes as k207-batch (10k)"
        wine_failed=1
    fi
    [ "$wine_failed" = 0 ] || { echo "bench.sh: the Wine part had failures" >&2; exit 1; }
fi
