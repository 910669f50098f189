#!/usr/bin/env python3
"""The Python example transformation (examples/python), run as the host runs it.

    python_example_test.py BATCH EXAMPLE_FOLDER EXCHANGE_FILE...

For each exchange file: a tool folder with move_texts.py, its batch file and k207-batch
beside JWC_TEMP.TXT; the script runs there without arguments. Its output must be exactly
what k207-batch --from-json --replace writes for the dump with every text moved, and reading
it back must show the texts moved and nothing else changed.
"""
import importlib
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    sys.exit("python_example_test: " + message)


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, **kwargs)


def main():
    batch, example, fixtures = sys.argv[1], sys.argv[2], sys.argv[3:]
    sys.path.insert(0, example)
    move_texts = importlib.import_module("move_texts")

    with open(os.path.join(example, "move_texts.bat"), "rb") as f:
        bat = f.read()
    if b"\n" in bat.replace(b"\r\n", b"") or not bat.endswith(b"\r\n"):
        fail("move_texts.bat must have CR LF line ends")
    if b"move_texts.py" not in bat or b"%~dp0" not in bat:
        fail("move_texts.bat must run move_texts.py from its own folder")

    for fixture in fixtures:
        with tempfile.TemporaryDirectory() as root:
            tool = os.path.join(root, "外部変形")
            os.mkdir(tool)
            for name in ("move_texts.py", "move_texts.bat"):
                shutil.copy(os.path.join(example, name), tool)
            shutil.copy(batch, os.path.join(tool, "k207-batch"))
            exchange = os.path.join(tool, "JWC_TEMP.TXT")
            shutil.copy(fixture, exchange)
            before = json.loads(run(batch, "--dump-json", exchange).stdout)

            env = dict(os.environ)
            env.pop("K207_BATCH", None)
            run(sys.executable, "move_texts.py", cwd=tool, env=env)
            with open(exchange, "rb") as f:
                output = f.read()

            # What the host must get: the dump with the texts moved, written back.
            expected_model = json.loads(json.dumps(before))
            moved = move_texts.move_texts(expected_model, move_texts.OFFSET_X,
                                          move_texts.OFFSET_Y)
            if moved == 0:
                fail(f"{fixture} holds no text to move")
            model_file = os.path.join(root, "expected.json")
            with open(model_file, "w", encoding="utf-8") as f:
                json.dump(expected_model, f)
            expected_file = os.path.join(root, "expected.txt")
            run(batch, "--from-json", model_file, "-o", expected_file, "--replace")
            with open(expected_file, "rb") as f:
                if output != f.read():
                    fail(f"{fixture}: the commands differ from the moved model's")
            if not output.lstrip(b"\xef\xbb\xbf").startswith(b"hd\r\n"):
                fail(f"{fixture}: the selection is not deleted first")

            # Read back as the host's next selection: the texts moved, the rest as it was.
            after = json.loads(run(batch, "--dump-json", exchange).stdout)
            texts = lambda m: [e["record"] for e in m["entities"] if e["yn"] == 4]
            others = lambda m: [e for e in m["entities"] if e["yn"] != 4]
            for old, new in zip(texts(before), texts(after)):
                if (new["x1"], new["y1"], new["st"]) != (old["x1"] + move_texts.OFFSET_X,
                                                         old["y1"] + move_texts.OFFSET_Y,
                                                         old["st"]):
                    fail(f"{fixture}: text {old['st']!r} not moved by the offset")
            if len(texts(after)) != len(texts(before)) or \
                    [e["record"] for e in others(after)] != [e["record"] for e in others(before)]:
                fail(f"{fixture}: something besides the texts changed")

    # No exchange file: the script fails and writes nothing.
    with tempfile.TemporaryDirectory() as tool:
        shutil.copy(os.path.join(example, "move_texts.py"), tool)
        shutil.copy(batch, os.path.join(tool, "k207-batch"))
        r = subprocess.run([sys.executable, "move_texts.py"], cwd=tool, capture_output=True)
        if r.returncode == 0 or b"cannot read" not in r.stderr:
            fail("a missing JWC_TEMP.TXT was not reported")
        if sorted(os.listdir(tool)) != ["k207-batch", "move_texts.py"]:
            fail("a file was written without an exchange file")
    print(f"python_example_test: {len(fixtures)} selections moved")


if __name__ == "__main__":
    main()
