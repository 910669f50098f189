#!/usr/bin/env python3
"""The Python example transformation (examples/python), run as the host runs it.

    python_example_test.py BATCH EXAMPLE_FOLDER EXCHANGE_FILE...

BATCH is the k207-batch program, or a command with its arguments (such as a Wine launcher
and k207-batch.exe). For each exchange file: a tool folder with move_texts.py, its batch file
and k207-batch beside JWC_TEMP.TXT (or K207_BATCH naming the command); the script runs there
without arguments. Its output must be exactly what k207-batch --from-json --replace writes for
the dump with every text moved, and reading it back must show the texts moved and nothing
else changed. Then the losses that k207-batch warns of (texts that hold bytes that could not
be decoded, block references that --replace deletes): the script passes every warning line
on, stops before anything is written (status 1, JWC_TEMP.TXT as it was) and, given
--accept-loss, writes back all the same. Then the failures: no exchange file, a k207-batch
that cannot be started (a missing program, an .exe outside Windows, a launcher that fails
with words of its own on standard output, as Wine does for a missing exe), each one plain
line and status 1, nothing written.
"""
import importlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    sys.exit("python_example_test: " + message)


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, **kwargs)


def expect_plain_failure(what, tool, env, says):
    """move_texts.py in `tool` must fail with one line holding `says`, and write nothing."""
    before = sorted(os.listdir(tool))
    r = subprocess.run([sys.executable, "move_texts.py"], cwd=tool, env=env,
                       capture_output=True)
    err = r.stderr.decode("utf-8", "replace")
    if r.returncode != 1 or says not in err or "Traceback" in err or err.count("\n") != 1:
        fail(f"{what}: status {r.returncode}, said {err!r}")
    if sorted(os.listdir(tool)) != before:
        fail(f"{what}: a file was written")


# Selections that lose something when written back, each with a text to move: the issue's
# Shift-JIS bytes 82 A0 82 7F 85 ("あ", a lead byte without its trail, a lead byte at the
# end), and a block reference, which the host deletes with the selection.
LOSSES = [
    ("texts that could not be decoded",
     b'ch 0 0 1 0 "\x82\xA0\x82\x7F\x85\r\nch 0 5 1 0 "\x95\xB6\x8E\x9A\r\n'),
    ("a block reference", b'ch 0 0 1 0 "\x95\xB6\x8E\x9A\r\nBL 0 0 "\x95\x94\x95\x69\r\n'),
]


def warnings_of(call, exchange, root):
    """What k207-batch warns of for this selection: its dump's warnings and its write-back's
    (a text that could not be decoded holds U+FFFD, which Shift-JIS lacks: both warn)."""
    dumped = subprocess.run([*call, "--dump-json", exchange], capture_output=True, check=True)
    model = os.path.join(root, "warned.json")
    with open(model, "wb") as f:
        f.write(dumped.stdout)
    written = subprocess.run([*call, "--from-json", model, "-o", "-", "--replace"],
                             capture_output=True, check=True)
    return [[line for line in r.stderr.decode("utf-8").splitlines()
             if line.startswith("k207-batch: warning: ")] for r in (dumped, written)]


def expect_losses(call, example, env, command):
    """Each loss: the warnings passed on and a stop before anything is written; then, with
    --accept-loss, the warnings passed on and the texts moved."""
    for name, selection in LOSSES:
        with tempfile.TemporaryDirectory() as root:
            tool = os.path.join(root, "外部変形")
            os.mkdir(tool)
            shutil.copy(os.path.join(example, "move_texts.py"), tool)
            if command is None:
                shutil.copy(call[0], os.path.join(tool, "k207-batch"))
            exchange = os.path.join(tool, "JWC_TEMP.TXT")
            with open(exchange, "wb") as f:
                f.write(selection)
            dump_warned, write_warned = warnings_of(call, exchange, root)
            # The script stops at the first call that warns; told to go on, it passes on all.
            stopped_at = dump_warned or write_warned
            warned = dump_warned + write_warned
            if not warned:
                fail(f"{name}: k207-batch gives no warning for the selection")
            before = sorted(os.listdir(tool))
            r = subprocess.run([sys.executable, "move_texts.py"], cwd=tool, env=env,
                               capture_output=True)
            said = r.stderr.decode("utf-8", "replace").splitlines()
            if r.returncode != 1 or said[:-1] != stopped_at or \
                    not said[-1].startswith("move_texts: stopped: ") or \
                    "--accept-loss" not in said[-1] or r.stdout:
                fail(f"{name}: status {r.returncode}, said {said!r}, printed {r.stdout!r}")
            with open(exchange, "rb") as f:
                if f.read() != selection or sorted(os.listdir(tool)) != before:
                    fail(f"{name}: a file was written before the stop")

            r = subprocess.run([sys.executable, "move_texts.py", "--accept-loss"], cwd=tool,
                               env=env, capture_output=True)
            said = r.stderr.decode("utf-8", "replace").splitlines()
            if r.returncode != 0 or said != warned or \
                    not r.stdout.startswith(b"move_texts: moved "):
                fail(f"{name} --accept-loss: status {r.returncode}, said {said!r}, "
                     f"printed {r.stdout!r}")
            with open(exchange, "rb") as f:
                written = f.read()
            if not written.startswith(b"hd\r\n") or b"ch 10 5 1 0" not in written:
                fail(f"{name} --accept-loss: the texts were not written back moved: "
                     f"{written!r}")


