<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AuthoringCommands</name>
    <message>
        <source>ERROR: Can&apos;t Find The Body Tag in You HTML.<byte value="xd"/>
<byte value="xd"/>
Please Make Sure Somewhere Near To The Top<byte value="xd"/>
Of Your Html Documnet You Have &lt;BODY&gt; Or If<byte value="xd"/>
You Would Like Just Start A New HTML Document.<byte value="xd"/>
<byte value="xd"/>
Please See Help For a Example For HTML.</source>
        <translation>FEHLER: Das Body-Tag wurde in Ihrem HTML nicht gefunden.<byte value="xd"/>
<byte value="xd"/>
Bitte achten Sie darauf, dass Ihr HTML-Dokument<byte value="xd"/>
weit oben ein &lt;BODY&gt; enthält, oder beginnen Sie<byte value="xd"/>
einfach ein neues HTML-Dokument.<byte value="xd"/>
<byte value="xd"/>
Ein Beispiel für HTML finden Sie in der Hilfe.</translation>
    </message>
    <message>
        <source>ERROR!</source>
        <translation>FEHLER!</translation>
    </message>
    <message>
        <source> ERROR CODE </source>
        <translation> FEHLERCODE </translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>ERROR CODE: </source>
        <translation>FEHLERCODE: </translation>
    </message>
    <message>
        <source>ERROR!</source>
        <translation>FEHLER!</translation>
    </message>
    <message>
        <source>Path/File access error: no folder to write the batch program to</source>
        <translation>Pfad-/Dateizugriffsfehler: kein Ordner, in den das Batch-Programm geschrieben werden kann</translation>
    </message>
    <message>
        <source>File not found: </source>
        <translation>Datei nicht gefunden: </translation>
    </message>
    <message>
        <source> could not be started</source>
        <translation> konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>BodyFrm_</name>
    <message>
        <source>Page Style (body)</source>
        <translation>Seitenstil (body)</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Farbauswahl</translation>
    </message>
    <message>
        <source>Background Image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Relative to this page</source>
        <translation>Relativ zu dieser Seite</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Open Image File</source>
        <translation>Bilddatei öffnen</translation>
    </message>
    <message>
        <source>Type the address of the Image on the Web<byte value="xd"/>
<byte value="xd"/>
E.g http://www.example.com/images/background.jpg</source>
        <translation>Geben Sie die Adresse des Bildes im Web ein<byte value="xd"/>
<byte value="xd"/>
Z. B. http://www.example.com/images/background.jpg</translation>
    </message>
    <message>
        <source>A Image On The Web</source>
        <translation>Ein Bild im Web</translation>
    </message>
    <message>
        <source>Http://</source>
        <translation>Http://</translation>
    </message>
    <message>
        <source>Are You Sure to update the body Tag</source>
        <translation>Soll das body-Tag wirklich aktualisiert werden?</translation>
    </message>
    <message>
        <source>Update?</source>
        <translation>Aktualisieren?</translation>
    </message>
    <message>
        <source>Color boxes</source>
        <translation>Farbfelder</translation>
    </message>
    <message>
        <source> value</source>
        <translation> – Wert</translation>
    </message>
    <message>
        <source> box</source>
        <translation> – Feld</translation>
    </message>
    <message>
        <source>On the Web</source>
        <translation>Im Web</translation>
    </message>
    <message>
        <source>Browse Local Drives</source>
        <translation>Lokale Laufwerke durchsuchen</translation>
    </message>
    <message>
        <source>Preview Background</source>
        <translation>Hintergrundvorschau</translation>
    </message>
    <message>
        <source>A browsed picture is addressed from the page&apos;s own folder</source>
        <translation>Ein ausgewähltes Bild wird vom Ordner der Seite aus adressiert</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Background preview</source>
        <translation>Hintergrundvorschau</translation>
    </message>
    <message>
        <source>Graphics Interchange Format (.gif)|*.gif|Joint Photographic Experts Group (*.jpg;*.jpeg)|*.JPG;*.JPEG;*.jif|Pictures (*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp)|</source>
        <translation>Graphics Interchange Format (.gif)|*.gif|Joint Photographic Experts Group (*.jpg;*.jpeg)|*.JPG;*.JPEG;*.jif|Bilder (*.gif;*.jpg;*.jpeg;*.png;*.svg;*.webp)|</translation>
    </message>
</context>
<context>
    <name>BodyStyle</name>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>Link Color</source>
        <translation>Linkfarbe</translation>
    </message>
    <message>
        <source>Visited Link Color</source>
        <translation>Farbe besuchter Links</translation>
    </message>
    <message>
        <source>Active link color</source>
        <translation>Farbe aktiver Links</translation>
    </message>
    <message>
        <source>Click Me to Change Backgound Color</source>
        <translation>Klicken, um die Hintergrundfarbe zu ändern</translation>
    </message>
    <message>
        <source>Click Me to Change Text Color</source>
        <translation>Klicken, um die Textfarbe zu ändern</translation>
    </message>
    <message>
        <source>Click Me to Change Link Color</source>
        <translation>Klicken, um die Linkfarbe zu ändern</translation>
    </message>
    <message>
        <source>Preview Background &lt;&lt;</source>
        <translation>Hintergrundvorschau &lt;&lt;</translation>
    </message>
    <message>
        <source>Preview Background &gt;&gt;</source>
        <translation>Hintergrundvorschau &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>BrowserToggle</name>
    <message>
        <source>&amp;Show File Browser</source>
        <translation>Dateibrowser &amp;einblenden</translation>
    </message>
    <message>
        <source>&amp;Hide File Browser</source>
        <translation>Dateibrowser &amp;ausblenden</translation>
    </message>
</context>
<context>
    <name>CaretKeyboard</name>
    <message>
        <source>Line: </source>
        <translation>Zeile: </translation>
    </message>
