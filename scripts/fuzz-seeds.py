#!/usr/bin/env python3
"""Seed exchange files with extreme values in every field, for the reader and pass fuzzers.

Usage: scripts/fuzz-seeds.py OUTDIR [--count N] [--seed S]

Writes OUTDIR/reader/NAME and OUTDIR/pass/NAME (the same file plus the pass target's last
byte, which picks the option and the polyline grouping). Every theme below is written in
each of the four encodings: UTF-8 with a byte-order mark, code page 932 without one, and
UTF-16 LE and BE with one. --count files are drawn per theme and encoding (default 3).

Themes:
  top      the largest double, its 15-digit neighbours and values just beyond, both signs
  tiny     the smallest normal and subnormal doubles and values that underflow
  tol10    point pairs, radii, factors and text vectors around the writer's 1e-10
  tol12    solid corners around the reader's 1e-12, at several magnitudes
  codes    huge, negative and malformed counts, codes, colours, layers and widths
  texts    255-unit texts with surrogate pairs and full-width characters, empty texts
  large    coordinates from 1e15 to 1e300 a few units or 15-digit steps apart (so that some
           are written as one point), mixed with small ones apart by about 1e-12 to 1e-10:
           lines, solids, rings, dimensions and polylines
  ranges   character kinds, colours and codes outside their ranges: the first kind line
           out of range, texts and dimensions of such kinds, out-of-range colours, mark and
           solid codes, fonts "<>" and none, and degenerate entities between them whose
           attribute lines are left behind
  mixed    every value set in every field
"""
import argparse
import os
import random
from decimal import Decimal, getcontext

getcontext().prec = 60

TOP = ["1.7976931348623157E308", "1.79769313486232E308", "1.79769313486231E308",
       "1.7976931348623155E308", "1.797693134862315E308", "1.79769313486232e+308",
       "179769313486231570814527423731704356798070567525844996598917476803157260780028538"
       "760589558632766878171540458953514382464234321326889464182768467546703537516986049"
       "910576551282076245490090389328944075868508455133942304583236903222948165808559332"
       "123348274797826204144723168738177180919299881250404026184124858368",
       "1.79769313486233E308", "1.8E308", "1E309", "9.99999999999999E307", "1E308"]
TINY = ["2.2250738585072014E-308", "2.2250738585072009E-308", "4.9406564584124654E-324",
        "5E-324", "2.4703282292062327E-324", "2.4703282292062328E-324", "1E-320", "1E-400",
        "0.0000000000000000000000001"]
TOL = ["1E-10", "1.00000000000001E-10", "9.99999999999999E-11", "1.0000000000000002E-10",
       "1.00000000000000004E-10", "9.9999999999999995E-11", "1E-12", "1.000000000001E-12",
       "9.99999999999E-13", "2E-12", "5E-11"]
PLAIN = ["0", "1", "-1", "0.5", "360", "-90", "100", "1e3", ".5", "5.", "+7", "-0"]
INTS = ["2147483647", "-2147483648", "2147483648", "-1", "0", "$FFFFFFFF", "$7FFFFFFF",
        "99999999999", "16777215", "16777216", "30000", "30001", "-5", "0x10", "-$10", "10",
        "100", "5", "-7", "11", "12", "255", "1e3", "x"]
# Magnitudes at which a point pair straddles a tolerance: the 15-digit step there is far
# below, near and far above 1e-10.
BASES = ["0", "0.123456789012345678", "1000.12345678901234", "123456.789012345678",
         "15000000000.5", "-98765.4321098765432"]
DELTAS10 = ["1E-10", "1.0000000000000002E-10", "9.999999999999999E-11", "1.00000000000001E-10",
            "1.5E-10", "0"]
DELTAS12 = ["1E-12", "1.0000000000000002E-12", "9.999999999999999E-13", "1.000000000001E-12",
            "2E-12", "0"]
