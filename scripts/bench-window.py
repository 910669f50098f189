#!/usr/bin/env python3
"""One timed OK of k207.exe under Wine, for scripts/bench.sh.

Starts k207.exe the way the host does (no arguments, from the host's working folder) on the
JWC_TEMP.TXT that lies beside it, waits for its window, presses OK (Enter, through xdotool)
and prints two times in seconds, taken from the moment the key is sent:

    REPLACED EXIT

REPLACED: until JWC_TEMP.TXT is another file (the tool writes a temporary file and renames it
over the old one, so its inode, size or modification time changes at once); EXIT: until the
k207.exe process has ended, which is what the host waits for before it reads the file.
With --cancel the key is Esc, the file must stay as it was, and REPLACED is printed as "-":
EXIT is then what closing the window and ending the process cost without the pass.

DISPLAY and a running Wine prefix (K207_WINEPREFIX) are the caller's. Exits 1, with the
reason on standard error, when the window does not show, the file is not replaced or the
process does not end in time; the process is then left to the caller to end.
"""
import argparse
import os
import subprocess
import sys
import threading
import time

TITLE = "k207－文字間隔ゼロ化"


def file_id(path):
    try:
        st = os.stat(path)
    except FileNotFoundError:
        return None
    return (st.st_ino, st.st_size, st.st_mtime_ns)


def find_window(proc, deadline):
    """The id of the tool's visible window, once it shows (the selection is read by then)."""
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            sys.exit(f"bench-window: k207.exe ended (status {proc.returncode}) before its window")
        out = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
            capture_output=True, text=True, check=False).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    sys.exit("bench-window: the k207 window did not appear")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--wine-run", required=True, help="scripts/wine-run")
    ap.add_argument("--exe", required=True, help="k207.exe, with JWC_TEMP.TXT beside it")
    ap.add_argument("--host", required=True, help="the host's working folder")
    ap.add_argument("--settle", type=float, default=1.0,
                    help="seconds between the window showing and OK (default 1)")
    ap.add_argument("--timeout", type=float, default=120.0,
                    help="seconds allowed for each step (default 120)")
    ap.add_argument("--pid-file", help="where to write the process id, for the caller's clean-up")
    ap.add_argument("--cancel", action="store_true", help="press Cancel (Esc) instead of OK")
    ap.add_argument("--log", help="Wine's messages (WINEDEBUG) go here instead of nowhere")
    a = ap.parse_args()

    exchange = os.path.join(os.path.dirname(os.path.abspath(a.exe)), "JWC_TEMP.TXT")
    before = file_id(exchange)
    # wine-run ends in exec, so this process is k207.exe itself (Wine runs it in place).
    log = open(a.log, "wb") if a.log else subprocess.DEVNULL  # pylint: disable=consider-using-with
    proc = subprocess.Popen([a.wine_run, a.exe], cwd=a.host,
                            stdout=subprocess.DEVNULL, stderr=log)
    if a.pid_file:
        with open(a.pid_file, "w", encoding="ascii") as f:
            f.write(f"{proc.pid}\n")
    win = find_window(proc, time.monotonic() + a.timeout)
    time.sleep(a.settle)
    subprocess.run(["timeout", "10", "xdotool", "windowfocus", "--sync", win],
                   capture_output=True, check=False)

    ended = {}

    def wait_exit():
        proc.wait()
        ended["t"] = time.monotonic()

    waiter = threading.Thread(target=wait_exit, daemon=True)
    waiter.start()

    # OK acts on the key going down; --delay 0 sends the release straight after it.
    t0 = time.monotonic()
    subprocess.run(["xdotool", "key", "--delay", "0", "Escape" if a.cancel else "Return"],
                   capture_output=True, check=False)
    replaced = None
    deadline = t0 + a.timeout
    if a.cancel:
        waiter.join(a.timeout)
        if "t" not in ended:
            sys.exit("bench-window: k207.exe did not end after Cancel")
        if file_id(exchange) != before:
            sys.exit("bench-window: Cancel changed JWC_TEMP.TXT")
        print(f"- {ended['t'] - t0:.4f}")
        return
    while time.monotonic() < deadline:
        gone = "t" in ended
        now = file_id(exchange)
        if now is not None and now != before:
            replaced = time.monotonic()
            break
        if gone:  # ended without replacing the file: the key did not reach OK
            break
        time.sleep(0.0005)
    waiter.join(max(0.0, deadline - time.monotonic()))
    if replaced is None:
        sys.exit("bench-window: JWC_TEMP.TXT was not replaced after OK")
    if "t" not in ended:
        sys.exit("bench-window: k207.exe did not end after OK")
    if proc.returncode != 0:
        sys.exit(f"bench-window: k207.exe ended with status {proc.returncode}")
    print(f"{replaced - t0:.4f} {ended['t'] - t0:.4f}")
    if a.log:
        # The key's own moment, on the clock of Wine's +timestamp messages (seconds).
        print(f"bench-window: OK sent at {t0:.4f} (monotonic)", file=sys.stderr)


if __name__ == "__main__":
    main()
