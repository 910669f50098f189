#!/usr/bin/env bash
# The tool's main job, shown on a demo selection: builds k207.exe, lays out a host's tool
# folder with k207.exe and a Shift-JIS JWC_TEMP.TXT (from demo/JWC_TEMP.TXT, which is UTF-8 with
# its mark), and starts the
# tool under Wine as the host does: no arguments, from a working folder of the host's own.
# With a DISPLAY you work the window yourself; without one it runs on a private Xvfb at
# 96 DPI, saves screenshots, presses OK and prints the exchange file before and after.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${K207_BUILD_DIR:-$root/build}
export K207_WINEPREFIX=${K207_WINEPREFIX:-$build/wineprefix}
# shellcheck source=scripts/e2e/private-prefix.sh
source "$root/scripts/e2e/private-prefix.sh"
title='k207－文字間隔ゼロ化'

echo "== building k207.exe (mingw-w64, $build/win)"
cmake -S . -B "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/win" -j "$(nproc 2>/dev/null || echo 2)" --target k207 >/dev/null

# The host's tool folder and, apart from it, the folder the host runs in.
demo=$build/demo
rm -rf "$demo"
mkdir -p "$demo/外部変形" "$demo/host"
cp "$build/win/app/win32/k207.exe" "$demo/外部変形/k207.exe"
# demo/JWC_TEMP.TXT is UTF-8 with its mark and CR LF; the host here writes Shift-JIS.
tail -c +4 demo/JWC_TEMP.TXT | iconv -f UTF-8 -t CP932 >"$demo/外部変形/JWC_TEMP.TXT"
cp "$demo/外部変形/JWC_TEMP.TXT" "$demo/JWC_TEMP.before.TXT"

# The demo's own Wine prefix, so its Wine server runs on the display the tool is shown on.
k207_private_prefix "$demo/wineprefix"

show() { # title, Shift-JIS file
    echo "== $1"
    iconv -f CP932 -t UTF-8 "$2" | tr -d '\r'
}
show "JWC_TEMP.TXT as the host wrote it (Shift-JIS, shown in UTF-8)" "$demo/外部変形/JWC_TEMP.TXT"

run_tool() {
    (cd "$demo/host" && K207_WINEPREFIX=$demo/wineprefix exec "$root/scripts/wine-run" "$demo/外部変形/k207.exe")
}

if [ -n "${DISPLAY:-}" ]; then
    echo "== k207.exe is open on $DISPLAY: tick the option if you like, then OK or Cancel"
    run_tool
else
    xvfb_pid='' wine_pid=''
    cleanup() {
        set +e
        [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
        WINEPREFIX=$demo/wineprefix timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null
        [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
        rm -f "$demo/displayfd"
        return 0
    }
    trap cleanup EXIT
    mkfifo "$demo/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$demo/displayfd" \
        >"$demo/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 n <"$demo/displayfd"
    export DISPLAY=:$n
    echo "== no DISPLAY: running on a private Xvfb ($DISPLAY)"
    # Wine's own desktop window draws the title bar for the screenshot; it starts the tool
    # without arguments in the host's working folder all the same.
    exe="Z:${demo//\//\\}\\外部変形\\k207.exe"
    (cd "$demo/host" && K207_WINEPREFIX=$demo/wineprefix \
        exec "$root/scripts/wine-run" explorer /desktop=k207,560x380 "$exe") &
    wine_pid=$!
    win=
    for _ in $(seq 1 300); do
        win=$(xdotool search --name "^$title\$" 2>/dev/null | head -1 || true)
        [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { echo "run: the k207 window did not appear" >&2; exit 1; }
    sleep 1
    # The window with the frame Wine draws, and its client area alone (404 x 267 at 96 DPI)
    # as a small palette PNG: the picture in the user guide, docs/images/k207-window.png.
    # The guide leaves out the frame: Wine draws the caption buttons with stand-in glyphs.
    import -window "$win" "$demo/k207-window.png"
    read -r w h < <(identify -format '%w %h\n' "$demo/k207-window.png")
    border=$(((w - 404) / 2))
    convert "$demo/k207-window.png" -crop "404x267+$border+$((h - 267 - border))" +repage \
        -strip -colors 32 "PNG8:$demo/k207-guide.png"
    echo "== screenshots: $demo/k207-window.png, $demo/k207-guide.png; pressing OK (Enter)"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key Return
    # The tool has written its files once its window is gone.
    for _ in $(seq 1 300); do
        xdotool search --name "^$title\$" >/dev/null 2>&1 || break
        sleep 0.2
    done
fi

if cmp -s "$demo/JWC_TEMP.before.TXT" "$demo/外部変形/JWC_TEMP.TXT"; then
    echo "== JWC_TEMP.TXT is unchanged"
else
    show "JWC_TEMP.TXT as k207 left it for the host" "$demo/外部変形/JWC_TEMP.TXT"
fi
if [ -f "$demo/外部変形/k207.dat" ]; then
    echo "== settings file k207.dat: $(tail -c +4 "$demo/外部変形/k207.dat" | tr -d '\r' | tr '\n' ' ')"
fi