TEXT_KEYS = ["ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"]
PAIR = "\U0001F600"  # a surrogate pair in UTF-16
WIDE = "ア"
FONTS = ["<ＭＳ ゴシック>", "<>", "", "<Arial>", "x\"y"]
# Large magnitudes: exponents of the 15-digit mantissas, mostly where a unit is near the
# 15-digit step, and offsets in units, in steps of the 15th digit, and small ones.
LARGE_EXPONENTS = [15, 15, 15, 16, 16, 17, 18, 20, 30, 50, 100, 200, 297, 298, 299, 300]
UNIT_OFFSETS = ["0", "1", "2.5", "4", "5", "6", "9.5", "10", "11", "-3", "0.5"]
STEP_OFFSETS = ["0", "0.3", "0.49999", "0.5", "0.50001", "1", "2", "10"]
SMALL_BASES = ["0", "374.21", "-96.04", "0.5", "-1000.125"]
SMALL_OFFSETS = ["0", "1E-12", "1.000000000001E-12", "2E-12", "5E-11", "1E-10",
                 "1.00000000000001E-10", "1.5E-10", "0.000000000001"]
# Out of range: character kinds, colours, mark codes and the codes of circular solids.
BAD_KINDS = ["-1", "11", "12", "-3265", "2147483647", "-2147483648", "$FFFFFFFF", "99", "-$cc1",
             "x"]
GOOD_KINDS = ["0", "1", "5", "10"]
BAD_COLOURS = ["-1", "0", "10", "11", "100", "117", "256", "-5", "2147483647", "16777216",
               "$FFFFFFFF", "x"]
BAD_MARK_CODES = ["-8", "12", "-7", "11", "99", "-2147483648", "2147483647", "$FF"]
SOLID_CODES = ["0", "5", "100", "-1", "1", "2", "-2", "101", "99", "2147483647"]


def signed(r, v):
    if v.startswith("-") or v.startswith("+"):
        return v
    return "-" + v if r.random() < 0.5 else v


class Theme:
    def __init__(self, r, name):
        self.r, self.name = r, name

    def num(self):
        r = self.r
        pools = {"top": [TOP] * 4 + [PLAIN], "tiny": [TINY] * 4 + [PLAIN],
                 "tol10": [TOL, PLAIN], "tol12": [TOL, PLAIN], "codes": [PLAIN],
                 "texts": [PLAIN], "large": [PLAIN], "ranges": [PLAIN, TOL],
                 "mixed": [TOP, TINY, TOL, PLAIN]}[self.name]
        return signed(r, r.choice(r.choice(pools)))

    def int(self):
        if self.name in ("codes", "mixed") or self.r.random() < 0.2:
            return self.r.choice(INTS)
        return str(self.r.randint(0, 12))

    def nums(self, n):
        return " ".join(self.num() for _ in range(n))

    def pair(self, deltas):
        """Two coordinates `delta` apart around a base, as exact decimals of up to 20 digits."""
        base = Decimal(self.r.choice(BASES))
        delta = Decimal(self.r.choice(deltas)) * self.r.choice([1, -1])
        return str(base), str(+(base + delta))

    def point_pair(self, deltas):
        (x1, x2), (y1, y2) = self.pair(deltas), self.pair(deltas)
        if self.r.random() < 0.5:
            y2 = y1
        return (x1, y1), (x2, y2)

    def large(self):
        """A coordinate of magnitude 1e15 to 1e300, with its exponent, as an exact decimal."""
        r = self.r
        e = r.choice(LARGE_EXPONENTS)
        mantissa = Decimal(r.randint(10 ** 14, 10 ** 15 - 1)).scaleb(-14)
        value = mantissa.scaleb(e)
        return (-value if r.random() < 0.3 else value), e

    def near(self, value, e):
        """A coordinate a few units, 15-digit steps or tolerances away from `value`."""
        r = self.r
        kind = r.randrange(3)
        if kind == 0:
            offset = Decimal(r.choice(UNIT_OFFSETS))
        elif kind == 1:
            offset = Decimal(r.choice(STEP_OFFSETS)).scaleb(e - 14)
        else:
            offset = Decimal(r.choice(SMALL_OFFSETS))
        return str((value + offset * r.choice([1, -1])).normalize())

    def large_points(self, n):
        """n points around one corner, each of its two coordinates large or small."""
        r = self.r
        axes = [self.large() if r.random() < 0.7 else (Decimal(r.choice(SMALL_BASES)), None)
                for _ in range(2)]

        def coordinate(value, e):
            if e is None:
                return str(value + Decimal(r.choice(SMALL_OFFSETS)))
            return self.near(value, e)

        return [tuple(coordinate(v, e) for v, e in axes) for _ in range(n)]

    def text(self):
        r = self.r
        kind = r.randrange(9)
        if kind == 0:
            return ""
        if kind == 1:
            return " \u3000 "
        if kind == 2:  # one pair short of 255 after the code page: cut on the next pass
            pairs = r.randint(1, 3)
            return PAIR * pairs + WIDE * (255 + pairs - 2 * pairs)
        if kind == 3:
            return "a" * 255
        if kind == 4:
            return WIDE * 254 + "b"
        if kind == 5:
            return "x" * r.randint(250, 256) + PAIR
        if kind == 6:
            return "".join(r.choice(["ｱ", "日", PAIR, "a", " ", "\"", "=", "\u3000", "\uf8f0"])
                           for _ in range(r.randint(250, 258)))
        if kind == 7:
            return WIDE * 127 + PAIR + r.choice(["c", "\ud83d", "\ude00c"])  # lone halves too
        return "テキスト " + self.num()


