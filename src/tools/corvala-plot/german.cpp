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
    // The months a time axis names (drawn in the plot's own font: no umlauts).
    {"Mar", "Mrz"},
    {"May", "Mai"},
    {"Oct", "Okt"},
    {"Dec", "Dez"},
    {"unknown style '%1' (sweeps, lines, points, lines-points or steps)",
     "unbekannter Stil '%1' (sweeps, lines, points, lines-points oder steps)"},
    {"unknown fit '%1' (every or drawn)",
     "unbekannte Anpassung '%1' (every oder drawn)"},
    {"unknown theme '%1' (dark or light)",
     "unbekanntes Design '%1' (dark oder light)"},
    {"unknown logarithmic axes '%1' (x, y or xy)",
     "unbekannte logarithmische Achsen '%1' (x, y oder xy)"},
    {"bad horizontal range '%1' (LOW:HIGH, e.g. 0:10, or with times LOW..HIGH, e.g. 2024-01-05 13:00..2024-01-06)",
     "ungültiger waagerechter Bereich '%1' (UNTEN:OBEN, z. B. 0:10, oder mit Zeiten UNTEN..OBEN, z. B. 2024-01-05 13:00..2024-01-06)"},
    {"the horizontal axis shows numbers, not times: its range '%1' must be two numbers",
     "die waagerechte Achse zeigt Zahlen, keine Zeiten: ihr Bereich '%1' muss aus zwei Zahlen bestehen"},
    {"type a time for the lower end of the horizontal axis, such as %1",
     "geben Sie eine Zeit für das untere Ende der waagerechten Achse ein, etwa %1"},
    {"the lower end of the horizontal axis is not a time (such as %1)",
     "das untere Ende der waagerechten Achse ist keine Zeit (etwa %1)"},
    {"type a time for the upper end of the horizontal axis, such as %1",
     "geben Sie eine Zeit für das obere Ende der waagerechten Achse ein, etwa %1"},
    {"the upper end of the horizontal axis is not a time (such as %1)",
     "das obere Ende der waagerechten Achse ist keine Zeit (etwa %1)"},
    {"the lower end of the horizontal axis must be before its upper end",
     "das untere Ende der waagerechten Achse muss vor ihrem oberen Ende liegen"},
    {"the horizontal axis shows times: it cannot have a logarithmic scale",
     "die waagerechte Achse zeigt Zeiten: sie kann keine logarithmische Skala haben"},
    {"bad vertical range '%1' (LOW:HIGH, e.g. 0:10, or with times LOW..HIGH, e.g. 2024-01-05 13:00..2024-01-06)",
     "ungültiger senkrechter Bereich '%1' (UNTEN:OBEN, z. B. 0:10, oder mit Zeiten UNTEN..OBEN, z. B. 2024-01-05 13:00..2024-01-06)"},
    {"the vertical axis shows numbers, not times: its range '%1' must be two numbers",
     "die senkrechte Achse zeigt Zahlen, keine Zeiten: ihr Bereich '%1' muss aus zwei Zahlen bestehen"},
    {"type a time for the lower end of the vertical axis, such as %1",
     "geben Sie eine Zeit für das untere Ende der senkrechten Achse ein, etwa %1"},
    {"the lower end of the vertical axis is not a time (such as %1)",
     "das untere Ende der senkrechten Achse ist keine Zeit (etwa %1)"},
    {"type a time for the upper end of the vertical axis, such as %1",
     "geben Sie eine Zeit für das obere Ende der senkrechten Achse ein, etwa %1"},
    {"the upper end of the vertical axis is not a time (such as %1)",
     "das obere Ende der senkrechten Achse ist keine Zeit (etwa %1)"},
    {"the lower end of the vertical axis must be before its upper end",
     "das untere Ende der senkrechten Achse muss vor ihrem oberen Ende liegen"},
    {"the vertical axis shows times: it cannot have a logarithmic scale",
     "die senkrechte Achse zeigt Zeiten: sie kann keine logarithmische Skala haben"},
    {"type a number for the lower end of the horizontal axis",
     "geben Sie eine Zahl für das untere Ende der waagerechten Achse ein"},
    {"the lower end of the horizontal axis is not a number (use a point, not a comma, before the decimals)",
     "das untere Ende der waagerechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma)"},
    {"the lower end of the horizontal axis is not a number",
     "das untere Ende der waagerechten Achse ist keine Zahl"},
    {"the lower end of the horizontal axis is outside the numbers Corvala can use",
     "das untere Ende der waagerechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann"},
    {"the lower end of the horizontal axis must be a finite number",
     "das untere Ende der waagerechten Achse muss eine endliche Zahl sein"},
    {"type a number for the upper end of the horizontal axis",
     "geben Sie eine Zahl für das obere Ende der waagerechten Achse ein"},
    {"the upper end of the horizontal axis is not a number (use a point, not a comma, before the decimals)",
     "das obere Ende der waagerechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma)"},
    {"the upper end of the horizontal axis is not a number",
     "das obere Ende der waagerechten Achse ist keine Zahl"},
    {"the upper end of the horizontal axis is outside the numbers Corvala can use",
     "das obere Ende der waagerechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann"},
    {"the upper end of the horizontal axis must be a finite number",
     "das obere Ende der waagerechten Achse muss eine endliche Zahl sein"},
    {"the lower end of the horizontal axis must be below its upper end",
     "das untere Ende der waagerechten Achse muss unter ihrem oberen Ende liegen"},
    {"the range of the horizontal axis is too wide",
     "der Bereich der waagerechten Achse ist zu weit"},
    {"the lower end of the horizontal axis must be above 0 on a logarithmic scale",
     "das untere Ende der waagerechten Achse muss auf einer logarithmischen Skala über 0 liegen"},
    {"type a number for the lower end of the vertical axis",
     "geben Sie eine Zahl für das untere Ende der senkrechten Achse ein"},
    {"the lower end of the vertical axis is not a number (use a point, not a comma, before the decimals)",
     "das untere Ende der senkrechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma)"},
    {"the lower end of the vertical axis is not a number",
     "das untere Ende der senkrechten Achse ist keine Zahl"},
    {"the lower end of the vertical axis is outside the numbers Corvala can use",
     "das untere Ende der senkrechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann"},
    {"the lower end of the vertical axis must be a finite number",
     "das untere Ende der senkrechten Achse muss eine endliche Zahl sein"},
    {"type a number for the upper end of the vertical axis",
     "geben Sie eine Zahl für das obere Ende der senkrechten Achse ein"},
    {"the upper end of the vertical axis is not a number (use a point, not a comma, before the decimals)",
     "das obere Ende der senkrechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma)"},
    {"the upper end of the vertical axis is not a number",
     "das obere Ende der senkrechten Achse ist keine Zahl"},
    {"the upper end of the vertical axis is outside the numbers Corvala can use",
     "das obere Ende der senkrechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann"},
    {"the upper end of the vertical axis must be a finite number",
     "das obere Ende der senkrechten Achse muss eine endliche Zahl sein"},
    {"the lower end of the vertical axis must be below its upper end",
     "das untere Ende der senkrechten Achse muss unter ihrem oberen Ende liegen"},
    {"the range of the vertical axis is too wide",
     "der Bereich der senkrechten Achse ist zu weit"},
    {"the lower end of the vertical axis must be above 0 on a logarithmic scale",
     "das untere Ende der senkrechten Achse muss auf einer logarithmischen Skala über 0 liegen"},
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
    {"bad column list '%1' (columns are 1 to 32767, e.g. 1,2 or 1-4)",
     "ungültige Spaltenliste '%1' (Spalten sind 1 bis 32767, z. B. 1,2 oder 1-4)"},
    {"pool size '%1' is more than this machine can hold (at most %2 values)",
     "die Pool-Größe '%1' ist mehr, als dieser Rechner fassen kann (höchstens %2 Werte)"},
    {"bad pool size '%1' (a number of values, 1 to %2)",
     "ungültige Pool-Größe '%1' (eine Anzahl Werte, 1 bis %2)"},
    {"bad separator '%1' (tab, comma, semicolon or space)",
     "ungültiges Trennzeichen '%1' (tab, comma, semicolon oder space)"},
    {"column %1",
     "Spalte %1"},
    // How a file was read (--verbose).
    {"separator %1 (chosen)",
     "Trennzeichen %1 (gewählt)"},
    {"separator %1",
     "Trennzeichen %1"},
    {"text columns %1 skipped",
     "Textspalten %1 übergangen"},
    {"names row",
     "Namenszeile"},
    {"units row",
     "Einheitenzeile"},
    {"lines above the names skipped",
     "Zeilen über den Namen übergangen"},
    {"(day first)",
     "(Tag zuerst)"},
    {"(month first)",
     "(Monat zuerst)"},
    {"(time of day)",
     "(Uhrzeit)"},
    {"times in columns %1",
     "Zeiten in den Spalten %1"},
    {"abscissa the row number",
     "Abszisse die Zeilennummer"},
    {"abscissa column %1",
     "Abszisse Spalte %1"},
    {"%1 rows of %2 columns, %3 missing values",
     "%1 Zeilen mit %2 Spalten, %3 fehlende Werte"},
    {"%1; %2 rows of %3 columns, %4 missing values",
     "%1; %2 Zeilen mit %3 Spalten, %4 fehlende Werte"},
    {"bad time format '%1' (auto, none, day-first, month-first, unix, unix-ms, unix-us, unix-ns or a layout such as %d.%m.%Y)",
     "ungültiges Zeitformat '%1' (auto, none, day-first, month-first, unix, unix-ms, unix-us, unix-ns oder ein Muster wie %d.%m.%Y)"},
};

