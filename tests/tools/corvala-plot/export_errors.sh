#!/usr/bin/env bash
# Every way corvala-plot can fail: one line on standard error, the documented
# exit status, and no picture (nor any hidden half-written file) left behind;
# a picture that was there before stays as it was.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

write_cross good.dat
mkdir adir
printf 'not a picture folder\n' > afile
pool=4000
# One value more than the pool holds: rows of two values.
python3 -c "
n = $pool // 2 + 1
print('\n'.join(f'{i}\t{i % 7}' for i in range(n)))" > toobig.dat
eleven=(); for i in $(seq 11); do eleven+=(good.dat); done

# expected status | expected message (a grep pattern) | output | arguments...
run_case() {
  local want="$1" pattern="$2" out="$3"; shift 3
  local dir; dir="$(dirname "$out")"
  local before=""; [ -f "$out" ] && before="$(sha256sum < "$out")"
  local status=0
  "$plot" "$@" 2>err.txt >/dev/null || status=$?
  local what="corvala-plot $*"
  [ "$status" -eq "$want" ] || fail "$what: exit status $status, expected $want"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$what: expected one line on standard error, got: $(cat err.txt)"
  grep -q "^corvala-plot: " err.txt || fail "$what: message does not name the program: $(cat err.txt)"
  grep -Eq "$pattern" err.txt || fail "$what: message '$(cat err.txt)' does not match '$pattern'"
  if [ -n "$before" ]; then
    [ "$(sha256sum < "$out")" = "$before" ] || fail "$what: the earlier picture was changed"
  elif [ ! -d "$out" ]; then
    [ ! -e "$out" ] || fail "$what: left a picture behind"
  fi
  if [ -d "$dir" ] && ls -A "$dir" | grep -q '^\.'; then
    fail "$what: left a hidden file behind: $(ls -A "$dir")"
  fi
}

# Data files that cannot be read.
run_case 1 "missing\.dat: File cannot be open for reading" out.png -o out.png missing.dat
run_case 1 "adir: File cannot be open for reading" out.png -o out.png adir
run_case 1 "good\.dat: Too many data sets" out.png -o out.png "${eleven[@]}"
run_case 1 "toobig\.dat: Out of Buffer Space \(the pool holds $pool values" out.svg --pool-size "$pool" -o out.svg toobig.dat
# No row of numbers in any file: said once, and no picture.
printf 'time\tvalue\n' > heads.dat
printf '\xff\xfe1\x00\t\x002\x00\n\x00' > utf16.dat
run_case 1 "heads\.dat: The file holds no rows of numbers" out.png -o out.png heads.dat
run_case 1 "none of the files holds rows of numbers" out.png -o out.png heads.dat utf16.dat
# A later file that fails still means no picture.
run_case 1 "missing\.dat: File cannot be open" out.pdf -o out.pdf good.dat missing.dat

# Pictures that cannot be written.
run_case 2 "unknown output type" out.jpg -o out.jpg good.dat
run_case 2 "unknown output type" out -o out good.dat
run_case 2 "unknown output type" a.png/out -o a.png/out good.dat
run_case 1 "cannot write 'nodir/out\.png'" nodir/out.png -o nodir/out.png good.dat
run_case 1 "cannot write 'afile/out\.png'" afile/out.png -o afile/out.png good.dat
mkdir taken.png
run_case 1 "cannot write 'taken\.png'" taken.png -o taken.png good.dat
[ -d taken.png ] || fail "a folder in the picture's place was removed"
# A file-size limit (4 KiB) makes the write fail midway, and must not kill the program.
python3 -c "
import math
print('\n'.join(f'{i}\t{math.sin(i / 30):.4f}' for i in range(1500)))" > wave.dat
for ext in svg pdf png; do
  (failures=0; ulimit -f 4
   run_case 1 "cannot write 'limited\.$ext'" "limited.$ext" -s 2000x2000 -o "limited.$ext" wave.dat
   exit "$failures") || failures=$((failures + 1))
done

# A wrong command line.
run_case 2 "unknown option '--bogus'" out.png --bogus -o out.png good.dat
run_case 2 "bad column list '32768'" out.png -c 32768 -o out.png good.dat
run_case 2 "bad column list '2-32768'" out.png -c 2-32768 -o out.png good.dat
run_case 2 "bad column list '0,1'" out.png -c 0,1 -o out.png good.dat
run_case 2 "bad column list '3-1'" out.png --columns=3-1 -o out.png good.dat
run_case 2 "bad column list 'a'" out.png -ca -o out.png good.dat
run_case 2 "bad size '10x10'" out.png -s 10x10 -o out.png good.dat
run_case 2 "bad size '800'" out.png --size 800 -o out.png good.dat
run_case 2 "bad pool size '0'" out.png --pool-size 0 -o out.png good.dat
run_case 2 "bad pool size '-3'" out.png --pool-size=-3 -o out.png good.dat
run_case 2 "bad pool size '1e6'" out.png --pool-size 1e6 -o out.png good.dat
run_case 2 "pool size '99999999999999' is more than this machine can hold" out.png --pool-size 99999999999999 -o out.png good.dat
run_case 2 "option '--pool-size' needs a value" out.png -o out.png good.dat --pool-size
run_case 2 "bad size '800x600x'" out.png -s 800x600x -o out.png good.dat
run_case 2 "no output file given" out.png good.dat
run_case 2 "no data file given" out.png -o out.png
run_case 2 "option '-o' needs a value" out.png good.dat -o

# An earlier picture stays when the new one cannot be made.
printf 'the earlier picture\n' > kept.png
run_case 1 "missing\.dat" kept.png -o kept.png missing.dat
[ "$(cat kept.png)" = "the earlier picture" ] || fail "the earlier picture was changed"
# ... and is replaced, keeping the usual permissions, when it can.
"$plot" -o kept.png good.dat || fail "export over an earlier picture"
[ "$(head -c 4 kept.png | tail -c 3)" = "PNG" ] || fail "the earlier picture was not replaced"
[ "$(stat -c %a kept.png)" = "$(printf '%o' $((0666 & ~$(umask))))" ] \
  || fail "picture permissions $(stat -c %a kept.png) do not follow the umask"

# A file with no rows beside one with rows: a picture, as the window would draw.
rm -f mixed.png
"$plot" -o mixed.png heads.dat good.dat 2>err.txt || fail "a file with no rows beside a good one failed"
[ -s mixed.png ] && [ ! -s err.txt ] || fail "mixed files: no picture, or a message: $(cat err.txt)"

# Help and version succeed and say what they should.
"$plot" --help > help.txt || fail "--help failed"
grep -q "^Usage: corvala-plot" help.txt || fail "--help shows no usage line"
"$plot" -V | grep -Eq "^corvala-plot [0-9]+\.[0-9]+" || fail "--version shows no version"

finish
