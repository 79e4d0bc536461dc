#!/usr/bin/env bash
# What corvala-plot does to the file it writes: a link stays a link and the
# picture is written where it leads, the old picture's mode is kept, long
# names work, a picture the user may not write or that has further names is
# refused untouched, and a name with control characters keeps the error on one line.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

write_cross good.dat
is_png() { [ "$(head -c 4 "$1" 2>/dev/null | tail -c 3)" = "PNG" ]; }
no_hidden() { ! ls -A "${1:-.}" | grep -q '^\.'; }

# Through links: the link stays, the file it leads to is replaced, its mode kept.
mkdir real
printf 'old\n' > real/pic.png
chmod 600 real/pic.png
ln -s real/pic.png link.png
ln -s link.png link2.png
"$plot" -o link2.png good.dat || fail "export through two links"
[ -L link.png ] && [ -L link2.png ] || fail "a link was replaced by a file"
is_png real/pic.png || fail "the file the links lead to was not written"
[ "$(stat -c %a real/pic.png)" = 600 ] || fail "mode through a link became $(stat -c %a real/pic.png)"
no_hidden real || fail "hidden file left in real/: $(ls -A real)"

# The old picture's mode is kept in every format.
for ext in png svg pdf; do
  printf 'old\n' > "private.$ext"
  chmod 600 "private.$ext"
  "$plot" -o "private.$ext" good.dat || fail "$ext: export over a 0600 picture"
  [ "$(stat -c %a "private.$ext")" = 600 ] || fail "$ext: 0600 became $(stat -c %a "private.$ext")"
  [ "$(head -c 1 "private.$ext")" != o ] || fail "$ext: the old picture was not replaced"
done

# Names up to the longest a folder takes; written twice, so once over itself.
for len in 244 250 255; do
  name="$(printf 'n%.0s' $(seq $((len - 4)))).png"
  for round in 1 2; do
    "$plot" -o "$name" good.dat 2>err.txt || fail "a $len-byte name, round $round: $(cat err.txt)"
  done
  is_png "$name" || fail "a $len-byte name was not written"
  rm -f "$name"
done
no_hidden || fail "hidden file left: $(ls -A)"

# A picture with further names is refused: replacing one name would split it off.
printf 'shared\n' > one.png
ln one.png other.png
status=0; "$plot" -o other.png good.dat 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "hard-linked picture: exit status $status"
grep -q "^corvala-plot: cannot write 'other\.png': .*hard links" err.txt || fail "hard links: $(cat err.txt)"
[ "$(cat one.png)" = shared ] && [ "$(stat -c %h one.png)" = 2 ] || fail "the linked picture was changed"
no_hidden || fail "hidden file left: $(ls -A)"

# A picture the user may not write is refused, though its folder would allow
# a rename. Root may write anything, so this runs as nobody.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  mkdir open && chmod 777 open
  printf 'protected\n' > open/pic.png
  chown 65534:65534 open/pic.png
  chmod 444 open/pic.png
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  status=0; as_nobody "$plot" -o open/pic.png good.dat 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "write-protected picture: exit status $status"
  grep -q "^corvala-plot: cannot write 'open/pic\.png': Permission denied$" err.txt \
    || fail "write-protected picture: $(cat err.txt)"
  [ "$(cat open/pic.png)" = protected ] || fail "the write-protected picture was replaced"
  no_hidden open || fail "hidden file left: $(ls -A open)"
  # The same picture, once writable, is replaced and keeps its owner.
  chmod 644 open/pic.png
  as_nobody "$plot" -o open/pic.png good.dat || fail "nobody's own writable picture"
  is_png open/pic.png && [ "$(stat -c %u:%a open/pic.png)" = 65534:644 ] \
    || fail "nobody's picture: $(stat -c %u:%a open/pic.png)"
fi

# Control characters in a name are escaped: the error stays one line.
one_line() {
  local pattern="$1"; shift
  local status=0
  "$plot" "$@" 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "$pattern: exit status $status"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "the message is split: $(cat err.txt)"
  grep -qF -- "$pattern" err.txt || fail "message '$(cat err.txt)' lacks '$pattern'"
}
one_line "cannot write 'no"'\n'"dir/x.png'" -o $'no\ndir/x.png' good.dat
one_line "cannot write 'a"'\r\x1b'"b/x.png'" -o $'a\r\eb/x.png' good.dat
one_line 'back\\slash'"\\n"'dir/x.png' -o $'back\\slash\ndir/x.png' good.dat
one_line 'miss'"\\t"'ing'"\\n"'.dat: File cannot be open for reading' -o ok.png $'miss\ting\n.dat'

finish