</context>
<context>
    <name>ChangeTracker</name>
    <message>
        <source>Error Code </source>
        <translation>Fehlercode </translation>
    </message>
    <message>
        <source> in Text1</source>
        <translation> in Text1</translation>
    </message>
    <message>
        <source>Voror ERROR</source>
        <translation>Voror-FEHLER</translation>
    </message>
</context>
<context>
    <name>ClosingProcedure</name>
    <message>
        <source>The document has changed.<byte value="xd"/>
<byte value="xd"/>
Would you like to save it?</source>
        <translation>Das Dokument wurde geändert.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie es speichern?</translation>
    </message>
    <message>
        <source>Quit?</source>
        <translation>Beenden?</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Blank Document</source>
        <translation>&amp;Leeres Dokument</translation>
    </message>
    <message>
        <source>&amp;HTML Document</source>
        <translation>&amp;HTML-Dokument</translation>
    </message>
    <message>
        <source>&amp;Batch Program</source>
        <translation>&amp;Batch-Programm</translation>
    </message>
    <message>
        <source>&amp;PHP script </source>
        <translation>&amp;PHP-Skript </translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>S&amp;ave As</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>R&amp;ückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Past</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Time</source>
        <translation>&amp;Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;Date</source>
        <translation>&amp;Datum</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Selected Text &amp;Lower Case</source>
        <translation>Auswahl in Klein&amp;buchstaben</translation>
    </message>
    <message>
        <source>Selected Text &amp;Upper Case</source>
        <translation>Auswahl in &amp;Großbuchstaben</translation>
    </message>
    <message>
        <source>Convert Text To &amp;Html</source>
        <translation>Text in &amp;HTML umwandeln</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Fi&amp;nd Next</source>
        <translation>Wei&amp;tersuchen</translation>
    </message>
    <message>
        <source>R&amp;eplace…</source>
        <translation>E&amp;rsetzen…</translation>
    </message>
    <message>
        <source>&amp;Hide File Browser</source>
        <translation>Dateibrowser &amp;ausblenden</translation>
    </message>
    <message>
        <source>M&amp;axmize Window</source>
        <translation>Fenster &amp;maximieren</translation>
    </message>
    <message>
        <source>&amp;Save View On Exit</source>
        <translation>Ansicht beim Beenden &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>&amp;Html Toolbar</source>
        <translation>&amp;HTML-Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;Preview Html </source>
        <translation>HTML-&amp;Vorschau </translation>
    </message>
    <message>
        <source>&amp;Live Preview</source>
        <translation>&amp;Live-Vorschau</translation>
    </message>
    <message>
        <source>Open in &amp;Browser</source>
        <translation>Im &amp;Browser öffnen</translation>
    </message>
    <message>
        <source>&amp;Body</source>
        <translation>&amp;Body</translation>
    </message>
    <message>
        <source>H&amp;ypertext Link</source>
        <translation>&amp;Hyperlink</translation>
    </message>
    <message>
        <source>&amp;Bold </source>
        <translation>F&amp;ett </translation>
    </message>
    <message>
        <source>&amp;Italic  </source>
        <translation>&amp;Kursiv  </translation>
    </message>
    <message>
        <source>&amp;UnderLine </source>
        <translation>&amp;Unterstrichen </translation>
    </message>
    <message>
        <source>&amp;Marquee text</source>
        <translation>&amp;Lauftext</translation>
    </message>
    <message>
        <source>&amp;Add a image</source>
        <translation>B&amp;ild einfügen</translation>
    </message>
    <message>
        <source>&amp;Line Break</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
    <message>
        <source>&amp;Paragraph</source>
        <translation>&amp;Absatz</translation>
    </message>
    <message>
        <source>&amp;Center</source>
        <translation>Zen&amp;triert</translation>
    </message>
    <message>
        <source>&amp;Horizontal rule</source>
        <translation>&amp;Horizontale Linie</translation>
    </message>
    <message>
        <source>B&amp;ig Print</source>
        <translation>&amp;Große Schrift</translation>
    </message>
    <message>
        <source>S&amp;mall Print</source>
        <translation>&amp;Kleine Schrift</translation>
    </message>
    <message>
        <source>S&amp;upperscript</source>
        <translation>&amp;Hochgestellt</translation>
    </message>
    <message>
        <source>Su&amp;bscript</source>
        <translation>&amp;Tiefgestellt</translation>
    </message>
    <message>
        <source>S&amp;trike Through</source>
        <translation>&amp;Durchgestrichen</translation>
    </message>
    <message>
        <source>T&amp;eleType</source>
        <translation>&amp;Schreibmaschine</translation>
    </message>
    <message>
        <source>Heading Size &amp;1</source>
        <translation>Überschrift Größe &amp;1</translation>
    </message>
    <message>
        <source>Heading Size &amp;2 </source>
        <translation>Überschrift Größe &amp;2 </translation>
    </message>
    <message>
        <source>Heading Size &amp;3</source>
        <translation>Überschrift Größe &amp;3</translation>
    </message>
    <message>
        <source>Heading Size &amp;4</source>
        <translation>Überschrift Größe &amp;4</translation>
    </message>
    <message>
        <source>Heading Size &amp;5</source>
        <translation>Überschrift Größe &amp;5</translation>
    </message>
    <message>
        <source>Heading Szie &amp;6</source>
        <translation>Überschrift Größe &amp;6</translation>
    </message>
    <message>
        <source>&amp;Content</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Rired Software</source>
        <translation>Rired Software</translation>
    </message>
    <message>
        <source>Voror</source>
        <translation>Voror</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Donate to Rired Software</source>
        <translation>An Rired Software spenden</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
