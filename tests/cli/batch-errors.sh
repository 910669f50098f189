#!/usr/bin/env bash
# k207-batch on real file-system failures, as a user meets them: a folder it may not write
# into, a read-only file, another user's file and a full disk. Each error names the file and the system's reason, and leaves every
# file as it was. Needs root for the full disk (a small tmpfs) and for running as another
# user; skipped (77) where that cannot be arranged.
set -uo pipefail
batch=$1
work=$(mktemp -d)
mnt=$work/full
cleanup() {
    mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
status=0
skipped=0

# A selection of 5000 texts: its command file is far larger than 64 KiB.
for i in $(seq 1 5000); do printf 'cn0 2 2 -1 1\r\nch %d 0 1 0 "文字列 %d\r\n' "$i" "$i"; done \
    >"$work/JWC_TEMP.TXT"
chmod 644 "$work/JWC_TEMP.TXT"

expect() { # name, expected stderr, command...
    local name=$1 want=$2
    shift 2
    local got rc
    got=$("$@" 2>&1 >/dev/null)
    rc=$?
    if [ $rc -eq 1 ] && [ "$got" = "$want" ]; then
        echo "ok: $name"
    else
        echo "FAIL: $name (exit $rc)"
        echo "  want: $want"
        echo "  got:  $got"
        status=1
    fi
}

# No write permission: the folder belongs to root and the command runs as nobody.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    locked=$work/locked
    mkdir "$locked" && cp "$work/JWC_TEMP.TXT" "$locked/" && chmod 555 "$locked"
    before=$(ls -la "$locked"; sha1sum "$locked/JWC_TEMP.TXT")
    expect "folder without write permission" \
        "k207-batch: cannot write $locked/JWC_TEMP.TXT: Permission denied" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$batch" "$locked/JWC_TEMP.TXT"
    [ "$before" = "$(ls -la "$locked"; sha1sum "$locked/JWC_TEMP.TXT")" ] ||
        { echo "FAIL: the locked folder changed"; status=1; }
    # Another user's file in a folder anyone may write into: nobody may not write it.
    shared=$work/shared
    mkdir "$shared" && cp "$work/JWC_TEMP.TXT" "$shared/" && chmod 777 "$shared"
    before=$(ls -la "$shared"; sha1sum "$shared/JWC_TEMP.TXT")
    expect "another user's file" \
        "k207-batch: cannot write $shared/JWC_TEMP.TXT: Permission denied" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$batch" "$shared/JWC_TEMP.TXT"
    [ "$before" = "$(ls -la "$shared"; sha1sum "$shared/JWC_TEMP.TXT")" ] ||
        { echo "FAIL: the other user's file or its folder changed"; status=1; }
else
    echo "skip: folder without write permission (needs root to run as another user)"
    skipped=1
fi

# A read-only command file (no write permission): refused as on Windows, by root too, and left
# as it was, though its folder would let a rename replace it.
readonly_dir=$work/readonly
mkdir "$readonly_dir" && cp "$work/JWC_TEMP.TXT" "$readonly_dir/" && chmod 444 "$readonly_dir/JWC_TEMP.TXT"
before=$(ls -la "$readonly_dir"; sha1sum "$readonly_dir/JWC_TEMP.TXT")
expect "read-only command file" \
    "k207-batch: cannot write $readonly_dir/JWC_TEMP.TXT: Permission denied" \
    "$batch" "$readonly_dir/JWC_TEMP.TXT"
[ "$before" = "$(ls -la "$readonly_dir"; sha1sum "$readonly_dir/JWC_TEMP.TXT")" ] ||
    { echo "FAIL: the read-only file or its folder changed"; status=1; }

# A full disk: a 64 KiB tmpfs that the command file does not fit into.
mkdir "$mnt"
if mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
    expect "full disk" "k207-batch: cannot write $mnt/out.txt: No space left on device" \
        "$batch" -o "$mnt/out.txt" "$work/JWC_TEMP.TXT"
    [ -z "$(ls -A "$mnt")" ] || { echo "FAIL: files left on the full disk: $(ls -A "$mnt")"; status=1; }
else
    echo "skip: full disk (cannot mount a tmpfs here)"
    skipped=1
fi

if [ $status -eq 0 ] && [ $skipped -eq 1 ]; then
    exit 77
fi
exit $status
