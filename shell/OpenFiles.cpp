// Opening files from the main window: the open routine that decides by
// extension what a file becomes, the Open and Open Merged commands, and the
// chart pages' place in the window.
#include "shell/OpenFiles.h"

#include "automation/CallsInside.h"
#include "chartpages/ChartPageKind.h"
#include "instruments/InstrumentServices.h"
#include "chartpages/FileOpen.h"
#include "chartpages/Limits.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/ReadCancelled.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/ReadProgress.h"
#include "platform/StartHeap.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/CodePages.h"
#include "shell/GeometryPages.h"
#include "shell/DataFileImport.h"
#include "shell/FilePages.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "shell/SchematicPages.h"
#include "shell/ScriptPages.h"
#include "shell/ShellGlobals.h"
#include "ui/FileDialogs.h"
#include "ui/MessagePane.h"

#include <QAction>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

TChartFrame *ActiveChart() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

void Connect(TMainForm &form, const QString &name, std::function<void()> command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, std::move(command));
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

// What a failure says to the user: the program's messages as they are, a
// lack of memory and any other failure of the run time in words.
QString FailureText(const std::exception &e)
{
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("There is not enough memory to read it.");
    return QString::fromUtf8(e.what());
}

// The Errors list's line for a file that could not be opened: a reader's
// message that names the file already ("<name>, line <N>: ...") as it
// stands, any other followed by the file.
QString OpenFailureLine(const QString &why, const QString &fn)
{
    const QString name = QFileInfo(fn).fileName();
    if (!name.isEmpty() && (why.startsWith(name + ", line ") || why.startsWith(name + ": ")))
        return why;
    return why + ": " + fn;
}

// Shows the failed opens in one message box; each is on the Errors list already.
void ShowOpenFailures(const QStringList &failures)
{
    if (failures.isEmpty())
        return;
    UserPrompt().Show(TPromptKind::Error, failures.join(QStringLiteral("\n\n")));
}

// Opens one file; a failure goes to the Errors list and into failures.
void TryOpen(const QString &fn, QStringList &failures)
{
    try {
        TReadTask task(QFileInfo(fn).fileName());
        OpenDataFile(fn);
    } catch (const EReadCancelled &) {
    } catch (const std::exception &e) {
        const QString why = FailureText(e);
        ::AddErrorLine(OpenFailureLine(why, fn));
        failures << "\"" + fn + "\" could not be opened.\n" + why;
    }
}

} // namespace

