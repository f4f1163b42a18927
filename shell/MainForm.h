#pragma once
// The program's one main window: project tree, pages, message pane, status
// bar, toolbars and menus. Its commands live in helper files by menu:
// MainFormMenus (menus and toolbars), MainFormPages (pages, view as forms,
// Window menu), MainFormEdit (Edit menu), MainFormMessages (message pane and
// status bar), MainFormSettings (layout, recent files, trace lists) and
// MainFormFile (opening files, the hand-off of a second start).

#include "ui/PageFrame.h"

#include <QColor>
#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class TChildform;
class QMenu;
class TMessageMemo;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TUserDefComp;
class TEqplot;
class TMeasureForm;
class Tmeasurement;
class TIniFile;
class TMeasurementHost;
class TShellHost;
class TopEquation;
class TProjectFile;
class TProjectTree;
class TUserInputWatch;
class TtabbedHeader;

// Makes the frame of one page kind inside the given tab sheet.
using TPageMaker = std::function<TPageFrame *(QWidget *tabSheet, const QString &name)>;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, its tree roots, folders and settings file (the
    // program folders must be set first, see Startup.h).
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- pages
    // Page makers by kind; later subsystems install theirs. A kind without a
    // maker cannot be made yet.
    std::map<TpageType, TPageMaker> PageMakers;
    // A ready page being adopted (the shell services' AdoptPage): the next
    // page of its kind that its page maker makes is this one.
    std::unique_ptr<TPageFrame> Adopting;
    // The page being adopted, on sheet and named name, when it is of that kind; else null.
    TPageFrame *TakeAdopted(QWidget *sheet, const QString &name, TpageType kind);
    TPageFrame *CreatePage(const QString &name, TpageType kind);
    QString GetUniqueCaption(const QString &cap) const;
    void PagesChange();
    QTabWidget *Pages() const { return FPages; }
    // The index of the tab in front, or -1 when every tab is hidden.
    int FrontPageIndex() const;
    QList<TPageFrame *> PageFrames() const;
    void ClosePageMenuClick();
    // Closes the page of that tab (its close button) as "Close Page" would.
    void ClosePage(int index);
    void CloseOtherPagesClick();
    // Makes the next (step 1) or previous (step -1) page active, round the end.
    void StepPage(int step);
    // Frees one page (its tab sheet and frame).
    void DeletePage(int index);
    // Frees the page with this frame, wherever it is shown.
    void FreePage(QWidget *frame);
    // Brings the page with this frame forward: its tab, or its child window.
    void ShowPage(QWidget *frame);
    // Pages that a project keeps without a block of their own (a schematic's
    // layout) open again by the caption their tab had: each reopener opens
    // the page of that caption and returns it, or returns null.
    std::vector<std::function<TPageFrame *(const QString &caption)>> PageReopeners;
    // Deletes a chart page with its project item, after the save question;
    // false when the user cancelled.
    bool DeleteChartPage(TPageFrame *frame);
    bool ViewAsForms() const;
    void SetViewAsForms(bool forms);
    QMdiArea *MdiArea() const { return FMdi; }
    void Tile1Click();
    void Cascade1Click();
    void Arrange1Click();

    // ---- the project tree
    QTreeWidget *TreeView1() const { return FTree; }
    // The project's items on the tree, and its file (the default project is
    // loaded at the first activation and saved at close).
    TProjectTree &Project() const { return *FProject; }
    TProjectFile &ProjectFile() const { return *FProjectFile; }
    // The object (data of a child of Schematics, Data Files, Instruments or
    // Equations) that a measurement draws from, or nullptr.
    QObject *FindSource(const QString &name) const;
    // A new output equation, named by the user, edited in the equation dialog.
    void NewEquation();
    // The component dialog on a component of the project.
    void EditComponent(TUserDefComp *c);
    // The equation dialog; OK recomputes the measurements drawn from it.
    void EditEquation(TopEquation &eq);

    // ---- message pane and status bar
    void AddMessageLine(const QString &text);
    void AddErrorLine(const QString &text);
    void AddOutputLine(const QString &text);
    void ClearMessagePane();
    void ClearOutputPane();
    QStringList MessageLines(int list) const; // 0 messages, 1 errors, 2 output
    TtabbedHeader *MessageHeader() const { return FMessageHeader; }
    void MessageHeaderchange();
    void MessageHeaderBorderIconClick(int icon);
    bool MessagePaneVisible() const;
    void SetMessagePaneVisible(bool visible);
    bool ProjectPaneVisible() const;
    void SetProjectPaneVisible(bool visible);
    void Status(int panel, const QString &text);
    QString StatusText(int panel) const;
    void ClearStatus();
    // Empties every readout panel (2 to 6) and the colour patch: what they
    // show belongs to one page.
    void ClearReadouts();
    void SetColpanel(const QColor &c);
    QColor Colpanel() const { return FColpanel; }

    // ---- menus and toolbars
    // Every command by its caption's name ("Undo", "Functions", "Scales" ...).
    QAction *Action(const QString &name) const;
    QToolBar *ChartToolBar = nullptr;
    QToolBar *ToolsToolBar = nullptr;
    QToolBar *SystemToolBar = nullptr;
    QToolBar *CaptureToolBar = nullptr;
    QToolBar *SchematicToolbar = nullptr;
    // The schematic tool bar gets its buttons when it first shows (a
    // schematic page, the Toolbars menu): most sessions open no schematic.
    // Its commands are there from the start; what needs the buttons (the
    // palette's menus) is done by fill, at once when they are there.
    void FillSchematicToolbar();
    void WhenSchematicToolbarFilled(std::function<void()> fill);
    QList<QToolBar *> Toolbars() const;
    void EnableButtons(bool a);
    void ToolbarEnable(QToolBar *toolbar, bool enabled);
    void UpdateMenuState(bool force);
    // The chart tool bar follows the active page: its buttons are enabled
    // only where they act (each says why not in its tip) and the toggles
    // show the page's state.
    void ChartButtonsFollowPage();
    // The commands that act on a page (save, close, print, step to the next)
    // are offered only while there is one, each saying why not in its tips.
    void PageCommandsFollowPages();
    // Save is offered whenever the page in front has unsaved changes, or no
    // file yet (it then saves through Save As), on every kind of page that
    // saves to a file; Save As whenever such a page is in front.
    void SaveFollowsPage();
    // The page of the page window brought forward becomes the page in front.
    void FollowWindow(QMdiSubWindow *window);
    // Viewed as forms: makes the window in front (the active one, else the
    // top one) the page in front, tab, title and tree with it.
    void FollowFrontWindow();
    // Viewed as forms: the window of a page (null when it has none), and a
    // window for the page of a tab that has none.
    TChildform *WindowOfPage(const QWidget *frame) const;
    void OpenPageWindow(int tab);

    // ---- Edit menu
    // Enables the Edit commands for the active page (also while the menu is closed).
    void Edit1Click();
    // The Edit commands and the window title after the active page may have changed.
    void RefreshPageState();
    // "page* — Trellin3": the active page and whether it has unsaved changes.
    void UpdateTitle();
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void CopytoClipboard1Click();

    // ---- printing (MainFormPrint.cpp): each page on one sheet, inside the
    // page-setup margins; Print All raises "Nothing to print" without a
    // visible page. The print dialog's Cancel prints nothing.
    void Print1Click();
    void PrintAll1Click();
    void PrintPreview1Click();
    // The page-setup dialog, only while a page is active.
    void Pgsetup1Click();

    // ---- files
    // Opens a file by its extension into a page or the project; failures are
    // reported on the Errors list.
    void OpenFile(const QString &fileName);
    // File > Close all: after the user confirms, every page goes and the
    // project is cleared. Refused while a timed test, an automation call or a
    // script run is under way.
    void Closeall1Click();
    // True for an existing regular file whose extension the open routine knows.
    static bool IsOpenableFile(const QString &fileName);
    // The command line of a second start: brings this window to the front and
    // opens the file when it is one the program opens.
    void HandOff(const QString &argument);
    // HandOff run later from the event loop: the channel's read handler and a
    // drop return first, so no question or message box runs inside them.
    void QueueHandOff(const QString &argument);
    // The command line of this start (the first argument, or empty).
    void SetCommandLine(const QString &argument) { FCommandLine = argument; }
    // Work the first window does not need (serving automation), run once
    // after the first activation, so that the window is up without waiting
    // for it; a start that ends there ("/I") never runs it.
    void SetAfterStart(std::function<void()> work) { FAfterStart = std::move(work); }
    // Writes the settings unless the window's close has (the window's last
    // step, done once: when it goes, or before a process end that skips that).
    void FormDestroy();
    // Whether a script's run, a program of a code page or an automation
    // call is under way, which keeps the window open; with stop, each is
    // first asked to stop (the stop flag, as the Stop button sets it).
    bool WorkUnderWay(bool stop);
    // True when the window holds nothing the end of the process could lose:
    // no page, no instrument, no timed test, no other window shown, and no
    // clipboard or selection text the program serves to others.
    bool HoldsNothing() const;
    QStringList FileHistory;

    // ---- settings
    void ReadLayout();
    void WriteLayout();
    void LoadTraceLists();
    void ShowOptions();

    // ---- chart, tree and instrument commands (MainFormCommands.cpp,
    // MeasurementCommands.cpp); chart commands act on the active chart page
    // and do nothing without one
    void ColTracesButtonClick();
    // The active chart's 3-D view and 3-D surface follow the buttons' state.
    void Show3DBtnClick();
    void Show3DsurfBtnClick();
    // An XY page's Y axis follows the button; switching it on over a negative
    // limit releases the button and raises.
    void LogYscalesBtnClick();
    // The status bar's readout digits (frequency, dB, other) each one more /
    // one fewer, none below 0.
    void PlusdigitsClick();
    void MinusdigitsClick();
    void TraceMarkersButtonClick();
    void ShowRaxisButtonClick();
    void LeftRescaleButtonClick();
    void RightRescaleButtonClick();
    void XrescalebuttonClick();
    void ClearMarkersClick();
    void Allon1Click();
    void Alloff1Click();
    // The Curves menu's items from the seventh on: one per curve of the active chart.
    void FillCurvesMenu();
    void RefPlane1Click();
    // False (after the warning) while a live capture runs; else clears the
    // stability readouts.
    bool clearTicks(QObject *sender);
    // Adds the instruments the scan found: rows of kind, -, -, connection,
    // model (row 0 is the captions).
    void OnAddBtn(const QList<QStringList> &Found);
    // A new measurement on the chart page, defined in the measurement
    // dialog; nullptr when the user cancelled.
    Tmeasurement *AddMeasureClick(QWidget *chartPage);
    // The measurement dialog on an existing measurement; OK recomputes.
    void EditMeasurement(Tmeasurement &m, QTreeWidgetItem *node);
    TMeasureForm &MeasureForm();
    // The project tree's item and root commands, on the selected node.
    void Properties1Click();
    void ToggleEnable1Click();
    void Help2Click();

    // ---- life
    // The first activation: takes the command line ("/I" ends the program).
    void FormActivate();
    bool FirstRun = false;
    // Set once the default project and the command line's file are open:
    // a hand-off that comes before (also while that file is being read and
    // the event loop turns) waits, so that it meets the project it replaces.
    bool StartDone = false;
    bool Testing = false; // a timed test is running
    bool Loading = false; // a project is being loaded
    int LastTabIndex = -1;
    bool Normalised = true;
    int FreqRes = 4;
    int DbRES = 2;
    int OtherRes = 3;
    // Rounds of 100 ms that the close waits for a running timed test to end.
    int AbortWaitRounds = 100;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void BuildWindow();
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    void BuildTree();
    QAction *AddAction(QMenu *menu, const QString &name, std::function<void()> command = {});
    QAction *AddButton(QToolBar *bar, const QString &hint, const QString &glyph, std::function<void()> command = {});
    // A button's command, for a bar that shows it later.
    QAction *NewButton(QToolBar *bar, const QString &hint, const QString &glyph, std::function<void()> command = {});
    QList<QAction *> FSchematicButtons;
    std::vector<std::function<void()>> FSchematicFills;
    void AddLine(int list, const QString &text);
    void ApplyToolbarPositions(const std::vector<std::pair<QPoint, QToolBar *>> &stored);
    // Writes the options, the window layout and the chart pages' defaults to
    // the settings file; raises ETrellinError when it cannot be written.
    void WriteSettings();
    void RaiseWindow();
    // Tile, Cascade and Arrange place child windows: on tabs there are none,
    // and their status tips say how to get them.
    void EnableWindowArrangement(bool forms);

    QMap<QString, QAction *> FActions;
    std::unique_ptr<TMeasurementHost> FMeasurementHost;
    std::unique_ptr<TShellHost> FShellHost;
    TEqplot *FEqplot = nullptr;
    TMeasureForm *FMeasureForm = nullptr;
    QTreeWidget *FTree = nullptr;
    QWidget *FProjectPane = nullptr;
    QSplitter *FSplitter1 = nullptr;
    QSplitter *FMsgSplitter = nullptr;
    QTabWidget *FPages = nullptr;
    QMdiArea *FMdi = nullptr;
    bool FMdiWatches = false;
    QWidget *FNoPages = nullptr;
    void ShowPageArea();
    // The page windows' area, watching the application's events from its first use.
    QMdiArea *FormsArea();
    QWidget *FMessagePane = nullptr;
    TtabbedHeader *FMessageHeader = nullptr;
    // A list's memo is made when the list is first shown or written: most
    // sessions never look at Errors or Output.
    std::array<TMessageMemo *, 3> FMemos{};
    TMessageMemo *Memo(int list);
    std::array<QLabel *, 7> FPanels{};
    QColor FColpanel;
    QString FCommandLine;
    std::function<void()> FAfterStart;
    QPointer<TPageFrame> FReadoutPage; // the page the status bar's readouts are of
    QStringList FPendingHandOffs; // handed over before the first activation
    std::unique_ptr<TIniFile> FSettings;
    std::unique_ptr<TProjectTree> FProject;
    std::unique_ptr<TUserInputWatch> FInputWatch; // marks FProject changed
    std::unique_ptr<TProjectFile> FProjectFile;
    void CreateProject();
    bool FDestroyed = false;
    bool FSettingsWritten = false;
};
