<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Corvala</name>
    <message>
        <source>~Files</source>
        <translation>~Datei</translation>
    </message>
    <message>
        <source>~New...</source>
        <translation>~Neu...</translation>
    </message>
    <message>
        <source>~Saveas...</source>
        <translation>~Speichern unter...</translation>
    </message>
    <message>
        <source>~Open...</source>
        <translation>Ö~ffnen...</translation>
    </message>
    <message>
        <source>~Import data file...</source>
        <translation>Datendatei ~importieren...</translation>
    </message>
    <message>
        <source>Re~cent</source>
        <translation>~Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>~Clear list</source>
        <translation>Liste ~leeren</translation>
    </message>
    <message>
        <source>~Quit</source>
        <translation>~Beenden</translation>
    </message>
    <message>
        <source>~Read</source>
        <translation>Erneut l~esen</translation>
    </message>
    <message>
        <source>~Print</source>
        <translation>~Drucken</translation>
    </message>
    <message>
        <source>~Export picture...</source>
        <translation>Bild e~xportieren...</translation>
    </message>
    <message>
        <source>Cop~y picture</source>
        <translation>Bild ~kopieren</translation>
    </message>
    <message>
        <source>~Set</source>
        <translation>~Einstellen</translation>
    </message>
    <message>
        <source>~Headings</source>
        <translation>~Überschriften</translation>
    </message>
    <message>
        <source>~Axis</source>
        <translation>~Achsen</translation>
    </message>
    <message>
        <source>~Columns</source>
        <translation>~Spalten</translation>
    </message>
    <message>
        <source>~Legend</source>
        <translation>~Legende</translation>
    </message>
    <message>
        <source>~Follow</source>
        <translation>~Folgen</translation>
    </message>
    <message>
        <source>~Pause</source>
        <translation>~Pause</translation>
    </message>
    <message>
        <source>~Help</source>
        <translation>~Hilfe</translation>
    </message>
    <message>
        <source>~Instructions</source>
        <translation>~Anleitung</translation>
    </message>
    <message>
        <source>~Product Information</source>
        <translation>~Produktinformation</translation>
    </message>
    <message>
        <source>Corvala Column Selection</source>
        <translation>Corvala Spaltenauswahl</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Check Columns to be Plotted</source>
        <translation>Zu zeichnende Spalten ankreuzen</translation>
    </message>
    <message>
        <source>Help Window</source>
        <translation>Hilfefenster</translation>
    </message>
    <message>
        <source>Corvala Open File</source>
        <translation>Corvala Datei öffnen</translation>
    </message>
    <message>
        <source>Corvala Save File</source>
        <translation>Corvala Datei speichern</translation>
    </message>
    <message>
        <source>Corvala Import FIle</source>
        <translation>Corvala Datei importieren</translation>
    </message>
    <message>
        <source>Corvala Export Picture</source>
        <translation>Corvala Bild exportieren</translation>
    </message>
    <message>
        <source>File Read</source>
        <translation>Datei lesen</translation>
    </message>
    <message>
        <source>File cannot be open for reading</source>
        <translation>Die Datei kann nicht zum Lesen geöffnet werden</translation>
    </message>
    <message>
        <source>The file could not be read to the end</source>
        <translation>Die Datei konnte nicht bis zum Ende gelesen werden</translation>
    </message>
    <message>
        <source>The file holds no rows of numbers</source>
        <translation>Die Datei enthält keine Zeilen mit Zahlen</translation>
    </message>
    <message>
        <source>Reading Data</source>
        <translation>Daten lesen</translation>
    </message>
    <message>
        <source>Out of Buffer Space</source>
        <translation>Kein Pufferplatz mehr</translation>
    </message>
    <message>
        <source>Too many data sets</source>
        <translation>Zu viele Datensätze</translation>
    </message>
    <message>
        <source>File Save</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>New file open failed</source>
        <translation>Die neue Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The file could not be written in full</source>
        <translation>Die Datei konnte nicht vollständig geschrieben werden</translation>
    </message>
    <message>
        <source>Side by side the data sets hold too many values to read back</source>
        <translation>Nebeneinander halten die Datensätze zu viele Werte, um wieder gelesen zu werden</translation>
    </message>
    <message>
        <source>A file is still being read. Wait until it is done, or cancel it.</source>
        <translation>Eine Datei wird noch gelesen. Warten Sie, bis sie fertig ist, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>There is not enough memory for this command.</source>
        <translation>Für diesen Befehl reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>%1 (read cancelled)%2</source>
        <translation>%1 (Lesen abgebrochen)%2</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>%1 wird gelesen</translation>
    </message>
    <message>
        <source>The data are still being saved. Wait until it is done, or cancel it.</source>
        <translation>Die Daten werden noch gespeichert. Warten Sie, bis es fertig ist, oder brechen Sie ab.</translation>
    </message>
    <message>
        <source>Saving %1</source>
        <translation>%1 wird gespeichert</translation>
    </message>
    <message>
        <source>Export Picture</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>Pictures are written as PNG, SVG or PDF: the name must end in .png, .svg or .pdf, or have no extension for PNG.</source>
        <translation>Bilder werden als PNG, SVG oder PDF geschrieben: Der Name muss auf .png, .svg oder .pdf enden oder für PNG keine Endung haben.</translation>
    </message>
    <message>
        <source>Copy Picture</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>The picture could not be put on the clipboard.</source>
        <translation>Das Bild konnte nicht in die Zwischenablage gelegt werden.</translation>
    </message>
    <message>
        <source>An OS/2 PM Corvala  program. For questions and bug reports, see &quot;Reporting problems&quot; in the README that comes with Corvala.</source>
        <translation>Ein OS/2-PM-Corvala-Programm. Für Fragen und Fehlerberichte siehe „Reporting problems“ in der README, die Corvala beiliegt.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>The plot could not be printed.</source>
        <translation>Die Grafik konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>The plot is still being printed. Try again when it is done.</source>
        <translation>Die Grafik wird noch gedruckt. Versuchen Sie es wieder, wenn das fertig ist.</translation>
    </message>
    <message>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <source>A compressed file cannot be followed</source>
        <translation>Einer komprimierten Datei kann nicht gefolgt werden</translation>
    </message>
    <message>
        <source>Following has stopped: an imported data set now comes after the followed one. Import first, then follow the file imported last</source>
        <translation>Das Folgen ist beendet: Ein importierter Datensatz steht jetzt hinter dem verfolgten. Erst importieren, dann der zuletzt importierten Datei folgen</translation>
    </message>
    <message>
        <source>Automatic (comma for .csv, else tab)</source>
        <translation>Automatisch (Komma für .csv, sonst Tabulator)</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Semicolon (decimal comma)</source>
        <translation>Semikolon (Dezimalkomma)</translation>
    </message>
    <message>
        <source>Spaces and tabs</source>
        <translation>Leerzeichen und Tabulatoren</translation>
    </message>
    <message>
        <source>Separator:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>SVG picture (*.svg)</source>
        <translation>SVG-Bild (*.svg)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>Corvala Headings</source>
        <translation>Corvala Überschriften</translation>
    </message>
    <message>
        <source>~Title</source>
        <translation>~Titel</translation>
    </message>
    <message>
        <source>~Horizontal axis label</source>
        <translation>Beschriftung der ~waagerechten Achse</translation>
    </message>
    <message>
        <source>~Vertical axis label</source>
        <translation>Beschriftung der ~senkrechten Achse</translation>
    </message>
    <message>
        <source>Corvala Axis</source>
        <translation>Corvala Achsen</translation>
    </message>
    <message>
        <source>Horizontal axis</source>
        <translation>Waagerechte Achse</translation>
    </message>
    <message>
        <source>~Automatic, from the data</source>
        <translation>~Automatisch, aus den Daten</translation>
    </message>
    <message>
        <source>~Fixed range</source>
        <translation>~Fester Bereich</translation>
    </message>
    <message>
        <source>Fro~m</source>
        <translation>~Von</translation>
    </message>
    <message>
        <source>~To</source>
        <translation>~Bis</translation>
    </message>
    <message>
        <source>~Linear scale</source>
        <translation>~Lineare Skala</translation>
    </message>
    <message>
        <source>Lo~garithmic scale</source>
        <translation>Lo~garithmische Skala</translation>
    </message>
    <message>
        <source>Vertical axis</source>
        <translation>Senkrechte Achse</translation>
    </message>
    <message>
        <source>A~utomatic, from the data</source>
        <translation>A~utomatisch, aus den Daten</translation>
    </message>
    <message>
        <source>F~ixed range</source>
        <translation>F~ester Bereich</translation>
    </message>
    <message>
        <source>F~rom</source>
        <translation>V~on</translation>
    </message>
    <message>
        <source>T~o</source>
        <translation>B~is</translation>
    </message>
    <message>
        <source>Lin~ear scale</source>
        <translation>Li~neare Skala</translation>
    </message>
    <message>
        <source>Logarit~hmic scale</source>
        <translation>Logarit~hmische Skala</translation>
    </message>
    <message>
        <source>Tick marks with ~numbers</source>
        <translation>Teilstriche mit ~Zahlen</translation>
    </message>
    <message>
        <source>Type a number for the lower end of the horizontal axis.</source>
        <translation>Geben Sie eine Zahl für das untere Ende der waagerechten Achse ein.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis is not a number (use a point, not a comma, before the decimals).</source>
        <translation>Das untere Ende der waagerechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma).</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis is not a number.</source>
        <translation>Das untere Ende der waagerechten Achse ist keine Zahl.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis is outside the numbers Corvala can use.</source>
        <translation>Das untere Ende der waagerechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis must be a finite number.</source>
        <translation>Das untere Ende der waagerechten Achse muss eine endliche Zahl sein.</translation>
    </message>
    <message>
        <source>Type a number for the upper end of the horizontal axis.</source>
        <translation>Geben Sie eine Zahl für das obere Ende der waagerechten Achse ein.</translation>
    </message>
    <message>
        <source>The upper end of the horizontal axis is not a number (use a point, not a comma, before the decimals).</source>
        <translation>Das obere Ende der waagerechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma).</translation>
    </message>
    <message>
        <source>The upper end of the horizontal axis is not a number.</source>
        <translation>Das obere Ende der waagerechten Achse ist keine Zahl.</translation>
    </message>
    <message>
        <source>The upper end of the horizontal axis is outside the numbers Corvala can use.</source>
        <translation>Das obere Ende der waagerechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann.</translation>
    </message>
    <message>
        <source>The upper end of the horizontal axis must be a finite number.</source>
        <translation>Das obere Ende der waagerechten Achse muss eine endliche Zahl sein.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis must be below its upper end.</source>
        <translation>Das untere Ende der waagerechten Achse muss unter ihrem oberen Ende liegen.</translation>
    </message>
    <message>
        <source>The range of the horizontal axis is too wide.</source>
        <translation>Der Bereich der waagerechten Achse ist zu weit.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis must be above 0 on a logarithmic scale.</source>
        <translation>Das untere Ende der waagerechten Achse muss auf einer logarithmischen Skala über 0 liegen.</translation>
    </message>
    <message>
        <source>Type a number for the lower end of the vertical axis.</source>
        <translation>Geben Sie eine Zahl für das untere Ende der senkrechten Achse ein.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis is not a number (use a point, not a comma, before the decimals).</source>
        <translation>Das untere Ende der senkrechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma).</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis is not a number.</source>
        <translation>Das untere Ende der senkrechten Achse ist keine Zahl.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis is outside the numbers Corvala can use.</source>
        <translation>Das untere Ende der senkrechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis must be a finite number.</source>
        <translation>Das untere Ende der senkrechten Achse muss eine endliche Zahl sein.</translation>
    </message>
    <message>
        <source>Type a number for the upper end of the vertical axis.</source>
        <translation>Geben Sie eine Zahl für das obere Ende der senkrechten Achse ein.</translation>
    </message>
    <message>
        <source>The upper end of the vertical axis is not a number (use a point, not a comma, before the decimals).</source>
        <translation>Das obere Ende der senkrechten Achse ist keine Zahl (vor den Nachkommastellen einen Punkt schreiben, kein Komma).</translation>
    </message>
    <message>
        <source>The upper end of the vertical axis is not a number.</source>
        <translation>Das obere Ende der senkrechten Achse ist keine Zahl.</translation>
    </message>
    <message>
        <source>The upper end of the vertical axis is outside the numbers Corvala can use.</source>
        <translation>Das obere Ende der senkrechten Achse liegt außerhalb der Zahlen, mit denen Corvala rechnen kann.</translation>
    </message>
    <message>
        <source>The upper end of the vertical axis must be a finite number.</source>
        <translation>Das obere Ende der senkrechten Achse muss eine endliche Zahl sein.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis must be below its upper end.</source>
        <translation>Das untere Ende der senkrechten Achse muss unter ihrem oberen Ende liegen.</translation>
    </message>
    <message>
        <source>The range of the vertical axis is too wide.</source>
        <translation>Der Bereich der senkrechten Achse ist zu weit.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis must be above 0 on a logarithmic scale.</source>
        <translation>Das untere Ende der senkrechten Achse muss auf einer logarithmischen Skala über 0 liegen.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; (see --help)</source>
        <translation>unbekannte Option &apos;%1&apos; (siehe --help)</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value (see --help)</source>
        <translation>die Option &apos;%1&apos; braucht einen Wert (siehe --help)</translation>
    </message>
    <message>
        <source>bad column list &apos;%1&apos; (columns are 1 to 32767, e.g. 1,2 or 1-4)</source>
        <translation>ungültige Spaltenliste &apos;%1&apos; (Spalten sind 1 bis 32767, z. B. 1,2 oder 1-4)</translation>
    </message>
    <message>
        <source>pool size &apos;%1&apos; is more than this machine can hold (at most %2 values)</source>
        <translation>die Pool-Größe &apos;%1&apos; ist mehr, als dieser Rechner fassen kann (höchstens %2 Werte)</translation>
    </message>
    <message>
        <source>bad pool size &apos;%1&apos; (a number of values, 1 to %2)</source>
        <translation>ungültige Pool-Größe &apos;%1&apos; (eine Anzahl Werte, 1 bis %2)</translation>
    </message>
    <message>
        <source>bad separator &apos;%1&apos; (tab, comma, semicolon or space)</source>
        <translation>ungültiges Trennzeichen &apos;%1&apos; (tab, comma, semicolon oder space)</translation>
    </message>
    <message>
        <source>corvala %1 (pool of %2 values)</source>
        <translation>corvala %1 (Pool von %2 Werten)</translation>
    </message>
    <message>
        <source>corvala: cannot open the display %1</source>
        <translation>corvala: das Display %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>corvala: no display to open (DISPLAY is not set)</source>
        <translation>corvala: kein Display zu öffnen (DISPLAY ist nicht gesetzt)</translation>
    </message>
    <message>
        <source>~Keys help</source>
        <translation>~Tastenhilfe</translation>
    </message>
    <message>
        <source>C~ontents</source>
        <translation>~Inhalt</translation>
    </message>
    <message>
        <source>~Close</source>
        <translation>~Schließen</translation>
    </message>
    <message>
        <source>Panel %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>Spalte %1</translation>
    </message>
    <message>
        <source>Plot</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Plot: no data.</source>
        <translation>Grafik: keine Daten.</translation>
    </message>
    <message>
        <source>Plot.</source>
        <translation>Grafik.</translation>
    </message>
    <message>
        <source>Plot of %1.</source>
        <translation>Grafik von %1.</translation>
    </message>
    <message>
        <source>No series drawn.</source>
        <translation>Keine Reihe gezeichnet.</translation>
    </message>
    <message>
        <source>Series: %1.</source>
        <translation>Reihen: %1.</translation>
    </message>
    <message>
        <source>Horizontal axis from %1 to %2, vertical axis from %3 to %4.</source>
        <translation>Waagerechte Achse von %1 bis %2, senkrechte Achse von %3 bis %4.</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
    <message>
        <source>Copy co~mmand</source>
        <translation>Befehl k~opieren</translation>
    </message>
    <message>
        <source>S~tyle</source>
        <translation>S~til</translation>
    </message>
    <message>
        <source>~Sweeps</source>
        <translation>~Durchläufe</translation>
    </message>
    <message>
        <source>~Lines</source>
        <translation>~Linien</translation>
    </message>
    <message>
        <source>~Points</source>
        <translation>~Punkte</translation>
    </message>
    <message>
        <source>Lines ~and points</source>
        <translation>Linien ~und Punkte</translation>
    </message>
    <message>
        <source>S~teps</source>
        <translation>~Stufen</translation>
    </message>
    <message>
        <source>L~ight theme</source>
        <translation>~Helles Design</translation>
    </message>
    <message>
        <source>Corvala - standard input (end of input)%1</source>
        <translation>Corvala - Standardeingabe (Eingabe zu Ende)%1</translation>
    </message>
    <message>
        <source>Corvala - standard input%1</source>
        <translation>Corvala - Standardeingabe%1</translation>
    </message>
    <message>
        <source>%1 (end of input)%2</source>
        <translation>%1 (Eingabe zu Ende)%2</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>Standard input is read once, as it comes: it cannot be read again. Save it with Save As to read it later.</source>
        <translation>Die Standardeingabe wird einmal gelesen, so wie sie kommt: Sie kann nicht erneut gelesen werden. Speichern Sie sie mit Speichern unter, um sie später zu lesen.</translation>
    </message>
    <message>
        <source>Copy Command</source>
        <translation>Befehl kopieren</translation>
    </message>
    <message>
        <source>The command could not be put on the clipboard.</source>
        <translation>Der Befehl konnte nicht in die Zwischenablage gelegt werden.</translation>
    </message>
    <message>
        <source>A data set was not read from a file, so no command can read it again.</source>
        <translation>Ein Datensatz wurde nicht aus einer Datei gelesen, darum kann kein Befehl ihn wieder lesen.</translation>
    </message>
    <message>
        <source>There is no data file to draw.</source>
        <translation>Es gibt keine Datendatei zu zeichnen.</translation>
    </message>
    <message>
        <source>No column is drawn: choose at least one in Set &gt; Columns.</source>
        <translation>Keine Spalte wird gezeichnet: Wählen Sie mindestens eine unter Einstellen &gt; Spalten.</translation>
    </message>
    <message>
        <source>The files were read with different separators; corvala-plot reads every file with one.</source>
        <translation>Die Dateien wurden mit verschiedenen Trennzeichen gelesen; corvala-plot liest jede Datei mit demselben.</translation>
    </message>
    <message>
        <source>Colours:</source>
        <translation>Farben:</translation>
    </message>
    <message>
        <source>Dark, as the window</source>
        <translation>Dunkel, wie das Fenster</translation>
    </message>
    <message>
        <source>Light, for paper</source>
        <translation>Hell, für Papier</translation>
    </message>
    <message>
        <source>~Data&apos;s range</source>
        <translation>Bereich der ~Daten</translation>
    </message>
    <message>
        <source>of every column</source>
        <translation>aller Spalten</translation>
    </message>
    <message>
        <source>of the columns drawn</source>
        <translation>der gezeichneten Spalten</translation>
    </message>
    <message>
        <source>unknown style &apos;%1&apos; (sweeps, lines, points, lines-points or steps)</source>
        <translation>unbekannter Stil &apos;%1&apos; (sweeps, lines, points, lines-points oder steps)</translation>
    </message>
    <message>
        <source>Jan</source>
        <translation>Jan</translation>
    </message>
    <message>
        <source>Feb</source>
        <translation>Feb</translation>
    </message>
    <message>
        <source>Mar</source>
        <translation>Mrz</translation>
    </message>
    <message>
        <source>Apr</source>
        <translation>Apr</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>Jun</source>
        <translation>Jun</translation>
    </message>
    <message>
        <source>Jul</source>
        <translation>Jul</translation>
    </message>
    <message>
        <source>Aug</source>
        <translation>Aug</translation>
    </message>
    <message>
        <source>Sep</source>
        <translation>Sep</translation>
    </message>
    <message>
        <source>Oct</source>
        <translation>Okt</translation>
    </message>
    <message>
        <source>Nov</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>Dec</source>
        <translation>Dez</translation>
    </message>
    <message>
        <source>Type a time for the lower end of the horizontal axis, such as %1.</source>
        <translation>Geben Sie eine Zeit für das untere Ende der waagerechten Achse ein, etwa %1.</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis is not a time (such as %1).</source>
        <translation>Das untere Ende der waagerechten Achse ist keine Zeit (etwa %1).</translation>
    </message>
    <message>
        <source>Type a time for the upper end of the horizontal axis, such as %1.</source>
        <translation>Geben Sie eine Zeit für das obere Ende der waagerechten Achse ein, etwa %1.</translation>
    </message>
    <message>
        <source>The upper end of the horizontal axis is not a time (such as %1).</source>
        <translation>Das obere Ende der waagerechten Achse ist keine Zeit (etwa %1).</translation>
    </message>
    <message>
        <source>The lower end of the horizontal axis must be before its upper end.</source>
        <translation>Das untere Ende der waagerechten Achse muss vor ihrem oberen Ende liegen.</translation>
    </message>
    <message>
        <source>The horizontal axis shows times: it cannot have a logarithmic scale.</source>
        <translation>Die waagerechte Achse zeigt Zeiten: Sie kann keine logarithmische Skala haben.</translation>
    </message>
    <message>
        <source>Type a time for the lower end of the vertical axis, such as %1.</source>
        <translation>Geben Sie eine Zeit für das untere Ende der senkrechten Achse ein, etwa %1.</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis is not a time (such as %1).</source>
        <translation>Das untere Ende der senkrechten Achse ist keine Zeit (etwa %1).</translation>
    </message>
    <message>
        <source>Type a time for the upper end of the vertical axis, such as %1.</source>
        <translation>Geben Sie eine Zeit für das obere Ende der senkrechten Achse ein, etwa %1.</translation>
    </message>
    <message>
        <source>The upper end of the vertical axis is not a time (such as %1).</source>
        <translation>Das obere Ende der senkrechten Achse ist keine Zeit (etwa %1).</translation>
    </message>
    <message>
        <source>The lower end of the vertical axis must be before its upper end.</source>
        <translation>Das untere Ende der senkrechten Achse muss vor ihrem oberen Ende liegen.</translation>
    </message>
    <message>
        <source>The vertical axis shows times: it cannot have a logarithmic scale.</source>
        <translation>Die senkrechte Achse zeigt Zeiten: Sie kann keine logarithmische Skala haben.</translation>
    </message>
    <message>
        <source>bad row count &apos;%1&apos; for --last (a whole number from 1)</source>
        <translation>ungültige Zeilenzahl &apos;%1&apos; für --last (eine ganze Zahl ab 1)</translation>
    </message>
    <message>
        <source>bad span &apos;%1&apos; (a number, or one with s, m, h or d: 90s, 10m, 2h, 1d)</source>
        <translation>ungültige Spanne &apos;%1&apos; (eine Zahl, oder eine mit s, m, h oder d: 90s, 10m, 2h, 1d)</translation>
    </message>
    <message>
        <source>~Rolling window...</source>
        <translation>~Rollendes Fenster...</translation>
    </message>
    <message>
        <source>Corvala Rolling Window</source>
        <translation>Corvala Rollendes Fenster</translation>
    </message>
    <message>
        <source>Keep ~everything</source>
        <translation>Alles ~behalten</translation>
    </message>
    <message>
        <source>Keep the last ~rows</source>
        <translation>Die letzten ~Zeilen behalten</translation>
    </message>
    <message>
        <source>Keep the last s~pan</source>
        <translation>Die letzte ~Spanne behalten</translation>
    </message>
    <message>
        <source>~Number of rows</source>
        <translation>~Anzahl der Zeilen</translation>
    </message>
    <message>
        <source>~Length of the span (90s, 10m, 2h, 1d)</source>
        <translation>~Länge der Spanne (90s, 10m, 2h, 1d)</translation>
    </message>
    <message>
        <source>The number of rows must be a whole number from 1.</source>
        <translation>Die Anzahl der Zeilen muss eine ganze Zahl ab 1 sein.</translation>
    </message>
    <message>
        <source>The files were read with different time formats; corvala-plot reads every file with one.</source>
        <translation>Die Dateien wurden mit verschiedenen Zeitformaten gelesen; corvala-plot liest jede Datei mit einem.</translation>
    </message>
    <message>
        <source>~Time format:</source>
        <translation>~Zeitformat:</translation>
    </message>
    <message>
        <source>auto (as the file shows)</source>
        <translation>auto (wie die Datei zeigt)</translation>
    </message>
    <message>
        <source>none (numbers only)</source>
        <translation>none (nur Zahlen)</translation>
    </message>
    <message>
        <source>day-first (05.01.2024)</source>
        <translation>day-first (Tag zuerst: 05.01.2024)</translation>
    </message>
    <message>
        <source>month-first (01/05/2024)</source>
        <translation>month-first (Monat zuerst: 01/05/2024)</translation>
    </message>
    <message>
        <source>unix (seconds since 1970)</source>
        <translation>unix (Sekunden seit 1970)</translation>
    </message>
    <message>
        <source>unix-ms (milliseconds since 1970)</source>
        <translation>unix-ms (Millisekunden seit 1970)</translation>
    </message>
    <message>
        <source>unix-us (microseconds since 1970)</source>
        <translation>unix-us (Mikrosekunden seit 1970)</translation>
    </message>
    <message>
        <source>unix-ns (nanoseconds since 1970)</source>
        <translation>unix-ns (Nanosekunden seit 1970)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no time format: choose one offered, or type a layout such as %d.%m.%Y %H:%M.</source>
        <translation>&apos;%1&apos; ist kein Zeitformat: Wählen Sie eines der angebotenen oder geben Sie ein Muster wie %d.%m.%Y %H:%M ein.</translation>
    </message>
    <message>
        <source>The span must be a number above 0, with s, m, h or d for a span of time: 90s, 10m, 2h, 1d.</source>
        <translation>Die Spanne muss eine Zahl über 0 sein, mit s, m, h oder d für eine Zeitspanne: 90s, 10m, 2h, 1d.</translation>
    </message>
    <message>
        <source>unknown fit &apos;%1&apos; (every or drawn)</source>
        <translation>unbekannte Anpassung &apos;%1&apos; (every oder drawn)</translation>
    </message>
    <message>
        <source>The file has rows, but the columns to draw hold no numbers</source>
        <translation>Die Datei hat Zeilen, aber die zu zeichnenden Spalten enthalten keine Zahlen</translation>
    </message>
    <message>
        <source>~Abscissa...</source>
        <translation>~Abszisse...</translation>
    </message>
    <message>
        <source>Corvala Abscissa</source>
        <translation>Corvala Abszisse</translation>
    </message>
    <message>
        <source>Abscissa</source>
        <translation>Abszisse</translation>
    </message>
    <message>
        <source>the first column of numbers (a log&apos;s time)</source>
        <translation>die erste Spalte mit Zahlen (die Zeit eines Protokolls)</translation>
    </message>
    <message>
        <source>the row number (1, 2, 3...)</source>
        <translation>die Zeilennummer (1, 2, 3...)</translation>
    </message>
    <message>
        <source>Columns of words, not drawn:</source>
        <translation>Spalten mit Wörtern, nicht gezeichnet:</translation>
    </message>
    <message>
        <source>Usage: corvala [OPTION]... [FILE]...
