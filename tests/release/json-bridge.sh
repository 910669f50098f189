#!/usr/bin/env bash
# The release zip as a tool author gets it: the exact list of its entries (the tool and the
# user's texts at the top, the JSON bridge in json-bridge/), every link of its documents
# leading into it (zip_links.py), the import table and version resource of both exes, then
# json-bridge/k207-batch.exe unpacked into a folder whose path has Japanese characters and
# blanks and run under Wine:
#   - --version says the zip's version;
#   - --dump-json and --from-json give byte for byte what the native build's k207-batch gives,
#     on the demo selection (UTF-8 and Shift-JIS, as the host writes it) and on generated
#     drawings of 3000 entities (lines, polylines, circles, arcs, texts, solids, dimensions
#     and points; UTF-8 and Shift-JIS);
#   - a dump printed through Windows PowerShell's > (decoded in code page 932, written as
#     UTF-16 LE with a mark) reads back to the same commands, and -o writes UTF-8;
#   - the shipped Python example, with K207_BATCH starting k207-batch.exe under Wine, moves
#     the texts, and its failures are one plain line each.
# usage: json-bridge.sh ZIP NATIVE_BUILD_DIR
# NATIVE_BUILD_DIR is a native build with k207-batch and the generator bench/k207_gen
# (K207_BENCH=ON). Few, short Wine runs: about twenty-five, on small files.
set -euo pipefail
zip=$(realpath "$1") native=$(realpath "$2")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
here=$root/tests/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: json-bridge: $*" >&2; exit 1; }

version=$(basename "$zip" | sed -n 's/^k207-\(.*\)-windows-x64\.zip$/\1/p')
[ -n "$version" ] || fail "no version in the name of $zip"
native_batch=$native/cli/k207-batch gen=$native/bench/k207_gen
[ -x "$native_batch" ] && [ -x "$gen" ] || fail "no k207-batch or bench/k207_gen in $native"