// The help text is one long value outside kGerman, since german() compares it with usageText() as
// a whole. The literals join into a single string, so each line carries its own line break.
// Descriptions start after 22 columns, counted in characters and not in bytes, because an umlaut
// takes two bytes in UTF-8. Words the user must type, such as sweeps, drawn, tab or row, stay in
// English here and in the table's messages, while placeholders such as LISTE or DATEI are
// translated. Limits and defaults are plain text (10 files, columns 1 to 32767, 800x600), so
// changing one in the program means changing it here as well.
constexpr std::string_view kGermanUsage =
    "Aufruf: corvala-plot [OPTION]... -o AUS.{png,svg,pdf} DATEI...\n"
    "Zeichnet die Datendateien in ein Bild, so wie Corvalas Fenster sie zeichnet,\n"
    "ohne Display. Die erste DATEI wird gelesen wie mit Öffnen, jede weitere als\n"
    "weiterer Datensatz importiert (höchstens 10 insgesamt). Eine DATEI \"-\" ist\n"
    "die Standardeingabe. Die Art des Bildes folgt dem Namen der Ausgabe:\n"
    ".png, .svg oder .pdf. Eine DATEI, die auf .gz endet, wird durch gzip gelesen.\n"
    "\n"
    "  -c, --columns LISTE die zu zeichnenden Spalten, nummeriert wie im\n"
    "                      Spaltendialog: 1 bis 32767, z. B. 1,2,3 oder 1-3 (Vorgabe 1)\n"
    "  -s, --size BxH      Größe des Bildes in Pixeln (Vorgabe 800x600)\n"
    "  -l, --legend        oben rechts eine Legende, die jede Reihe nennt: den\n"
    "                      Namen der Spalte aus der Kopfzeile der Datei, oder\n"
    "                      \"Spalte N\"\n"
    "      --title TEXT    ein Titel oben in der Grafik\n"
    "      --x-label TEXT  eine Beschriftung an der waagerechten Achse\n"
    "      --y-label TEXT  eine Beschriftung an der senkrechten Achse\n"
    "      --x-range A:B   die waagerechte Achse von A bis B zeigen (A unter B); auf\n"
    "                      einer Achse der Zeiten dürfen A und B Zeiten sein, am\n"
    "                      besten A..B (2024-01-05 13:00..2024-01-06)\n"
    "      --y-range A:B   die senkrechte Achse von A bis B zeigen\n"
    "      --log ACHSEN    logarithmische Achsen: x, y oder xy (Zehnerpotenzen in\n"
    "                      gleichen Abständen; Werte bei oder unter 0 fallen weg)\n"
    "      --ticks         Teilstriche mit Zahlen unten und links\n"
    "      --style STIL    wie jede Reihe gezeichnet wird: sweeps (die Vorgabe:\n"
    "                      ein Schritt zurück in x beginnt einen neuen\n"
    "                      Durchlauf), lines (Punkte in der Folge der Datei\n"
    "                      verbunden), points (je eine kleine Marke),\n"
    "                      lines-points oder steps\n"
    "      --fit WELCHE    eine Achse ohne Bereich passt sich allen Spalten an\n"
    "                      (every, die Vorgabe) oder nur den gezeichneten (drawn)\n"
    "      --theme DESIGN  dark (die Vorgabe: das Schwarz des Fensters) oder light\n"
    "                      (eine weiße Seite mit dunklen Farben, für Papier)\n"
    "      --separator SEP wie die Felder jeder Datei getrennt sind: tab,\n"
    "                      comma, semicolon (auch ein Dezimalkomma wird gelesen)\n"
    "                      oder space (jede Folge von Leerzeichen und Tabulatoren);\n"
    "                      sonst das, mit dem die ersten Zeilen am gleichmäßigsten\n"
    "                      und am öftesten Zahlen ergeben (eine Datei mit\n"
    "                      Tabulatoren: Komma für .csv, andernfalls Tabulator)\n"
    "  -x, --x N|row       die Abszisse: Spalte N der Datei (1 ist die erste)\n"
    "                      oder row für die Zeilennummer 1, 2, 3...; die übrigen\n"
    "                      Spalten sind die Reihen in ihrer Folge (Vorgabe: die\n"
    "                      erste Spalte mit Zahlen oder die Zeit eines Protokolls)\n"
    "  -v, --verbose       auf der Standardfehlerausgabe sagen, wie jede Datei\n"
    "                      gelesen wurde: Trennzeichen, übergangene Spalten mit\n"
    "                      Wörtern, Abszisse, Zeilen, fehlende Werte\n"
    "      --time-format F wie Daten und Zeiten gelesen werden: auto (die\n"
    "                      üblichen Formen, von selbst erkannt:\n"
    "                      2024-01-05T13:00:00Z, 05.01.2024, Jan-1-1995,\n"
    "                      13:45:02, 1974Q1 ...), none (als Zahlen gelesen),\n"
    "                      day-first oder month-first (Daten wie 05/01/2024),\n"
    "                      unix, unix-ms, unix-us, unix-ns (die erste Spalte\n"
    "                      zählt Sekunden ... seit 1970) oder ein Aufbau in der\n"
    "                      Schreibweise von strftime wie \"%d.%m.%Y %H:%M\"\n"
    "  -o, --output AUS    das zu schreibende Bild; es wird erst ersetzt, wenn es\n"
    "                      vollständig geschrieben ist\n"
    "      --pool-size N   bis zu N Werte in allen Dateien zusammen halten\n"
    "                      (Vorgabe: so viele, wie die Hälfte des Speichers des\n"
    "                      Rechners fasst)\n"
    "  -h, --help          diesen Text zeigen und beenden\n"
    "  -V, --version       die Version zeigen und beenden\n"
    "\n"
    "Rückgabewert: 0, wenn das Bild geschrieben wurde, 1, wenn eine Datendatei nicht\n"
    "gelesen oder das Bild nicht geschrieben werden konnte, 2 bei einer falschen\n"
    "Befehlszeile.\n";

