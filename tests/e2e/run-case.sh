#!/usr/bin/env bash
# Runs one end-to-end case of k207.exe: run-case.sh CASE. Each case drives the window as a
# user would and checks the exchange file and the settings file byte for byte.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Control ids of the window (resource.h).
readonly BUTTON1=1 BUTTON2=2 CHECKBOX1=1003 LABELM=1020

# What the status line says on the test selection: the texts OK will correct.
readonly STATUS_ALL='補正する文字: 5 個（文字 6 個中）'
readonly STATUS_NEGATIVE_ONLY='補正する文字: 4 個（文字 6 個中）'
# The message box's answers (the dialog manager's ids).
readonly IDYES=6 IDNO=7

# The cases named *_mono see Japanese text in a monospaced fallback font (IPA Gothic), as
# Wine picks by itself on many systems; the others in a proportional one, as on Japanese
# Windows.
case $1 in
*_mono) e2e_setup "$1" IPAGothic ;;
*) e2e_setup "$1" ;;
esac
tool=$e2e_tool
exchange=$tool/JWC_TEMP.TXT
dat=$tool/k207.dat
bom='\xef\xbb\xbf'

# The layout read now matches the 96-DPI golden one scaled to `dpi`.
expect_scaled_layout() { # dpi
    e2e_inspect layout >"$e2e_tmp/layout.json"
    python3 "$e2e_root/tests/e2e/scaled-layout.py" "$e2e_golden/layout.json" \
        "$e2e_tmp/layout.json" "$1" || e2e_fail "layout at $1 DPI differs"
}

# Every text fits its control and every control the client area, at the window's DPI.
expect_fit() {
    local fit
    fit=$(e2e_inspect fit)
    e2e_log "fit: $(tr '\n' ';' <<<"$fit")"
    [ "$(tail -1 <<<"$fit")" = fits ] || e2e_fail "text cut off: $fit"
}

# The message box over the window says `text` (a part of it), with `default` as the button
# that Enter presses; it breaks no line of its own accord (the texts break their lines at
# phrase ends themselves, so that no font or width breaks a word).
expect_dialog() { # default, text
    local dialog
    dialog=$(e2e_inspect dialog)
    [ -n "$dialog" ] || e2e_fail "no message box"
    e2e_log "message box: $(tr '\n' ' ' <<<"$dialog")"
    grep -qx "default $1" <<<"$dialog" || e2e_fail "Enter would not press $1: $dialog"
    grep -qF -- "$2" <<<"$dialog" || e2e_fail "the message box does not say '$2': $dialog"
    if ! grep -qx "wrapped 0" <<<"$dialog"; then
        e2e_screenshot "$e2e_case-wrapped" 1024x768+0+0
        e2e_fail "the message box breaks lines itself: $dialog"
    fi
}

# OK's write fails (`how` makes it fail): a message box names the file and the reason, the
# exit status says so, and neither file changes.
write_fails_case() { # how
    e2e_put_exchange utf8
    printf "120\r\n80\r\n0\r\n" >"$dat"
    cp "$exchange" "$e2e_tmp/exchange.before"
    cp "$dat" "$e2e_tmp/dat.before"
    e2e_launch
    "$@"
    e2e_key Return
    expect_dialog 1 'JWC_TEMP.TXT に書き込めませんでした'
    local dialog
    dialog=$(e2e_inspect dialog)
    # The path on the label's line, or after it broken at its separators (too long for one).
    grep -q "JWC_TEMP.TXT$" <<<"$(sed -n '/^ファイル:/,/^理由: /p' <<<"$dialog")" ||
        e2e_fail "the file is not named"
    grep -q "^理由: ..*" <<<"$dialog" || e2e_fail "no reason given"
    grep -qF "図面は何も変更されていません" <<<"$dialog" || e2e_fail "no word on the drawing"
    e2e_screenshot "$e2e_case" 1024x768+0+0
    timeout 10 xdotool key Return # the message box has the keyboard
    e2e_wait_exit
    [ "$e2e_status" = 2 ] || e2e_fail "exit status $e2e_status after a failed write"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    cmp "$dat" "$e2e_tmp/dat.before" || e2e_fail "the failed run saved its settings"
}

