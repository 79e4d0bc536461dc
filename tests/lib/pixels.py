#!/usr/bin/env python3
"""Questions and checks about a binary PPM picture (8-bit samples): a
screenshot of the main window, or a picture the exporter drew. Rows count
down from the top of the picture, as they are stored, x across from the left.

Screenshots of the main window; coordinates are relative to the plot area,
the black client below the menu bar, with (0, 0) at its top left:

  pixels.py SHOT client                     x y width height of the plot area in the shot
  pixels.py SHOT count COLOUR REGION        how many pixels of that colour lie in REGION
  pixels.py SHOT topmost COLOUR             "x y" of the highest such pixel, or "none"
  pixels.py SHOT blackshare                 percent of the plot area that is black
  pixels.py SHOT crests COLOUR              "N x1 x2 ...": runs of columns whose highest pixel of
                                            that colour lies within 3 rows of the highest of all
  pixels.py SHOT rows COLOUR X              the rows of column X holding that colour
  pixels.py SHOT crossings COLOUR Y         how many runs of that colour row Y crosses

PIXELS_TOP in the environment gives the plot area's first row, for a shot in
which something covers it (a rubber band).

COLOUR: black, white, blue, red, series (any colour a series can have) or RRGGBB.
REGION: all, heading (where the range heading is written) or X0,Y0,X1,Y1 (inclusive).

Whole pictures (SHOT may be - for standard input), exit status 1 when a check fails:

  pixels.py PICTURE check WIDTH HEIGHT CHECK...   the picture has that size, and each CHECK holds:
    at:X,Y:COLOUR[:R]            the pixel at X,Y has that colour, or with R some pixel within R of it
    count:COLOUR:N               at least N pixels have that colour
    only:COLOUR,...              every pixel has one of these colours
    inbox:X0,Y0,X1,Y1:COLOUR:N   at least N pixels of that colour in the rectangle
    nonein:X0,Y0,X1,Y1:COLOUR    no pixel of that colour in the rectangle

  pixels.py PICTURE textlines X0 X1   the lines of text between columns X0 and X1 of a
                                      screenshot of a dialog: "top bottom darkest" for each
                                      run of 4 or more rows with ink (pixels darker than the
                                      light background), darkest the lowest R+G+B among them
"""
import os
import sys

NAMED = {"black": 0x000000, "white": 0xFFFFFF, "blue": 0x0000FF, "red": 0xFF0000}
SERIES = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xE0E0E0, 0x808080,
          0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xC0C0C0}


