#!/usr/bin/env python3
"""Writes the release zip from its parts, byte for byte the same on every machine: the
entries in a fixed order with fixed times and attributes, no extra fields, no comment.
The texts are made for Notepad: CR LF line ends, and a UTF-8 byte-order mark on the
Japanese ones. The user guide drops its picture (the zip has no images) and says its
version on its second line.
usage: zip-release.py ZIP VERSION EXE ROOT EPOCH"""
import os
import re
import sys
import time
import zipfile


def notepad_text(text, bom):
    body = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")
    return (b"\xef\xbb\xbf" if bom else b"") + body


def guide(path, version):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    # The picture is shown where the guide is read as a web page; a text file has none.
    lines = [line for line in lines if not re.fullmatch(r"!\[.*\]\(.*\)", line)]
    lines = lines[:1] + [f"バージョン {version}"] + lines[1:]
    text = "\n".join(lines) + "\n"
    return re.sub(r"\n{3,}", "\n\n", text)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    zip_path, version, exe, root, epoch = sys.argv[1:6]
    stamp = time.gmtime(max(int(epoch), 315532800))  # the zip format starts in 1980
    with open(exe, "rb") as f:
        exe_bytes = f.read()
    entries = [
        ("k207.exe", exe_bytes),
        ("README-ja.txt", notepad_text(guide(os.path.join(root, "docs", "guide-ja.md"), version), True)),
        ("LICENSE.txt", notepad_text(read_text(os.path.join(root, "LICENSE")), False)),
        ("CHANGELOG.txt", notepad_text(read_text(os.path.join(root, "CHANGELOG.md")), True)),
    ]
    os.makedirs(os.path.dirname(os.path.abspath(zip_path)), exist_ok=True)
    temp = zip_path + ".part"
    with zipfile.ZipFile(temp, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix mode bits: plain rw-r--r-- files wherever unpacked
            info.external_attr = 0o100644 << 16
            z.writestr(info, data, compresslevel=9)
    os.replace(temp, zip_path)


if __name__ == "__main__":
    main()