def ranges_attributes(t):
    r = t.r
    lines = []
    for _ in range(r.randint(0, 3)):
        k = r.randrange(9)
        if k < 2:
            lines.append("cn" + r.choice(BAD_KINDS + GOOD_KINDS))
        elif k == 2:
            lines.append("cn%s %s %s" % (r.choice(BAD_KINDS + ["0", "0"]), t.nums(3),
                                         r.choice(BAD_COLOURS)))
        elif k == 3:
            lines.append("lc" + r.choice(BAD_COLOURS))
        elif k == 4:
            lines.append("lc10 " + r.choice(BAD_COLOURS))
        elif k == 5:
            lines.append("pn" + r.choice(BAD_COLOURS))
        elif k == 6:
            lines.append("cc" + r.choice("0123456789$-x"))
        elif k == 7:
            lines.append("cn\"$" + r.choice(FONTS))
        else:
            lines.append("lw" + r.choice(["-2", "30001", "-1", "5"]))
    return lines


def attributes(t):
    r = t.r
    if t.name == "ranges":
        return ranges_attributes(t)
    lines = []
    for _ in range(r.randint(0, 4)):
        k = r.randrange(12)
        if k == 0:
            lines.append("lg%s %s" % (r.choice("0123456789ABCDEFG$x"), t.int()))
        elif k == 1:
            lines.append("ly%s %s" % (r.choice("0123456789abcdefZ"), t.int()))
        elif k == 2:
            lines.append("lc" + t.int())
        elif k == 3:
            lines.append("lc10 " + t.int())
        elif k == 4:
            lines.append("lt" + t.int())
        elif k == 5:
            lines.append("lw" + t.int())
        elif k == 6:
            lines.append("cn0 %s %s" % (t.nums(3), t.int()))
        elif k == 7:
            lines.append("cn" + t.int())
        elif k == 8:
            lines.append("cc" + r.choice("0123456789$-"))
        elif k == 9:
            lines.append("cn\"$" + r.choice(FONTS) if r.random() < 0.5 else "cn$" + r.choice(FONTS))
        elif k == 10:
            lines.append("pn" + t.int())
        else:
            lines.append(r.choice(["z1", "z2", "z3", "z4", "z5", "hhp" + t.int()]))
    return lines


