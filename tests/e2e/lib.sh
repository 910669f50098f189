# shellcheck shell=bash
# Helpers of the end-to-end tests: a private Xvfb, a private Wine prefix and temp folder per
# test, k207.exe started the way the host starts it, keys and clicks through xdotool, and a
# clean-up that ends only what this test started. Sourced by run-case.sh.

e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
e2e_data=$e2e_root/tests/e2e/data
e2e_golden=$e2e_root/tests/e2e/golden
e2e_title='k207－文字間隔ゼロ化'
e2e_deadline=$((SECONDS + ${K207_E2E_TIMEOUT:-150}))
e2e_xvfb_pid=
e2e_wine_pid=
e2e_status=
e2e_tmp=
e2e_tool=
e2e_win=

e2e_fail() {
    echo "FAIL: $*" >&2
    local log
    for log in xvfb.log inspect.log wine.log; do
        if [ -n "$e2e_tmp" ] && [ -s "$e2e_tmp/$log" ]; then
            echo "--- $log" >&2
            tail -5 "$e2e_tmp/$log" >&2
        fi
    done
    exit 1
}

e2e_log() { echo "[$SECONDS s] $*"; }

e2e_time_left() { [ "$SECONDS" -lt "$e2e_deadline" ]; }

# Ends this test's own processes: k207 (by pid), everything in the private prefix (its own
# wineserver ends them), and its own Xvfb (by pid).
e2e_cleanup() {
    local rc=$?
    set +e
    if [ -n "$e2e_wine_pid" ] && kill -0 "$e2e_wine_pid" 2>/dev/null; then
        kill "$e2e_wine_pid" 2>/dev/null
    fi
    if [ -n "$e2e_tmp" ] && [ -d "$e2e_tmp/pfx" ]; then
        WINEPREFIX=$e2e_tmp/pfx timeout 20 "$e2e_wineserver" -k 2>/dev/null
    fi
    if [ -n "$e2e_xvfb_pid" ]; then
        kill "$e2e_xvfb_pid" 2>/dev/null
        wait "$e2e_xvfb_pid" 2>/dev/null
    fi
    if [ -n "$e2e_tmp" ]; then
        if [ "$rc" -ne 0 ] && [ -n "${K207_E2E_ARTEFACTS:-}" ]; then
            mkdir -p "$K207_E2E_ARTEFACTS"
            cp -r "$e2e_tool" "$K207_E2E_ARTEFACTS/$e2e_case.failed-tool" 2>/dev/null
        fi
        rm -rf "$e2e_tmp"
    fi
    exit "$rc"
}

e2e_wineserver=/usr/lib/wine/wineserver
[ -x "$e2e_wineserver" ] || e2e_wineserver=$(command -v wineserver || echo wineserver)

# Starts Xvfb on a display number it picks itself from the free ones.
e2e_start_xvfb() {
    local fifo=$e2e_tmp/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    local n
    read -r -t 20 n <"$fifo" || e2e_fail "Xvfb did not start"
    export DISPLAY=:$n
    e2e_log "Xvfb on $DISPLAY"
}

# shellcheck source=scripts/e2e/private-prefix.sh
source "$e2e_root/scripts/e2e/private-prefix.sh"

# Sets up the temp folder: the tool folder ($e2e_tool: tool/, or K207_E2E_TOOL_FOLDER) holds
# k207.exe, copied from K207_EXE or unpacked with the rest of the release zip K207_ZIP; host/
# is the working folder the host starts it from. FONT stands in for Japanese text's fallback
# (k207_private_prefix).
e2e_setup() { # CASE [FONT]
    e2e_case=$1
    [ -f "${K207_ZIP:-}" ] || [ -f "${K207_EXE:-}" ] || e2e_fail "K207_EXE not set to k207.exe"
    [ -f "${K207_INSPECT:-}" ] || e2e_fail "K207_INSPECT not set to k207_inspect.exe"
    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/k207-e2e.$e2e_case.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    e2e_tool=$e2e_tmp/${K207_E2E_TOOL_FOLDER:-tool}
    mkdir -p "$e2e_tool" "$e2e_tmp/host"
    if [ -n "${K207_ZIP:-}" ]; then
        python3 -m zipfile -e "$K207_ZIP" "$e2e_tool" || e2e_fail "cannot unpack $K207_ZIP"
    else
        cp "$K207_EXE" "$e2e_tool/k207.exe"
    fi
    k207_private_prefix "$e2e_tmp/pfx" "${2:-}" || e2e_fail "no Wine prefix"
    e2e_start_xvfb
}

