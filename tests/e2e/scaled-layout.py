#!/usr/bin/env python3
"""Checks a layout that k207_inspect read at some DPI against the 96-DPI golden layout:
everything as in the golden file, but the client size and every control's rectangle scaled
(one pixel of rounding allowed) and the font height scaled exactly as MulDiv does.
The status line's text (what OK will do) is left to the tests of its own.
usage: scaled-layout.py GOLDEN_96DPI ACTUAL DPI"""
import json
import sys

STATUS_LINE = 1020  # LabelM


def mul_div(v, dpi):
    """MulDiv(v, dpi, 96): to the nearest integer, halves away from zero."""
    sign = -1 if v < 0 else 1
    return sign * ((abs(v) * dpi + 48) // 96)


def main():
    golden_path, actual_path, dpi = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(golden_path, encoding="utf-8") as f:
        golden = json.load(f)
    with open(actual_path, encoding="utf-8") as f:
        actual = json.load(f)
    faults = []

    def near(what, want, got):
        if any(abs(w - g) > 1 for w, g in zip(want, got)) or len(want) != len(got):
            faults.append(f"{what}: {got}, want {want} (±1)")

    for key in ("title", "sysmenu", "minimizebox", "maximizebox", "sizing", "tabOrder", "focus"):
        if golden[key] != actual[key]:
            faults.append(f"{key}: {actual[key]!r}, want {golden[key]!r}")
    near("client", [mul_div(v, dpi) for v in golden["client"]], actual["client"])
    if [c["id"] for c in golden["controls"]] != [c["id"] for c in actual["controls"]]:
        faults.append("controls: other ids or order")
    for want, got in zip(golden["controls"], actual["controls"]):
        name = f"control {want['id']}"
        for key in ("parent", "kind") + (("text",) if want["id"] != STATUS_LINE else ()):
            if want[key] != got[key]:
                faults.append(f"{name} {key}: {got[key]!r}, want {want[key]!r}")
        near(f"{name} rect", [mul_div(v, dpi) for v in want["rect"]], got["rect"])
        font = want["font"]
        if font is not None:
            font = [font[0], mul_div(font[1], dpi), font[2]]
        if font != got["font"]:
            faults.append(f"{name} font: {got['font']}, want {font}")
    for fault in faults:
        print(f"at {dpi} DPI, {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
