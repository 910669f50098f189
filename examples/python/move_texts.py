#!/usr/bin/env python3
"""An external transformation in plain Python: moves every selected text by an offset.

The host writes the selection into JWC_TEMP.TXT in the tool's folder, runs the tool (here
move_texts.bat) there without arguments, and afterwards carries out the commands it finds
in JWC_TEMP.TXT. This script reads the selection as JSON with `k207-batch --dump-json`,
moves the texts, and hands the model back to `k207-batch --from-json - --replace`, which
writes the host commands over JWC_TEMP.TXT: delete the selection, draw it again as changed.

    move_texts.py [FOLDER]    FOLDER holds JWC_TEMP.TXT (default: this script's folder)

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
    """Runs k207-batch; a failure to start it ends the script with one line."""
    try:
        return subprocess.run(batch + arguments, capture_output=True, **kwargs)
    except OSError as e:
        hint = ""
        if os.name != "nt" and batch[0].lower().endswith(".exe"):
            hint = ' (outside Windows, run it through Wine: K207_BATCH="wine k207-batch.exe")'
        sys.exit(f"move_texts: cannot start {shlex.join(batch)}: {e.strerror or e}{hint}")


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
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else here
    exchange = os.path.join(folder, "JWC_TEMP.TXT")
    batch = find_batch(here)

    dumped = run_batch(batch, ["--dump-json", exchange])
    if dumped.returncode != 0:
        sys.exit(dumped.stderr.decode("utf-8", "replace").strip())
    # Python reads and writes doubles in their shortest exact form, as k207-batch does, so
    # every number that is not changed here comes back bit for bit.
    try:
        model = json.loads(dumped.stdout)
    except ValueError as e:
        sys.exit(f"move_texts: {shlex.join(batch)} printed no JSON model: {e}")
    moved = move_texts(model, OFFSET_X, OFFSET_Y)

    # ASCII JSON: a string may hold a lone surrogate, which only a \u escape can carry.
    written = run_batch(batch, ["--from-json", "-", "-o", exchange, "--replace"],
                        input=json.dumps(model, allow_nan=False).encode("ascii"))
    if written.returncode != 0:
        sys.exit(written.stderr.decode("utf-8", "replace").strip())
    print(f"move_texts: moved {moved} texts by ({OFFSET_X}, {OFFSET_Y})")


if __name__ == "__main__":
    main()
