#!/usr/bin/env python3
"""Mutation check: plants one small fault at a time in the production code and runs the fast
tests, to show which faults the tests catch and where they are blind.

Usage:
  scripts/mutate.py [--seed S] [--count N]            sample N faults (default 34, 60) and run them
  scripts/mutate.py --list [--seed S] [--count N]     show the sampled faults, build nothing
  scripts/mutate.py --fault FILE:LINE[:COL]:OP ...    run the given faults (as a report names them)
  options: --markdown FILE (the report in Markdown), --files REGEX (sample only these files),
           --build-dir DIR (default build/mutate), --workers N, --jobs N, --timeout SECONDS

Where: the production sources, *.cpp and *.h under common/, platform/ (portable and POSIX),
exchange/, app/, cli/ (without their win32/ folders) and include/k207/. Code only: a C++
tokenizer leaves out comments, string and character literals, preprocessor lines,
static_assert, attributes, template parameter and argument brackets and operator names.

Operators (the OP of a fault):
  rel      a relational flip: < and <=, > and >=, == and != swapped
  logic    && and || swapped
  not      a logical ! dropped
  arith    binary + and - swapped (and += and -=)
  const+1  an integer constant plus one       const-1  minus one
  bool     true and false swapped
  stmt     an expression statement deleted (lines kept, so no line number moves)
Each site (a token, or a statement) is drawn at most once, with a fixed seed; a constant's
sign is drawn with it. The same seed on the same sources gives the same faults.

How one fault runs: the developer's tree is never written. Each worker (--workers, default
2: one builds while the other tests) keeps a copy of the sources (tracked and untracked files,
as they stand at the start) and a configured native Release build of it, under the build dir
(default build/mutate; only what changed since the last run is copied and rebuilt). The fault
is planted in the copy, the build rebuilds what changed (cmake --build --target k207_tests
k207-batch: a fault in a .cpp recompiles that file and links; one in a header, every file that
includes it), and
  - the build fails: "not compiled" (warnings are errors, as in every build of the project,
    but for -Wparentheses: a swapped && or || in a chain stands for the fault written with
    parentheses);
  - both executables come out byte for byte as on the clean sources: "unchanged": the code is
    not in this build (another platform's, or the plain path beside a fast one) or the
    compiler found the change void; no test can see it here;
  - else k207_tests runs (sharded over the cores, stopping at the first failure), then the
    quick script tests of CTest (all but Package.*, Release.* and Source.*): a failure is
    "caught", a run past the time limit "timed out" (a hang: caught too), else "not caught".
The copy's file is restored after every fault, also on Ctrl-C, a kill signal or an error, and
every copy is checked against the sources at the end (a hard kill is mended by the next run's
copy). The figure is caught / (caught + not caught): of the faults that changed this build's
code, the share the tests caught (timed out counts as caught).
"""
import argparse
import hashlib
import os
import queue
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The production folders; win32/ subfolders are Windows-only code this native build never
# compiles.
SOURCE_DIRS = ["common", "platform", "exchange", "app", "cli", "include/k207"]
EXCLUDED_DIRS = ["platform/win32", "app/win32", "cli/win32"]
TARGETS = ["k207_tests", "k207-batch"]
# CTest's tests that are not in k207_tests and not quick, or that check no production code
# (the release zip's links, the include rules).
CTEST_EXCLUDE = r"^(Package|Release|Source)\."

OPERATORS = ["rel", "logic", "not", "arith", "const+1", "const-1", "bool", "stmt"]

# ---------------------------------------------------------------------------------------------
# Tokenizer: just enough C++ to tell code from comments, literals and preprocessor lines.


@dataclass
class Token:
    kind: str  # ident, number, string, char, punct, pp
    text: str
    start: int
    end: int


PUNCTUATORS = sorted(
    """>>= <<= <=> ->* ... :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .* ##
    { } [ ] ( ) ; : ? . , + - * / % ^ & | ~ ! = < > #""".split(),
    key=len, reverse=True)
STRING_PREFIX = re.compile(r'(u8|u|U|L)?R?"')
CHAR_PREFIX = re.compile(r"(u8|u|U|L)?'")
IDENT = re.compile(r"[A-Za-z_\x80-\U0010FFFF][A-Za-z0-9_\x80-\U0010FFFF]*")
PP_NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")


class TokenizeError(Exception):
    pass


def skip_literal(src, i, quote):
    """Index after the literal whose opening `quote` is at i (escapes honoured)."""
    j = i + 1
    while j < len(src):
        c = src[j]
        if c == "\\":
            j += 2
            continue
        if c == quote:
            return j + 1
        if c == "\n":
            break
        j += 1
    raise TokenizeError(f"unterminated literal at offset {i}")