</context>
<context>
    <name>DocumentModes</name>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>Curent File: </source>
        <translation>Aktuelle Datei: </translation>
    </message>
    <message>
        <source>Curent File: ..</source>
        <translation>Aktuelle Datei: ..</translation>
    </message>
    <message>
        <source>File: &lt; Untitled &gt;</source>
        <translation>Datei: &lt; Unbenannt &gt;</translation>
    </message>
    <message>
        <source>File: </source>
        <translation>Datei: </translation>
    </message>
    <message>
        <source>The Document has changed.<byte value="xd"/>
<byte value="xd"/>
Would you like to save it?</source>
        <translation>Das Dokument wurde geändert.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie es speichern?</translation>
    </message>
</context>
<context>
    <name>FileBrowser</name>
    <message>
        <source>Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive.</source>
        <translation>Vom Laufwerk kann nicht gelesen werden.   Bitte prüfen, ob der Datenträger eingelegt ist.</translation>
    </message>
    <message>
        <source>Error Code </source>
        <translation>Fehlercode </translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
</context>
<context>
    <name>FileErrors</name>
    <message>
        <source>File too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Bad file name or number</source>
        <translation>Ungültiger Dateiname oder ungültige Dateinummer</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Device I/O error</source>
        <translation>E/A-Fehler des Geräts</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>Device unavailable</source>
        <translation>Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Pfad-/Dateizugriffsfehler</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Pfad nicht gefunden</translation>
    </message>
    <message>
        <source>The text holds characters that the file&apos;s encoding cannot represent</source>
        <translation>Der Text enthält Zeichen, die die Kodierung der Datei nicht darstellen kann</translation>
    </message>
    <message>
        <source>The write was stopped before anything was written.</source>
        <translation>Das Schreiben wurde abgebrochen, bevor etwas geschrieben wurde.</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Fehler %1</translation>
    </message>
</context>
<context>
    <name>FileOpener</name>
    <message>
        <source>The file is too large for the memory at hand:<byte value="xd"/>
</source>
        <translation>Die Datei ist zu groß für den verfügbaren Speicher:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
It holds %1 MB; the editing area holds at most %2 MB.</source>
        <translation><byte value="xd"/>
Sie umfasst %1 MB; der Editor fasst höchstens %2 MB.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Opening it takes about %1 MB; the system can give %2 MB now.</source>
        <translation><byte value="xd"/>
Zum Öffnen werden etwa %1 MB gebraucht; das System kann jetzt %2 MB bereitstellen.</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>The open document is kept as it was.</source>
        <translation>Das geöffnete Dokument bleibt unverändert.</translation>
    </message>
    <message>
        <source>Can&apos;t open the file<byte value="xd"/>
</source>
        <translation>Die Datei kann nicht geöffnet werden<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source> goes on with an empty document.</source>
        <translation> fährt mit einem leeren Dokument fort.</translation>
    </message>
    <message>
        <source>File Not Found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>Error Code </source>
        <translation>Fehlercode </translation>
    </message>
    <message>
        <source>All Documents|*.txt;*.bat;*.htm*;*.job;*.log;config.sys;*.ini;*.java;*.js;*.asp;*.css;*.php|Text document (*.txt)|*.txt|Batch File (*.bat)|*.bat|Html Document|*.htm;*.html|Zidizav Ir Orared Job file (*.job)|*.job|Configuration Settings (*.ini)|*.INI|Log file (*.log)|*.log|Config.sys|config.sys|Java File (*.java)|*.jav*|ASP File (*.asp)|*.asp|Cascading Style Sheet(*.CSS)|*.css|PHP Script (*.php) |*.php|All Files (*.*)|*.*</source>
        <translation>Alle Dokumente|*.txt;*.bat;*.htm*;*.job;*.log;config.sys;*.ini;*.java;*.js;*.asp;*.css;*.php|Textdokument (*.txt)|*.txt|Batch-Datei (*.bat)|*.bat|HTML-Dokument|*.htm;*.html|Zidizav-Ir-Orared-Auftragsdatei (*.job)|*.job|Konfigurationseinstellungen (*.ini)|*.INI|Protokolldatei (*.log)|*.log|Config.sys|config.sys|Java-Datei (*.java)|*.jav*|ASP-Datei (*.asp)|*.asp|Cascading Style Sheet (*.CSS)|*.css|PHP-Skript (*.php) |*.php|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>%1 does not look like a text file (it holds NUL bytes or control characters in its first 64 KB).<byte value="xd"/>
<byte value="xd"/>
Open it anyway?</source>
        <translation>%1 sieht nicht wie eine Textdatei aus (sie enthält in den ersten 64 KB NUL-Bytes oder Steuerzeichen).<byte value="xd"/>
<byte value="xd"/>
Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>The file has been changed by another program.<byte value="xd"/>
<byte value="xd"/>
Would you like to load it again? (This document has no changes of its own.)</source>
        <translation>Die Datei wurde von einem anderen Programm geändert.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie sie neu laden? (Dieses Dokument enthält keine eigenen Änderungen.)</translation>
    </message>
</context>
<context>
    <name>FileProgress</name>
    <message>
        <source>File progress</source>
        <translation>Dateifortschritt</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>Öffne</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichere</translation>
    </message>
    <message>
        <source>The document is being opened</source>
        <translation>Das Dokument wird gerade geöffnet</translation>
    </message>
    <message>
        <source>The document is being saved</source>
        <translation>Das Dokument wird gerade gespeichert</translation>
    </message>