# A CAD user who copies k207.exe alone finds the same four files at the top as ever, and the
# demo selection to try it on beside them, byte for byte as it is kept.
entries=$(python3 -c 'import sys, zipfile
print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
expected='k207.exe
README-ja.txt
LICENSE.txt
CHANGELOG.txt
demo/
demo/JWC_TEMP.TXT
json-bridge/
json-bridge/k207-batch.exe
json-bridge/move_texts.bat
json-bridge/move_texts.py
json-bridge/json.md
json-bridge/k207-model.schema.json'
[ "$entries" = "$expected" ] || fail "the zip holds:"$'\n'"$entries"

python3 "$here/zip_links.py" "$root" "$zip" || fail "a link in the zip's documents"
python3 -c 'import sys, zipfile
sys.exit(zipfile.ZipFile(sys.argv[1]).read("demo/JWC_TEMP.TXT") != open(sys.argv[2], "rb").read())' \
    "$zip" "$root/demo/JWC_TEMP.TXT" || fail "demo/JWC_TEMP.TXT is not the demo selection"

unpacked="$work/展開 テスト/k207 $version"
mkdir -p "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked"
bridge=$unpacked/json-bridge
for exe in "$unpacked/k207.exe" "$bridge/k207-batch.exe"; do
    bash "$here/check-imports.sh" "$exe" || fail "$(basename "$exe"): import table"
    python3 "$here/check-version.py" "$exe" "$version" || fail "$(basename "$exe"): version"
done

# A launch that Wine failed to start is started again, and shown at the end.
retries=$work/wine-retries.log
wine_batch() {
    "$root/scripts/retry-unstarted" --log "$retries" "$root/scripts/wine-run" \
        "$bridge/k207-batch.exe" "$@"
}
said=$(wine_batch --version) || fail "k207-batch.exe --version failed"
[ "$said" = "k207-batch $version" ] || fail "k207-batch.exe --version says '$said'"
echo "k207-batch.exe --version: $said"

# The selections, as the host writes them: CR LF, UTF-8 with a byte-order mark or Shift-JIS.
files=$work/files
mkdir -p "$files"
cd "$files"
cp "$root/demo/JWC_TEMP.TXT" demo_utf8.txt # UTF-8 with its mark and CR LF, as it is kept
tail -c +4 "$root/demo/JWC_TEMP.TXT" | iconv -f UTF-8 -t CP932 >demo_sjis.txt
"$gen" --entities 3000 --seed 7 -o gen_utf8.txt
# The pass's report under Wine: a line of length 0 is named as not written back, and a UTF-16
# text that code page 932 cannot hold gets its warning line.
printf '0 0 0 0\r\n0 0 1 0\r\n' >degenerate.txt
python3 -c 'open("utf16.txt", "wb").write(b"\xff\xfe" + "ch 0 0 1 0 \"Café ☃ 𠮷\r\n".encode("utf-16-le"))'
for input in degenerate utf16; do
    wine_batch "$input.txt" 2>"$input.err" || fail "$input: the pass failed: $(cat "$input.err")"
done
grep -q '; 1 degenerate entity not written back (1 line)'$'\r''*$' degenerate.err ||
    fail "the report does not name the line of length 0: $(cat degenerate.err)"
grep -q '^k207-batch: 1 text holds characters that the code page of the written file' utf16.err ||
    fail "no word on the text that gets \"?\": $(cat utf16.err)"
grep -aq '^ch 0 0 1 0 "Caf? ? ?'$'\r''$' utf16.txt || fail "utf16.txt is not written back as it was"
echo "the pass's report names a line of length 0 and a text that gets \"?\""
"$gen" --entities 3000 --seed 8 --sjis -o gen_sjis.txt

for input in demo_utf8 demo_sjis gen_utf8 gen_sjis; do
    "$native_batch" --dump-json "$input.txt" >"$input.native.json"
    wine_batch --dump-json "$input.txt" >"$input.wine.json" 2>"$input.err" ||
        fail "$input: --dump-json failed: $(cat "$input.err")"
    cmp "$input.native.json" "$input.wine.json" || fail "$input: the dumps differ"
    "$native_batch" --from-json "$input.native.json" -o "$input.native.out" --replace 2>/dev/null
    wine_batch --from-json "$input.native.json" -o "$input.wine.out" --replace 2>"$input.err" ||
        fail "$input: --from-json failed: $(cat "$input.err")"
    cmp "$input.native.out" "$input.wine.out" || fail "$input: the commands differ"
    echo "$input: the same dump ($(stat -c %s "$input.wine.json") bytes) and commands as native"
done

# From Windows PowerShell: its ">" decodes what a program prints in the console's code page
# (932 here) and writes it as UTF-16 LE with a byte-order mark and CR LF. The printed dump is
# ASCII, so nothing changes on the way, and --from-json reads the UTF-16: the same commands.
# And -o writes the model itself, in UTF-8 without a mark, the native build's bytes.
for input in demo_utf8 demo_sjis; do
    python3 -c 'import sys
text = open(sys.argv[1], "rb").read().decode("cp932")
open(sys.argv[2], "wb").write(b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le"))' \
        "$input.wine.json" "$input.powershell.json"
    wine_batch --from-json "$input.powershell.json" -o "$input.powershell.out" --replace \
        2>"$input.err" || fail "$input: --from-json of UTF-16 failed: $(cat "$input.err")"
    cmp "$input.native.out" "$input.powershell.out" ||
        fail "$input: the dump through PowerShell's > gives other commands"
    "$native_batch" --dump-json "$input.txt" -o "$input.native-o.json" 2>/dev/null
    wine_batch --dump-json "$input.txt" -o "$input.wine-o.json" 2>"$input.err" ||
        fail "$input: --dump-json -o failed: $(cat "$input.err")"
    cmp "$input.native-o.json" "$input.wine-o.json" || fail "$input: the -o dumps differ"
    python3 -c 'import sys
data = open(sys.argv[1], "rb").read()
sys.exit(data.startswith(b"\xef\xbb\xbf") or data.decode("utf-8").isascii())' \
        "$input.wine-o.json" || fail "$input: --dump-json -o wrote no UTF-8 texts (or a mark)"
    echo "$input: a dump through PowerShell's > reads back; -o writes UTF-8"
done

# The example as shipped, run as the host runs it, with the shipped exe under Wine named by
# K207_BATCH as a command with its arguments, on the Shift-JIS selection of the native
# example test. (Not on the demo: its polyline comes back as loose lines, which that test
# counts as a change.)
batch_command=$(python3 -c 'import shlex, sys; print(shlex.join(sys.argv[1:]))' \
    "$root/scripts/retry-unstarted" --log "$retries" "$root/scripts/wine-run" \
    "$bridge/k207-batch.exe")
python3 "$root/tests/examples/python_example_test.py" "$batch_command" "$bridge" \
    "$root/tests/data/app/JWC_TEMP_sjis.TXT" || fail "the Python example"
if [ -s "$retries" ]; then
    echo "Wine failed to start k207-batch.exe and it was started again:"
    cat "$retries"
fi
echo "json-bridge: passed"