# Sets the display scale of the test's Wine prefix as the display settings of Windows would:
# Wine reads the DPI from LogPixels under HKCU\Control Panel\Desktop. Before e2e_launch.
e2e_set_dpi() { # dpi
    printf '\n[Control Panel\\\\Desktop] 1700000000\n"LogPixels"=dword:%08x\n' "$1" \
        >>"$e2e_tmp/pfx/user.reg"
}

# Starts k207.exe (or `exe`) without arguments from the host's working folder and waits for
# its window.
# Now and then Wine's own start-up in a fresh prefix fails before k207 runs, with a line of
# Wine's on standard error and status 1. And should k207.exe fail to create its window, it
# names the failed call and its error on standard error and shows a message box. Both lines
# are kept in wine.log. Such a start, with the tool's folder as it was, is logged with its
# line and started again after a pause, up to three times, so that only a tool that cannot
# show its window fails the case.
e2e_launch() { # [exe: $e2e_tool/k207.exe]
    local exe=${1:-$e2e_tool/k207.exe} attempt before lines failure
    before=$(ls -l --time-style=+%s.%N "$e2e_tool" | md5sum)
    for attempt in 1 2 3; do
        lines=$(wc -l <"$e2e_tmp/wine.log" 2>/dev/null || echo 0)
        (cd "$e2e_tmp/host" && exec env K207_WINEPREFIX="$e2e_tmp/pfx" WINEDEBUG=fixme-all \
            "$e2e_root/scripts/wine-run" "$exe" 2>>"$e2e_tmp/wine.log") &
        e2e_wine_pid=$!
        e2e_win= failure=
        while [ -z "$e2e_win" ]; do
            e2e_time_left || e2e_fail "the k207 window did not appear"
            kill -0 "$e2e_wine_pid" 2>/dev/null || break
            # k207's own word that its window could not be created (its message box waits).
            failure=$(tail -n +"$((lines + 1))" "$e2e_tmp/wine.log" 2>/dev/null |
                grep -a -m1 '^k207: .* failed' || true)
            if [ -n "$failure" ]; then
                kill "$e2e_wine_pid" 2>/dev/null
                break
            fi
            e2e_win=$(xdotool search --name "^$e2e_title\$" 2>/dev/null | head -1 || true)
            [ -n "$e2e_win" ] || sleep 0.2
        done
        [ -n "$e2e_win" ] && break
        local status=0
        wait "$e2e_wine_pid" 2>/dev/null || status=$?
        # Else Wine's own first word: its start-up fails before k207's code runs (Debian's
        # Wine: "wine: fixed a temporary directory error, please try running the same command
        # again", status 1, now and then in a fresh prefix).
        [ -n "$failure" ] || failure=$(tail -n +"$((lines + 1))" "$e2e_tmp/wine.log" 2>/dev/null |
            grep -a -m1 -v '^[0-9a-f]*:fixme:' || true)
        [ -n "$failure" ] || failure="no word from k207.exe or Wine"
        if [ "$attempt" = 3 ] ||
            [ "$(ls -l --time-style=+%s.%N "$e2e_tool" | md5sum)" != "$before" ]; then
            e2e_fail "k207.exe ended (status $status) before its window showed: $failure"
        fi
        e2e_log "k207.exe ended (status $status) before its window showed ($failure); starting it again"
        echo "STARTUP-RETRY $e2e_case: status $status: $failure" >&2
        sleep 2
    done
    # The inspector returns once the window is visible; the focus then settles.
    e2e_inspect place >/dev/null
    timeout 10 xdotool windowfocus --sync "$e2e_win" 2>/dev/null || true
    sleep 0.5
    e2e_log "window $e2e_win"
}

