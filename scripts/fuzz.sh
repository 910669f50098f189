#!/usr/bin/env bash
# Fuzzes one libFuzzer target of k207 for a given time.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]

Builds the fuzz targets with clang++-14 (build/fuzz) and fuzzes TARGET for SECONDS
seconds, starting from the committed seed corpus fuzz/corpus/TARGET. New corpus entries go
to build/fuzz-corpus/TARGET (the committed corpus is never written); crashes, leaks and
broken invariants are saved as build/fuzz-artifacts/TARGET/crash-*, and the run fails.

Targets:
  reader    the exchange-file reader on arbitrary bytes (every encoding)
  pass      read, zero the text spacing, write the command file, read it back: the
            command lines must come back the same (last input byte: option, grouping)
  settings  the settings file reader; its result must survive a write and a read
  numbers   TextToFloat/TextToInt against std::from_chars, FloatToText round trip
  json      the model JSON of --from-json; an accepted model's dump must read back to the
            same dump, also with an entity removed and one added (indexes and counts then
            follow the list), a refused one must get an error with its JSON path

Environment: K207_BUILD_DIR (default build), K207_FUZZ_BUILD_DIR (default
$K207_BUILD_DIR/fuzz), K207_FUZZ_RSS_MB (2048).
Examples:
  scripts/fuzz.sh reader 600
  nice -n 19 scripts/fuzz.sh pass 1200 -jobs=1
USAGE
}

if [[ ${1:-} == -h || ${1:-} == --help || $# -lt 2 ]]; then
    usage
    [[ $# -ge 2 || ${1:-} == -h || ${1:-} == --help ]] && exit 0 || exit 2
fi
target=$1
seconds=$2
shift 2
case $target in
reader | pass | json) max_len=65536 ;;
settings) max_len=4096 ;;
numbers) max_len=1024 ;;
*)
    echo "unknown target: $target (see --help)" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${K207_FUZZ_BUILD_DIR:-${K207_BUILD_DIR:-$root/build}/fuzz}
cmake -S "$root" -B "$build" -DK207_FUZZ=ON -DK207_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "k207-fuzz-$target" >/dev/null

corpus=${K207_BUILD_DIR:-$root/build}/fuzz-corpus/$target
artifacts=${K207_BUILD_DIR:-$root/build}/fuzz-artifacts/$target
mkdir -p "$corpus" "$artifacts"
exec "$build/fuzz/k207-fuzz-$target" "$corpus" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -rss_limit_mb="${K207_FUZZ_RSS_MB:-2048}" -max_len="$max_len" \
    -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