Plots columns of tab-separated numbers in a window. The first FILE is
opened as Files &gt; Open opens it (it becomes the current file and is
plotted at once); every further one is imported as a further data set.
With no FILE the plot starts empty, the current file DORERE.DAT.
A FILE of - is standard input, plotted as its lines arrive.

  -c, --columns LIST  columns drawn at start, numbered as in the column
                      dialog: 1 to 32767, e.g. 1,2,3 or 1-3 (default 1)
      --pool-size N   hold up to N values in all data sets together
                      (default: as many as half the machine&apos;s memory holds)
      --no-settings   start without the remembered settings, and
                      remember nothing of this run
      --separator SEP read the files named here, dropped or chosen
                      from Recent with tab, comma, semicolon (decimal
                      comma read too) or space (runs of spaces and
                      tabs); by default comma for .csv, else tab; the
                      Open and Import dialogs offer it first
      --time-format F how dates and times are read: auto (the usual
                      forms found by themselves: 2024-01-05T13:00:00Z,
                      05.01.2024, Jan-1-1995, 13:45:02, 1974Q1 ...),
                      none (read as numbers), day-first or month-first
                      (dates such as 05/01/2024), unix, unix-ms,
                      unix-us, unix-ns (the first column counts
                      seconds ... since 1970) or a layout in strftime&apos;s
                      notation such as &quot;%d.%m.%Y %H:%M&quot;
  -x, --x N|row       the abscissa of the files read: the file&apos;s column
                      N (1 is the first), or row for the row number
                      1, 2, 3...; the other columns are the series in
                      order (default: the first column of numbers, or
                      a log&apos;s time); Set &gt; Columns chooses it per file
      --follow        follow the last FILE (with none, the current
                      file) as Set &gt; Follow does: lines appended to
                      it are read and plotted as they come; a named
                      pipe is read writer after writer
      --style STYLE   draw every series as sweeps (a step back in x
                      starts a new sweep), lines (in file order),
                      points, lines-points or steps, as Set &gt; Style
                      does (default: the style last chosen)
      --fit WHICH     an axis with the data&apos;s own range fits every
                      column (every) or only the columns drawn
                      (drawn), as Set &gt; Axis does (default: the
                      choice last made)
      --last N        hold only the newest N rows of what is followed
                      (and of standard input): the plot scrolls with them
      --span D        hold only the rows within D of the newest one&apos;s
                      abscissa: 90s, 10m, 2h, 1d (seconds for times) or
                      a number of the abscissa&apos;s units
  -h, --help          show this text and exit
  -V, --version       show the version and exit

