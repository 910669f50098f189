#!/usr/bin/env bash
# Regression check of the fuzz targets: builds them with clang++-14 (build/fuzz) and runs
# each once over every file of its committed corpus (fuzz/corpus/TARGET), without fuzzing.
# Fails when any input crashes, leaks, trips a sanitizer or breaks a target's invariant.
#   scripts/fuzz-replay.sh [TARGET...]      (default: all targets)
# Environment: K207_BUILD_DIR (default build; the build goes to $K207_BUILD_DIR/fuzz).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${K207_FUZZ_BUILD_DIR:-${K207_BUILD_DIR:-$root/build}/fuzz}
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(reader pass settings numbers json)

cmake -S "$root" -B "$build" -DK207_FUZZ=ON -DK207_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target "${targets[@]/#/k207-fuzz-}" >/dev/null

failed=()
for t in "${targets[@]}"; do
    files=("$root/fuzz/corpus/$t"/*)
    log=$build/replay-$t.log
    if "$build/fuzz/k207-fuzz-$t" -rss_limit_mb=2048 -timeout=60 "${files[@]}" >"$log" 2>&1; then
        echo "fuzz replay $t: ${#files[@]} inputs passed"
    else
        echo "fuzz replay $t: FAILED (see $log)"
        grep -E 'ERROR|invariant|SUMMARY|Running:' "$log" | tail -n 20 || true
        failed+=("$t")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
