#!/usr/bin/env python3
"""The layers of the code, checked from the includes of every tracked source file.

What each folder may include ("folder/..." in quotes, the public <k207/...> in brackets, a
file of its own folder by its bare name; a file of the repository's own folders named in
brackets, <app/Options.h>, is held to the same table as in quotes, since the library's targets
have the repository's root on their include path and would find it):
  include/k207  other public headers only: a tool author gets nothing else
  common        itself                      (text and numbers, no OS)
  platform      common                      (the OS layer)
  exchange      common, platform            (the model, reader and writer)
  app           the library                 (the tool's session, pass and window)
  cli           app                         (k207-batch: the library only through <k207/...>)
and an OS's own headers (windows.h, unistd.h, iconv.h ...) only in a win32/ or posix/ folder.
Prints each breach and exits 1; usage: layers.py SOURCE_DIR.
"""
import re
import sys
from pathlib import Path

ALLOWED = {
    "include": set(),
    "common": {"common"},
    "platform": {"common", "platform"},
    "exchange": {"common", "platform", "exchange"},
    "app": {"common", "platform", "exchange", "app"},
    "cli": {"app", "cli"},
}
OS_HEADER = re.compile(
    r"(windows|winuser|shellapi|commctrl|unistd|fcntl|io|iconv|langinfo|dirent|pthread|"
    r"termios|sys/\w+|X11/\w+)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def breaches(root: Path):
    files = sorted(p.relative_to(root).as_posix() for top in ALLOWED for p in (root / top).rglob("*")
                   if p.suffix in (".h", ".cpp", ".rc", ".in"))
    for name in files:
        top = name.split("/", 1)[0]
        parts = name.split("/")
        os_folder = "win32" in parts or "posix" in parts
        text = (root / name).read_text(encoding="utf-8", errors="replace")
        for m in INCLUDE.finditer(text):
            bracket, target = m.group(1) == "<", m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            closing = ">" if bracket else '"'
            where = f"{name}:{line}: #include {m.group(1)}{target}{closing}"
            if bracket and "/" in target and (root / target).is_file():
                bracket = False  # a file of our own: the same rules as in quotes
            if bracket:
                if OS_HEADER.fullmatch(target) and not os_folder:
                    yield f"{where}: an OS header outside a win32/ or posix/ folder"
            elif "/" not in target:
                if not (root / Path(name).parent / target).exists():
                    yield f"{where}: not a file of its own folder"
                elif top == "include":
                    yield f"{where}: a public header includes others as <k207/...>"
            else:
                folder = target.split("/", 1)[0]
                if folder not in ALLOWED[top]:
                    yield (f"{where}: {top}/ may not include {folder}/ "
                           f"(allowed: {', '.join(sorted(ALLOWED[top])) or 'public headers only'})")


def main():
    found = list(breaches(Path(sys.argv[1])))
    for b in found:
        print(b)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