// Finds the German for one English text by exact, case-sensitive comparison of the whole text:
// "May" gives "Mai", while "may" gives nothing. A composed message has to be asked for by its
// pattern. "unknown fit '%1' (every or drawn)" is found, but the same sentence with a word already
// in place of %1 is not. The German comes back with its %1 and %2 still in it, to be filled in
// afterwards, so both sides of a table row must use the same numbers for the same parts, though
// their order in the sentence may differ.
std::optional<std::string> german(std::string_view english) {
  // The help text is not a row of the table, so it is tested apart. It must match in full: a
  // single line of it, or a help text that differs by one character, falls through to the table
  // and ends as not found.
  if (english == usageText()) return std::string(kGermanUsage);
  // The rows are tried in order and the first equal one wins, so a second row with the same
  // English would never be reached. Because whole texts are compared, similar rows do not hide
  // each other: "separator %1" does not match the row "separator %1 (chosen)", and the search goes
  // on to its own row. The result is a new string the caller owns, not a view into the table.
  for (const auto& [e, g] : kGerman)
    if (e == english) return std::string(g);
  // No value means the text has no German here, which a caller can tell apart from a translation.
  // An English text that is reworded where it is used but not in the table ends up here, without
  // any error, so the two must be changed together.
  return std::nullopt;
}

}  // namespace

