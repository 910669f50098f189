#!/usr/bin/env python3
"""Reads the version resource of a released exe and fails unless it carries the release's
version as k207.exe does: the fixed file and product version VERSION.0, the same in the
strings "FileVersion" and "ProductVersion" of the Japanese string table, the product "k207",
the exe's own file name as "OriginalFilename", and an application for 32-bit Windows (NT);
and where the exe embeds a manifest (k207.exe), its assembly version VERSION.0 as well.

usage: check-version.py EXE VERSION
"""
import os
import re
import struct
import sys

FIXED_SIGNATURE = 0xFEEF04BD
VOS_NT_WINDOWS32 = 0x00040004
VFT_APP = 1
STRING_TABLE = "041104B0"  # Japanese, UTF-16
TRANSLATION = (0x0411, 1200)


def align4(base, offset):
    return base + ((offset - base + 3) & ~3)


def parse_block(data, base, offset):
    """One node of the version resource (VS_VERSIONINFO, StringFileInfo, String, ...) at
    `offset`, padded from `base`: (key, value bytes, type, children, length)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    if length < 6 or offset + length > len(data):
        raise ValueError(f"a block of length {length} at {offset:#x} does not fit")
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise ValueError(f"an unterminated key at {offset:#x}")
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = align4(base, key_end + 2)
    size = value_length * 2 if kind == 1 else value_length  # text values count UTF-16 units
    value = data[at:at + size]
    at = align4(base, at + size)
    children = []
    while at < end:
        child = parse_block(data, base, at)
        children.append(child)
        at = align4(base, at + max(child[4], 6))
    return key, value, kind, children, length


def main():
    exe, version = sys.argv[1], sys.argv[2]
    name = os.path.basename(exe)
    with open(exe, "rb") as f:
        data = f.read()
    faults = []
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    at = data.find(key)
    if at < 6:
        sys.exit(f"check-version: {name} has no version resource")
    root = parse_block(data, at - 6, at - 6)

    parts = [int(p) for p in version.split(".")]
    want_ms, want_ls = parts[0] << 16 | parts[1], parts[2] << 16
    fixed = struct.unpack_from("<13I", root[1])
    if fixed[0] != FIXED_SIGNATURE:
        faults.append("no fixed file information")
    else:
        if (fixed[2], fixed[3]) != (want_ms, want_ls) or (fixed[4], fixed[5]) != (want_ms, want_ls):
            faults.append(f"fixed version {fixed[2]:#x}.{fixed[3]:#x}, want {version}.0")
        if fixed[8] != VOS_NT_WINDOWS32 or fixed[9] != VFT_APP:
            faults.append(f"file OS {fixed[8]:#x}, type {fixed[9]}: not an NT application")

    strings, translation = {}, None
    for child in root[3]:
        if child[0] == "StringFileInfo":
            for table in child[3]:
                if table[0] == STRING_TABLE:
                    strings = {s[0]: s[1].decode("utf-16-le").rstrip("\0") for s in table[3]}
        elif child[0] == "VarFileInfo":
            for var in child[3]:
                if var[0] == "Translation" and len(var[1]) >= 4:
                    translation = struct.unpack_from("<HH", var[1])
    want = {"FileVersion": version + ".0", "ProductVersion": version + ".0",
            "ProductName": "k207", "OriginalFilename": name}
    for field, value in want.items():
        if strings.get(field) != value:
            faults.append(f"{field} is {strings.get(field)!r}, want {value!r}")
    if not strings.get("FileDescription"):
        faults.append("no FileDescription")
    if translation != TRANSLATION:
        faults.append(f"translation {translation}, want {TRANSLATION}")

    manifest = re.search(rb'<assemblyIdentity type="win32" name="k207" version="([^"]*)"', data)
    if name == "k207.exe" and manifest is None:
        faults.append("no manifest naming the assembly k207")
    if manifest is not None and manifest.group(1).decode() != version + ".0":
        faults.append(f"the manifest's version is {manifest.group(1).decode()!r}, want "
                      f"{version + '.0'!r}")

    if faults:
        sys.exit("\n".join(f"FAIL: {name}: {fault}" for fault in faults))
    print(f"{name}: version resource {version}.0 ({strings['FileDescription']})")


if __name__ == "__main__":
    main()