Qt&apos;s own options (-platform, -display, -style, ...) are taken as well;
--style followed by a series style is Corvala&apos;s, any other Qt&apos;s; after
-- every argument is a FILE.
Exit status: 0 once the window has been closed, 1 when no display could be
opened, 2 for a wrong command line.
</source>
        <translation>Aufruf: corvala [OPTION]... [DATEI]...
Zeichnet Spalten tabulatorgetrennter Zahlen in einem Fenster. Die erste
DATEI wird geöffnet wie mit Datei &gt; Öffnen (sie wird die aktuelle Datei
und sofort gezeichnet); jede weitere wird als weiterer Datensatz importiert.
Ohne DATEI beginnt die Grafik leer, die aktuelle Datei ist DORERE.DAT.
Eine DATEI - ist die Standardeingabe, gezeichnet, sobald ihre Zeilen kommen.

  -c, --columns LISTE die beim Start gezeichneten Spalten, nummeriert wie
                      im Spaltendialog: 1 bis 32767, z. B. 1,2,3 oder 1-3
                      (Vorgabe 1)
      --pool-size N   bis zu N Werte in allen Datensätzen zusammen halten
                      (Vorgabe: so viele, wie die Hälfte des Speichers fasst)
      --no-settings   ohne die gemerkten Einstellungen beginnen und von
                      diesem Lauf nichts merken
      --separator SEP die hier genannten, abgelegten oder unter Zuletzt
                      geöffnet gewählten Dateien mit tab, comma,
                      semicolon (auch Dezimalkomma) oder space (Folgen
                      von Leerzeichen und Tabulatoren) lesen; sonst
                      Komma für .csv, andernfalls Tabulator; die Dialoge
                      Öffnen und Importieren bieten es zuerst an
      --time-format F wie Daten und Zeiten gelesen werden: auto (die
                      üblichen Formen von selbst erkannt:
                      2024-01-05T13:00:00Z, 05.01.2024, Jan-1-1995,
                      13:45:02, 1974Q1 ...), none (als Zahlen gelesen),
                      day-first oder month-first (Daten wie 05/01/2024),
                      unix, unix-ms, unix-us, unix-ns (die erste Spalte
                      zählt Sekunden ... seit 1970) oder ein Aufbau in
                      der Schreibweise von strftime wie &quot;%d.%m.%Y %H:%M&quot;
  -x, --x N|row       die Abszisse der gelesenen Dateien: Spalte N der
                      Datei (1 ist die erste) oder row für die
                      Zeilennummer 1, 2, 3...; die übrigen Spalten sind
                      die Reihen in ihrer Folge (Vorgabe: die erste
                      Spalte mit Zahlen oder die Zeit eines Protokolls);
                      Einstellen &gt; Spalten wählt sie je Datei
      --follow        der letzten DATEI (ohne eine: der aktuellen Datei)
                      folgen wie Einstellen &gt; Folgen: angehängte Zeilen
                      werden gelesen und gezeichnet, sobald sie kommen;
                      eine benannte Pipe wird Schreiber um Schreiber
                      gelesen
      --style STIL    jede Reihe zeichnen als sweeps (ein Schritt zurück
                      in x beginnt einen neuen Durchlauf), lines (in
                      Dateifolge), points, lines-points oder steps, wie
                      Einstellen &gt; Stil (Vorgabe: der zuletzt gewählte)
      --fit WELCHE    eine Achse mit dem eigenen Bereich der Daten passt
                      sich allen Spalten an (every) oder nur den
                      gezeichneten (drawn), wie Einstellen &gt; Achsen
                      (Vorgabe: die zuletzt getroffene Wahl)
      --last N        nur die neuesten N Zeilen des Verfolgten (und der
                      Standardeingabe) halten: die Grafik rückt mit ihnen
      --span D        nur die Zeilen innerhalb D vor der Abszisse der
                      neuesten halten: 90s, 10m, 2h, 1d (Sekunden bei
                      Zeiten) oder eine Zahl in Einheiten der Abszisse
  -h, --help          diesen Text zeigen und beenden
  -V, --version       die Version zeigen und beenden

