#!/usr/bin/env python3
"""An external transformation in plain Python: moves every selected text by an offset.

The host writes the selection into JWC_TEMP.TXT in the tool's folder, runs the tool (here
move_texts.bat) there without arguments, and afterwards carries out the commands it finds
in JWC_TEMP.TXT. This script reads the selection as JSON with `k207-batch --dump-json`,
moves the texts, and hands the model back to `k207-batch --from-json - --replace`, which
writes the host commands over JWC_TEMP.TXT: delete the selection, draw it again as changed.

    move_texts.py [--accept-loss] [FOLDER]

FOLDER holds JWC_TEMP.TXT (default: this script's folder). Every warning of k207-batch (a
line that begins "k207-batch: warning: ": texts that hold characters that could not be
decoded and would be written back damaged, texts with characters that the file's code page
cannot hold, block references that the CAD program would delete and not draw again) is
passed on to standard error. Before anything is written, a
warning stops the script (status 1, JWC_TEMP.TXT as the host wrote it, so the host changes
nothing), unless --accept-loss says to write back all the same.

k207-batch is looked for beside the script. K207_BATCH names another one, or a command
with its arguments, such as K207_BATCH="wine k207-batch.exe" to try the script outside
Windows. On any failure the script prints one line and exits with status 1; JWC_TEMP.TXT
then stays as the host wrote it, and the host changes nothing. Standard library only.
"""
import json
import os
import shlex
import subprocess
import sys

# How far every text moves, in drawing units.
OFFSET_X = 10.0
OFFSET_Y = 5.0

KIND_TEXT = 4  # the "yn" of a text (json.md)

ACCEPT_LOSS = "--accept-loss"
USAGE = f"usage: move_texts.py [{ACCEPT_LOSS}] [FOLDER]"

# What k207-batch writes on standard error: its own lines begin so (a launcher such as Wine
# may add lines of its own), and its warnings begin with WARNING (json.md).
BATCH_LINE = "k207-batch: "
WARNING = "k207-batch: warning: "


def find_batch(folder):
    """The command that runs k207-batch, as a list: K207_BATCH, else the one beside us."""
    given = os.environ.get("K207_BATCH", "").strip()
    if given:
        if os.path.isfile(given):  # one path, blanks and all
            return [given]
        if os.name == "nt":  # backslashes are path separators there, not escapes
            return [word.strip('"') for word in shlex.split(given, posix=False)]
        return shlex.split(given)
    names = ("k207-batch.exe", "k207-batch") if os.name == "nt" else ("k207-batch",
                                                                     "k207-batch.exe")
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return [path]
    sys.exit("move_texts: no k207-batch beside " + os.path.abspath(__file__))


def run_batch(batch, arguments, **kwargs):
    """Runs k207-batch and returns (its output, its warnings). Every warning is passed on to
    standard error at once. A failure ends the script with one line: k207-batch's own, or,
    when k207-batch said nothing (it could not be started, or its launcher failed before it
    ran), one that names the command."""
    try:
        done = subprocess.run(batch + arguments, capture_output=True, **kwargs)
    except OSError as e:
        hint = ""
        if os.name != "nt" and batch[0].lower().endswith(".exe"):
            hint = ' (outside Windows, run it through Wine: K207_BATCH="wine k207-batch.exe")'
        sys.exit(f"move_texts: cannot start {shlex.join(batch)}: {e.strerror or e}{hint}")
    said = [line for line in done.stderr.decode("utf-8", "replace").splitlines()
            if line.startswith(BATCH_LINE)]
    warnings = [line for line in said if line.startswith(WARNING)]
    for line in warnings:
        print(line, file=sys.stderr)
    if done.returncode != 0:
        errors = [line for line in said if not line.startswith(WARNING)]
        if errors:
            sys.exit("\n".join(errors))
        sys.exit(f"move_texts: cannot start {shlex.join(batch)}: it ended with status "
                 f"{done.returncode} without a word from k207-batch")
    return done.stdout, warnings


def stop_unless_accepted(warnings, accept_loss):
    """Ends the script, before anything is written, when k207-batch warned of a loss and the
    user did not accept it."""
    if warnings and not accept_loss:
        sys.exit("move_texts: stopped: JWC_TEMP.TXT is left as the CAD program wrote it (run "
                 f"move_texts.py {ACCEPT_LOSS} to write it back all the same)")


def move_texts(model, dx, dy):
    """Moves the base point of every text of the model; returns how many moved."""
    moved = 0
    for entity in model["entities"]:
        if entity["yn"] == KIND_TEXT:
            text = entity["record"]
            text["x1"] += dx
            text["y1"] += dy
            moved += 1
    return moved


def main():
    arguments = sys.argv[1:]
    accept_loss = ACCEPT_LOSS in arguments
    folders = [a for a in arguments if a != ACCEPT_LOSS]
    if len(folders) > 1 or any(a.startswith("--") for a in folders):
        sys.exit(USAGE)
    here = os.path.dirname(os.path.abspath(__file__))
    folder = folders[0] if folders else here
    exchange = os.path.join(folder, "JWC_TEMP.TXT")
    batch = find_batch(here)

    dumped, warnings = run_batch(batch, ["--dump-json", exchange])
    stop_unless_accepted(warnings, accept_loss)
    # Python reads and writes doubles in their shortest exact form, as k207-batch does, so
    # every number that is not changed here comes back bit for bit.
    try:
        model = json.loads(dumped)
    except ValueError as e:
        sys.exit(f"move_texts: {shlex.join(batch)} printed no JSON model: {e}")
    moved = move_texts(model, OFFSET_X, OFFSET_Y)

    # ASCII JSON: a string may hold a lone surrogate, which only a \u escape can carry.
    changed = json.dumps(model, allow_nan=False).encode("ascii")
    write_back = ["--from-json", "-", "-o", exchange, "--replace"]
    if not accept_loss:
        # k207-batch warns of what a write-back loses (block references that "hd" deletes)
        # as it writes: ask it first with -o -, which writes nothing but standard output.
        _, warnings = run_batch(batch, write_back[:3] + ["-"] + write_back[4:], input=changed)
        stop_unless_accepted(warnings, accept_loss)
    run_batch(batch, write_back, input=changed)
    print(f"move_texts: moved {moved} texts by ({OFFSET_X}, {OFFSET_Y})")


if __name__ == "__main__":
    main()
