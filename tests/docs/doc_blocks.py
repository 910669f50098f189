#!/usr/bin/env python3
"""The code blocks of the docs, taken from the documents themselves, as tests.

A fenced block (```LANG at the start of a line, to the next ```) belongs to the section of
the heading above it, and is named SLUG-N: the heading's slug and its place among the blocks
of that section. A block that is deliberately partial is skipped when the line right above
its fence is the marker

    <!-- doc-test: skip (the reason) -->

What becomes of each block is up to the test that takes it:

    doc_blocks.py cpp DOC OUTDIR NAME [--others LANG:SLUG-N ...]
        writes, into OUTDIR, NAME-includes.inc (every #include line of the C++ blocks),
        NAME/SLUG-N.inc for each C++ block (its code, without the #include lines, behind a
        #line that points at the document) and NAME-all.cpp, which compiles every one of
        them: a block with a function definition at file scope as it is, any other as the
        body of a function that is given a TJGdata `jg` (unless it declares its own). A file
        is rewritten only when its content changes. The document must hold no other blocks
        than these and the ones that --others names, which other tests take.
    doc_blocks.py block DOC LANG SLUG-N
        prints that block.
    doc_blocks.py run DOC --fixture FILE [--schema SCHEMA] [--checks CHECKS.py] -- CMD...
        runs the blocks in one scratch folder, each with FILE as JWC_TEMP.TXT there, and
        k207-batch (CMD, a program and its arguments) on the PATH: sh blocks with bash -e,
        in order; a block without a language (or "text") right after an sh block is what that
        block prints, compared as it stands (its exit status is then free; otherwise it must
        be 0); python blocks with this Python; json blocks are models that --from-json must
        accept (written to block.out) and, with --schema, the schema too. Any other block
        fails the run. With --checks, each block is judged by its result too: CHECKS.py
        maps "LANG:SLUG-N" to a function that gets a Run (below), runs the block on the
        selections it chooses and raises AssertionError when the block did not do what the
        document says; every sh, python and json block needs one, but an sh block whose
        output is shown after it.
    doc_blocks.py list DOC
        lists the blocks.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIP = re.compile(r"<!--\s*doc-test:\s*skip\b.*-->")
FENCE = re.compile(r"^( {0,3})```\s*([\w+-]*)\s*$")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


class Block:
    def __init__(self, lang, line, section, index, skip, code):
        self.lang, self.line, self.section, self.index = lang, line, section, index
        self.skip, self.code = skip, code

    @property
    def name(self):
        return f"{self.section}-{self.index}"


def slug(heading):
    text = re.sub(r"[`*\[\]()]", "", heading).lower()
    return re.sub(r"[^a-z0-9]+", "-", text).strip("-") or "top"


def blocks_of(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found, section, counts, i = [], "top", {}, 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        heading = HEADING.match(lines[i])
        if heading and not lines[i].startswith("#include"):
            section = slug(heading.group(1))
        if not m:
            i += 1
            continue
        indent, lang = len(m.group(1)), m.group(2).lower()
        start = i + 1
        j = start
        while j < len(lines) and not re.match(r"^ {0,3}```\s*$", lines[j]):
            j += 1
        if j == len(lines):
            sys.exit(f"{path}:{i + 1}: a code block that does not end")
        key = (section, lang)
        counts[key] = counts.get(key, 0) + 1
        skip = i > 0 and bool(SKIP.search(lines[i - 1]))
        code = "\n".join(line[indent:] if line[:indent].strip() == "" else line
                         for line in lines[start:j]) + "\n"
        found.append(Block(lang, start + 1, section, counts[key], skip, code))
        i = j + 1
    return found


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


INCLUDE = re.compile(r"^\s*#\s*include\s*[<\"]")
# A function defined at file scope: a line at the left margin that names a type and a
# function and opens its body, and is no statement.
DEFINITION = re.compile(r"^(?!(?:if|for|while|switch|return|else|do)\b)"
                        r"[A-Za-z_][\w:<>,*& ]*[\s*&]\w+\([^;]*\)\s*(?:const\s*)?\{\s*$")
OWN_MODEL = re.compile(r"\bTJGdata\s+jg\b")


def cmd_cpp(args):
    doc = os.path.abspath(args.doc)
    blocks = [b for b in blocks_of(doc) if not b.skip]
    others = set(args.others or [])
    taken = set()
    includes, units = [], []
    for b in blocks:
        if b.lang != "cpp":
            if f"{b.lang}:{b.name}" not in others:
                sys.exit(f"{doc}:{b.line}: a {b.lang or 'plain'} block ({b.lang}:{b.name}) that "
                         "no test takes: make it C++, have a test take it, or mark it skipped")
            taken.add(f"{b.lang}:{b.name}")
            continue
        body = []
        for line in b.code.rstrip("\n").split("\n"):
            if INCLUDE.match(line):
                if line.strip() not in includes:
                    includes.append(line.strip())
                body.append("")  # the line numbers stay those of the document
            else:
                body.append(line)
        fragment = (f"// {args.doc}, line {b.line}: generated from the document; edit it there.\n"
                    f"#line {b.line} \"{doc}\"\n" + "\n".join(body) + "\n")
        write_if_changed(os.path.join(args.outdir, args.name, b.name + ".inc"), fragment)
        units.append(b)
    missing = others - taken
    if missing:
        sys.exit(f"{doc}: no block {', '.join(sorted(missing))}, which another test takes")
    write_if_changed(os.path.join(args.outdir, args.name + "-includes.inc"),
                     "// The #include lines of " + args.doc + "'s C++ blocks (generated).\n" +
                     "\n".join(includes) + "\n")
    out = [f"// Every C++ block of {args.doc}, compiled as it stands there (generated).",
           "#include <algorithm>", "#include <cstdint>", "#include <string>",
           "#include <type_traits>", "#include <vector>",
           f'#include "{args.name}-includes.inc"', ""]
    for k, b in enumerate(units):
        inc = f'#include "{args.name}/{b.name}.inc"'
        out.append(f"namespace k207_doc_{k} {{ // {b.name}")
        if any(DEFINITION.match(line) for line in b.code.split("\n")):
            out.append(inc)
        elif OWN_MODEL.search(b.code):
            out += ["[[maybe_unused]] int Run() {", inc, "    return 0;", "}"]
        else:
            out += ["[[maybe_unused]] int Run([[maybe_unused]] k207::TJGdata &jg) {", inc,
                    "    return 0;", "}"]
        out.append(f"}} // namespace k207_doc_{k}")
    write_if_changed(os.path.join(args.outdir, args.name + "-all.cpp"), "\n".join(out) + "\n")


def cmd_block(args):
    for b in blocks_of(args.doc):
        if b.lang == args.lang and b.name == args.name and not b.skip:
            sys.stdout.write(b.code)
            return
    sys.exit(f"{args.doc}: no {args.lang} block {args.name}")


def cmd_list(args):
    for b in blocks_of(args.doc):
        print(f"{b.line}: {b.lang or '-'}:{b.name}{' (skipped)' if b.skip else ''}")


def fail(doc, block, message, output=""):
    sys.exit(f"{doc}:{block.line}: {block.lang or 'plain'} block {block.name}: {message}"
             + (f"\n--- it printed:\n{output}" if output else ""))


class Run:
    """What a check of CHECKS.py gets: the block, and ways to run it and to look at files."""

    def __init__(self, block, folder, env, fixture):
        self.block, self.folder, self.env = block, folder, env
        with open(fixture, "rb") as f:
            self.fixture = f.read()  # the selection the blocks run on unless a check says

    def path(self, name):
        return os.path.join(self.folder, name)

    def run(self, selection=None):
        """Runs the block with `selection` (bytes; the fixture by default) as JWC_TEMP.TXT:
        (exit status, what it printed on either stream)."""
        with open(self.path("JWC_TEMP.TXT"), "wb") as f:
            f.write(self.fixture if selection is None else selection)
        b = self.block
        if b.lang == "json":
            model = f"block-{b.line}.json"
            with open(self.path(model), "w", encoding="utf-8") as f:
                f.write(b.code)
            command = ["k207-batch", "--from-json", model, "-o", "block.out"]
        elif b.lang == "sh":
            command = ["bash", "-e", "-o", "pipefail", "-c", b.code]
        else:
            command = [sys.executable, "-c", b.code]
        r = subprocess.run(command, cwd=self.folder, env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=300)
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def model(self, name=None, selection=None):
        """The JSON model that k207-batch dumps of the file `name` of the folder, or of the
        exchange file `selection` (bytes)."""
        import json
        if selection is not None:
            name = ".selection.txt"
            with open(self.path(name), "wb") as f:
                f.write(selection)
        r = subprocess.run(["k207-batch", "--dump-json", name], cwd=self.folder, env=self.env,
                           capture_output=True, timeout=300)
        if r.returncode != 0:
            raise AssertionError(f"--dump-json {name}: " + r.stderr.decode("utf-8", "replace"))
        return json.loads(r.stdout)


    def commands(self, model, *options):
        """What k207-batch --from-json writes for `model` (a dict) with `options`."""
        import json
        with open(self.path(".model.json"), "w", encoding="utf-8") as f:
            json.dump(model, f)
        r = subprocess.run(["k207-batch", "--from-json", ".model.json", "-o", "-", *options],
                           cwd=self.folder, env=self.env, capture_output=True, timeout=300)
        if r.returncode != 0:
            raise AssertionError("--from-json: " + r.stderr.decode("utf-8", "replace"))
        return r.stdout


def load_checks(path):
    import runpy
    return runpy.run_path(path)["CHECKS"]


def cmd_run(args):
    doc = os.path.abspath(args.doc)
    blocks = [b for b in blocks_of(doc) if not b.skip]
    checks = load_checks(args.checks) if args.checks else None
    if checks is not None:
        names = {f"{b.lang}:{b.name}" for b in blocks}
        missing = sorted(set(checks) - names)
        if missing:
            sys.exit(f"{doc}: no block {', '.join(missing)}, which {args.checks} judges")
    validator = None
    if args.schema:
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
        import json
        from schema_check import Validator
        with open(args.schema, encoding="utf-8") as f:
            schema = json.load(f)
        validator = Validator(schema)
    with tempfile.TemporaryDirectory(prefix="k207-doc-") as work:
        bin_dir = os.path.join(work, ".bin")
        os.mkdir(bin_dir)
        batch = os.path.join(bin_dir, "k207-batch")
        with open(batch, "w", encoding="utf-8") as f:
            command = [os.path.abspath(a) if os.path.exists(a) else a for a in args.batch]
            f.write("#!/bin/sh\nexec " + " ".join(shlex.quote(a) for a in command) + ' "$@"\n')
        os.chmod(batch, 0o755)
        folder = os.path.join(work, "tool")
        os.mkdir(folder)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        ran = 0
        k = 0
        while k < len(blocks):
            b = blocks[k]
            expected = None
            if b.lang == "sh" and k + 1 < len(blocks) and blocks[k + 1].lang in ("", "text"):
                expected = blocks[k + 1]
            # Each block begins with JWC_TEMP.TXT as the host wrote it; other files stay.
            shutil.copy(args.fixture, os.path.join(folder, "JWC_TEMP.TXT"))
            key = f"{b.lang}:{b.name}"
            if b.lang not in ("sh", "python", "json"):
                fail(doc, b, "no test runs a block of this kind (mark it skipped if it is "
                     "deliberately partial)")
            elif checks is not None and key in checks and expected is not None:
                fail(doc, b, "its output is shown after it, which judges it: it needs no check")
            elif checks is not None and key in checks:
                # The check runs the block as it needs (its exit status is the check's).
                try:
                    checks[key](Run(b, folder, env, args.fixture))
                except AssertionError as e:
                    fail(doc, b, f"does not do what the document says: {e}")
            elif checks is not None and expected is None:
                fail(doc, b, f"no check in {args.checks} judges its result")
            else:
                status, printed = Run(b, folder, env, args.fixture).run()
                if expected is not None:
                    if printed != expected.code:
                        fail(doc, b, "prints what the block after it does not show:\n"
                             f"--- shown (line {expected.line}):\n{expected.code}", printed)
                    k += 1
                elif status != 0:
                    fail(doc, b, ("--from-json refuses it" if b.lang == "json"
                                  else f"exit status {status}"), printed)
            if b.lang == "json" and validator is not None:
                import json
                errors = validator.errors(json.loads(b.code), schema)
                if errors:
                    fail(doc, b, "the schema refuses it: " + "; ".join(errors[:3]))
            ran += 1
            k += 1
    print(f"doc_blocks: {ran} blocks of {args.doc} ran")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("cpp")
    p.add_argument("doc")
    p.add_argument("outdir")
    p.add_argument("name")
    p.add_argument("--others", nargs="*")
    p.set_defaults(run=cmd_cpp)
    p = sub.add_parser("block")
    p.add_argument("doc")
    p.add_argument("lang")
    p.add_argument("name")
    p.set_defaults(run=cmd_block)
    p = sub.add_parser("list")
    p.add_argument("doc")
    p.set_defaults(run=cmd_list)
    p = sub.add_parser("run")
    p.add_argument("doc")
    p.add_argument("--fixture", required=True)
    p.add_argument("--schema")
    p.add_argument("--checks")
    p.set_defaults(run=cmd_run)
    # The command after "--" is taken whole: an emulator's own options among it.
    argv = sys.argv[1:]
    batch = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    args.batch = batch
    if args.command == "run" and not batch:
        parser.error("run needs the k207-batch command after --")
    args.run(args)


if __name__ == "__main__":
    main()