def tokenize(src):
    tokens = []
    i = 0
    n = len(src)
    line_start = True  # only blanks since the last line end: a '#' begins a directive
    while i < n:
        c = src[i]
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            if j < 0:
                raise TokenizeError(f"unterminated comment at offset {i}")
            i = j + 2
            continue
        if c == "#" and line_start:
            # A directive runs to the end of its line, line continuations and comments in it
            # included; it is one token, never changed.
            j = i
            include = re.match(r"#\s*include", src[i:i + 40]) is not None
            while j < n and src[j] != "\n":
                if src[j] == "\\" and src.startswith("\n", j + 1):
                    j += 2
                elif src.startswith("/*", j):
                    k = src.find("*/", j + 2)
                    j = n if k < 0 else k + 2
                elif src.startswith("//", j):
                    while j < n and src[j] != "\n":
                        j += 1
                elif src[j] in "\"'" and not include:
                    j = skip_literal(src, j, src[j])
                else:
                    j += 1
            tokens.append(Token("pp", src[i:j], i, j))
            i = j
            continue
        line_start = False
        m = STRING_PREFIX.match(src, i)
        if m and (m.group(0)[0] == '"' or not (i > 0 and IDENT.match(src[i - 1]))):
            if m.group(0).endswith('R"'):
                open_paren = src.find("(", m.end())
                delim = src[m.end():open_paren]
                close = src.find(")" + delim + '"', open_paren)
                if open_paren < 0 or close < 0:
                    raise TokenizeError(f"bad raw string at offset {i}")
                j = close + len(delim) + 2
            else:
                j = skip_literal(src, m.end() - 1, '"')
            j = IDENT.match(src, j).end() if IDENT.match(src, j) else j  # user-defined suffix
            tokens.append(Token("string", src[i:j], i, j))
            i = j
            continue
        m = CHAR_PREFIX.match(src, i)
        if m:
            j = skip_literal(src, m.end() - 1, "'")
            tokens.append(Token("char", src[i:j], i, j))
            i = j
            continue
        m = PP_NUMBER.match(src, i)
        if m:
            tokens.append(Token("number", m.group(0), i, m.end()))
            i = m.end()
            continue
        m = IDENT.match(src, i)
        if m:
            tokens.append(Token("ident", m.group(0), i, m.end()))
            i = m.end()
            continue
        for p in PUNCTUATORS:
            if src.startswith(p, i):
                tokens.append(Token("punct", p, i, i + len(p)))
                i += len(p)
                break
        else:
            raise TokenizeError(f"unexpected character {c!r} at offset {i}")
    return tokens


# ---------------------------------------------------------------------------------------------
# Mutation sites.


@dataclass
class Mutant:
    path: str  # relative to the root
    line: int
    col: int
    op: str
    start: int  # offsets of the replaced text
    end: int
    before: str
    after: str

    @property
    def ident(self):
        return f"{self.path}:{self.line}:{self.col}:{self.op}"

    def change(self):
        if self.op == "stmt":
            text = " ".join(self.before.split())
            return f"deleted `{text if len(text) <= 60 else text[:57] + '...'}`"
        return f"`{self.before}` -> `{self.after}`"


RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
LOGICAL = {"&&": "||", "||": "&&"}
ARITHMETIC = {"+": "-", "-": "+", "+=": "-=", "-=": "+="}
INTEGER = re.compile(r"^(0[xX][0-9a-fA-F']+|0[bB][01']+|0|[1-9][0-9']*)([uUlLzZ]*)$")
# A statement that begins so is a declaration, a jump or a control statement: never deleted
# (deleting a declaration or a return does not compile, which tells nothing).
NOT_EXPRESSION = set("""alignas asm auto bool break case char char8_t char16_t char32_t class
    co_return co_yield const consteval constexpr constinit continue decltype default delete do
    double else enum explicit extern false float for friend goto if inline int long mutable
    namespace new noexcept operator register return short signed static static_assert struct
    switch template thread_local throw true try typedef typename union unsigned using virtual
    void volatile wchar_t while""".split())
CODE_BRACE_AFTER = {")", "]", "const", "noexcept", "override", "final", "mutable", "else", "do",
                    "try"}
SKIPPED_CALLS = {"static_assert", "alignas", "decltype", "noexcept", "sizeof", "alignof"}


def spaced(src, tok):
    """True when blanks stand on both sides: clang-format writes binary operators so, and
    template brackets, references and unary operators without them."""
    return (tok.start > 0 and src[tok.start - 1] in " \t\n" and tok.end < len(src) and
            src[tok.end] in " \t\n")


def match_close(tokens, i, open_text, close_text):
    """Index of the token closing the bracket at i (nested brackets of the same kind)."""
    depth = 0
    for j in range(i, len(tokens)):
        t = tokens[j].text
        if t == open_text:
            depth += 1
        elif t == close_text:
            depth -= 1
            if depth == 0:
                return j
        elif open_text == "<" and t == ">>":
            depth -= 2
            if depth <= 0:
                return j
        elif open_text == "<" and t in {";", "{", "}"}:
            return None
    return None


