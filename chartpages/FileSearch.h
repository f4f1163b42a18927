#pragma once
// Curves gathered from many files at once: a folder (and, when asked, every
// folder below it) is walked for files of one kind whose names pass a mask,
// the curves inside them whose names pass a second mask are drawn on one new
// chart page "Search" (an XY page for "pmy" and "prn", a Smith page for
// "wqd" and "SnP"), each named after its file: "<base>_<curve>".
//
// Each file is read whole through its own reader into a scratch chart before
// anything of it reaches the page, so a file that cannot be read adds nothing:
// it is named in the message pane and the search goes on. Nothing matching
// creates no page.

#include <QString>
#include <QStringList>
#include <functional>

class TChartFrame;

struct TFileSearch {
    QString Folder;
    QString FileMask;  // with "-" exclusions ("*.s2p -*ntwk*")
    QString Type = QStringLiteral("pmy"); // "wqd", "pmy", "SnP" or "prn"
    bool SubFolders = false;
    QString CurveMask; // with exclusions; not used for "SnP"
    int FromPort = 1;  // "SnP": the curve S[To,From]
    int ToPort = 1;
};

struct TFileSearchResult {
    TChartFrame *Page = nullptr; // none when nothing matched
    int Curves = 0;
    int Files = 0;               // files of the type whose names passed the mask
    QStringList Skipped;         // "<path>: <why>" per file that could not be read
    QString Truncated;           // why the walk stopped short, or empty
};

// The file types the dialog offers, in its order.
const QStringList &SearchFileTypes();

// Runs the search; the page comes from the shell services (AddPage). status
// is told the path of each file before it is read (the dialog shows it and
// lets the window paint). Stops between files when the user asks long
// operations to stop.
TFileSearchResult RunFileSearch(const TFileSearch &search,
                                const std::function<void(const QString &path)> &status = {});
