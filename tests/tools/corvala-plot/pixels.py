"""Checks on a PPM picture read from standard input; used by the export tests.

Usage: pixels.py WIDTH HEIGHT CHECK...   with CHECK one of
  at:X,Y:RRGGBB[:R]   the pixel at X,Y (y up, as the plot draws) has that colour,
                      or, with R, some pixel within R of it does
  count:RRGGBB:N      at least N pixels have that colour
  only:RRGGBB,...     every pixel has one of these colours
  inbox:X0,Y0,X1,Y1:RRGGBB:N   at least N pixels of that colour in the rectangle
"""
import sys


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[pos:]


def main():
    want_w, want_h = int(sys.argv[1]), int(sys.argv[2])
    w, h, px = read_ppm(sys.stdin.buffer.read())
    bad = 0
    if (w, h) != (want_w, want_h):
        print(f"picture is {w}x{h}, expected {want_w}x{want_h}")
        sys.exit(1)

    def colour(x, y):  # y up
        i = ((h - 1 - y) * w + x) * 3
        return px[i:i + 3].hex()

    counts = {}
    for i in range(0, len(px), 3):
        c = px[i:i + 3].hex()
        counts[c] = counts.get(c, 0) + 1
    for check in sys.argv[3:]:
        kind, _, arg = check.partition(":")
        ok = True
        if kind == "at":
            parts = arg.split(":")
            x, y = map(int, parts[0].split(","))
            r = int(parts[2]) if len(parts) > 2 else 0
            ok = any(colour(x + dx, y + dy) == parts[1].lower()
                     for dx in range(-r, r + 1) for dy in range(-r, r + 1)
                     if 0 <= x + dx < w and 0 <= y + dy < h)
            got = colour(x, y)
        elif kind == "count":
            c, n = arg.split(":")
            got = counts.get(c.lower(), 0)
            ok = got >= int(n)
        elif kind == "only":
            allowed = set(arg.lower().split(","))
            got = {c: n for c, n in counts.items() if c not in allowed}
            ok = not got
        elif kind == "inbox":
            rect, c, n = arg.split(":")
            x0, y0, x1, y1 = map(int, rect.split(","))
            got = sum(colour(x, y) == c.lower() for x in range(x0, x1 + 1) for y in range(y0, y1 + 1))
            ok = got >= int(n)
        else:
            raise SystemExit(f"unknown check {check}")
        if not ok:
            print(f"check {check} failed: got {got}")
            bad += 1
    sys.exit(1 if bad else 0)


main()