def large_entity(t):
    """Lines, solids, rings, dimensions and polylines with corners at large magnitudes."""
    r = t.r
    k = r.randrange(8)
    if k < 2:
        (x1, y1), (x2, y2) = t.large_points(2)
        return ["%s %s %s %s" % (x1, y1, x2, y2)]
    if k < 5:
        return ["sl " + " ".join(x + " " + y for x, y in t.large_points(r.choice([2, 3, 4])))]
    if k == 5:
        (x1, y1), (x2, y2) = t.large_points(2)
        return ["msg", "%s %s %s %s" % (x1, y1, x2, y2),
                "cs %s \"%s" % (t.nums(4), r.choice(["", " ", "12"]))]
    if k == 6:
        (cx, cy), = t.large_points(1)
        radius, e = t.large()
        radius = abs(radius)
        key = r.choice(["ci", "so", "sg", "sc"])
        if key == "ci":
            return ["ci %s %s %s" % (cx, cy, radius)]
        if key == "sc":
            return ["sc %s %s %s 1 0 0 360 %s" % (cx, cy, radius, r.choice(SOLID_CODES))]
        return ["%s %s %s %s 1 0 0 360 %s" % (key, cx, cy, radius, t.near(radius, e).lstrip("-"))]
    pts = t.large_points(r.randint(2, 4))
    return ["pl"] + ["%s %s %s %s" % (a + b) for a, b in zip(pts, pts[1:])] + ["#"]


def ranges_entity(t):
    """Texts and dimensions under the kinds in force, marks and circular solids with codes
    out of range, and degenerate entities that the writer refuses after their attributes."""
    r = t.r
    k = r.randrange(8)
    if k < 3:
        return ["%s %s \"%s" % (r.choice(TEXT_KEYS), t.nums(4), r.choice(["文字", "A B", "x"]))]
    if k == 3:
        return ["msg", "0 0 %s %s" % (r.choice(["10", "0", "1e299"]), r.choice(["0", "5"])),
                "cs %s \"%s" % (t.nums(4), r.choice(["", " ", "寸法"]))]
    if k == 4:
        return ["pt %s %s" % (t.nums(4), r.choice(BAD_MARK_CODES))]
    if k == 5:
        return ["%s 0 0 %s 1 0 0 360 %s" % (r.choice(["sc", "se"]), r.choice(["5", "0"]),
                                             r.choice(SOLID_CODES))]
    if k == 6:  # refused: a zero-length line, a zero radius, a null text vector
        return [r.choice(["1 2 1 2", "ci 0 0 0", "ch 0 0 0 0 \"x", "sl 0 0 0 0"])]
    return [t.nums(4)]


def entity(t):
    """One entity of a random kind (with its block lines), every field from the theme."""
    r = t.r
    if t.name == "large":
        return large_entity(t)
    if t.name == "ranges":
        return ranges_entity(t)
    k = r.randrange(16)
    if t.name == "texts" and k < 10:
        k = r.choice([3, 6])
    if t.name in ("tol10", "tol12") and k < 10:
        deltas = DELTAS10 if t.name == "tol10" else DELTAS12
        (x1, y1), (x2, y2) = t.point_pair(deltas)
        if k < 2:
            return ["%s %s %s %s" % (x1, y1, x2, y2)]
        if k < 4:  # a solid whose corners straddle the tolerance
            pts = [(x1, y1), (x2, y2)]
            while len(pts) < r.choice([2, 3, 4]):
                pts.append(r.choice([(x1, y1), (x2, y2), t.point_pair(deltas)[1]]))
            r.shuffle(pts)
            return ["sl " + " ".join(a + " " + b for a, b in pts)]
        if k < 6:
            return ["msg", "%s %s %s %s" % (x1, y1, x2, y2),
                    "cs %s %s %s %s \"%s" % (t.num(), t.num(), t.num(), t.num(),
                                             r.choice(["", " ", "12"]))]
        rad, inner = t.pair(deltas)
        h = r.choice(TOL)
        kind = r.choice(["ci %s %s %s", "ci %s %s %s 0 90 " + h + " 0",
                         "so %s %s %s " + h + " 1 0 360 " + inner,
                         "sg %s %s %s 1 1 0 360 " + inner, "pt %s %s %s 0 1"])  # a mark's factor
        return [kind % (x1, y1, rad.lstrip("-"))]
    if k == 0:
        return [t.nums(4)]
    if k == 1:
        return ["ci " + t.nums(3)]
    if k == 2:
        return ["ci " + t.nums(7)]
    if k == 3:
        return ["%s %s \"%s" % (r.choice(TEXT_KEYS), t.nums(4), t.text())]
    if k == 4:
        return ["pt " + t.nums(2)]
    if k == 5:
        return ["pt %s %s" % (t.nums(4), t.int())]
    if k == 6:
        return ["msg", t.nums(4), "cs %s \"%s" % (t.nums(4), r.choice(["", t.text()]))]
    if k == 7:
        return ["BL %s \"%s" % (t.nums(2), t.text()[:20])]
    if k == 8:
        return ["sl " + t.nums(r.choice([4, 6, 8]))]
    if k == 9:
        return ["pl"] + [t.nums(4) for _ in range(r.randint(1, 3))] + ["#"]
    return ["%s %s %s" % (r.choice(["sc", "se", "so", "sg"]), t.nums(7),
                          t.int() if r.random() < 0.5 else t.num())]


