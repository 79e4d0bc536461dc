#!/usr/bin/env bash
# corvala-plot speaks German where the locale asks for it (LANGUAGE first,
# then LC_ALL, LC_MESSAGES, LANG), with what was wrong kept in the sentence,
# and English where there is no German (or English comes first).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
write_cross good.dat
: > empty.dat

# environment | expected status | expected message (a grep pattern) | arguments...
run_case() {
  local env="$1" want="$2" pattern="$3"; shift 3
  local status=0
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $env "$plot" "$@" 2>err.txt >/dev/null || status=$?
  local what="$env corvala-plot $*"
  [ "$status" -eq "$want" ] || fail "$what: exit status $status, expected $want"
  grep -Eq "^corvala-plot: $pattern\$" err.txt || fail "$what: says '$(cat err.txt)', not '$pattern'"
}
run_case LANGUAGE=de 2 "ungültige Spaltenliste '32768' \(Spalten sind 1 bis 32767, z\. B\. 1,2 oder 1-4\)" -c 32768 -o a.png good.dat
run_case LANG=de_DE.UTF-8 2 "ungültige Größe '3x3' \(BREITExHÖHE, jede 32 bis 10000\)" -s 3x3 -o a.png good.dat
run_case LC_ALL=de_AT.UTF-8 2 "unbekannte Option '--colour' \(siehe --help\)" --colour -o a.png good.dat
run_case "LANGUAGE=fr:de LANG=C" 2 "keine Datendatei angegeben \(siehe --help\)" -o a.png
run_case LANGUAGE=de 1 "missing\.dat: Die Datei kann nicht zum Lesen geöffnet werden" -o a.png missing.dat
run_case LANGUAGE=de 1 "empty\.dat: Die Datei enthält keine Zeilen mit Zahlen" -o a.png empty.dat
run_case LANGUAGE=de 1 "good\.dat: Kein Pufferplatz mehr \(der Pool hält 4 Werte in allen Dateien; siehe --pool-size\)" \
  --pool-size 4 -o a.png good.dat
# No German asked for, or English first: as written.
run_case "" 2 "bad column list '32768' \(columns are 1 to 32767, e\.g\. 1,2 or 1-4\)" -c 32768 -o a.png good.dat
run_case "LANGUAGE=en:de LANG=de_DE.UTF-8" 2 "bad column list '32768' \(columns are 1 to 32767, e\.g\. 1,2 or 1-4\)" -c 32768 -o a.png good.dat
run_case "LANGUAGE=fr LANG=C" 1 "missing\.dat: File cannot be open for reading" -o a.png missing.dat

# The legend names a column without a name "Spalte N" (SVG keeps its text).
printf '0\t1\t2\n1\t3\t1\n' > nameless.dat
LANGUAGE=de "$plot" -l -c 1,2 -o de.svg nameless.dat || fail "no German SVG"
grep -q '>Spalte 1<' de.svg && grep -q '>Spalte 2<' de.svg || fail "the German legend does not say Spalte 1 and 2"
grep -q 'column' de.svg && fail "the German legend still says column"
"$plot" -l -c 1,2 -o en.svg nameless.dat || fail "no English SVG"
grep -q '>column 2<' en.svg || fail "the English legend does not say column 2"

# --help in German names every option the English one does.
LANGUAGE=de "$plot" --help >help.de || fail "--help under LANGUAGE=de failed"
"$plot" --help >help.en
head -n1 help.de | grep -q '^Aufruf: corvala-plot ' || fail "--help under LANGUAGE=de begins: $(head -n1 help.de)"
for option in $(grep -o -- '--[a-z][a-z-]*' help.en | sort -u); do
  grep -q -- "$option" help.de || fail "the German --help lacks $option"
done

version="$(LANGUAGE=de "$plot" --version)"
[[ "$version" =~ ^corvala-plot\ [0-9.]+\ \(Pool\ von\ [0-9]+\ Werten\)$ ]] || fail "--version under LANGUAGE=de: $version"
finish