def skipped_tokens(tokens):
    """Indices of tokens that are not code to mutate: static_assert and the like with their
    arguments, attributes, template parameter lists, operator names."""
    skip = set()
    for i, t in enumerate(tokens):
        if t.kind == "ident" and t.text in SKIPPED_CALLS and i + 1 < len(tokens) and \
                tokens[i + 1].text == "(":
            j = match_close(tokens, i + 1, "(", ")")
            skip.update(range(i, (j if j is not None else i) + 1))
        elif t.text == "[" and i + 1 < len(tokens) and tokens[i + 1].text == "[":
            j = i + 2
            while j + 1 < len(tokens) and not (tokens[j].text == "]" and
                                               tokens[j + 1].text == "]"):
                j += 1
            skip.update(range(i, j + 2))
        elif t.text == "template" and i + 1 < len(tokens) and tokens[i + 1].text == "<":
            j = match_close(tokens, i + 1, "<", ">")
            skip.update(range(i, (j if j is not None else i) + 1))
        elif t.text == "operator":
            j = i + 1
            while j < len(tokens) and tokens[j].text != "(":
                skip.add(j)
                j += 1
            if j + 1 < len(tokens) and tokens[j + 1].text == ")":  # operator()
                skip.update({j, j + 1})
    return skip


def integer_variants(text):
    m = INTEGER.match(text)
    if not m:
        return []
    digits, suffix = m.group(1), m.group(2)
    plain = digits.replace("'", "")
    if plain[:2].lower() == "0x":
        value, fmt = int(plain, 16), "0x{:X}" if any(ch in "ABCDEF" for ch in plain) else "0x{:x}"
    elif plain[:2].lower() == "0b":
        value, fmt = int(plain[2:], 2), "0b{:b}"
    else:
        value, fmt = int(plain), "{}"
    out = [("const+1", fmt.format(value + 1) + suffix)]
    if value > 0:
        out.append(("const-1", fmt.format(value - 1) + suffix))
    return out


def brace_is_code(tokens, i):
    """Whether the '{' at i opens a block of statements (a function or lambda body, a
    control statement's block), as opposed to a class, a namespace or a braced list."""
    if i == 0:
        return False
    prev = tokens[i - 1].text
    if prev in CODE_BRACE_AFTER:
        return True
    if tokens[i - 1].kind == "ident" or prev in {">", "::", "*", "&"}:
        # A trailing return type: "-> T {".
        for j in range(i - 1, max(i - 12, 0), -1):
            t = tokens[j].text
            if t == "->":
                return True
            if t in {"(", ")", ";", "{", "}", "=", ",", "class", "struct", "enum", "namespace",
                     "union"}:
                return False
    return False


class StatementFinder:
    """Walks function bodies statement by statement and collects the expression statements."""

    def __init__(self, tokens):
        self.t = tokens
        self.found = []  # (first token, ';' token)

    def text(self, i):
        return self.t[i].text if i < len(self.t) else ""

    def walk(self):
        i = 0
        while i < len(self.t):
            if self.t[i].text == "{" and brace_is_code(self.t, i):
                i = self.block(i + 1)
            else:
                i += 1
        return self.found

    def block(self, i):
        """From after a code '{' to after its '}'."""
        while i < len(self.t) and self.t[i].text != "}":
            i = self.statement(i)
        return i + 1

    def expression(self, i, stops):
        """Skips an expression up to one of `stops` at depth 0 (returned), entering lambda
        bodies and braced lists."""
        while i < len(self.t):
            x = self.t[i].text
            if x in stops:
                return i
            if x in "([":
                i = self.expression(i + 1, {")" if x == "(" else "]"}) + 1
            elif x == "{":
                if brace_is_code(self.t, i):
                    i = self.block(i + 1)
                else:
                    i = self.expression(i + 1, {"}"}) + 1
            elif x in {")", "]", "}"}:
                return i  # unbalanced: let the caller end
            else:
                i += 1
        return i

    def statement(self, i):
        x = self.text(i)
        if x == "{":
            return self.block(i + 1)
        if x == ";" or self.t[i].kind == "pp":
            return i + 1
        if x in {"case", "default"} and self.text(i + 1) != "=":
            return self.expression(i + 1, {":"}) + 1
        if x in {"if", "while", "for", "switch"}:
            j = i + 1
            if self.text(j) == "constexpr":
                j += 1
            j = self.expression(j + 1, {")"}) + 1
            j = self.statement(j)
            if x == "if" and self.text(j) == "else":
                j = self.statement(j + 1)
            return j
        if x == "do":
            j = self.statement(i + 1)  # then: while (...);
            return self.expression(j, {";"}) + 1
        if x == "else":
            return self.statement(i + 1)
        if x == "try":
            j = self.statement(i + 1)
            while self.text(j) == "catch":
                j = self.expression(j + 2, {")"}) + 1
                j = self.statement(j)
            return j
        end = self.expression(i, {";"})
        if end < len(self.t) and self.t[end].text == ";" and self.is_expression(i, end):
            self.found.append((i, end))
        return end + 1

    def is_expression(self, i, end):
        first = self.t[i]
        if first.kind == "ident":
            if first.text in NOT_EXPRESSION:
                return False
        elif first.text not in {"*", "(", "++", "--", "::"}:
            return False
        if end - i < 2:
            return False
        # A declaration: a (qualified, templated) type name followed by a name, possibly
        # through & or * written against the name.
        j = i
        if self.text(j) == "::":
            j += 1
        while j < end and self.t[j].kind == "ident":
            j += 1
            if self.text(j) == "<" and self.t[j].start == self.t[j - 1].end:
                k = match_close(self.t, j, "<", ">")
                if k is None:
                    return True
                j = k + 1
            if self.text(j) == "::":
                j += 1
                continue
            break
        if j == i:
            return True
        nxt = self.t[j] if j < end else None
        if nxt is None:
            return True
        if nxt.kind == "ident":
            return False
        if nxt.text in {"&", "*", "&&"} and j + 1 < end and self.t[j + 1].kind == "ident" and \
                self.t[j + 1].start == nxt.end:
            return False
        return True


