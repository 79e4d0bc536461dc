#!/usr/bin/env bash
# What corvala-plot does to the file it writes: a link stays a link and the
# picture is written where it leads, the old picture's mode is kept, long
# names work, a picture with further names is written over in place, one the
# user may not write is refused untouched, and a name with control characters keeps the error on one line.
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

# A picture with further names is written over in place: every name shows
# the new picture, still one file.
printf 'shared\n' > one.png
ln one.png other.png
"$plot" -o other.png good.dat 2>err.txt || fail "hard-linked picture: $(cat err.txt)"
is_png one.png && cmp -s one.png other.png || fail "the other name does not show the new picture"
[ "$(stat -c %h one.png)" = 2 ] || fail "the names were split: $(stat -c %h one.png) links"
no_hidden || fail "hidden file left: $(ls -A)"
rm -f one.png other.png

# A picture the user may not write is refused, though its folder would allow
# a rename. Root may write anything, so this runs as nobody.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  mkdir open && chmod 777 open
  printf 'protected\n' > open/pic.png
  chown 65534:65534 open/pic.png
  chmod 444 open/pic.png
  # Nobody may not be able to enter the checkout or the build: the program
  # and the sanitizers' suppression files go where nobody may read them.
  mkdir for-nobody
  cp "$plot" for-nobody/corvala-plot
  nobody_env=()
  for var in TSAN_OPTIONS ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    value="${!var:-}"
    if [[ "$value" =~ suppressions=([^:]+) ]]; then
      cp "${BASH_REMATCH[1]}" "for-nobody/$var.supp"
      value="${value//"suppressions=${BASH_REMATCH[1]}"/"suppressions=$scratch/for-nobody/$var.supp"}"
    fi
    [ -z "$value" ] || nobody_env+=("$var=$value")
  done
  chmod -R a+rX for-nobody
  as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env "${nobody_env[@]}" "$scratch/for-nobody/corvala-plot" "$@"
  }
  status=0; as_nobody -o open/pic.png good.dat 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "write-protected picture: exit status $status"
  grep -q "^corvala-plot: cannot write 'open/pic\.png': Permission denied$" err.txt \
    || fail "write-protected picture: $(cat err.txt)"
  [ "$(cat open/pic.png)" = protected ] || fail "the write-protected picture was replaced"
  no_hidden open || fail "hidden file left: $(ls -A open)"
  # The same picture, once writable, is replaced and keeps its owner.
  chmod 644 open/pic.png
  as_nobody -o open/pic.png good.dat || fail "nobody's own writable picture"
  is_png open/pic.png && [ "$(stat -c %u:%a open/pic.png)" = 65534:644 ] \
    || fail "nobody's picture: $(stat -c %u:%a open/pic.png)"
  # Nobody's own picture in a group nobody is not in: a new file could not
  # keep the group, so the picture is written over in place.
  chown 65534:0 open/pic.png
  chmod 664 open/pic.png
  printf 'old\n' > open/pic.png
  as_nobody -o open/pic.png good.dat 2>err.txt || fail "nobody's picture of group 0: $(cat err.txt)"
  is_png open/pic.png && [ "$(stat -c %u:%g:%a open/pic.png)" = 65534:0:664 ] \
    || fail "nobody's picture of group 0: $(stat -c %u:%g:%a open/pic.png)"
  no_hidden open || fail "hidden file left: $(ls -A open)"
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
