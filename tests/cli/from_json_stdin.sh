#!/usr/bin/env bash
# k207-batch --from-json - reads the model from standard input exactly as from a file: the
# executable itself, under Wine in the Windows build (EMULATOR is the tests' emulator
# command there, none natively).
#   from_json_stdin.sh BATCH FIXTURE [EMULATOR [ARGS...]]
set -euo pipefail
batch=$1 fixture=$2
emulator=("${@:3}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
run() { "${emulator[@]}" "$batch" "$@"; }
fail() { echo "from_json_stdin: $*" >&2; exit 1; }

cp "$fixture" JWC_TEMP.TXT
run --dump-json JWC_TEMP.TXT >model.json
run --from-json model.json -o from-file.txt --replace 2>/dev/null
run --from-json - -o from-stdin.txt --replace <model.json 2>err.txt
cmp from-file.txt from-stdin.txt || fail "standard input read differently from the file"
grep -q "from standard input" err.txt || fail "report: $(cat err.txt)"

# A byte-order mark and CR LF line ends change nothing: the input is read as bytes, with no
# text-mode translation.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' model.json; } >crlf.json
run --from-json - -o crlf.txt --replace <crlf.json 2>/dev/null
cmp from-file.txt crlf.txt || fail "CR LF or the byte-order mark changed the commands"

# An error names standard input; nothing is written.
if echo '{"entities": 1}' | run --from-json - -o bad.txt 2>err.txt; then
    fail "a bad model was accepted"
fi
grep -q 'cannot read standard input: \$.entities: expected an array' err.txt ||
    fail "error: $(cat err.txt)"
[ ! -e bad.txt ] || fail "a file was written after an error"
echo "from_json_stdin: passed"
