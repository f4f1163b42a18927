#pragma once
// What a file is follows from its name alone: no file is opened to sniff it.
// Names may carry "/" or "\" folders (old project files hold Windows paths).
// One table of extensions decides the kind once; the open routines of the
// shell and of chart pages switch on it, and the Is...File tests read it.

#include <QString>

enum class TFileKind {
    Unknown,
    Touchstone,    // ".sNp", ".ts", and a name without extension
    Mdif,          // ".mdf", ".mdif"
    SmithChart,    // ".wqd": the program's own Smith chart file
    Cti,           // ".cti": counts as a Smith-page file, though no reader takes it
    XYChart,       // ".pmy"
    Csv,           // ".csv"
    Text,          // ".txt": read as a CSV table by chart pages
    Prn,           // ".prn": the PRN table layout
    LoadPull,      // ".lpd", ".lp", ".sp", ".lp2", ".lp3"
    SweptLoadPull, // ".spl", ".lpc"
    Ibis,          // ".ibs"
    Project,       // ".cfg"
    Script,        // ".vbs", ".js"
    CodeModule,    // ".cmf": a module of the script language
    Jpeg,          // ".jpg": a picture of a page, only written
    Schematic,     // ".sch": one schematic page
    Geometry,      // ".geo": an EM structure of the geometry editor
};

struct TFileKindRow {
    TFileKind Kind = TFileKind::Unknown;
    // Taken by the filter of files dropped on the main window.
    bool Dropped = false;
    // File > Open makes a data set of the project of it and shows the data
    // set's dialog (".lp2" and ".lp3" are left to the chart page, as ever).
    bool DataSet = false;
    // File > Open has a reader for it (a page, a data set or a project):
    // the command line, a second start's hand-over and a drop open the
    // same kinds and refuse the others.
    bool Opened = false;
};

// The kind of the file and what the open routines do with it.
const TFileKindRow &FileKindOf(const QString &FileName);

// The name without its folder and without everything from its first point on.
QString ExtractBaseName(const QString &FileName);
// What a page opened from the file is called: the name without its folder
// and its last extension only ("hfss_19.2.s8p" gives "hfss_19.2").
QString PageNameOfFile(const QString &FileName);
// The extension of the name's last part, point included; empty when it has none.
QString ExtractFileExtAny(const QString &FileName);
// The name's last part, without any "/" or "\" folder.
QString ExtractFileNameAny(const QString &FileName);

// The file dialogs' patterns of the Touchstone files the program reads,
// ";" between them: every extension whose port count FileKindOf and the
// reader take from it (".s2p", ".s16p", ".s16") and ".ts".
QString TouchstoneFilePatterns();

bool IsTouchstoneFile(const QString &FileName);
bool IsMdifFile(const QString &FileName);
// Every kind that opens on a Smith chart page: Touchstone, MDIF, ".wqd", ".cti".
bool IsSmithChartFile(const QString &FileName);
bool IsXYChartFile(const QString &FileName);
bool IsCsvFile(const QString &FileName);
bool IsPrnFile(const QString &FileName);
// Load-pull and swept load-pull files.
bool IsLoadPullFile(const QString &FileName);
bool IsSplFile(const QString &FileName);
bool IsIbisFile(const QString &FileName);
// The drop filter.
bool IsSupportedFile(const QString &FileName);
