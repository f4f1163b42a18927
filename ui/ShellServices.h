#pragma once
// What pages and every subsystem ask of the main window: a page by name, a
// new page or a ready one to adopt, a page renamed, a data set by name, a
// file used or to be opened, an action by its menu path, the figures of the
// options, the stop flag, help, the message pane and the status bar. The
// subsystems' own seams (measurements, simulator, schematic, capture) hold
// only what is theirs. The main window implements it and installs it for its
// lifetime; tests install a TRecordingShell for a scope. Until then a
// default answers as a program without a window would: no pages, no
// actions, the options' defaults, lines to standard error.

#include "platform/Seam.h"
#include "ui/PageFrame.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QWidget;
class Tdataset;

// The options dialog's figures that pages read, with the values a program
// without a main window uses.
struct TShellSettings {
    int FreqRes = 4;  // decimals of frequencies in read-outs
    int OtherRes = 3; // decimals of other read-out values
    int DbRes = 2;    // decimals of dB values
    bool Normalised = true;
    bool Testing = false; // a timed test runs
    int SmoothFactor = 1;
    int StatsPoints = 100;
    bool StatsSameAsFirst = true;
    int StatsBins = 10;
    bool StatsNormalise = true;
    double TdrVRange = 1000; // mm
    double TdrEeff = 1;
    bool TdrAutoscale = false;
    // The annotations a new trace capture page gets (the options' Capture boxes).
    bool CapDateTime = false;
    bool CapVbw = false;
    bool CapRbw = false;
    bool CapAtten = false;
};

enum class TMessageList { Messages, Errors, Output };

class TShellServices {
public:
    virtual ~TShellServices() = default;

    // A new page of that kind named name (numbered while the name is taken;
    // fileName: named after a file, "amp (2)"), listed in the project and
    // made active. Raises when there is no window to hold it.
    virtual TPageFrame *AddPage(const QString &name, TpageType kind, bool fileName) = 0;
    // A page made and filled before it joins the project (a file read into
    // it first, so that a failure leaves no page behind): listed as AddPage
    // lists a new one of its kind, renamed to the name it gets, made active.
    // Raises (the page goes) when there is no window to hold it.
    virtual TPageFrame *AdoptPage(std::unique_ptr<TPageFrame> page, const QString &name, bool fileName) = 0;
    // The chart page of that name, compared without regard to case; null
    // when there is none.
    virtual TPageFrame *FindChart(const QString &name) = 0;
    // The project's chart pages in the order the project lists them.
    virtual QList<TPageFrame *> ChartPages() = 0;
    // The page took a new name: its project entry, its tab and its window follow.
    virtual void PageRenamed(TPageFrame *page, const QString &name) = 0;
    // Closes the page as its tab's close button does: a chart page leaves the
    // project and is freed. Meant for a page whose work is saved: one with
    // unsaved changes asks first, and stays when the user cancels.
    virtual void ClosePage(TPageFrame &page) = 0;
    // What a page of that file is called: the file's name without its
    // folder and last extension, "name (2)" while another page or a project
    // item has that name (page, which may be null, does not count).
    virtual QString FilePageName(const QString &fileName, const TPageFrame *page);
    // The project's data set of that name (any case), or null.
    virtual Tdataset *FindDataSet(const QString &name) = 0;
    // A file was read or written: it goes to the top of the recent files.
    virtual void FileUsed(const QString &fileName) = 0;
    // Opens a file the way File Open does, by its extension, for an
    // automation member (whose own call is inside); raises the readers' errors.
    virtual void OpenFile(const QString &fileName) = 0;
    // A page (saver, or null for none) is about to be saved as fileName:
    // another page that stands for that file would save over it later, so
    // it is closed first, its own save question asked; one that is a
    // project item is not, and the save is refused with a word. False
    // when nothing may be written.
    virtual bool FreeFileForSave(const QString &fileName, const TPageFrame *saver)
    {
        (void)fileName;
        (void)saver;
        return true;
    }
    // The main window's action of that menu path ("File/Save",
    // "ChartToolBar/Show right axis"); null when there is none.
    virtual QAction *Action(const QString &path) = 0;
    // The main window, the parent of dialogs; null without one.
    virtual QWidget *Window() = 0;
    // Enables or disables the commands that need an active page.
    virtual void EnableButtons(bool enabled) = 0;
    virtual TShellSettings Settings() = 0;
    // Set when the user asked long operations to stop.
    virtual bool AbortRequested() = 0;
    // Shows a help page, such as "html\Sweeps.htm".
    virtual void ShowHelp(const QString &topic) = 0;

