#pragma once
// The base of every document page of the main window: chart, script,
// schematic and code pages. The main window routes its Edit menu, activation
// and toolbars through these calls, and the project file and tree the page's
// block, save question and names, so neither needs to know a page's class.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class TFileParser;
class QMdiSubWindow;

// The kinds of page; a chart kind of the page kinds table may add its own
// past these, so the type holds any int.
enum TpageType : int { ptsmith, ptxy, ptscript, ptcode, ptschem, ptgeom, ptlayout };

// Where a page viewed as a form stands: its child window's size, position
// and state (0 normal, 1 minimised, 2 maximised). A page on a tab has state
// -1 and no geometry.
struct TPageWindow {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    int WindowState = -1;
};

class TPageFrame;

// The window lines of a page's project block: "  Size=", "  Pos=" and
// "  WindowState=" for a page in a child window, else "  Hide=1"; two
// blanks in, whatever the block's indent. Read back line by line, then
// applied to the page made for the block.
struct TPagePlacing {
    TPageWindow Place;
    bool Placed = false; // a WindowState line was read
    bool Hide = false;
    static void Write(QStringList &F, const TPageWindow &place);
    // Takes the line the parser holds when its keyword is SIZE, POS,
    // WINDOWSTATE or HIDE; false for any other.
    bool Read(TFileParser &F);
    // A page saved on a tab waits in the project with its tab hidden; one
    // saved in its own window comes back there.
    void Apply(TPageFrame &page) const;
};

class TPageFrame : public QWidget {
    Q_OBJECT
public:
    TPageFrame(TpageType kind, QWidget *parent);

    // The page activated last; cleared when that page is freed.
    static QPointer<TPageFrame> ActiveFrame;

    TpageType Kind() const { return FKind; }
    // A chart page (its class says so, whatever its kind).
    virtual bool IsChart() const { return false; }
    // A page that is no project item (a view made from another page) goes when its tab is closed.
    virtual bool FreedOnClose() const { return false; }

    // Shows the page's tab or window and makes it the active page.
    virtual void SetActive();
    virtual void FrameDeactivate() {}

    // Edit menu, as each kind of page understands it.
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    virtual bool CanCut() const { return false; }
    virtual bool CanCopy() const { return CanCut(); }
    virtual bool CanPaste() const { return false; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void CutSelected() {}
    virtual void CopySelected() {}
    virtual void Paste() {}
    virtual void DeleteSelected() {}
    virtual void SelectAll() {}
    virtual void CopyToClipboard() {}
    // Whether CopyToClipboard does anything on this kind of page; the main
    // window offers the command only then.
    virtual bool CanCopyToClipboard() const { return false; }
    // Why the page has no printed form, as the greyed print commands say it
    // after their name ("has nothing to print on a code page"); empty for a
    // page that prints. Print and Print All leave such a page out.
    virtual QString WhyNotPrinted() const { return {}; }
    // Whether the page has changes not yet saved (the window title marks them).
    virtual bool IsModified() const { return false; }
    // Marks the page changed or not; a page read back from the project is
    // as the project holds it.
    virtual void SetModified(bool modified) { (void)modified; }

    // ---- The project
    // Writes the page's block of the project file.
    virtual void WriteBlock(QStringList &F) const;
    // Reads the page's block, starting on its first line; raises
    // ETrellinError on a broken block.
    virtual void ReadBlock(TFileParser &F);
    // Asks whether to save changes before the page goes: true when the user cancelled.
    virtual bool CheckChanged() { return false; }
    // The same as the program quits, for pages whose changes would be lost
    // otherwise; true when the user cancelled (the program stays).
    virtual bool CheckChangedOnQuit() { return false; }
    // Gives the page a new name (the project tree's rename).
    virtual void SetCaption(const QString &name);
    // The file the page stands for, which it saves back to: opening that
    // file again shows this page rather than making another that would
    // save over it. Empty for a page without one, and for chart pages,
    // which hold copies of a file's data and may show one file several times.
    virtual QString OwnFile() const { return {}; }
    // Whether the page has a file its Save writes without asking (a chart
    // page too): a page without one saves through Save As.
    virtual bool HasFile() const { return !OwnFile().isEmpty(); }
    // A measurement shown on the page was renamed: its curve follows.
    virtual void ChangeLegend(const QString &oldName, const QString &newName);

    // ---- The page's window
    // The child window showing the page while pages are viewed as forms;
    // null while it is on its tab.
    QMdiSubWindow *ChildWindow() const;
    TPageWindow WindowPlace() const;
    // Puts the child window there; a state below 0 closes it, which sends
    // the page back to its tab. Nothing happens on a tab.
    void SetWindowPlace(const TPageWindow &w);
    // Shows (and makes current) or hides the tab of the page's tab sheet;
    // the page itself stays.
    void SetTabShown(bool shown);

signals:
    // The page's data, selection or undo state changed: the main window
    // enables its Edit commands and marks its title again.
    void EditStateChanged();

private:
    TpageType FKind;
};

// What a page shows of the file its Save writes. A name that a project gave
// is marked until the user has confirmed it in a save dialog: a project must
// not choose, unseen, which file a Save replaces.
QString SavedFileText(const QString &filename, bool confirmed);