</context>
<context>
    <name>FileSaver</name>
    <message>
        <source>The file has been changed by another program since it was opened.</source>
        <translation>Die Datei wurde seit dem Öffnen von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>File Saved %1</source>
        <translation>Datei gespeichert %1</translation>
    </message>
    <message>
        <source>SAVE</source>
        <translation>SPEICHERN</translation>
    </message>
    <message>
        <source>File Save As</source>
        <translation>Datei speichern unter</translation>
    </message>
    <message>
        <source>File Saved </source>
        <translation>Datei gespeichert </translation>
    </message>
    <message>
        <source>SAVE AS</source>
        <translation>SPEICHERN UNTER</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Choose OK to overwrite it with this document, or Cancel to leave it as it is.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Wählen Sie OK, um sie mit diesem Dokument zu überschreiben, oder Abbrechen, um sie unverändert zu lassen.</translation>
    </message>
    <message>
        <source>Some characters of the text cannot be written in the file&apos;s encoding.</source>
        <translation>Einige Zeichen des Textes können in der Kodierung der Datei nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Written in the file&apos;s encoding (Windows-1252), the text would read back as another text.</source>
        <translation>In der Kodierung der Datei (Windows-1252) geschrieben, würde der Text als ein anderer Text zurückgelesen.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Would you like to save it as UTF-8?</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Möchten Sie das Dokument als UTF-8 speichern?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The page will be saved as UTF-8, and its META charset declaration will say UTF-8 (it now says </source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Die Seite wird als UTF-8 gespeichert, und ihre META-charset-Angabe wird auf UTF-8 geändert (derzeit steht dort </translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The page&apos;s META charset declaration cannot be read, so it will be left as it is: make it say UTF-8, or browsers may show the page wrongly.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Die META-charset-Angabe der Seite kann nicht gelesen werden und bleibt daher unverändert: Ändern Sie sie auf UTF-8, sonst zeigen Browser die Seite womöglich falsch an.</translation>
    </message>
    <message>
        <source>Can&apos;t Save File, The Disk is Full</source>
        <translation>Datei kann nicht gespeichert werden, der Datenträger ist voll</translation>
    </message>
    <message>
        <source>DISK ERROR</source>
        <translation>DATENTRÄGERFEHLER</translation>
    </message>
    <message>
        <source>Can&apos;t Open Path</source>
        <translation>Pfad kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>Can&apos;t Save File, The File is Set To Read-Only<byte value="xd"/>
</source>
        <translation>Datei kann nicht gespeichert werden, die Datei ist schreibgeschützt<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>File ERROR</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>Error # </source>
        <translation>Fehler Nr. </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Text Document (*.txt)|*.txt|Batch File |*.bat|Html Document|*.htm;*.html|PHP Script (*.php)|*.php|Cascading Style Sheet(*.CSS)|*.css|Zidizav Ir Orared Job file (*.job)|*.job|Configuration Settings (*.ini)|*.INI|Log file (*.log)|*.log|Config.sys|config.sys|Java (*.java)|*.jav*|ASP (*.asp)|*.asp|All Files (*.*)|*.*</source>
        <translation>Textdokument (*.txt)|*.txt|Batch-Datei |*.bat|HTML-Dokument|*.htm;*.html|PHP-Skript (*.php)|*.php|Cascading Style Sheet (*.CSS)|*.css|Zidizav-Ir-Orared-Auftragsdatei (*.job)|*.job|Konfigurationseinstellungen (*.ini)|*.INI|Protokolldatei (*.log)|*.log|Config.sys|config.sys|Java (*.java)|*.jav*|ASP (*.asp)|*.asp|Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>FindCommands</name>
    <message>
        <source>Find?</source>
        <translation>Suchen nach?</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Voror Help</source>
        <translation>Voror-Hilfe</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Help is not available&lt;/h2&gt;&lt;p&gt;The help file &lt;b&gt;%1&lt;/b&gt; could not be opened. Reinstalling Voror puts it back.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Die Hilfe ist nicht verfügbar&lt;/h2&gt;&lt;p&gt;Die Hilfedatei &lt;b&gt;%1&lt;/b&gt; konnte nicht geöffnet werden. Eine Neuinstallation von Voror stellt sie wieder her.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>HrefFrm</name>
    <message>
        <source>Hyperlink Helper</source>
        <translation>Hyperlink-Assistent</translation>
    </message>
    <message>
        <source>Resource</source>
        <translation>Ressource</translation>
    </message>
    <message>
        <source>&amp;Http</source>
        <translation>&amp;Http</translation>
    </message>
    <message>
        <source>F&amp;tp</source>
        <translation>F&amp;tp</translation>
    </message>
    <message>
        <source>&amp;Mail To</source>
        <translation>&amp;E-Mail an</translation>
    </message>
    <message>
        <source>&amp;News</source>
        <translation>&amp;News</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Othe&amp;r</source>
        <translation>&amp;Andere</translation>
    </message>
    <message>
        <source>Web &amp;Address</source>
        <translation>Web&amp;adresse</translation>
    </message>
    <message>
        <source>&amp;Email Address</source>
        <translation>&amp;E-Mail-Adresse</translation>
    </message>
    <message>
        <source>News&amp;group</source>
        <translation>News&amp;gruppe</translation>
    </message>
    <message>
        <source>&amp;Brows For A File</source>
        <translation>Datei &amp;suchen</translation>
    </message>
    <message>
        <source>File Location</source>
        <translation>Speicherort</translation>
    </message>
    <message>
        <source>Te&amp;xt Caption</source>
        <translation>Link&amp;text</translation>
    </message>
    <message>
        <source>&amp;URL</source>
        <translation>&amp;URL</translation>
    </message>
    <message>
        <source>Relative to this page</source>
        <translation>Relativ zu dieser Seite</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Update Html?</source>
        <translation>HTML aktualisieren?</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Are You Sure?</source>
        <translation>Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Close Hyperlink</source>
        <translation>Hyperlink schließen</translation>
    </message>
    <message>
        <source>Brows For A File</source>
        <translation>Datei suchen</translation>
    </message>
    <message>
        <source>Browsed file</source>
        <translation>Ausgewählte Datei</translation>
    </message>
    <message>
        <source>A browsed file is addressed from the page&apos;s own folder</source>
        <translation>Eine ausgewählte Datei wird vom Ordner der Seite aus adressiert</translation>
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
        <source>All Files (*.*)|*.*</source>
        <translation>Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>ImageModel</name>
    <message>
        <source>Please type the adrress of your picture<byte value="xd"/>
<byte value="xd"/>
E.g http://www.example.com/images/picture.gif</source>
        <translation>Bitte geben Sie die Adresse Ihres Bildes ein<byte value="xd"/>
<byte value="xd"/>
Z. B. http://www.example.com/images/picture.gif</translation>
    </message>
    <message>
        <source>Picture On the web</source>
        <translation>Bild im Web</translation>
    </message>
    <message>
        <source>The %1 must be a number of pixels or a percentage, such as 120 or 50%.<byte value="xd"/>
<byte value="xd"/>
&quot;%2&quot; is neither.</source>
        <translation>Der Wert für %1 muss eine Pixelzahl oder ein Prozentwert sein, etwa 120 oder 50%.<byte value="xd"/>
<byte value="xd"/>
„%2“ ist keins von beiden.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Type your Hyperlink here:<byte value="xd"/>
<byte value="xd"/>
E.g http://www.example.com  File://C:\My Pages\page.htm  mailto:name@example.com<byte value="xd"/>
</source>
        <translation>Geben Sie hier Ihren Hyperlink ein:<byte value="xd"/>
<byte value="xd"/>
Z. B. http://www.example.com  File://C:\Meine Seiten\seite.htm  mailto:name@example.com<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Image Hyperlink</source>
        <translation>Bild-Hyperlink</translation>
    </message>
    <message>
        <source>Update Html?</source>
        <translation>HTML aktualisieren?</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>InPlaceSaveRecord</name>
    <message>
        <source>the copy %1 cannot be read: %2</source>
        <translation>die Kopie %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the copy %1 does not hold all of the old contents</source>
        <translation>die Kopie %1 enthält nicht den ganzen alten Inhalt</translation>
    </message>
    <message>
        <source>%1 is no longer the file that was being saved: another file has taken its name since</source>
        <translation>%1 ist nicht mehr die Datei, die gespeichert wurde: Eine andere Datei hat seitdem ihren Namen übernommen</translation>
    </message>
</context>
<context>
    <name>JournalKeeper</name>
    <message>
        <source>The recovery journal cannot be written (%1); unsaved work is not protected against a crash.</source>
        <translation>Das Wiederherstellungsjournal kann nicht geschrieben werden (%1); ungespeicherte Arbeit ist nicht gegen einen Absturz geschützt.</translation>
    </message>
    <message>
        <source>no private folder %1</source>
        <translation>kein privater Ordner %1</translation>
    </message>
</context>
<context>
    <name>JournalReader</name>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>es kann nicht gelesen werden (%1)</translation>
    </message>
    <message>
        <source>it is not a recovery journal, or its start is damaged</source>
        <translation>es ist kein Wiederherstellungsjournal, oder sein Anfang ist beschädigt</translation>
    </message>
    <message>
        <source>it was written by a newer version of Voror (journal format %1)</source>
        <translation>es wurde von einer neueren Version von Voror geschrieben (Journalformat %1)</translation>
    </message>
    <message>
        <source>its format number is damaged</source>
        <translation>seine Formatnummer ist beschädigt</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>sein Kopf ist beschädigt</translation>
    </message>
    <message>
        <source>the text it starts from is damaged</source>
        <translation>der Ausgangstext ist beschädigt</translation>
    </message>
    <message>
        <source>the file it was based on, %1, cannot be read: %2</source>
        <translation>die zugrunde liegende Datei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the file it was based on, %1, has been changed since</source>
        <translation>die zugrunde liegende Datei %1 wurde seitdem geändert</translation>
    </message>
    <message>
        <source>an edit in it falls outside the text</source>
        <translation>eine Änderung darin liegt außerhalb des Textes</translation>
    </message>
    <message>
        <source>it is a symbolic link, not a journal</source>
        <translation>es ist eine symbolische Verknüpfung, kein Journal</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is larger (%1 MB) than the journal of any text Voror can hold</source>
        <translation>es ist größer (%1 MB) als das Journal jedes Textes, den Voror fassen kann</translation>
    </message>
    <message>
        <source>there is not memory enough at hand to read its text back (%1 MB)</source>
        <translation>es ist nicht genug Speicher verfügbar, um seinen Text zurückzulesen (%1 MB)</translation>
    </message>
    <message>
        <source>there is not memory enough at hand to read it back (%1 MB)</source>
        <translation>es ist nicht genug Speicher verfügbar, um es zurückzulesen (%1 MB)</translation>
    </message>
    <message>
        <source>there is not memory enough at hand to read it back</source>
        <translation>es ist nicht genug Speicher verfügbar, um es zurückzulesen</translation>
    </message>
    <message>
        <source>it was not read whole</source>
        <translation>es wurde nicht vollständig gelesen</translation>
    </message>
</context>
<context>
    <name>JournalWriter</name>
    <message>
        <source>%1: the journal is not as it was left</source>
        <translation>%1: das Journal ist nicht mehr so, wie es hinterlassen wurde</translation>
    </message>
</context>
<context>
    <name>KeyStatePanels</name>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>CAPS</source>
        <translation>FEST</translation>
    </message>
    <message>
        <source>OVR</source>
        <translation>ÜB</translation>
    </message>
    <message>
        <source>INS</source>
        <translation>EINFG</translation>
    </message>
</context>
<context>
    <name>MainMenuBuilder</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Einsetzen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Live Preview</source>
        <translation>Live-Vorschau</translation>
    </message>
    <message>
        <source>&amp;Html</source>
        <translation>HT&amp;ML</translation>
    </message>
    <message>
        <source>Page &amp;Formatting</source>
        <translation>Seiten&amp;formatierung</translation>
    </message>
    <message>
        <source>&amp;Text Style</source>
        <translation>&amp;Textstil</translation>
    </message>
    <message>
        <source>&amp;Headings</source>
        <translation>&amp;Überschriften</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>A&amp;usführen</translation>
    </message>
    <message>
        <source>He&amp;lp</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>File Browser</source>
        <translation>Dateibrowser</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>New Blank Document</source>
        <translation>Neues leeres Dokument</translation>
    </message>
    <message>
        <source>New HTML Document</source>
        <translation>Neues HTML-Dokument</translation>
    </message>
    <message>
        <source>New Batch file</source>
        <translation>Neue Batch-Datei</translation>
    </message>
    <message>
        <source>NEW PHP</source>
        <translation>NEUES PHP</translation>
    </message>
</context>
<context>
    <name>PlainTextPrinter</name>
    <message>
        <source>Printer information unavailable</source>
        <translation>Druckerinformationen nicht verfügbar</translation>
    </message>
    <message>
        <source>Printer error</source>
        <translation>Druckerfehler</translation>
    </message>
</context>
<context>
    <name>PreviewCommands</name>
    <message>
        <source>The preview page could not be written.<byte value="xd"/>
</source>
        <translation>Die Vorschauseite konnte nicht geschrieben werden.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error Code</source>
        <translation><byte value="xd"/>
Fehlercode</translation>
    </message>
    <message>
        <source>Save the page first: the browser opens the saved file.</source>
        <translation>Speichern Sie die Seite zuerst: Der Browser öffnet die gespeicherte Datei.</translation>
    </message>
    <message>
        <source>No browser could be started for<byte value="xd"/>
</source>
        <translation>Es konnte kein Browser gestartet werden für<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview toolbar</source>
        <translation>Vorschau-Werkzeugleiste</translation>
    </message>
</context>
<context>
    <name>PreviewWebView</name>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>PrintCommand</name>
    <message>
        <source>Printer error</source>
        <translation>Druckerfehler</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>Printer driver does not specified property</source>
        <translation>Der Druckertreiber unterstützt die angegebene Eigenschaft nicht</translation>
    </message>
    <message>
        <source>Printer Driver ERROR</source>
        <translation>Druckertreiber-FEHLER</translation>
    </message>
    <message>
        <source>Problem getting printer infomation form the system. Make sure the Printer is setup correctly and is ON-LINE.</source>
        <translation>Die Druckerinformationen konnten nicht vom System abgerufen werden. Bitte prüfen, ob der Drucker richtig eingerichtet und ONLINE ist.</translation>
    </message>
    <message>
        <source>Error Code </source>
        <translation>Fehlercode </translation>
    </message>
</context>
<context>
    <name>PrintPlugin</name>
    <message>
        <source>Printing is not available: %1</source>
        <translation>Drucken ist nicht verfügbar: %1</translation>
    </message>
</context>
<context>
    <name>QtPrompts</name>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
    <message>
        <source>&amp;Stop this page</source>
        <translation>Diese Seite &amp;anhalten</translation>
    </message>
</context>
<context>
    <name>RecoveryJournal</name>
    <message>
        <source>Recovery &amp;journal</source>
        <translation>&amp;Wiederherstellungsjournal</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>Recovery</source>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>Voror found unsaved work from %1: %2. Recover it?</source>
        <translation>Voror hat ungespeicherte Arbeit vom %1 gefunden: %2. Wiederherstellen?</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>It is kept as %1.</source>
        <translation>Sie wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>It stays as %1.</source>
        <translation>Sie bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>sie ist beschädigt</translation>
    </message>
    <message>
        <source>A record of an interrupted save</source>
        <translation>Ein Protokoll eines unterbrochenen Speicherns</translation>
    </message>
    <message>
        <source>the copy of the old contents of %1 is missing</source>
        <translation>die Kopie des alten Inhalts von %1 fehlt</translation>
    </message>
    <message>
        <source>A recovery journal</source>
        <translation>Ein Wiederherstellungsjournal</translation>
    </message>
    <message>
        <source>The recovery journal of %1</source>
        <translation>Das Wiederherstellungsjournal von %1</translation>
    </message>
    <message>
        <source>%1 cannot be used: %2<byte value="xd"/>
<byte value="xd"/>
%3</source>
        <translation>%1 kann nicht verwendet werden: %2<byte value="xd"/>
<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <source>A save of %1 was interrupted (%2): the file may hold part of the new text and part of the old.<byte value="xd"/>
<byte value="xd"/>
Put the old contents back?<byte value="xd"/>
<byte value="xd"/>
Yes puts the file back as it was before that save. No keeps the file as it is now and deletes the copy of its old contents, %3. Either way, unsaved work that a recovery journal kept is offered next.</source>
        <translation>Das Speichern von %1 wurde unterbrochen (%2): Die Datei kann teils den neuen und teils den alten Text enthalten.<byte value="xd"/>
<byte value="xd"/>
Den alten Inhalt wiederherstellen?<byte value="xd"/>
<byte value="xd"/>
Ja stellt die Datei so wieder her, wie sie vor diesem Speichern war. Nein lässt die Datei, wie sie jetzt ist, und löscht die Kopie ihres alten Inhalts, %3. In beiden Fällen wird danach ungespeicherte Arbeit angeboten, die ein Wiederherstellungsjournal bewahrt hat.</translation>
    </message>
    <message>
        <source>The old contents could not be put back: %1<byte value="xd"/>
<byte value="xd"/>
The copy stays in %2; the record of that save is kept as %3.</source>
        <translation>Der alte Inhalt konnte nicht zurückgeschrieben werden: %1<byte value="xd"/>
<byte value="xd"/>
Die Kopie bleibt in %2; das Protokoll dieses Speicherns wird als %3 aufbewahrt.</translation>
    </message>
    <message>
        <source>The old contents could not be put back: %1<byte value="xd"/>
<byte value="xd"/>
The copy stays in %2.</source>
        <translation>Der alte Inhalt konnte nicht zurückgeschrieben werden: %1<byte value="xd"/>
<byte value="xd"/>
Die Kopie bleibt in %2.</translation>
    </message>
    <message>
        <source>No new window could be opened for the unsaved work of %1. It is kept and offered again at the next start.</source>
        <translation>Für die ungespeicherte Arbeit von %1 konnte kein neues Fenster geöffnet werden. Sie wird aufbewahrt und beim nächsten Start erneut angeboten.</translation>
    </message>
    <message>
        <source>The recovery journal %1 cannot be read now: %2<byte value="xd"/>
<byte value="xd"/>
It stays, and is offered again at the next start.</source>
        <translation>Das Wiederherstellungsjournal %1 kann jetzt nicht gelesen werden: %2<byte value="xd"/>
<byte value="xd"/>
Es bleibt erhalten und wird beim nächsten Start erneut angeboten.</translation>
    </message>
    <message>
        <source>The unsaved work of %1 cannot be put back into that file: %2</source>
        <translation>Die ungespeicherte Arbeit von %1 kann nicht in diese Datei zurückgebracht werden: %2</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The old contents of the file are kept nowhere, so the work cannot be rebuilt as it was. The text typed in it opens as a new, untitled document, one piece after another; the recovery journal is kept as %1.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Der alte Inhalt der Datei ist nirgends aufbewahrt, daher kann die Arbeit nicht so wiederhergestellt werden, wie sie war. Der darin eingegebene Text öffnet sich als neues, unbenanntes Dokument, ein Stück nach dem anderen; das Wiederherstellungsjournal wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
It was rebuilt on the old contents of the file, which the interrupted save had kept, and opens as a new, untitled document, so that nothing in the file is overwritten. Save it under a name of your choice.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Sie wurde auf dem alten Inhalt der Datei wiederhergestellt, den das unterbrochene Speichern aufbewahrt hatte, und öffnet sich als neues, unbenanntes Dokument, damit nichts in der Datei überschrieben wird. Speichern Sie sie unter einem Namen Ihrer Wahl.</translation>
    </message>
</context>
<context>
    <name>ReplaceCommands</name>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Replaced 1 occurrence.</source>
        <translation>1 Vorkommen ersetzt.</translation>
    </message>
    <message>
        <source>Replaced %1 occurrences.</source>
        <translation>%1 Vorkommen ersetzt.</translation>
    </message>
    <message>
        <source>Cannot find &quot;%1&quot;.</source>
        <translation>„%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Replacing... %1%</source>
        <translation>Ersetze... %1%</translation>
    </message>
</context>
<context>
    <name>ReplaceDialog</name>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Fi&amp;nd what:</source>
        <translation>&amp;Suchen nach:</translation>
    </message>
    <message>
        <source>Re&amp;place with:</source>
        <translation>Ersetzen &amp;durch:</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>&amp;Whole word</source>
        <translation>Nur ganzes &amp;Wort</translation>
    </message>
    <message>
        <source>Regular e&amp;xpression</source>
        <translation>Regulärer &amp;Ausdruck</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>A&amp;lle ersetzen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ReplaceModel</name>
    <message>
        <source>Type the text to find.</source>
        <translation>Geben Sie den zu suchenden Text ein.</translation>
    </message>
    <message>
        <source>The regular expression is not valid: </source>
        <translation>Der reguläre Ausdruck ist ungültig: </translation>
    </message>
    <message>
        <source> (at character %1).</source>
        <translation> (bei Zeichen %1).</translation>
    </message>
</context>
<context>
    <name>ShellOpener</name>
    <message>
        <source>Error opening:<byte value="xd"/>
</source>
        <translation>Fehler beim Öffnen:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Error </source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Fehler </translation>
    </message>
</context>
<context>
    <name>TagCommands</name>
    <message>
        <source>Enter some text that you would like to see scrolling on your web page</source>
        <translation>Geben Sie den Text ein, der auf Ihrer Webseite durchlaufen soll</translation>
    </message>
    <message>
        <source>Marquee text scroller</source>
        <translation>Lauftext</translation>
    </message>
</context>
<context>
    <name>TerminalLauncher</name>
    <message>
        <source>File not found: no terminal program ($TERMINAL, x-terminal-emulator or xterm)</source>
        <translation>Datei nicht gefunden: kein Terminalprogramm ($TERMINAL, x-terminal-emulator oder xterm)</translation>
    </message>
    <message>
        <source>File not found: no batch interpreter (wine, which provides cmd) is installed</source>
        <translation>Datei nicht gefunden: kein Batch-Interpreter (wine, das cmd bereitstellt) installiert</translation>
    </message>
</context>
<context>
    <name>TextFileIo</name>
    <message>
        <source>Only ordinary files can be opened or saved; this name is a pipe, a device or another special file.</source>
        <translation>Nur gewöhnliche Dateien können geöffnet oder gespeichert werden; dieser Name ist eine Pipe, ein Gerät oder eine andere Spezialdatei.</translation>
    </message>
    <message>
        <source>No private folder could be made to keep a copy of the old file while it is written.</source>
        <translation>Es konnte kein privater Ordner angelegt werden, um während des Schreibens eine Kopie der alten Datei aufzubewahren.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The file&apos;s old contents are kept in %1</source>
        <translation><byte value="xd"/>
Der alte Inhalt der Datei wird in %1 aufbewahrt</translation>
    </message>
</context>
<context>
    <name>TextToHtml</name>
    <message>
        <source>Type the Title of Your New HTML.</source>
        <translation>Geben Sie den Titel Ihres neuen HTML-Dokuments ein.</translation>
    </message>
    <message>
        <source>New HTML - Title</source>
        <translation>Neues HTML – Titel</translation>
    </message>
    <message>
        <source>Your Html Tittle Gos Here</source>
        <translation>Hier steht der Titel Ihres HTML-Dokuments</translation>
    </message>
</context>
<context>
    <name>UpdateChk</name>
    <message>
        <source>Unexpected error in procedure: checkupdate<byte value="xd"/>
Error #</source>
        <translation>Unerwarteter Fehler in der Prozedur: checkupdate<byte value="xd"/>
Fehler Nr. </translation>
    </message>
    <message>
        <source>You are not connected to internet</source>
        <translation>Sie sind nicht mit dem Internet verbunden</translation>
    </message>
    <message>
        <source>The update check is not available: %1</source>
        <translation>Die Suche nach Aktualisierungen ist nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>There is no updated version of the %1 is avaiblable at this time. </source>
        <translation>Zurzeit ist keine neuere Version von %1 verfügbar. </translation>
    </message>
    <message>
        <source>Sorry no update avaiblable.</source>
        <translation>Leider keine Aktualisierung verfügbar.</translation>
    </message>
    <message>
        <source>We have detected a new version of %1! </source>
        <translation>Es gibt eine neue Version von %1! </translation>
    </message>
    <message>
        <source>Would you like to visit the program&apos;s website to download the new version now?</source>
        <translation>Möchten Sie jetzt die Website des Programms besuchen, um die neue Version herunterzuladen?</translation>
    </message>
    <message>
        <source>New version avaiblable! </source>
        <translation>Neue Version verfügbar! </translation>
    </message>
</context>
<context>
    <name>ViewSettings</name>
    <message>
        <source>&amp;Show File Browser</source>
        <translation>Dateibrowser &amp;einblenden</translation>
    </message>
</context>
<context>
    <name>WindowLayout</name>
    <message>
        <source>Normal Window</source>
        <translation>Normales Fenster</translation>
    </message>
    <message>
        <source>Maximzed Window</source>
        <translation>Maximiertes Fenster</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Program icon</source>
        <translation>Programmsymbol</translation>
    </message>
    <message>
        <source>BETA VERISON</source>
        <translation>BETAVERSION</translation>
    </message>
    <message>
        <source>Disclaimer</source>
        <translation>Haftungsausschluss</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;System Info...</source>
        <translation>&amp;Systeminformationen...</translation>
    </message>
    <message>
        <source>System Info</source>
        <translation>Systeminformationen</translation>
    </message>
    <message>
        <source>About </source>
        <translation>Über </translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>System Information Is Unavailable At This Time</source>
        <translation>Systeminformationen sind zurzeit nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>File: &lt; Untitled &gt;</source>
        <translation>Datei: &lt; Unbenannt &gt;</translation>
    </message>
    <message>
        <source>Unexpected error in procedure: Toolbar_ButtonMenuClick<byte value="xd"/>
Error #7: Out of memory</source>
        <translation>Unerwarteter Fehler in der Prozedur: Toolbar_ButtonMenuClick<byte value="xd"/>
Fehler Nr. 7: Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
This file no longer exists. Remove it from the Recent Files list?</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Diese Datei existiert nicht mehr. Aus der Liste der zuletzt geöffneten Dateien entfernen?</translation>
    </message>
    <message>
        <source>Use Save As (%1) to give the document a name</source>
        <translation>Geben Sie dem Dokument mit „Speichern unter“ (%1) einen Namen</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Beta</source>
        <translation>Beta</translation>
    </message>
</context>
<context>
    <name>imagebox</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Image Location</source>
        <translation>Speicherort des Bildes</translation>
    </message>
    <message>
        <source>&amp;Url</source>
        <translation>&amp;URL</translation>
    </message>
    <message>
        <source>Image Size</source>
        <translation>Bildgröße</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Breite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>&amp;Alternate Image Description</source>
        <translation>&amp;Alternative Bildbeschreibung</translation>
    </message>
    <message>
        <source>Hyper&amp;link Image </source>
        <translation>Bild &amp;verlinken </translation>
    </message>
    <message>
        <source>Relative to this page</source>
        <translation>Relativ zu dieser Seite</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Unable To Load Form The Drive.   Make Sure The Disk Is In The Drive.</source>
        <translation>Vom Laufwerk kann nicht gelesen werden.   Bitte prüfen, ob der Datenträger eingelegt ist.</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Picture file</source>
        <translation>Bilddatei</translation>
    </message>
    <message>
        <source>Picture preview</source>
        <translation>Bildvorschau</translation>
    </message>
    <message>
        <source>Current folder</source>
        <translation>Aktueller Ordner</translation>
    </message>
    <message>
        <source>Url</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Alternate Image Description</source>
        <translation>Alternative Bildbeschreibung</translation>
    </message>
    <message>
        <source>Hyperlink Image</source>
        <translation>Bild verlinken</translation>
    </message>
    <message>
        <source>This Option Makes Your Image a HyperLink e.g &quot;http://www.example.com&quot;</source>
        <translation>Diese Option macht Ihr Bild zu einem Hyperlink, z. B. „http://www.example.com“</translation>
    </message>
    <message>
        <source>A chosen picture is addressed from the page&apos;s own folder</source>
        <translation>Ein gewähltes Bild wird vom Ordner der Seite aus adressiert</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ToolBarExtension</name>
    <message>
        <source>More buttons</source>
        <translation>Weitere Schaltflächen</translation>
    </message>
</context>
</TS>