# Every step that waits on the window is bounded, so a hang ends as a failure, with clean-up.
# A reading that comes back empty (the inspector's own Wine process failed) is taken again.
e2e_inspect() {
    local out='' try
    for try in 1 2 3; do
        out=$(timeout 30 env K207_WINEPREFIX="$e2e_tmp/pfx" "$e2e_root/scripts/wine-run" \
            "$K207_INSPECT" "$@" 2>>"$e2e_tmp/inspect.log" | tr -d '\r')
        [ -n "$out" ] && break
        echo "inspector run $try of '$*' gave nothing" >>"$e2e_tmp/inspect.log"
        sleep 0.5
    done
    printf '%s\n' "$out"
}

e2e_key() {
    timeout 10 xdotool windowfocus --sync "$e2e_win" 2>/dev/null || true
    timeout 10 xdotool key --delay 50 "$@"
}

# Clicks the centre of a control (id of resource.h) with the mouse.
e2e_click() {
    local xy
    xy=$(e2e_inspect center "$1")
    [ -n "$xy" ] || e2e_fail "control $1 not found"
    # shellcheck disable=SC2086
    timeout 10 xdotool mousemove --sync $xy click 1
}

# Waits for k207.exe to end; its exit status is then in e2e_status.
e2e_wait_exit() {
    while kill -0 "$e2e_wine_pid" 2>/dev/null; do
        e2e_time_left || e2e_fail "k207.exe did not end"
        sleep 0.2
    done
    e2e_status=0
    wait "$e2e_wine_pid" 2>/dev/null || e2e_status=$?
    e2e_wine_pid=
    e2e_log "k207.exe ended with status $e2e_status"
}

e2e_screenshot() { # name [geometry: the top-left 640x480 of the screen]
    [ -n "${K207_E2E_ARTEFACTS:-}" ] || return 0
    mkdir -p "$K207_E2E_ARTEFACTS"
    import -window root -crop "${2:-640x480+0+0}" +repage "$K207_E2E_ARTEFACTS/$1.png"
}

# The k207 window alone, as NAME.png among the artefacts.
e2e_screenshot_window() {
    [ -n "${K207_E2E_ARTEFACTS:-}" ] || return 0
    mkdir -p "$K207_E2E_ARTEFACTS"
    local x y w h
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$e2e_win" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$K207_E2E_ARTEFACTS/$1.png"
    e2e_log "screenshot $K207_E2E_ARTEFACTS/$1.png (${w}x${h})"
}

# Writes the test selection into the tool folder: UTF-8 with a byte-order mark or Shift-JIS
# (code page 932), CR LF line ends, as the host writes it; or UTF-8 without the mark, as a
# host set to UTF-8 or another editor may leave it. The selection file itself is UTF-8, with
# or without its mark and CR (the demo has both).
e2e_put_exchange() { # encoding: utf8 | utf8_no_mark | sjis, [selection file]
    local out=$e2e_tool/JWC_TEMP.TXT in=${2:-$e2e_data/selection.txt}
    plain() { sed '1s/^\xef\xbb\xbf//; s/\r$//' "$in"; }
    case $1 in
    utf8) { printf '\xef\xbb\xbf'; plain | sed 's/$/\r/'; } >"$out" ;;
    utf8_no_mark) plain | sed 's/$/\r/' >"$out" ;;
    sjis) plain | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$out" ;;
    esac
}

# Compares a file with its golden copy byte for byte; K207_E2E_REGEN=1 writes the golden copy.
e2e_expect_golden() { # file, golden name
    if [ "${K207_E2E_REGEN:-0}" = 1 ]; then
        mkdir -p "$e2e_golden"
        cp "$1" "$e2e_golden/$2"
        e2e_log "golden $2 written"
        return
    fi
    [ -f "$1" ] || e2e_fail "$1 was not written"
    cmp "$1" "$e2e_golden/$2" || e2e_fail "$(basename "$1") differs from golden $2"
}

# Compares a file with the exact bytes given as a printf format.
e2e_expect_bytes() { # file, printf format
    [ -f "$1" ] || e2e_fail "$1 was not written"
    # shellcheck disable=SC2059
    printf "$2" | cmp - "$1" || e2e_fail "$(basename "$1") holds $(od -c "$1" | head -3)"
}