    // The message pane and the status bar.
    virtual void AddLine(TMessageList list, const QString &text) = 0;
    virtual void ClearMessages() = 0;
    virtual void ClearOutput() = 0;
    virtual void SetStatus(int panel, const QString &text) = 0;
    // The status bar's colour panel (the colour under the cursor).
    virtual void SetColourPanel(const QColor &colour) = 0;
};

// The services installed; the default until the main window installs its own.
template <>
TShellServices &TSeam<TShellServices>::Default();
inline TShellServices &ShellServices() { return TSeam<TShellServices>::Get(); }
// Installs services (not owned); nullptr restores the default.
inline void SetShellServices(TShellServices *services) { TSeam<TShellServices>::Set(services); }
// Installs services for the lifetime of a scope and restores the previous ones.
using TShellScope = TSeamScope<TShellServices>;

// The page now saves to that file: it takes the file's name as FilePageName
// gives it, and its project entry, tab and window follow. The name given.
QString NamePageAfterFile(TPageFrame &page, const QString &fileName);

// For tests: records what it is told and answers from its members. AddPage
// makes a page only through MakePage; the pages it made are found by the
// names they were made or renamed with; adopted pages are kept by it.
class TRecordingShell : public TShellServices {
public:
    std::function<TPageFrame *(const QString &name, TpageType kind)> MakePage;
    std::function<void(const QString &fileName)> Open;
    // Frees a page ClosePage closed; the page is no longer listed either way.
    std::function<void(TPageFrame &page)> Close;
    QList<std::pair<QString, TPageFrame *>> Pages;
    std::vector<std::unique_ptr<TPageFrame>> Adopted;
    QList<std::pair<QString, Tdataset *>> DataSets;
    QStringList Help;      // topics shown, in order
    QStringList Renamed;   // "old -> new" per rename
    QStringList Closed;    // the names of the pages closed, in order
    QStringList FilesUsed; // in order
    QStringList Opened;
    QStringList Lines[3];  // by TMessageList
    QString Status[8];
    QColor ColourPanel;
    TShellSettings Figures;
    bool Abort = false;
    int EnableCalls = 0;

    TPageFrame *AddPage(const QString &name, TpageType kind, bool fileName) override;
    TPageFrame *AdoptPage(std::unique_ptr<TPageFrame> page, const QString &name, bool fileName) override;
    TPageFrame *FindChart(const QString &name) override;
    QList<TPageFrame *> ChartPages() override;
    Tdataset *FindDataSet(const QString &name) override;
    void PageRenamed(TPageFrame *page, const QString &name) override;
    void ClosePage(TPageFrame &page) override;
    void FileUsed(const QString &fileName) override { FilesUsed << fileName; }
    void OpenFile(const QString &fileName) override;
    QAction *Action(const QString &) override { return nullptr; }
    QWidget *Window() override { return nullptr; }
    void EnableButtons(bool) override { ++EnableCalls; }
    TShellSettings Settings() override { return Figures; }
    bool AbortRequested() override { return Abort; }
    void ShowHelp(const QString &topic) override { Help << topic; }
    void AddLine(TMessageList list, const QString &text) override { Lines[int(list)] << text; }
    void ClearMessages() override;
    void ClearOutput() override { Lines[int(TMessageList::Output)].clear(); }
    void SetStatus(int panel, const QString &text) override;
    void SetColourPanel(const QColor &colour) override { ColourPanel = colour; }
};