expect_status() { # text
    local status
    status=$(e2e_inspect text $LABELM)
    [ "$status" = "$1" ] || e2e_fail "status line says '$status', want '$1'"
}

# Cancelling in any way leaves both files exactly as they were.
cancel_case() { # how to close
    e2e_put_exchange sjis
    # No byte-order mark: OK would rewrite it with one, so a wrong OK cannot go unseen.
    printf "120\r\n80\r\n1\r\n" >"$dat"
    cp "$exchange" "$e2e_tmp/exchange.before"
    cp "$dat" "$e2e_tmp/dat.before"
    e2e_launch
    [ "$(e2e_inspect place)" = "120 80" ] || e2e_fail "window not at the saved place"
    [ "$(e2e_inspect check $CHECKBOX1)" = 1 ] || e2e_fail "saved option not ticked"
    "$@"
    e2e_wait_exit
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    cmp "$dat" "$e2e_tmp/dat.before" || e2e_fail "settings file changed"
}

case $e2e_case in
layout)
    e2e_put_exchange utf8
    e2e_launch
    # The status line's text is what OK will do (checked here and in option_space); the
    # rest is the layout.
    expect_status "$STATUS_ALL"
    e2e_inspect layout | sed '/"id": 1020,/s/"text": "[^"]*"/"text": ""/' >"$e2e_tmp/layout.json"
    if [ "${K207_E2E_REGEN:-0}" = 1 ]; then
        cp "$e2e_tmp/layout.json" "$e2e_golden/layout.json"
    fi
    diff -u "$e2e_golden/layout.json" "$e2e_tmp/layout.json" || e2e_fail "layout differs"
    expect_fit
    e2e_screenshot window
    # The panels' face, inside Panel1 and Panel2, in the window's own colour. The client area
    # starts where X puts the window.
    read -r cx cy < <(timeout 10 xdotool getwindowgeometry "$e2e_win" |
        sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p')
    for xy in "$((cx + 300)) $((cy + 30))" "$((cx + 300)) $((cy + 250))"; do
        # shellcheck disable=SC2086
        set -- $xy
        pixel=$(import -window root -crop "1x1+$1+$2" txt:- | sed -n '2p')
        case $pixel in
        *"(192,220,192)"*) ;;
        *) e2e_fail "background at $xy is $pixel" ;;
        esac
    done
    e2e_key Escape
    e2e_wait_exit
    ;;
ok_enter_utf8)
    e2e_put_exchange utf8
    e2e_launch
    e2e_key Return
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
ok_click_sjis)
    e2e_put_exchange sjis
    e2e_launch
    e2e_click $BUTTON1
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_sjis.txt
    ;;
ok_alt_y)
    e2e_put_exchange utf8
    e2e_launch
    e2e_key alt+y
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
option_space)
    # The status line follows the option: fewer texts to correct with it ticked.
    e2e_put_exchange utf8
    e2e_launch
    expect_status "$STATUS_ALL"
    e2e_key space
    [ "$(e2e_inspect check $CHECKBOX1)" = 1 ] || e2e_fail "space did not tick the option"
    expect_status "$STATUS_NEGATIVE_ONLY"
    e2e_key space
    expect_status "$STATUS_ALL"
    e2e_key space
    expect_status "$STATUS_NEGATIVE_ONLY"
    e2e_key Return
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n1\r\n"
    e2e_expect_golden "$exchange" ok_utf8_negative_only.txt
    ;;
cancel_click) cancel_case e2e_click $BUTTON2 ;;
cancel_esc) cancel_case e2e_key Escape ;;
cancel_alt_n) cancel_case e2e_key alt+n ;;
close_alt_f4) cancel_case e2e_key alt+F4 ;;
close_system_menu)
    # The system menu from the keyboard, then its Close item ("C").
    cancel_case e2e_key alt+space c
    ;;