def find_mutants(path, src):
    tokens = tokenize(src)
    skip = skipped_tokens(tokens)
    line_starts = [0] + [k + 1 for k, ch in enumerate(src) if ch == "\n"]

    def position(offset):
        lo, hi = 0, len(line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if line_starts[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1, offset - line_starts[lo] + 1

    sites = []  # each site: a list of Mutant variants

    def add(tok_start, tok_end, op, before, after):
        line, col = position(tok_start)
        return Mutant(path, line, col, op, tok_start, tok_end, before, after)

    for i, t in enumerate(tokens):
        if i in skip or t.kind in {"pp", "string", "char"}:
            continue
        prev = tokens[i - 1] if i > 0 else None
        nxt = tokens[i + 1] if i + 1 < len(tokens) else None
        if t.kind == "punct":
            if t.text in RELATIONAL and spaced(src, t) and not (prev and prev.text == "template"):
                sites.append([add(t.start, t.end, "rel", t.text, RELATIONAL[t.text])])
            elif t.text in LOGICAL and spaced(src, t):
                sites.append([add(t.start, t.end, "logic", t.text, LOGICAL[t.text])])
            elif t.text == "!" and nxt is not None and not spaced(src, t):
                sites.append([add(t.start, t.end, "not", "!", "")])
            elif t.text in ARITHMETIC and (t.text.endswith("=") or spaced(src, t)):
                # Beside a string literal, + joins texts, and += before any literal of
                # characters appends to one: - would not compile.
                joins = (prev and prev.kind == "string") or (nxt and nxt.kind == "string") or \
                    (t.text == "+=" and nxt and nxt.kind == "char")
                if not joins:
                    sites.append([add(t.start, t.end, "arith", t.text, ARITHMETIC[t.text])])
        elif t.kind == "number":
            variants = integer_variants(t.text)
            if variants:
                sites.append([add(t.start, t.end, op, t.text, text) for op, text in variants])
        elif t.kind == "ident" and t.text in {"true", "false"}:
            sites.append([add(t.start, t.end, "bool", t.text,
                              "false" if t.text == "true" else "true")])
    for first, semi in StatementFinder(tokens).walk():
        if first in skip:
            continue
        start, end = tokens[first].start, tokens[semi].end
        before = src[start:end]
        sites.append([add(start, end, "stmt", before, "\n" * before.count("\n"))])
    sites.sort(key=lambda s: (s[0].start, s[0].op))
    return sites


def is_production_source(path):
    """A .cpp or .h of the production folders, but for the Windows-only ones."""
    return (path.endswith((".cpp", ".h")) and
            any(path.startswith(d + "/") for d in SOURCE_DIRS) and
            not any(path.startswith(d + "/") for d in EXCLUDED_DIRS))


def all_sites(snap, file_filter=None):
    sites = []
    for path in sorted(snap):
        if not is_production_source(path) or (file_filter and
                                               not re.search(file_filter, path)):
            continue
        try:
            sites.extend(find_mutants(path, snap[path][0].decode("utf-8")))
        except TokenizeError as e:
            sys.exit(f"mutate: {path}: {e}")
    return sites


def sample(sites, seed, count):
    rng = random.Random(seed)
    chosen = rng.sample(range(len(sites)), min(count, len(sites)))
    mutants = [rng.choice(sites[k]) for k in chosen]
    # By file and place: consecutive faults in one file rebuild it once each.
    return sorted(mutants, key=lambda m: (m.path, m.start, m.op))


def parse_fault(given, sites):
    fields = given.split(":")
    if len(fields) not in (3, 4) or not all(p.isdigit() for p in fields[1:-1]):
        sys.exit(f"mutate: --fault {given}: give FILE:LINE:OP or FILE:LINE:COL:OP")
    if fields[-1] not in OPERATORS:
        sys.exit(f"mutate: --fault {given}: the operator is one of {', '.join(OPERATORS)}")
    path, line, op = fields[0], int(fields[1]), fields[-1]
    col = int(fields[2]) if len(fields) == 4 else None
    matches = [m for site in sites for m in site
               if m.path == path and m.line == line and m.op == op and
               (col is None or m.col == col)]
    if len(matches) != 1:
        options = [m for site in sites for m in site if m.path == path and m.line == line]
        listing = "".join(f"\n  {m.ident}  {m.change()}" for m in options) or " none"
        what = "no such fault" if not matches else "more than one fault matches"
        sys.exit(f"mutate: --fault {given}: {what}; the faults of that line:{listing}")
    return matches[0]


# ---------------------------------------------------------------------------------------------
# The copies of the sources: faults are planted there, never in the developer's tree.


def git(*args):
    try:
        return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None


def tree_files():
    """The files of the sources as they stand, committed or not (build/ left out)."""
    listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard")
    if listed is not None:
        names = [f for f in listed.split("\0") if f]
    else:
        names = []
        for dirpath, dirnames, filenames in os.walk(ROOT):
            rel = os.path.relpath(dirpath, ROOT)
            if rel == ".":
                dirnames[:] = [d for d in dirnames if d not in ("build", ".git")]
            names += [os.path.normpath(os.path.join(rel, f)) for f in filenames]
    return sorted(f for f in names if os.path.isfile(os.path.join(ROOT, f)))


def snapshot():
    """Every file of the sources: path -> (bytes, mode)."""
    out = {}
    for name in tree_files():
        path = os.path.join(ROOT, name)
        with open(path, "rb") as f:
            out[name] = (f.read(), os.stat(path).st_mode & 0o777)
    return out


def same_bytes(path, data):
    try:
        with open(path, "rb") as f:
            return f.read() == data
    except OSError:
        return False


def sync_copy(dest, snap):
    """Makes `dest` a copy of the snapshot, writing only the files that differ, so that its
    build dir rebuilds only what changed since the last run."""
    for name, (data, mode) in snap.items():
        path = os.path.join(dest, name)
        if not same_bytes(path, data):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        if os.stat(path).st_mode & 0o777 != mode:
            os.chmod(path, mode)
    for dirpath, _, filenames in os.walk(dest):
        for f in filenames:
            name = os.path.relpath(os.path.join(dirpath, f), dest)
            if name not in snap:
                os.remove(os.path.join(dirpath, f))


# ---------------------------------------------------------------------------------------------
# Processes: each in its own group, so that a time limit or Ctrl-C ends it with its children.

STOP = threading.Event()
RUNNING = set()
RUNNING_LOCK = threading.Lock()


class Interrupted(Exception):
    pass


def start(cmd, cwd, log, env=None, limited=False):
    """Starts `cmd` in a process group of its own; `limited`: with bounds on its memory and
    on the size of the files it writes, which its children inherit, since a fault may make a
    loop allocate or write without end and the machine is shared."""
    with RUNNING_LOCK:
        if STOP.is_set():
            raise Interrupted()
        proc = subprocess.Popen(cmd, cwd=cwd, stdout=log, stderr=subprocess.STDOUT, env=env,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        RUNNING.add(proc)
    if limited:
        # Set from here, as preexec_fn is not safe beside the workers' threads; the process
        # has then only begun to load.
        try:
            resource.prlimit(proc.pid, resource.RLIMIT_AS, (8 << 30, 8 << 30))
            resource.prlimit(proc.pid, resource.RLIMIT_FSIZE, (2 << 30, 2 << 30))
        except ProcessLookupError:
            pass
    return proc


def stop(proc):
    if proc.poll() is None:
        for sig, wait in ((signal.SIGTERM, 3), (signal.SIGKILL, 10)):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                break
            try:
                proc.wait(wait)
                break
            except subprocess.TimeoutExpired:
                pass
    with RUNNING_LOCK:
        RUNNING.discard(proc)


def stop_everything():
    STOP.set()
    with RUNNING_LOCK:
        procs = list(RUNNING)
    for proc in procs:
        stop(proc)


def run_all(procs, deadline):
    """Waits for the processes; returns "passed", "failed" (the first failure ends the
    others) or "timed out"."""
    try:
        while True:
            if STOP.is_set():  # before the codes: a process this stop ended failed no test
                raise Interrupted()
            codes = [p.poll() for p in procs]
            if any(c not in (None, 0) for c in codes):
                return "failed"
            if all(c == 0 for c in codes):
                return "passed"
            if time.monotonic() > deadline:
                return "timed out"
            time.sleep(0.05)
    finally:
        for p in procs:
            stop(p)


def file_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


# ---------------------------------------------------------------------------------------------
# One worker: a copy of the sources, its build dir, and the faults it runs one at a time.


@dataclass
class Result:
    mutant: Mutant
    verdict: str  # one of VERDICTS
    seconds: float
    detail: str = ""  # the first test that failed, or the first compiler error


VERDICTS = ["caught", "timed out", "not caught", "not compiled", "unchanged"]


class Worker:
    def __init__(self, index, base, jobs, shards, timeout):
        self.name = f"w{index}"
        self.src = os.path.join(base, self.name, "src")
        self.build = os.path.join(base, self.name, "build")
        self.logs = os.path.join(base, "logs", self.name)
        self.jobs = jobs
        self.shards = shards
        self.timeout = timeout
        self.planted = None  # (path, original bytes) while a fault is in the copy
        os.makedirs(self.logs, exist_ok=True)
        # The tests' temporary folders: in memory where there is a roomy tmpfs, since the
        # tests write and flush many small files (ten times faster than a busy disk).
        shm = "/dev/shm"
        roomy = os.path.isdir(shm) and os.access(shm, os.W_OK) and \
            os.statvfs(shm).f_bavail * os.statvfs(shm).f_frsize >= 1 << 30
        where = shm if roomy else base
        self.scratch = tempfile.mkdtemp(prefix="k207-mutate-", dir=where)
        os.chmod(self.scratch, 0o755)  # a test runs the batch command as another user
        # The copies' paths differ: relative to the base, ccache's entries serve them all.
        self.env = dict(os.environ, CCACHE_BASEDIR=base, TMPDIR=self.scratch, GTEST_COLOR="no")

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def exe(self, target):
        return os.path.join(self.build, "tests" if target == "k207_tests" else "cli", target)

    def prepare(self, snap):
        """Copies the sources, configures and builds them clean, and runs the fast tests on
        them (which must pass) to set the time limit."""
        sync_copy(self.src, snap)
        # Warnings are errors, as in every build of the project, but for the one on mixed
        # && and || without parentheses: a swapped operator in such a chain stands for the
        # fault a developer would write with them.
        cmd = ["cmake", "-S", self.src, "-B", self.build, "-DCMAKE_BUILD_TYPE=Release",
               "-DK207_WERROR=ON", "-DCMAKE_CXX_FLAGS=-Wno-parentheses"]
        if not os.path.exists(os.path.join(self.build, "CMakeCache.txt")):
            if shutil.which("ninja"):
                cmd += ["-G", "Ninja"]
            if shutil.which("ccache"):
                # A restored file recompiles from the cache.
                cmd += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        with open(os.path.join(self.logs, "configure.log"), "w") as log:
            if run_all([start(cmd, self.src, log, self.env)], time.monotonic() + 600) \
                    != "passed":
                sys.exit(f"mutate: cmake failed: see {self.logs}/configure.log")
        t0 = time.monotonic()
        if self.build_targets("clean-build.log", 3 * 3600) != "passed":
            sys.exit(f"mutate: the sources do not build: see {self.logs}/clean-build.log")
        build_seconds = time.monotonic() - t0
        self.clean = self.binaries()
        self.find_script_tests()
        t0 = time.monotonic()
        limit, self.timeout = self.timeout, self.timeout or 1800
        verdict, detail = self.run_tests("clean")
        test_seconds = time.monotonic() - t0
        if verdict != "passed":
            sys.exit(f"mutate: the fast tests fail on the sources as they are ({verdict}: "
                     f"{detail}); logs in {self.logs}")
        self.timeout = limit or max(60.0, 5 * test_seconds)
        return build_seconds, test_seconds

    def build_targets(self, log_name, limit):
        with open(os.path.join(self.logs, log_name), "w") as log:
            proc = start(["cmake", "--build", self.build, "--target", *TARGETS, "-j",
                          str(self.jobs)], self.src, log, self.env)
            return run_all([proc], time.monotonic() + limit)

    def binaries(self):
        return tuple(file_hash(self.exe(t)) for t in TARGETS)

    def find_script_tests(self):
        """CTest's tests that are not in k207_tests, but for CTEST_EXCLUDE."""
        out = subprocess.run(["ctest", "--test-dir", self.build, "-N"], check=True,
                             capture_output=True, text=True).stdout
        names = re.findall(r"Test +#\d+: (\S+)", out)
        listed = subprocess.run([self.exe("k207_tests"), "--gtest_list_tests"], check=True,
                                capture_output=True, text=True,
                                cwd=os.path.dirname(self.exe("k207_tests"))).stdout
        gtests = set()
        suite = ""
        for line in listed.splitlines():
            if not line.startswith(" "):
                suite = line.split()[0]
            else:
                gtests.add(suite + line.split()[0])
        self.script_tests = [n for n in names
                             if n not in gtests and not re.search(CTEST_EXCLUDE, n)]

    def run_tests(self, tag):
        """The fast set: k207_tests in shards at once, stopping at the first failure, then
        the script tests. Returns ("passed" | "failed" | "timed out", what failed)."""
        scratch = os.path.join(self.scratch, tag)
        os.makedirs(scratch, exist_ok=True)
        env = dict(self.env, TMPDIR=scratch)
        try:
            deadline = time.monotonic() + self.timeout
            procs, logs = [], []
            for k in range(self.shards):
                logs.append(os.path.join(self.logs, f"{tag}-gtest{k}.log"))
                with open(logs[-1], "w") as log:
                    procs.append(start(
                        [self.exe("k207_tests"), "--gtest_fail_fast", "--gtest_brief=1"],
                        os.path.dirname(self.exe("k207_tests")), log,
                        dict(env, GTEST_TOTAL_SHARDS=str(self.shards),
                             GTEST_SHARD_INDEX=str(k)), limited=True))
            result = run_all(procs, deadline)
            if result != "passed" or not self.script_tests:
                return result, failed_gtests(logs, procs) if result == "failed" else ""
            path = os.path.join(self.logs, f"{tag}-ctest.log")
            regex = "^(" + "|".join(re.escape(n) for n in self.script_tests) + ")$"
            with open(path, "w") as log:
                proc = start(["ctest", "--test-dir", self.build, "-j", str(self.shards),
                              "--stop-on-failure", "--output-on-failure", "-R", regex],
                             self.src, log, env, limited=True)
                result = run_all([proc], deadline)
            return result, failed_ctests(path) if result == "failed" else ""
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    def plant(self, m):
        path = os.path.join(self.src, m.path)
        with open(path, "rb") as f:
            original = f.read()
        text = original.decode("utf-8")
        if text[m.start:m.end] != m.before:
            raise RuntimeError(f"{m.ident}: the copy of the source differs from the sample")
        self.planted = (path, original)
        write_bytes(path, (text[:m.start] + m.after + text[m.end:]).encode("utf-8"))

    def restore(self):
        if self.planted is not None:
            write_bytes(*self.planted)
            self.planted = None

    def run_fault(self, m, tag):
        t0 = time.monotonic()
        detail = ""
        try:
            self.plant(m)
            built = self.build_targets(f"{tag}-build.log", 3600)
            if built == "failed":
                verdict, detail = "not compiled", first_error(
                    os.path.join(self.logs, f"{tag}-build.log"))
            elif built == "timed out":
                raise RuntimeError(f"{m.ident}: the build took more than an hour")
            elif self.binaries() == self.clean:
                verdict = "unchanged"
            else:
                outcome, detail = self.run_tests(tag)
                verdict = {"failed": "caught", "timed out": "timed out",
                           "passed": "not caught"}[outcome]
        finally:
            self.restore()
        return Result(m, verdict, time.monotonic() - t0, detail)


def write_bytes(path, data):
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def first_error(path):
    with open(path, errors="replace") as f:
        for line in f:
            if " error: " in line or line.startswith("error:"):
                return line.strip()[:200]
    return ""


def failed_gtests(logs, procs):
    names = []
    for path, proc in zip(logs, procs):
        with open(path, errors="replace") as f:
            text = f.read()
        names += re.findall(r"^\[  FAILED  \] (\S+\.\S+?)(?:,| \(|$)", text, re.M)
        code = proc.returncode
        if code is not None and code < 0 and code not in (-signal.SIGTERM, -signal.SIGKILL):
            names.append(f"k207_tests ended by signal {-code}")
    seen = []
    for n in names:
        if n not in seen:
            seen.append(n)
    return ", ".join(seen[:3])


def failed_ctests(path):
    with open(path, errors="replace") as f:
        text = f.read()
    found = re.findall(r"Test +#\d+: (\S+) \.+\**\s*(?:Failed|Exception|Timeout)", text)
    return ", ".join(found[:3])


# ---------------------------------------------------------------------------------------------
# The run and its report.


def run_faults(mutants, workers, snap):
    """Runs the faults on the workers, the faults of one file on one worker in turn; prints
    each verdict as it comes. Returns the results in the faults' order."""
    groups = queue.Queue()
    by_file = {}
    for k, m in enumerate(mutants):
        by_file.setdefault(m.path, []).append((k, m))
    for group in by_file.values():
        groups.put(group)
    results = queue.Queue()

    def work(worker):
        try:
            while not STOP.is_set():
                try:
                    group = groups.get_nowait()
                except queue.Empty:
                    return
                for k, m in group:
                    results.put((k, worker.run_fault(m, f"{k + 1:03d}")))
        except Interrupted:
            pass
        except BaseException as e:  # reported by the main thread, which stops the rest
            results.put((None, e))
        finally:
            worker.restore()

    threads = [threading.Thread(target=work, args=(w,), daemon=True) for w in workers]
    for t in threads:
        t.start()
    done = {}
    try:
        while len(done) < len(mutants):
            try:
                k, r = results.get(timeout=0.5)
            except queue.Empty:
                if not any(t.is_alive() for t in threads) and results.empty():
                    break
                continue
            if k is None:
                raise r
            done[k] = r
            print(f"[{len(done):3d}/{len(mutants)}] {r.verdict:12s} {r.mutant.ident}  "
                  f"{r.mutant.change()}  ({r.seconds:.1f} s"
                  f"{'; ' + r.detail if r.detail else ''})", flush=True)
    finally:
        stop_everything()
        for t in threads:
            t.join()
    return [done[k] for k in sorted(done)]


def figure(results):
    count = {v: sum(r.verdict == v for r in results) for v in VERDICTS}
    caught = count["caught"] + count["timed out"]
    return count, caught, caught + count["not caught"]


def source_line(m, snap):
    return snap[m.path][0].decode("utf-8").splitlines()[m.line - 1].strip()


def text_report(results, header, snap):
    count, caught, judged = figure(results)
    lines = [header, ""]
    lines += [f"  {v:13s} {count[v]:4d}" for v in VERDICTS]
    share = f"{100.0 * caught / judged:.1f} %" if judged else "n/a"
    lines.append(f"  figure: {caught} / {judged} = {share} of the faults that built into "
                 f"changed code were caught")
    survivors = [r for r in results if r.verdict == "not caught"]
    if survivors:
        lines += ["", "Not caught:"]
        for r in survivors:
            lines.append(f"  {r.mutant.ident}  {r.mutant.change()}")
            lines.append(f"      {source_line(r.mutant, snap)}")
    return "\n".join(lines)


def cell(text):
    return text.replace("|", "\\|")


def markdown_report(results, header, snap):
    count, caught, judged = figure(results)
    share = f"{100.0 * caught / judged:.1f} %" if judged else "n/a"
    md = ["# Mutation check", "", header, "", "| verdict | faults |", "|---|---|"]
    md += [f"| {v} | {count[v]} |" for v in VERDICTS]
    md += ["", f"**Figure: {caught} / {judged} = {share}** of the faults that built into "
           f"changed code were caught (timed out counts as caught).", "", "## Not caught", ""]
    survivors = [r for r in results if r.verdict == "not caught"]
    if survivors:
        md += ["| fault | change | line |", "|---|---|---|"]
        md += [f"| `{r.mutant.ident}` | {cell(r.mutant.change())} | "
               f"`{cell(source_line(r.mutant, snap))}` |" for r in survivors]
    else:
        md.append("None.")
    md += ["", "## Every fault", "", "| fault | change | verdict | seconds | first failure |",
           "|---|---|---|---|---|"]
    md += [f"| `{r.mutant.ident}` | {cell(r.mutant.change())} | {r.verdict} | "
           f"{r.seconds:.1f} | {cell(r.detail)} |" for r in results]
    return "\n".join(md) + "\n"


def raise_interrupt(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    ap.add_argument("--seed", type=int, default=34)
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--list", action="store_true", help="show the sampled faults, build nothing")
    ap.add_argument("--fault", action="append", default=[],
                    help="run this fault (FILE:LINE[:COL]:OP); may be given again")
    ap.add_argument("--files", help="sample only from files whose path matches this regex")
    ap.add_argument("--markdown", help="write the report in Markdown to this file")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build", "mutate"))
    cpus = os.cpu_count() or 2
    ap.add_argument("--workers", type=int, default=min(2, cpus),
                    help="faults run at once, each in its own copy (default: 2)")
    ap.add_argument("--jobs", type=int, default=cpus, help="build jobs of each worker")
    ap.add_argument("--timeout", type=float, default=0,
                    help="time limit of the tests per fault (default: 5 x the clean run, "
                         "at least 60 s)")
    args = ap.parse_args()

    snap = snapshot()
    sites = all_sites(snap, args.files)
    if args.fault:
        mutants = [parse_fault(given, sites) for given in args.fault]
        what = f"{len(mutants)} given fault{'s' if len(mutants) != 1 else ''}"
    else:
        mutants = sample(sites, args.seed, args.count)
        files = len({s[0].path for s in sites})
        what = (f"seed {args.seed}: {len(mutants)} faults drawn from {len(sites)} sites in "
                f"{files} files" + (f" matching {args.files}" if args.files else ""))
    commit = (git("rev-parse", "--short", "HEAD") or "?").strip()
    if git("status", "--porcelain", "--untracked-files=no"):
        commit += " with uncommitted changes"
    if args.list:
        print(f"mutate: {what} (commit {commit})")
        for m in mutants:
            print(f"{m.ident}  {m.change()}\n    {source_line(m, snap)}")
        return 0

    base = os.path.abspath(args.build_dir)
    git_before = git("status", "--porcelain")
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, raise_interrupt)
    workers = [Worker(k + 1, base, args.jobs, max(2, cpus // args.workers), args.timeout)
               for k in range(max(1, min(args.workers, len(mutants))))]
    started = faults_started = time.monotonic()
    plural = "s" if len(workers) != 1 else ""
    print(f"mutate: {what} (commit {commit}); {len(workers)} worker{plural} in "
          f"{os.path.relpath(base, ROOT)}", flush=True)
    results = []
    try:
        # One after the other: the second builds from what the first put in the cache.
        for w in workers:
            build_s, test_s = w.prepare(snap)
            print(f"mutate: {w.name}: clean build {build_s:.0f} s, fast tests {test_s:.1f} s "
                  f"(k207_tests and {len(w.script_tests)} script tests), time limit "
                  f"{w.timeout:.0f} s", flush=True)
        faults_started = time.monotonic()
        results = run_faults(mutants, workers, snap)
    except (KeyboardInterrupt, Interrupted):
        print("\nmutate: interrupted", file=sys.stderr)
        return 130
    finally:
        stop_everything()
        for w in workers:
            w.restore()
            w.close()
        # No fault stays planted: every copy is as the sources were, and the developer's
        # tree, which this tool never writes, is as it was.
        left = [f"{w.name}:{path}" for w in workers for path in sorted({m.path for m in mutants})
                if not same_bytes(os.path.join(w.src, path), snap[path][0])]
        for w in workers:
            sync_copy(w.src, snap)
        if left:
            print(f"mutate: ERROR: a fault was left in {', '.join(left)} (now restored)",
                  file=sys.stderr)
        if git("status", "--porcelain") != git_before:
            print("mutate: note: the working tree changed during the run (not by this tool, "
                  "which writes only under its build dir); the faults ran on the sources as "
                  "they were at the start", file=sys.stderr)
    seconds = time.monotonic() - faults_started
    header = (f"k207 mutation check at commit {commit}, {what}; run in {seconds / 60:.1f} min "
              f"({seconds / max(len(results), 1):.1f} s a fault; {len(workers)} worker{plural}, "
              f"{args.jobs} build jobs each, {cpus} cores), after "
              f"{(faults_started - started) / 60:.1f} min of clean builds and tests")
    print()
    print(text_report(results, header, snap))
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8") as f:
            f.write(markdown_report(results, header, snap))
        print(f"mutate: wrote {args.markdown}")
    return 3 if len(results) < len(mutants) else 0


if __name__ == "__main__":
    sys.exit(main())
