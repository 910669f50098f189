#!/usr/bin/env python3
"""Every link in the release zip's documents leads to something in the zip, or says where it is
found: the zip is all a tool author may have.

    zip_links.py ROOT [ZIP]

ROOT is the k207 sources; without ZIP, the zip is made by scripts/zip-release.py from them,
with stand-ins for the two exes (the documents are all that is looked at). In every text
document of the zip (.md, .txt):
- a Markdown link or picture, [text](target), must name an entry of the zip, relative to the
  document's folder (a web address or an anchor of the page itself is left alone);
- a path of the sources written as code (`examples/python/`, `cli/JsonModel.cpp`,
  `<k207/ForEachEntity.h>`) that is not in the zip beside the document must stand in a
  paragraph that says it is in the sources ("sources", or 「ソース」).
"""
import os
import posixpath
import re
import subprocess
import sys
import tempfile
import zipfile

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
CODE = re.compile(r"`([^`\s]+)`")
SAYS_SOURCES = re.compile(r"\bsources?\b|ソース", re.IGNORECASE)


def source_path(token, root):
    """The path of the sources that `token` names, or None."""
    m = re.fullmatch(r"<(k207/[\w./-]+)>", token)
    if m:
        path = "include/" + m.group(1)
    elif "/" in token and not token.startswith(("$", "-", "/")) and "://" not in token:
        path = token
    else:
        return None
    return path if os.path.exists(os.path.join(root, path.rstrip("/"))) else None


def check(zip_path, root):
    problems = []
    with zipfile.ZipFile(zip_path) as z:
        names = set(z.namelist())
        folders = {posixpath.dirname(n.rstrip("/")) + "/" for n in names} | {
            n for n in names if n.endswith("/")}
        for entry in sorted(names):
            if not entry.endswith((".md", ".txt")):
                continue
            text = z.read(entry).decode("utf-8-sig").replace("\r\n", "\n")
            here = posixpath.dirname(entry)
            line = 1
            for paragraph in re.split(r"\n\s*\n", text):
                for m in LINK.finditer(paragraph):
                    target = m.group(1)
                    if re.match(r"[a-z]+:", target) or target.startswith("#"):
                        continue
                    path = posixpath.normpath(posixpath.join(here, target.split("#")[0]))
                    if path not in names and path + "/" not in folders:
                        where = line + paragraph[:m.start()].count("\n")
                        problems.append(f"{entry}:{where}: the link to {target} leads to "
                                        "nothing in the zip")
                for m in CODE.finditer(paragraph):
                    path = source_path(m.group(1), root)
                    if path is None:
                        continue
                    beside = posixpath.normpath(posixpath.join(here, posixpath.basename(
                        path.rstrip("/"))))
                    if beside in names or beside + "/" in folders:
                        continue
                    if not SAYS_SOURCES.search(paragraph):
                        where = line + paragraph[:m.start()].count("\n")
                        problems.append(f"{entry}:{where}: {m.group(1)} is not in the zip, and "
                                        "the paragraph does not say it is in the sources")
                line += paragraph.count("\n") + 2
    return problems


def main():
    root = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        if len(sys.argv) > 2:
            zip_path = sys.argv[2]
        else:
            exe = os.path.join(work, "stand-in.exe")
            with open(exe, "wb") as f:
                f.write(b"MZ")
            zip_path = os.path.join(work, "k207-0.0.0-windows-x64.zip")
            subprocess.run([sys.executable, os.path.join(root, "scripts", "zip-release.py"),
                            zip_path, "0.0.0", exe, exe, root, "315532800"], check=True)
        problems = check(zip_path, root)
    for p in problems:
        print("zip_links:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print("zip_links: every link in the zip's documents leads to something in it")


if __name__ == "__main__":
    main()