tab_to_cancel_enter)
    # With the focus on Cancel, Enter presses Cancel, not the default OK.
    cancel_case e2e_key Tab Tab Return
    ;;
place_negative)
    # A monitor left of and above the main one; the old file has no option line and no mark.
    e2e_put_exchange utf8
    printf -- '-120\r\n-40\r\n' >"$dat"
    e2e_launch
    [ "$(e2e_inspect place)" = "-120 -40" ] || e2e_fail "window at $(e2e_inspect place)"
    e2e_key Return
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}-120\r\n-40\r\n0\r\n"
    ;;
moved_window)
    e2e_put_exchange utf8
    e2e_launch
    timeout 10 xdotool windowmove --sync "$e2e_win" 310 205
    sleep 0.5
    read -r left top < <(e2e_inspect place)
    [ "$left $top" != "50 50" ] || e2e_fail "the window did not move"
    e2e_key Return
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}${left}\r\n${top}\r\n0\r\n"
    # Reopened, the window stands where it was left.
    e2e_put_exchange utf8
    e2e_launch
    [ "$(e2e_inspect place)" = "$left $top" ] || e2e_fail "reopened at $(e2e_inspect place)"
    e2e_key Escape
    e2e_wait_exit
    ;;
no_exchange_file)
    e2e_launch
    status=$(e2e_inspect text $LABELM)
    [ -n "$status" ] || e2e_fail "no warning on the status line"
    # The warning stands whatever the option.
    e2e_key space
    expect_status "$status"
    e2e_key space
    e2e_screenshot no_exchange_file
    e2e_key Return
    e2e_wait_exit
    [ ! -e "$exchange" ] || e2e_fail "OK created an exchange file"
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    ;;
dpi_120)
    # Laid out for the display scale; Cancel, clicked where it is drawn, still cancels.
    e2e_set_dpi 120
    e2e_put_exchange sjis
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    expect_scaled_layout 120
    expect_fit
    e2e_click $BUTTON2
    e2e_wait_exit
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    [ ! -e "$dat" ] || e2e_fail "Cancel wrote the settings file"
    ;;
dpi_144)
    e2e_set_dpi 144
    e2e_put_exchange utf8
    e2e_launch
    expect_scaled_layout 144
    expect_fit
    expect_status "$STATUS_ALL"
    e2e_screenshot_window dpi_144
    e2e_key Return
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
dpi_192)
    e2e_set_dpi 192
    e2e_put_exchange sjis
    e2e_launch
    expect_scaled_layout 192
    expect_fit
    e2e_click $BUTTON1
    e2e_wait_exit
    e2e_expect_golden "$exchange" ok_sjis.txt
    ;;
dpi_changed)
    # Dragged onto a monitor of 144 DPI and back, as Windows tells the window: laid out anew
    # each time, the font made anew; then OK works as ever.
    e2e_put_exchange utf8
    e2e_launch
    [ "$(e2e_inspect dpichange 144 96)" = done ] || e2e_fail "no WM_DPICHANGED"
    expect_scaled_layout 144
    [ "$(e2e_inspect dpichange 96 144)" = done ] || e2e_fail "no WM_DPICHANGED"
    expect_scaled_layout 96
    e2e_key Return
    e2e_wait_exit
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
layout_mono | dpi_144_mono)
    # With a monospaced fallback the texts are wider than the table's widths: the controls
    # and the client area widen to fit, and the rest of the window works as ever.
    [ "$e2e_case" = layout_mono ] || e2e_set_dpi 144
    e2e_put_exchange utf8
    e2e_launch
    expect_fit
    expect_status "$STATUS_ALL"
    e2e_screenshot_window "$e2e_case"
    e2e_key Return
    e2e_wait_exit
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
blocks_enter_enter)
    # Block references cannot be drawn again: OK asks first, and one more Enter answers "No"
    # and returns to the window, with both files as they were.
    e2e_put_exchange utf8 "$e2e_data/selection_blocks.txt"
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    expect_status 'ＯＫ でブロック図形 2 個が削除され、描き直されません'
    e2e_key Return
    expect_dialog $IDNO '削除され、元に戻りません'
    e2e_screenshot blocks_question 1024x768+0+0
    timeout 10 xdotool key Return # the message box has the keyboard
    sleep 1
    kill -0 "$e2e_wine_pid" 2>/dev/null || e2e_fail "the window closed on No"
    [ "$(e2e_inspect place)" = "50 50" ] || e2e_fail "the window is gone"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed on No"
    [ ! -e "$dat" ] || e2e_fail "No wrote the settings file"
    # The window still answers: Esc cancels, and nothing is written.
    e2e_key Escape
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    [ ! -e "$dat" ] || e2e_fail "Cancel wrote the settings file"
    ;;
