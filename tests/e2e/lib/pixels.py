#!/usr/bin/env python3
"""Answers questions about a screenshot of the main window (a binary PPM with
8-bit samples). Coordinates are relative to the plot area, the black client
below the menu bar, with (0, 0) at its top left.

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
"""
import os
import sys

NAMED = {"black": 0x000000, "white": 0xFFFFFF, "blue": 0x0000FF, "red": 0xFF0000}
SERIES = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xE0E0E0, 0x808080,
          0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xC0C0C0}


def read_ppm(path):
    data = open(path, "rb").read()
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


class Shot:
    def __init__(self, path):
        self.w, self.h, self.px = read_ppm(path)
        self.top = int(os.environ["PIXELS_TOP"]) if os.environ.get("PIXELS_TOP") else self._plot_top()

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return (self.px[i] << 16) | (self.px[i + 1] << 8) | self.px[i + 2]

    def _plot_top(self):
        # The first row that is mostly black: the menu bar above is light.
        for y in range(self.h):
            black = sum(1 for x in range(0, self.w, 4) if self.rgb(x, y) == 0)
            if black * 2 > (self.w + 3) // 4:
                return y
        sys.exit("pixels.py: no plot area in the shot")

    def size(self):
        return self.w, self.h - self.top

    def at(self, x, y):
        return self.rgb(x, y + self.top)


def matcher(name):
    if name == "series":
        return lambda c: c in SERIES
    value = NAMED[name] if name in NAMED else int(name, 16)
    return lambda c: c == value


def region(shot, name):
    w, h = shot.size()
    if name == "all":
        return 0, 0, w - 1, h - 1
    if name == "heading":
        return 0, 0, min(w - 1, 170), min(h - 1, 18)
    x0, y0, x1, y1 = (int(v) for v in name.split(","))
    return max(0, x0), max(0, y0), min(w - 1, x1), min(h - 1, y1)


def main(argv):
    shot = Shot(argv[1])
    what = argv[2]
    w, h = shot.size()
    if what == "client":
        print(0, shot.top, w, h)
    elif what == "count":
        match = matcher(argv[3])
        x0, y0, x1, y1 = region(shot, argv[4])
        print(sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if match(shot.at(x, y))))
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
