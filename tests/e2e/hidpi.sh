#!/usr/bin/env bash
# On a screen of doubled density (QT_SCALE_FACTOR=2) the plot is drawn at the
# screen's own pixels, as a person sees it: a level line of the series is one
# device pixel high, not two; the heading's text is not a pixel-doubled
# picture (its corners are smoothed at device pixels); and Copy picture puts
# an image of the window's device pixels on the clipboard, its line one pixel
# high too.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
find_plot_and_xclip
# Level from x=1 to x=2 halfway up: the middle of the plot crosses it.
printf '0\t0\n1\t5\n2\t5\n3\t10\n' >DORERE.DAT
export QT_SCALE_FACTOR=2
start_display
start_corvala
# 300 x 200 of the program's pixels: 600 x 400 on the device.
xdotool windowsize --sync "$WIN" 600 450
focus "$WIN"
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)

# How many rows of column X hold the series' blue.
thickness() { pixels "$1" rows blue "$2" | wc -w; }
across="$(thickness "$SHOT" $((w / 2)))"
[ "$across" -eq 1 ] || fail "the level line is $across device pixels high in the window"
note "the level line is one device pixel high in a window of $w x $h device pixels"

# Pixel-doubled text has, for one of the four ways of pairing rows and
# columns, every 2 x 2 block of one colour; text drawn at device pixels has
# mixed blocks whichever way they are paired.
doubled() {
  python3 - "$1" "$2" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import pixels
shot = pixels.Shot(pixels.Picture(sys.argv[1]))
w, h = shot.size()
white = lambda x, y: shot.at(x, y) == 0xFFFFFF
def mixed(ox, oy):
    for y in range(oy, min(h, 40) - 1, 2):
        for x in range(ox, min(w, 200) - 1, 2):
            if len({white(x, y), white(x + 1, y), white(x, y + 1), white(x + 1, y + 1)}) > 1:
                return True
    return False
print("yes" if any(not mixed(ox, oy) for ox in (0, 1) for oy in (0, 1)) else "no")
PY
}
[ "$(pixels "$SHOT" count white 0,0,199,39)" -ge 100 ] || fail "no heading at the top left"
[ "$(doubled "$SHOT" "$CORVALA_SOURCE_DIR/tests/lib")" = no ] || fail "the heading is a pixel-doubled picture"
note "the heading is drawn at device pixels"

copy_picture
timeout 5 xclip -selection clipboard -t image/png -o >clip.png || fail "xclip could not read the image"
read -r cw ch < <(identify -format '%w %h\n' clip.png)
# The plot with its 4-pixel border, at two device pixels a pixel.
[ "$cw" -eq $((w + 16)) ] && [ "$ch" -eq $((h + 16)) ] ||
  fail "the copied image is $cw x $ch, not the window's $w x $h device pixels and their border"
"$CONVERT" png:clip.png -depth 8 ppm:clip.ppm
# The image's plot starts 8 device pixels in; its middle column crosses the level line.
inside="$(python3 - clip.ppm "$CORVALA_SOURCE_DIR/tests/lib" $((cw / 2)) <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import pixels
p = pixels.Picture(sys.argv[1])
x = int(sys.argv[3])
print(sum(1 for y in range(p.h) if p.rgb(x, y) == 0x0000FF))
PY
)"
[ "$inside" -eq 1 ] || fail "the copied image's level line is $inside pixels high"
note "Copy picture: $cw x $ch device pixels, the line one pixel high"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
