#pragma once
// The project file (".cfg"): a header, the blocks of the project's items in
// a fixed order (data files, sweeps, limit lines, scripts, instruments,
// equations, user-defined components, schematics, chart pages each with
// its measurements) and "End". The default project "Trellin.cfg" in the
// settings folder is loaded at the first activation and saved at close; its
// previous content is kept as "Trellin.bak".
//
// Each kind of block is added to the file by whoever holds its items (the
// project tree its data files, sweeps, limits, equations, components, chart
// pages and measurements; the window's installers the instruments,
// schematics and script pages; the main window its view style). The file
// itself knows only its header, its "End" and the order of the places.
//
// Saving writes a complete temporary file and renames it into place, so a
// failure half-way leaves the earlier file as it was. A default project
// that could not be read completely is never overwritten afterwards.

#include <QString>
#include <QStringList>

#include <QByteArrayView>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TFileParser;
class TProjectTree;

// Where a kind's blocks stand in the file, in the order they are written.
// Kinds of one place are written in the order they were added. Removing the
// project goes the other way round, so nothing is freed before the items
// that refer to it.
enum class TBlockPlace {
    Header, // one-line settings after "Ver=1"
    DataFiles,
    Sweeps,
    Limits,
    Scripts,
    Instruments,
    Equations,
    Components,
    Schematics,
    Layouts,
    Charts, // each chart page followed by its measurements
};

// What one load carries from block to block.
struct TProjectReading {
    // Blocks that were left out, reported once the file is read.
    QStringList Skipped;
    // The chart page read last: the measurement blocks after it are its own.
    QWidget *Chart = nullptr;
};

// A kind of block: the reader of one block (it starts on the block's
// keyword line), the writer of every block of the kind, the removal of its
// items, and what is done once the whole file is read (blocks may name
// items that come later), and what is done once what Write wrote is in a
// file. Write, Clear, Loaded and Saved may be empty.
struct TProjectBlockKind {
    QString Keyword; // upper case, as the reader compares keywords
    TBlockPlace Place;
    std::function<void(TFileParser &F, TProjectReading &reading)> Read;
    std::function<void(QStringList &F)> Write;
    std::function<void()> Clear;
    std::function<void()> Loaded;
    std::function<void()> Saved = {};
};

class TProjectFile {
public:
    // Adds the kinds of block the project tree holds.
    TProjectFile(TProjectTree &project, const QString &settingsFolder);

    QString DefaultProjectName() const { return FFolder + "Trellin.cfg"; }
    QString BackupName() const { return FFolder + "Trellin.bak"; }

    // Adds a kind of block; a keyword added again replaces the earlier kind
    // in its place.
    void AddBlockKind(TProjectBlockKind kind);

    // The whole project as the file's lines.
    QStringList ProjectLines() const;
    // The same as the file's bytes, made a page at a time.
    QByteArray ProjectBytes() const;
    // Writes the project; an empty name is the default project, whose former
    // content becomes the backup. False when the default project was not
    // written because its own load had failed. Raises when the file cannot
    // be written, and refuses (writing nothing) a project past what a
    // project file may hold (MaxProjectFileSize). The text is made and
    // written a page at a time, never held whole, with the read progress's
    // dialog (whose Cancel keeps the file as it was, EReadCancelled).
    bool SaveConfig(const QString &filename);
    // A writer of the project's blocks hands over the lines it wrote so
    // far (after each page and data file): while the project is saved they
    // go into the file and F is emptied, and the progress is told; while
    // the lines are collected (ProjectLines) they stay.
    void LinesWritten(QStringList &F) const;
    // Reads a project file whole and checks its frame (the "Ver" line, a
    // version this program reads, the "End" line): raises, naming the file,
    // when it cannot be read, is larger than a project file may be or is
    // no complete project. Nothing of the project changes meanwhile.
    static std::unique_ptr<TFileParser> ReadProjectFile(const QString &filename);
    // Adds a project file's items to the project; an empty name is the
    // default project, skipped when it does not exist. Raises the reader's
    // error; what was read before stays.
    void LoadConfig(const QString &filename);
    // The same for a file ReadProjectFile read already.
    void LoadConfig(TFileParser &F, bool isDefault = false);
    // Removes every item of the project.
    void ClearProject();
    // "Save Project": asks for a file name and saves there; the file
    // saved, empty when the dialog was cancelled.
    QString SaveConfig1Click();

    bool Loading = false;
    // Set when the default project could not be read completely.
    bool DefaultProtected() const { return FDefaultProtected; }

private:
    void ReadBlocks(TFileParser &F, TProjectReading &reading);
    // Makes the project's lines, each kind's in turn into F; flush (when
    // given) takes them when a kind (or a page of it) is done, and once more
    // after "End".
    void MakeLines(QStringList &F, const std::function<void(QStringList &F)> &flush) const;
    // Writes the project's text through put, checking it against what a
    // project file may hold; target names the file in a refusal.
    void WriteProject(const QString &target, const std::function<void(QByteArrayView)> &put) const;
    // The kinds in the file's order.
    std::vector<const TProjectBlockKind *> InOrder() const;

    TProjectTree &FProject;
    QString FFolder;
    std::vector<TProjectBlockKind> FBlockKinds;
    bool FDefaultProtected = false;
    // While the project is written: where LinesWritten sends the lines, and
    // how far the writing has come (pages and data files, of how many).
    mutable std::function<void(QStringList &F)> FFlush;
    mutable qint64 FItemsWritten = 0;
    mutable qint64 FItems = 0;
};
