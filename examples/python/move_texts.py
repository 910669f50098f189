#!/usr/bin/env python3
"""An external transformation in plain Python: moves every selected text by an offset.

The host writes the selection into JWC_TEMP.TXT in the tool's folder, runs the tool (here
move_texts.bat) there without arguments, and afterwards carries out the commands it finds
in JWC_TEMP.TXT. This script reads the selection as JSON with `k207-batch --dump-json`,
moves the texts, and hands the model back to `k207-batch --from-json - --replace`, which
writes the host commands over JWC_TEMP.TXT: delete the selection, draw it again as changed.

    move_texts.py [FOLDER]    FOLDER holds JWC_TEMP.TXT (default: this script's folder)

k207-batch is looked for beside the script (K207_BATCH names another one). On any failure
JWC_TEMP.TXT stays as the host wrote it, and the host changes nothing. Standard library only.
"""
import json
import os
import subprocess
import sys

# How far every text moves, in drawing units.
OFFSET_X = 10.0
OFFSET_Y = 5.0

KIND_TEXT = 4  # the "yn" of a text (docs/json.md)


def find_batch(folder):
    if os.environ.get("K207_BATCH"):
        return os.environ["K207_BATCH"]
    for name in ("k207-batch.exe", "k207-batch"):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    sys.exit("move_texts: no k207-batch beside " + os.path.abspath(__file__))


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

    dumped = subprocess.run([batch, "--dump-json", exchange], capture_output=True)
    if dumped.returncode != 0:
        sys.exit(dumped.stderr.decode("utf-8", "replace").strip())
    # Python reads and writes doubles in their shortest exact form, as k207-batch does, so
    # every number that is not changed here comes back bit for bit.
    model = json.loads(dumped.stdout)
    moved = move_texts(model, OFFSET_X, OFFSET_Y)

    # ASCII JSON: a string may hold a lone surrogate, which only a \u escape can carry.
    written = subprocess.run(
        [batch, "--from-json", "-", "-o", exchange, "--replace"],
        input=json.dumps(model, allow_nan=False).encode("ascii"),
        capture_output=True)
    if written.returncode != 0:
        sys.exit(written.stderr.decode("utf-8", "replace").strip())
    print(f"move_texts: moved {moved} texts by ({OFFSET_X}, {OFFSET_Y})")


if __name__ == "__main__":
    main()