Auch Qts eigene Optionen (-platform, -display, -style, ...) werden
angenommen; --style mit einem Stil der Reihen ist Corvalas, jedes andere
Qts; nach -- ist jedes Argument eine DATEI.
Rückgabewert: 0, wenn das Fenster geschlossen wurde, 1, wenn kein Display
geöffnet werden konnte, 2 bei einer falschen Befehlszeile.
</translation>
    </message>
    <message>
        <source>File information</source>
        <translation>Dateiinformationen</translation>
    </message>
    <message>
        <source>data set %1</source>
        <translation>Datensatz %1</translation>
    </message>
    <message>
        <source>columns of words skipped: %1</source>
        <translation>übergangene Spalten mit Wörtern: %1</translation>
    </message>
    <message>
        <source>No data set is loaded.</source>
        <translation>Kein Datensatz ist geladen.</translation>
    </message>
    <message>
        <source>~File information</source>
        <translation>Dateiinfor~mationen</translation>
    </message>
    <message>
        <source>~Copy</source>
        <translation>~Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>separator %1 (chosen)</source>
        <translation>Trennzeichen %1 (gewählt)</translation>
    </message>
    <message>
        <source>separator %1</source>
        <translation>Trennzeichen %1</translation>
    </message>
    <message>
        <source>text columns %1 skipped</source>
        <translation>Textspalten %1 übergangen</translation>
    </message>
    <message>
        <source>names row</source>
        <translation>Namenszeile</translation>
    </message>
    <message>
        <source>units row</source>
        <translation>Einheitenzeile</translation>
    </message>
    <message>
        <source>lines above the names skipped</source>
        <translation>Zeilen über den Namen übergangen</translation>
    </message>
    <message>
        <source>(day first)</source>
        <translation>(Tag zuerst)</translation>
    </message>
    <message>
        <source>(month first)</source>
        <translation>(Monat zuerst)</translation>
    </message>
    <message>
        <source>(time of day)</source>
        <translation>(Uhrzeit)</translation>
    </message>
    <message>
        <source>times in columns %1</source>
        <translation>Zeiten in den Spalten %1</translation>
    </message>
    <message>
        <source>abscissa the row number</source>
        <translation>Abszisse die Zeilennummer</translation>
    </message>
    <message>
        <source>abscissa column %1</source>
        <translation>Abszisse Spalte %1</translation>
    </message>
    <message>
        <source>%1 rows of %2 columns, %3 missing values</source>
        <translation>%1 Zeilen mit %2 Spalten, %3 fehlende Werte</translation>
    </message>
    <message>
        <source>%1; %2 rows of %3 columns, %4 missing values</source>
        <translation>%1; %2 Zeilen mit %3 Spalten, %4 fehlende Werte</translation>
    </message>
</context>
</TS>