void InstallChartPages(TMainForm &form)
{
    for (const TChartPageKind *kind : ChartPageKinds())
        form.PageMakers[kind->Row.Page] = [&form, &row = kind->Row](QWidget *sheet, const QString &name) {
            TPageFrame *adopted = form.TakeAdopted(sheet, name, row.Page);
            return adopted ? adopted : MakeChartPage(sheet, name, row.Code);
        };
    if (SettingsIni)
        ReadChartPageSettings(*SettingsIni);
    Connect(form, QStringLiteral("File/Open"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("SystemToolBar/Open File"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("File/Open Merged"), [] { ShowOpenDialog(true); });
    InstallChartFileCommands();
    RebuildHistoryMenus(form);
}

void OpenDataFile(const QString &fn, int ownCalls)
{
    // Refused before anything starts: a name the system would cut at a NUL,
    // a named pipe whose read would wait for a writer with the window frozen.
    CheckRegularFile(fn);
    const TFileKindRow &kind = FileKindOf(fn);
    if (kind.DataSet) {
        // A data set of the project, then the dialog that shows it.
        Tdataset *d = ImportDataFile(fn);
        UpdateHistory(fn);
        if (d)
            ShowDataFileProperties(*d);
        return;
    }
    // A file a page stands for and saves back to has that one page.
    if (MainForm && ShowPageOfOwnFile(*MainForm, fn))
        return;
    switch (kind.Kind) {
    case TFileKind::Project:
        OpenProjectFile(fn, ownCalls);
        return;
    case TFileKind::Csv:
    case TFileKind::Prn:
        OpenCsvFile(fn);
        return;
    case TFileKind::Schematic:
        OpenSchematicFile(fn);
        UpdateHistory(fn);
        return;
    case TFileKind::Script:
        OpenScriptFile(fn); // the page puts the file in the recent files
        return;
    case TFileKind::CodeModule:
        OpenCodeModule(fn);
        UpdateHistory(fn);
        return;
    case TFileKind::Geometry:
        OpenGeometryFile(fn);
        UpdateHistory(fn);
        return;
    default:
        // The chart page reads it, or says it cannot.
        OpenOnNewPage(PageNameOfFile(fn), ChartPageKindFor(kind.Kind).Row.Code, fn);
        UpdateHistory(fn);
    }
}

static bool ProjectIsEmpty()
{
    const TProjectRoots &roots = MainForm->Project().Roots();
    for (const QTreeWidgetItem *root : {roots.DataFiles, roots.Limits, roots.Schematics, roots.Charts, roots.Scripts,
                                        roots.Instruments, roots.Equations, roots.Components})
        if (root && root->childCount() > 0)
            return false;
    return (!roots.Sweeps || roots.Sweeps->childCount() <= 1) && ProjectLimits().Count() == 0;
}

void OpenProjectFile(const QString &fn, int ownCalls)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    if (AutomationCallsInside() > ownCalls)
        throw ETrellinError(CallsInsideMessage().toStdString());
    // The project's instruments and pages go: never under a capture that waits.
    RefuseWhileCaptureWaits("open \"" + fn + "\"");
    TProjectFile &file = MainForm->ProjectFile();
    // Read and checked whole before anything is asked or goes: a file that
    // cannot be opened leaves every page as it was.
    std::unique_ptr<TFileParser> text = TProjectFile::ReadProjectFile(fn);
    // The project as it stands, to be put back when the new one cannot be
    // read: the file it was just saved as, or its text.
    QString savedAs;
    QByteArray previous;
    if (!ProjectIsEmpty()) {
        const TPromptButton answer =
            UserPrompt().Ask(TPromptKind::Confirmation,
                             "Opening \"" + fn + "\" replaces the current project.\nSave the current project first?",
                             pbYes | pbNo | pbCancel);
        if (answer == pbCancel)
            return;
        if (answer == pbYes) {
            try {
                savedAs = file.SaveConfig1Click();
            } catch (const EReadCancelled &) {
                return;
            } catch (const std::exception &e) {
                throw ETrellinError("The current project was not saved, so nothing was opened. " +
                                    std::string(e.what()));
            }
            if (savedAs.isEmpty())
                return;
        }
    }
    if (savedAs.isEmpty())
        previous = file.ProjectBytes();
    file.ClearProject();
    try {
        file.LoadConfig(*text);
    } catch (...) {
        // Whatever ended the read, the project that was there comes back;
        // the error told is the file's that was to be opened.
        file.ClearProject();
        try {
            // Put back whole, whatever was cancelled: without the progress's Cancel.
            const TReadProgressScope silent(nullptr);
            if (!savedAs.isEmpty()) {
                file.LoadConfig(savedAs);
            } else {
                TFileParser again(TFileParser::LinesFromBytes(previous, MaxProjectFileSize));
                file.LoadConfig(again);
            }
        } catch (const std::exception &e) {
            ::AddErrorLine("The project as it was before \"" + fn + "\" could not be put back completely: " +
                           QString::fromUtf8(e.what()));
        }
        throw;
    }
    // The file's lines, millions of small strings for a large project, are gone.
    text.reset();
    previous.clear();
    ReturnFreedHeap();
}

void OpenFileReporting(const QString &fn)
{
    QStringList failures;
    TryOpen(fn, failures);
    ShowOpenFailures(failures);
}

void OpenFiles(const QStringList &names, bool merged)
{
    if (names.isEmpty())
        return;
    if (!merged || names.size() == 1) {
        QStringList failures;
        for (const QString &n : names)
            TryOpen(n, failures);
        ShowOpenFailures(failures);
        return;
    }
    const bool smith = IsSmithChartFile(names[0]);
    const bool xy = IsXYChartFile(names[0]);
    for (const QString &n : names)
        if ((smith && !IsSmithChartFile(n)) || (xy && !IsXYChartFile(n))) {
            UserPrompt().Show(TPromptKind::Error, QStringLiteral("File Open List must be compatible!"));
            return;
        }
    QString current = names[0];
    try {
        const TChartFrame *before = ActiveChart();
        {
            TReadTask task(QFileInfo(names[0]).fileName());
            OpenDataFile(names[0]);
        }
        // Nothing to merge into when the first file opened no page (a
        // cancelled import): the page active before is not the first file's.
        TChartFrame *page = ActiveChart();
        if (page == before)
            return;
        for (qsizetype k = 1; page && k < names.size(); ++k) {
            current = names[k];
            CheckRegularFile(current);
            TReadTask task(QFileInfo(current).fileName());
            MergeFileIntoChart(names[k], *page);
            UpdateHistory(names[k]);
        }
    } catch (const EReadCancelled &) {
    } catch (const std::exception &e) {
        const QString why = FailureText(e);
        ::AddErrorLine(OpenFailureLine(why, current));
        ShowOpenFailures({"\"" + current + "\" could not be opened.\n" + why});
    }
}

void ShowOpenDialog(bool merged)
{
    static const QString touchstone = TouchstoneFilePatterns();
    static const QString filter =
        "Trellin data files (*.wqd;*.SnP;*.ts;*.pmy;*.mdif;*.mdf)|*.wqd;" + touchstone + ";*.pmy;*.mdif;*.mdf|"
        "Trellin project files (*.cfg)|*.cfg|S-Parameter files (*.SnP;*.ts;*.wqd)|" + touchstone + ";*.wqd|"
        "Mdif Files (*.mdif;*.mdf)|*.mdf;*.mdif|Pellamy files (*.pmy)|*.pmy|Code modules (*.cmf)|*.cmf|"
        "Load Pull files (*.lp;*.lpd;*.lpc;*.sp;*.spl)|*.lp;*.lpd;*.lpc;*.sp;*.spl|IBIS files (*.ibs)|*.ibs|csv files (*.csv)|*.csv|prn files (*.prn)|*.prn|"
        "Schematic files (*.sch)|*.sch|Geometry files (*.geo)|*.geo|All files (*.*)|*";
    // The main window's open dialog, whose folder and file name a script may have set.
    TFileDialogState &dialog = FileDialogState(TFileDialogKind::Open);
    dialog.Title = QStringLiteral("Load data from file");
    dialog.Filter = filter;
    OpenFiles(ExecOpenDialog(true), merged);
}