blocks_yes)
    # "Yes" goes on as OK always did: the selection without its block references.
    e2e_put_exchange sjis "$e2e_data/selection_blocks.txt"
    e2e_launch
    e2e_key alt+y
    expect_dialog $IDNO 'ブロック図形が 2 個あります'
    timeout 10 xdotool key Left Return # from "No" to "Yes"
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_sjis.txt
    ;;
write_read_only | write_read_only_mono)
    write_fails_case chmod a-w "$exchange"
    ;;
undecodable_mono)
    # The demo as a host set to UTF-8 (or another editor) leaves it, without the mark: read in
    # code page 932, 7 of its 10 texts hold bytes that cannot be decoded. The status line
    # names them (and its block reference), OK asks about the texts first, and one more Enter
    # answers "No" and returns to the window.
    e2e_put_exchange utf8_no_mark "$e2e_root/demo/JWC_TEMP.TXT"
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    expect_status 'ＯＫ でブロック図形 1 個が消え、文字 7 個が化けます'
    e2e_screenshot_window undecodable_status
    e2e_key Return
    expect_dialog $IDNO 'JWC_TEMP.TXT の文字 7 個に、'
    expect_dialog $IDNO 'BOM のない UTF-8 の'
    e2e_screenshot undecodable_question 1024x768+0+0
    timeout 10 xdotool key Return # the message box has the keyboard
    sleep 1
    kill -0 "$e2e_wine_pid" 2>/dev/null || e2e_fail "the window closed on No"
    expect_status 'ＯＫ でブロック図形 1 個が消え、文字 7 個が化けます'
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed on No"
    [ ! -e "$dat" ] || e2e_fail "No wrote the settings file"
    e2e_key Escape
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    [ ! -e "$dat" ] || e2e_fail "Cancel wrote the settings file"
    ;;
blocks_undecodable_mono)
    # Both losses: the status line names both, and OK asks both questions in turn, the texts
    # first. "Y" answers the first; Enter answers "No" to the second, back to the window.
    e2e_put_exchange sjis "$e2e_data/selection_blocks.txt"
    printf 'ch 0 0 1 0 "a\x82\r\n' >>"$exchange" # a character cut off by the line's end
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    expect_status 'ＯＫ でブロック図形 2 個が消え、文字 1 個が化けます'
    e2e_key alt+y
    expect_dialog $IDNO 'JWC_TEMP.TXT の文字 1 個に、'
    timeout 10 xdotool key y
    sleep 1
    expect_dialog $IDNO '削除され、元に戻りません'
    e2e_screenshot blocks_question_mono 1024x768+0+0
    timeout 10 xdotool key Return
    sleep 1
    kill -0 "$e2e_wine_pid" 2>/dev/null || e2e_fail "the window closed on No"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed on No"
    e2e_key Escape
    e2e_wait_exit
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    ;;
nothing_readable)
    # Bytes that mean nothing, and a file of another format: the model is as empty as a
    # missing file's, and OK leaves the file as it is instead of writing "hd" alone.
    python3 -c 'import random, sys; random.seed(25); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(4000)))' >"$e2e_tmp/garbage"
    for input in "$e2e_tmp/garbage" "$e2e_root/app/win32/k207.ico"; do
        cp "$input" "$exchange"
        e2e_launch
        expect_status 'JWC_TEMP.TXT を読み込めません（読める行がありません）'
        e2e_key Return
        e2e_wait_exit
        [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
        cmp "$exchange" "$input" || e2e_fail "OK changed $(basename "$input")"
    done
    ;;
esc_stops_write_mono)
    # Esc held during the write-back of a large selection stops it: the host gets no "hd" and
    # no entity, and a message says so once the key is up (its key messages do not close it).
    python3 -c 'import sys; sys.stdout.write("".join("%d 0 %d 10\r\n" % (i, i) for i in range(1000000)))' \
        >"$exchange"
    e2e_launch
    e2e_key Return
    timeout 10 xdotool keydown Escape
    sleep 2
    timeout 10 xdotool keyup Escape
    expect_dialog 1 '書き戻しを Esc キーで中止しました。'
    e2e_screenshot esc_stopped 1024x768+0+0
    timeout 10 xdotool key Return
    e2e_wait_exit
    [ "$e2e_status" = 3 ] || e2e_fail "exit status $e2e_status after Esc stopped the write-back"
    ! grep -q '^hd' "$exchange" || e2e_fail "the file still deletes the selection"
    [ "$(wc -l <"$exchange")" -le 2 ] || e2e_fail "entities written: $(head -3 "$exchange")"
    ;;