def read_ppm(path):
    data = sys.stdin.buffer.read() if path == "-" else open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit("pixels.py: not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + 3 * w * h]
    return w, h, pixels


class Picture:
    def __init__(self, path):
        self.w, self.h, self.px = read_ppm(path)

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return (self.px[i] << 16) | (self.px[i + 1] << 8) | self.px[i + 2]

    at = rgb


class Shot:
    """The plot area of a screenshot of the main window."""

    def __init__(self, picture):
        self.picture = picture
        self.top = int(os.environ["PIXELS_TOP"]) if os.environ.get("PIXELS_TOP") else self._plot_top()

    def _plot_top(self):
        # The first row that is mostly black: the menu bar above is light.
        p = self.picture
        for y in range(p.h):
            black = sum(1 for x in range(0, p.w, 4) if p.rgb(x, y) == 0)
            if black * 2 > (p.w + 3) // 4:
                return y
        sys.exit("pixels.py: no plot area in the shot")

    def size(self):
        return self.picture.w, self.picture.h - self.top

    def at(self, x, y):
        return self.picture.rgb(x, y + self.top)


def matcher(name):
    if name == "series":
        return lambda c: c in SERIES
    value = NAMED[name] if name in NAMED else int(name, 16)
    return lambda c: c == value


def region(size, name):
    w, h = size
    if name == "all":
        return 0, 0, w - 1, h - 1
    if name == "heading":
        return 0, 0, min(w - 1, 170), min(h - 1, 18)
    x0, y0, x1, y1 = (int(v) for v in name.split(","))
    return max(0, x0), max(0, y0), min(w - 1, x1), min(h - 1, y1)


def count(shot, match, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if match(shot.at(x, y)))


def check(picture, args):
    """The checks of a whole picture; the number that failed."""
    want = (int(args[0]), int(args[1]))
    if (picture.w, picture.h) != want:
        print(f"picture is {picture.w}x{picture.h}, expected {want[0]}x{want[1]}")
        return 1
    counts = {}
    for y in range(picture.h):
        for x in range(picture.w):
            c = picture.rgb(x, y)
            counts[c] = counts.get(c, 0) + 1
    bad = 0
    for one in args[2:]:
        kind, _, arg = one.partition(":")
        if kind == "at":
            parts = arg.split(":")
            x, y = map(int, parts[0].split(","))
            r = int(parts[2]) if len(parts) > 2 else 0
            match = matcher(parts[1])
            ok = any(match(picture.rgb(x + dx, y + dy))
                     for dx in range(-r, r + 1) for dy in range(-r, r + 1)
                     if 0 <= x + dx < picture.w and 0 <= y + dy < picture.h)
            got = f"{picture.rgb(x, y):06x}"
        elif kind == "count":
            c, n = arg.split(":")
            match = matcher(c)
            got = sum(k for colour, k in counts.items() if match(colour))
            ok = got >= int(n)
        elif kind == "only":
            matches = [matcher(c) for c in arg.split(",")]
            got = {f"{c:06x}": k for c, k in counts.items() if not any(m(c) for m in matches)}
            ok = not got
        elif kind == "inbox":
            box, c, n = arg.split(":")
            got = count(picture, matcher(c), region((picture.w, picture.h), box))
            ok = got >= int(n)
        elif kind == "nonein":
            box, c = arg.split(":")
            got = count(picture, matcher(c), region((picture.w, picture.h), box))
            ok = got == 0
        else:
            sys.exit("pixels.py: unknown check " + one)
        if not ok:
            print(f"check {one} failed: got {got}")
            bad += 1
    return bad


def main(argv):
    picture = Picture(argv[1])
    what = argv[2]
    if what == "check":
        sys.exit(1 if check(picture, argv[3:]) else 0)
    if what == "textlines":
        x0, x1 = int(argv[3]), int(argv[4])
        runs, top, darkest = [], None, 765
        for y in range(picture.h + 1):
            sums = [] if y == picture.h else [sum(picture.rgb(x, y).to_bytes(3, "big")) for x in range(x0, x1 + 1)]
            ink = [v for v in sums if v < 660]
            if ink:
                top = y if top is None else top
                darkest = min(darkest, *ink)
            elif top is not None:
                if y - top >= 4:
                    runs.append(f"{top} {y - 1} {darkest}")
                top, darkest = None, 765
        print("\n".join(runs))
        return
    shot = Shot(picture)
    w, h = shot.size()
    if what == "client":
        print(0, shot.top, w, h)
    elif what == "count":
        print(count(shot, matcher(argv[3]), region(shot.size(), argv[4])))
    elif what == "topmost":
        match = matcher(argv[3])
        for y in range(h):
            for x in range(w):
                if match(shot.at(x, y)):
                    print(x, y)
                    return
        print("none")
    elif what == "blackshare":
        black = sum(1 for y in range(h) for x in range(w) if shot.at(x, y) == 0)
        print(100 * black // (w * h))
    elif what == "crests":
        match = matcher(argv[3])
        tops = []
        for x in range(w):
            tops.append(next((y for y in range(h) if match(shot.at(x, y))), None))
        highest = min((t for t in tops if t is not None), default=None)
        runs, start = [], None
        for x, t in enumerate(tops + [None]):
            near = t is not None and highest is not None and t <= highest + 3
            if near and start is None:
                start = x
            elif not near and start is not None:
                runs.append((start + x - 1) // 2)
                start = None
        print(len(runs), *runs)
    elif what == "crossings":
        match = matcher(argv[3])
        y = int(argv[4])
        row = [match(shot.at(x, y)) for x in range(w)]
        print(sum(1 for x in range(w) if row[x] and (x == 0 or not row[x - 1])))
    elif what == "rows":
        match = matcher(argv[3])
        x = int(argv[4])
        print(*[y for y in range(h) if match(shot.at(x, y))])
    else:
        sys.exit("pixels.py: unknown question " + what)


if __name__ == "__main__":
    main(sys.argv)
