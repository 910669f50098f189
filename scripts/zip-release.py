#!/usr/bin/env python3
"""Writes the release zip from its parts, byte for byte the same on every machine: the
entries in a fixed order with fixed times and attributes, no extra fields, no comment.
The texts are made for Notepad: CR LF line ends, and a UTF-8 byte-order mark on the
Japanese ones and the JSON page. The user guide drops its picture (the zip has no images)
and says its version on its second line.
The tool and the user's texts lie at the top, with the demo selection in demo/ (to try the
tool without the CAD program); what a tool author needs (k207-batch.exe,
the Python example and the JSON reference) lies in json-bridge/, so that a CAD user who
copies only k207.exe meets none of it.
usage: zip-release.py ZIP VERSION EXE BATCH_EXE ROOT EPOCH"""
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


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    zip_path, version, exe, batch, root, epoch = sys.argv[1:7]
    stamp = time.gmtime(max(int(epoch), 315532800))  # the zip format starts in 1980
    source = lambda *parts: os.path.join(root, *parts)
    text = lambda bom, *parts: notepad_text(read_text(source(*parts)), bom)
    bridge = "json-bridge/"
    entries = [
        ("k207.exe", read_bytes(exe)),
        ("README-ja.txt", notepad_text(guide(source("docs", "guide-ja.md"), version), True)),
        ("LICENSE.txt", text(False, "LICENSE")),
        ("CHANGELOG.txt", text(True, "CHANGELOG.md")),
        # The demo selection as the host writes it (UTF-8 with its mark, CR LF), byte for byte:
        # the guide's "デモで試す" runs k207.exe beside it.
        ("demo/", None),
        ("demo/JWC_TEMP.TXT", read_bytes(source("demo", "JWC_TEMP.TXT"))),
        (bridge, None),
        (bridge + "k207-batch.exe", read_bytes(batch)),
        # The batch file must keep CR LF; Python and JSON read either. A byte-order mark
        # would break the batch file and is not allowed in JSON.
        (bridge + "move_texts.bat", text(False, "examples", "python", "move_texts.bat")),
        (bridge + "move_texts.py", text(False, "examples", "python", "move_texts.py")),
        (bridge + "json.md", text(True, "docs", "json.md")),
        (bridge + "k207-model.schema.json", text(False, "docs", "k207-model.schema.json")),
    ]
    os.makedirs(os.path.dirname(os.path.abspath(zip_path)), exist_ok=True)
    temp = zip_path + ".part"
    with zipfile.ZipFile(temp, "w") as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp[:6])
            # Unix mode bits, so that the entries unpack as plain rwxr-xr-x folders and
            # rw-r--r-- files wherever they are unpacked; a folder has the DOS folder flag too.
            info.create_system = 3
            if data is None:
                info.external_attr = 0o040755 << 16 | 0x10
                z.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o100644 << 16
                z.writestr(info, data, compresslevel=9)
    os.replace(temp, zip_path)


if __name__ == "__main__":
    main()