unrepresentable | unrepresentable_mono | unrepresentable_144 | unrepresentable_144_mono)
    # A UTF-16 selection is written back in code page 932, where "é", "☃" and "𠮷" become "?".
    # The status line names the text, OK asks first ("No" is the default: Enter, Enter is back
    # at the window, the file unchanged); "Y" twice writes the bytes OK always wrote.
    case $e2e_case in *_144*) e2e_set_dpi 144 ;; esac
    python3 -c 'import sys
text = "".join(l + "\r\n" for l in open(sys.argv[1], encoding="utf-8").read().splitlines())
text += "cn0 2.5 2.5 -0.5 1\r\nch 0 -50 1 0 \"Café ☃ 𠮷\r\n"
open(sys.argv[2], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))' \
        "$e2e_data/selection.txt" "$exchange"
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    expect_status 'ＯＫ で文字 1 個の一部が「?」になって書き戻されます'
    expect_fit
    e2e_screenshot_window "$e2e_case-status"
    e2e_key Return
    expect_dialog $IDNO 'Shift-JIS にない文字があります。'
    e2e_screenshot "$e2e_case-question" 1024x768+0+0
    timeout 10 xdotool key Return # the message box has the keyboard
    sleep 1
    kill -0 "$e2e_wine_pid" 2>/dev/null || e2e_fail "the window closed on No"
    expect_status 'ＯＫ で文字 1 個の一部が「?」になって書き戻されます'
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed on No"
    [ ! -e "$dat" ] || e2e_fail "No wrote the settings file"
    e2e_key y
    expect_dialog $IDNO 'Shift-JIS にない文字があります。'
    timeout 10 xdotool key y
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
    e2e_expect_golden "$exchange" ok_utf16.txt
    grep -aq '^ch 0 -50 1 0 "Caf? ? ?'$'\r''$' "$exchange" || e2e_fail "the text is not written with \"?\""
    ;;
undrawn | undrawn_144_mono)
    # A line of length 0 and a circle of radius 0 are not drawn again: the status line says
    # so after the texts' count, the window is wide enough for it, and OK asks nothing.
    [ "$e2e_case" = undrawn ] || e2e_set_dpi 144
    e2e_put_exchange utf8
    printf '0 0 0 0\r\nci 0 0 0\r\n' >>"$exchange"
    e2e_launch
    expect_status "$STATUS_ALL／描き直せない図形: 2 個（線 1・円 1）"
    expect_fit
    e2e_screenshot_window "$e2e_case"
    e2e_key space
    expect_status "$STATUS_NEGATIVE_ONLY／描き直せない図形: 2 個（線 1・円 1）"
    e2e_key space Return
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status"
    e2e_expect_golden "$exchange" ok_utf8.txt # as without them: nothing of theirs is written
    ! grep -aqE $'^(0 0 0 0|ci 0 0 0)\r$' "$exchange" || e2e_fail "a degenerate entity was written"
    ;;