def header(t):
    r = t.r
    lines = ["hk " + t.num(), "hs " + t.nums(16), "hzs " + t.nums(2)]
    lines += ["%s %s" % (k, t.nums(10)) for k in ("hcw", "hch", "hcd")]
    lines += ["hcc " + " ".join(t.int() for _ in range(10)), "hn " + t.nums(4)]
    lines.append("hrgb " + " ".join(t.int() for _ in range(r.choice([8, 8, 8, 356, 399]))))
    lines += ["file=C:\\CAD\\図面\\1F平面詳細図.dat", "hp%d %s" % (r.randint(-1, 100), t.nums(2))]
    if r.random() < 0.3:
        lines.append("bz")
    return lines


def document(r, name):
    t = Theme(r, name)
    lines = header(t) if r.random() < 0.7 else []
    if name == "ranges":  # the kind and font first named become the host's current ones
        lines.append("cn" + r.choice(BAD_KINDS + BAD_KINDS + GOOD_KINDS))
        if r.random() < 0.5:
            lines.append("cn\"$" + r.choice(FONTS))
    for _ in range(r.randint(6, 14)):
        lines += attributes(t) + entity(t)
    return "\r\n".join(lines) + "\r\n"


def encode(text, enc):
    if enc == "utf8":
        return b"\xef\xbb\xbf" + text.encode("utf-8", errors="surrogatepass")
    if enc == "cp932":  # one "?" per character the code page lacks, a whole pair included
        return text.encode("cp932", errors="replace")
    return (b"\xff\xfe" if enc == "utf16le" else b"\xfe\xff") + \
        text.encode("utf-16-le" if enc == "utf16le" else "utf-16-be", errors="surrogatepass")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--count", type=int, default=3)
    ap.add_argument("--seed", type=int, default=11)
    a = ap.parse_args()
    r = random.Random(a.seed)
    for sub in ("reader", "pass"):
        os.makedirs(os.path.join(a.outdir, sub), exist_ok=True)
    for name in ("top", "tiny", "tol10", "tol12", "codes", "texts", "large", "ranges", "mixed"):
        for enc in ("utf8", "cp932", "utf16le", "utf16be"):
            for i in range(a.count):
                data = encode(document(r, name), enc)
                base = "%s_%s_%d.txt" % (name, enc, i)
                with open(os.path.join(a.outdir, "reader", base), "wb") as f:
                    f.write(data)
                with open(os.path.join(a.outdir, "pass", base), "wb") as f:
                    f.write(data + bytes([0x30 + r.randrange(4)]))


if __name__ == "__main__":
    main()