// Installs the German texts if German is among the wanted languages. Otherwise it calls neither
// setPatterns() nor setLookup() and leaves the language settings as they were. The table itself
// needs no preparation, being constant; what this call adds is the link between it and the
// language module.
void useLocaleLanguage() {
  for (const std::string& code : language::wanted()) {
    // The code must be exactly "de"; a longer form such as "de_AT" is passed over. Codes without a
    // table here are skipped and do not end the search, so a list of "fr" followed by "de" still
    // selects German.
    if (code != "de") continue;
    // The English sides of the table, handed over beside the lookup because german() matches only
    // unfilled patterns and cannot recognise a message whose parts are already in place. Rows
    // without a placeholder, such as "names row", go in as well. The help text does not, as it is
    // no row of kGerman.
    std::vector<std::string> patterns;
    // One entry for each row, in table order, so a row added to kGerman is included without a
    // change here. emplace_back builds the std::string from the view directly; push_back would not
    // compile, because that conversion is explicit.
    for (const auto& [e, g] : kGerman) patterns.emplace_back(e);
    // Set before the lookup, so that german() is not installed while its patterns are still
    // lacking. The vector is given away here and must not be used after this line.
    language::setPatterns(std::move(patterns));
    // german() keeps no state and reads only constants that last as long as the program, so it can
    // be called at any later time, after this function has returned. The code passed beside it is
    // the one just matched.
    language::setLookup(german, "de");
    // One installation is enough: a further "de" in the list would only build the same patterns
    // and set the same lookup again.
    return;
  }
}