esc_held_long_mono)
    # Esc held for 8 s, longer than the old wait for its release: the message waits for the
    # release, then stays until it is answered (the key's repeat does not close it). The file
    # then holds no "hd" and no entity, only the host's layer group and layer (or "hq"), and
    # the settings are saved as after any OK.
    python3 -c 'import sys; sys.stdout.write("".join("%d 0 %d 10\r\n" % (i, i) for i in range(1000000)))' \
        >"$exchange"
    e2e_launch
    e2e_key Return
    timeout 10 xdotool keydown Escape
    sleep 6
    # Only the k207 window bears its title while the key is down: the message waits.
    [ "$(timeout 10 xdotool search --onlyvisible --name "^$e2e_title\$" | wc -l)" = 1 ] ||
        e2e_fail "the message opened while Esc was down"
    sleep 2
    timeout 10 xdotool keyup Escape
    expect_dialog 1 '書き戻しを Esc キーで中止しました。'
    sleep 3
    expect_dialog 1 '書き戻しを Esc キーで中止しました。'
    e2e_screenshot esc_held_long 1024x768+0+0
    timeout 10 xdotool key Return
    e2e_wait_exit
    [ "$e2e_status" = 3 ] || e2e_fail "exit status $e2e_status after Esc stopped the write-back"
    e2e_log "after the stop, JWC_TEMP.TXT holds: $(tr '\r\n' ' ;' <"$exchange")"
    if [ "$(cat "$exchange")" != $'hq\r' ]; then
        ! grep -avqE $'^(lg|ly)[0-9A-F]+\r$' "$exchange" || e2e_fail "more than the layer commands"
    fi
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    ;;
write_held_open)
    # Held without sharing for longer than the write waits for a passing look.
    hold() {
        (cd "$e2e_tmp/host" && exec env K207_WINEPREFIX="$e2e_tmp/pfx" "$e2e_root/scripts/wine-run" \
            "$K207_INSPECT" hold "Z:${exchange//\//\\}" 20 >"$e2e_tmp/hold.out" 2>>"$e2e_tmp/inspect.log") &
        local waited
        for waited in $(seq 50); do
            grep -q held "$e2e_tmp/hold.out" 2>/dev/null && return
            sleep 0.2
        done
        e2e_fail "the file could not be held open"
    }
    write_fails_case hold
    ;;
no_window)
    # Without a display no window can be created: k207.exe names the call that failed and its
    # error (its message box cannot show either), ends with status 1, and leaves the exchange
    # file as the host wrote it.
    e2e_put_exchange sjis
    cp "$exchange" "$e2e_tmp/exchange.before"
    status=0
    (cd "$e2e_tmp/host" && DISPLAY=:65000 timeout 60 env K207_WINEPREFIX="$e2e_tmp/pfx" \
        "$e2e_root/scripts/retry-unstarted" "$e2e_root/scripts/wine-run" "$e2e_tool/k207.exe" \
        2>>"$e2e_tmp/wine.log") || status=$?
    [ "$status" = 1 ] || e2e_fail "exit status $status without a window"
    line=$(grep -a -m1 '^k207: ' "$e2e_tmp/wine.log" || true)
    e2e_log "$line"
    [[ $line =~ ^k207:\ CreateWindowExW.*\ failed:\ error\ [0-9]+ ]] ||
        e2e_fail "the failed call is not named: '$line'"
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "exchange file changed"
    [ ! -e "$dat" ] || e2e_fail "settings file written"
    ;;
ok_minimised)
    # OK from a minimised window (Alt+Y reaches it: it keeps the keyboard) saves the place the
    # window is restored to, not the place Windows parks minimised windows at.
    e2e_put_exchange utf8
    printf "120\r\n80\r\n0\r\n" >"$dat"
    e2e_launch
    e2e_log "minimised at $(e2e_inspect minimise)"
    [ "$(e2e_inspect click $BUTTON1)" = clicked ] || e2e_fail "OK not clicked"
    e2e_wait_exit
    e2e_expect_bytes "$dat" "${bom}120\r\n80\r\n0\r\n"
    e2e_expect_golden "$exchange" ok_utf8.txt
    ;;
