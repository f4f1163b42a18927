#pragma once
// The project file (".cfg"): a header, one block per item in a fixed order
// (data files, sweeps, limit lines, scripts, instruments, equations,
// user-defined components, schematics, chart pages with their
// measurements) and "End". The default project "Trellin.cfg" in the settings folder is loaded at the first
// activation and saved at close; its previous content is kept as
// "Trellin.bak".
//
// Saving writes a complete temporary file and renames it into place, so a
// failure half-way leaves the earlier file as it was. A default project
// that could not be read completely is never overwritten afterwards.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class TFileParser;
class TProjectTree;

// A kind of block that its floor's hooks add at start-up, read and written
// here without a branch of its own: the reader of one block (it starts on
// the block's keyword line), the writer of all the project's blocks of the
// kind and the removal of its items. The blocks stand after the limit lines.
struct TProjectBlockKind {
    QString Keyword; // upper case, as the reader compares keywords
    std::function<void(TFileParser &F)> Read;
    std::function<void(QStringList &F)> Write;
    std::function<void()> Clear;
};

class TProjectFile {
public:
    TProjectFile(TProjectTree &project, const QString &settingsFolder);

    QString DefaultProjectName() const { return FFolder + "Trellin.cfg"; }
    QString BackupName() const { return FFolder + "Trellin.bak"; }

    // ---- Hooks to the main window and the chart pages
    // Whether pages are shown as forms, and switching to it.
    std::function<bool()> ViewAsForms;
    std::function<void(bool)> SetViewAsForms;
    // A schematic page's block ("Schematic=" ... "EndSchem") and its reader,
    // which starts after the page's "Schematic=" line; Loaded runs once the
    // whole file is read (blocks may name pages that come later).
    std::function<void(QWidget *page, QStringList &F)> WriteSchematic;
    std::function<void(QWidget *page, TFileParser &F)> LoadSchematic;
    std::function<void()> SchematicsLoaded;
    // The project's instruments: the reader of one block (it starts on the
    // block's "Instrument=" line), the writer of every block, their removal.
    std::function<void(TFileParser &F)> LoadInstrument;
    std::function<void(QStringList &F)> WriteInstruments;
    std::function<void()> ClearInstruments;
    // Adds a kind of block; a keyword added again replaces the earlier kind.
    void AddBlockKind(TProjectBlockKind kind);

    // Runs after the file is written and before it replaces the old one.
    std::function<void()> BeforeCommit;
    // Reports what loading left out (messages pane).
    std::function<void(const QString &)> Report;

    // The whole project as the file's lines.
    QStringList ProjectLines() const;
    // Writes the project; an empty name is the default project, whose former
    // content becomes the backup. False when the default project was not
    // written because its own load had failed. Raises when the file cannot
    // be written.
    bool SaveConfig(const QString &filename);
    // Adds a project file's items to the project; an empty name is the
    // default project, skipped when it does not exist. Raises the reader's
    // error; what was read before stays.
    void LoadConfig(const QString &filename);
    // Removes every item of the project.
    void ClearProject();
    // "Save Project": asks for a file name and saves there.
    void SaveConfig1Click();

    bool Loading = false;
    // Set when the default project could not be read completely.
    bool DefaultProtected() const { return FDefaultProtected; }

private:
    void ReadBlocks(TFileParser &F, QStringList &skipped);

    TProjectTree &FProject;
    QString FFolder;
    std::vector<TProjectBlockKind> FBlockKinds;
    bool FDefaultProtected = false;
};
