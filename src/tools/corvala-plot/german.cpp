// corvala-plot's texts in German, without Qt (the exporter loads no Qt
// library): its --help and complaints, the reader's messages as it says them,
// and the legend's words. The window program's catalogue is
// translations/corvala_de.ts; the texts both show read the same in both.
#include "german.h"

#include <string_view>
#include <utility>

#include "options.h"
#include "platform/language.h"

namespace {

// English as written where it is used (composed ones with %1, %2 for their
// parts), and German.
constexpr std::pair<std::string_view, std::string_view> kGerman[] = {
    {"bad size '%1' (WIDTHxHEIGHT, each %2 to %3)",
     "ungültige Größe '%1' (BREITExHÖHE, jede %2 bis %3)"},
    {"unknown output type '%1' (the name must end in .png, .svg or .pdf)",
     "unbekannte Art der Ausgabe '%1' (der Name muss auf .png, .svg oder .pdf enden)"},
    {"the output name is empty",
     "der Name der Ausgabe ist leer"},
    {"no output file given (-o OUT.png, OUT.svg or OUT.pdf)",
     "keine Ausgabedatei angegeben (-o AUS.png, AUS.svg oder AUS.pdf)"},
    {"no data file given (see --help)",
     "keine Datendatei angegeben (siehe --help)"},
    {"cannot write '%1': %2",
     "'%1' kann nicht geschrieben werden: %2"},
    {"none of the files holds rows of numbers",
     "keine der Dateien enthält Zeilen mit Zahlen"},
    {"%1: Out of Buffer Space (the pool holds %2 values in all files; see --pool-size)",
     "%1: Kein Pufferplatz mehr (der Pool hält %2 Werte in allen Dateien; siehe --pool-size)"},
    {"%1: Out of Buffer Space (the memory ran out after %2 values)",
     "%1: Kein Pufferplatz mehr (der Speicher reichte für %2 Werte)"},
    {"out of memory",
     "kein Speicher mehr"},
    {"%1: Too many data sets (at most %2 files)",
     "%1: Zu viele Datensätze (höchstens %2 Dateien)"},
    {"%1: File cannot be open for reading",
     "%1: Die Datei kann nicht zum Lesen geöffnet werden"},
    {"%1: The file could not be read to the end",
     "%1: Die Datei konnte nicht bis zum Ende gelesen werden"},
    {"%1: The file holds no rows of numbers",
     "%1: Die Datei enthält keine Zeilen mit Zahlen"},
    {"corvala-plot %1 (pool of %2 values)",
     "corvala-plot %1 (Pool von %2 Werten)"},
    {"unknown option '%1' (see --help)",
     "unbekannte Option '%1' (siehe --help)"},
    {"option '%1' needs a value (see --help)",
     "die Option '%1' braucht einen Wert (siehe --help)"},
    {"bad column list '%1' (columns are 1 to 12, e.g. 1,2 or 1-4)",
     "ungültige Spaltenliste '%1' (Spalten sind 1 bis 12, z. B. 1,2 oder 1-4)"},
    {"pool size '%1' is more than this machine can hold (at most %2 values)",
     "die Pool-Größe '%1' ist mehr, als dieser Rechner fassen kann (höchstens %2 Werte)"},
    {"bad pool size '%1' (a number of values, 1 to %2)",
     "ungültige Pool-Größe '%1' (eine Anzahl Werte, 1 bis %2)"},
    {"bad separator '%1' (tab, comma, semicolon or space)",
     "ungültiges Trennzeichen '%1' (tab, comma, semicolon oder space)"},
    {"column %1",
     "Spalte %1"},
};

constexpr std::string_view kGermanUsage =
    "Aufruf: corvala-plot [OPTION]... -o AUS.{png,svg,pdf} DATEI...\n"
    "Zeichnet die Datendateien in ein Bild, so wie Corvalas Fenster sie zeichnet,\n"
    "ohne Display. Die erste DATEI wird gelesen wie mit Öffnen, jede weitere als\n"
    "weiterer Datensatz importiert (höchstens 10 insgesamt). Eine DATEI \"-\" ist\n"
    "die Standardeingabe. Die Art des Bildes folgt dem Namen der Ausgabe:\n"
    ".png, .svg oder .pdf. Eine DATEI, die auf .gz endet, wird durch gzip gelesen.\n"
    "\n"
    "  -c, --columns LISTE die zu zeichnenden Spalten, nummeriert wie im\n"
    "                      Spaltendialog: 1 bis 12, z. B. 1,2,3 oder 1-3 (Vorgabe 1)\n"
    "  -s, --size BxH      Größe des Bildes in Pixeln (Vorgabe 800x600)\n"
    "  -l, --legend        oben rechts eine Legende, die jede Reihe nennt: den\n"
    "                      Namen der Spalte aus der Kopfzeile der Datei, oder\n"
    "                      \"Spalte N\"\n"
    "      --separator SEP wie die Felder jeder Datei getrennt sind: tab,\n"
    "                      comma, semicolon (auch ein Dezimalkomma wird gelesen)\n"
    "                      oder space (jede Folge von Leerzeichen und Tabulatoren);\n"
    "                      sonst Komma für Namen, die auf .csv enden, andernfalls\n"
    "                      Tabulator\n"
    "  -o, --output AUS    das zu schreibende Bild; es wird erst ersetzt, wenn es\n"
    "                      vollständig geschrieben ist\n"
    "      --pool-size N   bis zu N Werte in allen Dateien zusammen halten\n"
    "                      (Vorgabe: so viele, wie die Hälfte des Speichers fasst)\n"
    "  -h, --help          diesen Text zeigen und beenden\n"
    "  -V, --version       die Version zeigen und beenden\n"
    "\n"
    "Rückgabewert: 0, wenn das Bild geschrieben wurde, 1, wenn eine Datendatei nicht\n"
    "gelesen oder das Bild nicht geschrieben werden konnte, 2 bei einer falschen\n"
    "Befehlszeile.\n";

std::optional<std::string> german(std::string_view english) {
  if (english == usageText()) return std::string(kGermanUsage);
  for (const auto& [e, g] : kGerman)
    if (e == english) return std::string(g);
  return std::nullopt;
}

}  // namespace

void useLocaleLanguage() {
  for (const std::string& code : language::wanted()) {
    if (code != "de") continue;
    std::vector<std::string> patterns;
    for (const auto& [e, g] : kGerman) patterns.emplace_back(e);
    language::setPatterns(std::move(patterns));
    language::setLookup(german, "de");
    return;
  }
}