offscreen_saved)
    # A place on a monitor that is gone opens the window at the default place; one that shows
    # part of the window stays as saved. Neither start changes the settings file.
    for saved in "-5000 -5000:50 50" "-30000 200:50 50" "1000 700:1000 700" "-300 -20:-300 -20"; do
        read -r left top <<<"${saved%%:*}"
        e2e_put_exchange utf8
        printf '%s\r\n%s\r\n1\r\n' "$left" "$top" >"$dat"
        cp "$dat" "$e2e_tmp/dat.before"
        e2e_launch
        [ "$(e2e_inspect place)" = "${saved##*:}" ] ||
            e2e_fail "saved at $left $top, opened at $(e2e_inspect place)"
        [ "$(e2e_inspect check $CHECKBOX1)" = 1 ] || e2e_fail "saved option not ticked"
        e2e_key Escape
        e2e_wait_exit
        cmp "$dat" "$e2e_tmp/dat.before" || e2e_fail "settings file changed"
    done
    ;;
release_smoke)
    # The release zip, unpacked into a folder whose path has Japanese characters and blanks
    # (K207_E2E_TOOL_FOLDER). First the guide's 「デモで試す」 as written: k207.exe copied into
    # the zip's demo folder and started there; the status line names the block reference, OK
    # asks, "Y" answers "Yes", and JWC_TEMP.TXT holds the corrected selection without it.
    for f in k207.exe README-ja.txt LICENSE.txt CHANGELOG.txt demo/JWC_TEMP.TXT; do
        [ -f "$tool/$f" ] || e2e_fail "$f not in the zip"
    done
    cp "$tool/k207.exe" "$tool/demo/k207.exe"
    e2e_launch "$tool/demo/k207.exe"
    expect_status 'ＯＫ でブロック図形 1 個が削除され、描き直されません'
    e2e_screenshot_window demo_status
    e2e_key Return
    expect_dialog $IDNO 'ブロック図形が 1 個あります'
    timeout 10 xdotool key y
    e2e_wait_exit
    [ "$e2e_status" = 0 ] || e2e_fail "exit status $e2e_status on the demo"
    e2e_expect_golden "$tool/demo/JWC_TEMP.TXT" demo_ok_utf8.txt
    [ "$(head -c 5 "$tool/demo/JWC_TEMP.TXT")" = $'\xef\xbb\xbfhd' ] || e2e_fail "the demo's file does not begin with hd"
    ! grep -aq '^BL' "$tool/demo/JWC_TEMP.TXT" || e2e_fail "the block reference was written back"
    e2e_expect_bytes "$tool/demo/k207.dat" "${bom}50\r\n50\r\n0\r\n"
    # Then as a host that writes Shift-JIS runs it: Esc changes nothing, OK and "Yes" correct it.
    e2e_put_exchange sjis "$e2e_root/demo/JWC_TEMP.TXT"
    cp "$exchange" "$e2e_tmp/exchange.before"
    e2e_launch
    e2e_key Escape
    e2e_wait_exit
    cmp "$exchange" "$e2e_tmp/exchange.before" || e2e_fail "Esc changed the exchange file"
    [ ! -e "$dat" ] || e2e_fail "Esc wrote the settings file"
    e2e_launch
    e2e_key Return
    expect_dialog $IDNO 'ブロック図形が 1 個あります'
    timeout 10 xdotool key y
    e2e_wait_exit
    e2e_expect_golden "$exchange" demo_ok_sjis.txt
    e2e_expect_bytes "$dat" "${bom}50\r\n50\r\n0\r\n"
    ;;
*)
    e2e_fail "unknown case $e2e_case"
    ;;
esac
e2e_log "PASS $e2e_case"
