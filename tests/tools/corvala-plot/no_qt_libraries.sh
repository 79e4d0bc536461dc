#!/usr/bin/env bash
# corvala-plot loads no Qt library: none among its ELF NEEDED entries, none
# anywhere in what the loader resolves for it, and none loaded while it writes
# a picture of each type.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

needed="$(readelf -d "$plot" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
# The list must be read at all, or every check below would pass on nothing.
grep -qx 'libc\.so\.[0-9]*' <<< "$needed" || fail "no libc among the NEEDED entries: $needed"
qt="$(grep -i '^libqt' <<< "$needed" | tr '\n' ' ' || true)"
[ -z "$qt" ] || fail "NEEDED entries name Qt: $qt"

resolved="$(ldd "$plot")"
grep -q 'libc\.so' <<< "$resolved" || fail "ldd lists no libc: $resolved"
qt="$(grep -io 'libqt[^ ]*' <<< "$resolved" | sort -u | tr '\n' ' ' || true)"
[ -z "$qt" ] || fail "ldd resolves Qt libraries: $qt"

# What the loader actually opens during an export, including anything
# opened later by dlopen (plugins).
write_cross cross.dat
for ext in png svg pdf; do
  LD_DEBUG=files "$plot" -c 1-3 -s 200x150 -o "cross.$ext" cross.dat 2> loaded.txt \
    || fail "$ext export failed: $(grep -v 'file=\|^ *[0-9]*: *$' loaded.txt)"
  grep -q 'file=libc\.so' loaded.txt || fail "$ext: the loader's trace names no libc"
  qt="$(grep -io 'file=[^ ]*libqt[^ ]*' loaded.txt | sort -u | tr '\n' ' ' || true)"
  [ -z "$qt" ] || fail "$ext export loads Qt: $qt"
done

finish