def main():
    given, example, fixtures = sys.argv[1], sys.argv[2], sys.argv[3:]
    # A program is copied beside the script, as the host's folder holds it; a command with
    # arguments is given to the script as K207_BATCH.
    command = None if os.path.isfile(given) else shlex.split(given)
    batch = given if command is None else command[-1]
    call = [given] if command is None else command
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
            env = dict(os.environ)
            env.pop("K207_BATCH", None)
            if command is None:
                shutil.copy(batch, os.path.join(tool, "k207-batch"))
            else:
                env["K207_BATCH"] = given
            exchange = os.path.join(tool, "JWC_TEMP.TXT")
            shutil.copy(fixture, exchange)
            before = json.loads(run(*call, "--dump-json", exchange).stdout)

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
            run(*call, "--from-json", model_file, "-o", expected_file, "--replace")
            with open(expected_file, "rb") as f:
                if output != f.read():
                    fail(f"{fixture}: the commands differ from the moved model's")
            if not output.lstrip(b"\xef\xbb\xbf").startswith(b"hd\r\n"):
                fail(f"{fixture}: the selection is not deleted first")

            # Read back as the host's next selection: the texts moved, the rest as it was.
            after = json.loads(run(*call, "--dump-json", exchange).stdout)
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

    env = dict(os.environ)
    env.pop("K207_BATCH", None)
    expect_losses(call, example, env if command is None else dict(env, K207_BATCH=given),
                  command)

    # The failures, each one plain line and nothing written.
    with tempfile.TemporaryDirectory() as tool:
        shutil.copy(os.path.join(example, "move_texts.py"), tool)
        if command is None:
            shutil.copy(batch, os.path.join(tool, "k207-batch"))
            expect_plain_failure("no exchange file", tool, env, "cannot read")
        else:
            expect_plain_failure("no exchange file", tool, dict(env, K207_BATCH=given),
                                 "cannot read")
    # A launcher that fails before k207-batch runs, with words of its own on standard output
    # and none on standard error: Wine's for a missing exe, or a shell's.
    launcher = [*command[:-1], os.path.join(os.path.dirname(batch), "nothere.exe")] \
        if command is not None else ["sh", "-c", "echo 'the launcher failed'; exit 1", "sh"]
    with tempfile.TemporaryDirectory() as tool:
        shutil.copy(os.path.join(example, "move_texts.py"), tool)
        shutil.copy(fixtures[0], os.path.join(tool, "JWC_TEMP.TXT"))
        # (Wine ends with status 53 for a missing path, and 1 for a missing name.)
        expect_plain_failure("a launcher that fails", tool,
                             dict(env, K207_BATCH=shlex.join(launcher)),
                             f"move_texts: cannot start {shlex.join(launcher)}: it ended with "
                             "status ")
        expect_plain_failure("a launcher that fails", tool,
                             dict(env, K207_BATCH=shlex.join(launcher)),
                             " without a word from k207-batch")
    if command is None and os.name != "nt":
        with tempfile.TemporaryDirectory() as tool:
            shutil.copy(os.path.join(example, "move_texts.py"), tool)
            shutil.copy(fixtures[0], os.path.join(tool, "JWC_TEMP.TXT"))
            missing = os.path.join(tool, "no such folder", "k207-batch")
            expect_plain_failure("a missing k207-batch", tool,
                                 dict(env, K207_BATCH=shlex.join([missing, "--x"])),
                                 "move_texts: cannot start")
            # The zip's exe beside the script, tried outside Windows.
            with open(os.path.join(tool, "k207-batch.exe"), "wb") as f:
                f.write(b"MZ")
            expect_plain_failure("k207-batch.exe outside Windows", tool, env,
                                 'K207_BATCH="wine k207-batch.exe"')
            # A command with arguments, its program's path with a blank in it.
            folder = os.path.join(tool, "k207 bridge")
            os.mkdir(folder)
            shutil.copy(batch, os.path.join(folder, "k207-batch"))
            os.remove(os.path.join(tool, "k207-batch.exe"))
            run(sys.executable, "move_texts.py", cwd=tool,
                env=dict(env, K207_BATCH=shlex.join(["env", "K207_UNUSED=1",
                                                     os.path.join(folder, "k207-batch")])))
            with open(os.path.join(tool, "JWC_TEMP.TXT"), "rb") as f:
                if not f.read().lstrip(b"\xef\xbb\xbf").startswith(b"hd\r\n"):
                    fail("K207_BATCH as a command with arguments wrote no commands")
    print(f"python_example_test: {len(fixtures)} selections moved")


if __name__ == "__main__":
    main()
