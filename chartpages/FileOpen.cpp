#include "chartpages/FileOpen.h"

#include "chartpages/ChartDefaults.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "chartfiles/CsvFile.h"
#include "data/FileKinds.h"
#include "data/FilingOptions.h"
#include "data/ReadCancelled.h"
#include "chartpages/SaveForm.h"
#include "chartfiles/SmithChartFile.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "ui/MessagePane.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTreeWidget>

namespace {

// A filter of "description|patterns|..." pairs in the form the file dialogs take.
QString QtFilter(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2)
        out << parts[k] + " (" + QString(parts[k + 1]).replace(u';', u' ') + ")";
    return out.join(QStringLiteral(";;"));
}

TChartFrame *ActiveChart() { return qobject_cast<TChartFrame *>(ActiveFrame.data()); }

void Connect(TMainForm &form, const QString &name, std::function<void()> command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, std::move(command));
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

bool SaveChartPage(TChartFrame *page);
void DisableSave();
void SaveJpeg(TChartFrame &page, const QString &name);

// A page filled from its file before it joins the project: the next chart
// page of its kind that the project makes is this one.
std::unique_ptr<TChartFrame> &PreparedPage()
{
    static std::unique_ptr<TChartFrame> page;
    return page;
}

// What a failure says to the user: the program's messages as they are, a
// lack of memory and any other failure of the run time in words.
QString FailureText(const std::exception &e)
{
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("There is not enough memory to read it.");
    return QString::fromUtf8(e.what());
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
        OpenDataFile(fn);
    } catch (const EReadCancelled &) {
    } catch (const std::exception &e) {
        const QString why = FailureText(e);
        ::AddErrorLine(why + ": " + fn);
        failures << "\"" + fn + "\" could not be opened.\n" + why;
    }
}

// The Touchstone options asked, the file written; true when it was.
bool SaveTouchstone(TChartFrame &page, const QString &fileName)
{
    TSaveForm dialog(MainForm);
    dialog.SetPage(TSaveForm::pgSParameters);
    dialog.SaveType = 0;
    dialog.filename = fileName;
    return dialog.Execute(&page) == QDialog::Accepted;
}

// The save prompt's Yes: the page saved as Save would, true when it was.
bool SaveChartPage(TChartFrame *page)
{
    if (!page)
        return false;
    QPointer<TPageFrame> previous = ActiveFrame;
    ActiveFrame = page;
    bool saved = false;
    try {
        SaveButtonClick();
        saved = !page->DataChanged;
    } catch (const ETrellinError &e) {
        ::AddErrorLine(QString::fromUtf8(e.what()));
    }
    ActiveFrame = previous;
    return saved;
}

void DisableSave()
{
    if (!MainForm)
        return;
    for (const char *name : {"File/Save", "SystemToolBar/Save chart data to file"})
        if (QAction *a = MainForm->Action(QString::fromLatin1(name)))
            a->setEnabled(false);
}

// The chart as the page shows it, as a JPEG picture of quality 100.
void SaveJpeg(TChartFrame &page, const QString &name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!page.chart()->grab().save(&buffer, "JPG", 100))
        throw ETrellinError(("Cannot write file \"" + name + "\"").toStdString());
    WriteWholeFile(name, bytes);
}

} // namespace

void InstallChartPages(TMainForm &form)
{
    auto maker = [](TgraphType kind) {
        return [kind](QWidget *sheet, const QString &name) -> TPageFrame * {
            TChartFrame *page = nullptr;
            if (std::unique_ptr<TChartFrame> &prepared = PreparedPage(); prepared && prepared->GraphType() == kind) {
                page = prepared.release();
                page->setParent(sheet);
                page->Caption = name;
                page->show();
            } else {
                page = new TChartFrame(sheet, name, kind);
            }
            page->OnSaveRequest = [](TChartFrame *p) { return SaveChartPage(p); };
            return page;
        };
    };
    form.PageMakers[ptsmith] = maker(gtSmith);
    form.PageMakers[ptxy] = maker(gtXY);
    if (SettingsIni) {
        ChartDefaults().Read(*SettingsIni);
        FilingOptions().Read(*SettingsIni);
    }
    const auto chartOf = [](QWidget *page) { return qobject_cast<TChartFrame *>(page); };
    TProjectTree &project = form.Project();
    project.CheckChanged = [chartOf](QWidget *page) {
        TChartFrame *c = chartOf(page);
        return c && c->CheckChanged();
    };
    project.SetPageTitle = [chartOf](QWidget *page, const QString &name) {
        if (TChartFrame *c = chartOf(page))
            c->SetCaption(name);
    };
    project.ChangeLegend = [chartOf](QWidget *page, const QString &oldName, const QString &newName) {
        if (TChartFrame *c = chartOf(page))
            c->ChangeLegend(oldName, newName);
    };
    TProjectFile &file = form.ProjectFile();
    file.WriteChart = [chartOf](QWidget *page, QStringList &F) {
        if (TChartFrame *c = chartOf(page))
            c->Write(F);
    };
    file.LoadChart = [chartOf](QWidget *page, TFileParser &F) {
        TChartFrame *c = chartOf(page);
        if (!c)
            throw ETrellinError("A chart page could not be made");
        c->Load(F);
    };
    Connect(form, QStringLiteral("File/Open"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("SystemToolBar/Open File"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("File/Open Merged"), [] { ShowOpenDialog(true); });
    auto report = [](const std::function<void()> &f) {
        return [f] {
            try {
                f();
            } catch (const EReadCancelled &) {
            } catch (const std::exception &e) {
                const QString why = QString::fromUtf8(e.what());
                ::AddErrorLine(why);
                UserPrompt().Show(TPromptKind::Error, why);
            }
        };
    };
    Connect(form, QStringLiteral("File/Save"), report(SaveButtonClick));
    Connect(form, QStringLiteral("SystemToolBar/Save chart data to file"), report(SaveButtonClick));
    Connect(form, QStringLiteral("File/Save As"), report(Saveas1Click));
    Connect(form, QStringLiteral("Options/File Import/Export"), [] {
        TSaveForm options(MainForm);
        options.SaveType = -1;
        options.Execute(nullptr);
    });
    Connect(form, QStringLiteral("New/Vector Chart"), [] { AddChart(QStringLiteral("NewChart"), gtSmith); });
    Connect(form, QStringLiteral("New/Grid Chart"), [] { AddChart(QStringLiteral("NewChart"), gtXY); });
    RebuildHistoryMenus(form);
}

void SaveChartPageSettings(TIniFile &ini)
{
    ChartDefaults().Write(ini);
    FilingOptions().Write(ini);
}

TChartFrame *AddChart(const QString &AName, TgraphType Ctype, bool fileName)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    auto *page =
        qobject_cast<TChartFrame *>(MainForm->Project().AddChart(AName, Ctype == gtSmith ? 0 : 1, fileName));
    if (ChartsNode)
        ChartsNode->setExpanded(true);
    return page;
}

void OpenDataFile(const QString &fn)
{
    const QString ext = ExtractFileExtAny(fn).toUpper();
    static const QStringList loadPull{".LPD", ".LP", ".SP", ".LPC", ".SPL"};
    if (loadPull.contains(ext) || ext == u".IBS") {
        // A data set of the project, then the dialog that shows it.
        Tdataset *d = ImportDataFile(fn);
        UpdateHistory(fn);
        if (d)
            ShowDataFileProperties(*d);
        return;
    }
    if (ext == u".CFG") {
        OpenProjectFile(fn);
        return;
    }
    if (ext == u".CSV" || ext == u".PRN") {
        OpenCsvFile(fn);
        return;
    }
    if (ext == u".VBS" || ext == u".JS")
        throw ETrellinError(("Script files cannot be opened yet: " + fn).toStdString());
    OpenOnNewPage(ExtractBaseName(fn), ext == u".PMY" ? gtXY : gtSmith, fn);
    UpdateHistory(fn);
}

TChartFrame *OpenOnNewPage(const QString &name, TgraphType kind, const QString &fn)
{
    // The page is filled first: a file that cannot be read leaves no page behind.
    auto page = std::make_unique<TChartFrame>(nullptr, name, kind);
    page->OpenFile(fn);
    PreparedPage() = std::move(page);
    TChartFrame *made = nullptr;
    try {
        made = AddChart(name, kind, true);
    } catch (...) {
        PreparedPage().reset();
        throw;
    }
    PreparedPage().reset();
    return made;
}

// A table becomes a page named with its full file name, XY or Smith as the
// import options say; the options are asked first while "Always ask" is ticked.
void OpenCsvFile(const QString &fn)
{
    if (FilingOptions().CSVAlwaysAsk) {
        TSaveForm form(MainForm);
        form.SetPage(TSaveForm::pgCSV);
        form.SaveType = 1;
        if (form.Execute(nullptr) != QDialog::Accepted)
            return;
    }
    OpenOnNewPage(fn, FilingOptions().ReadAs == 0 ? gtXY : gtSmith, fn);
    UpdateHistory(fn);
}

static bool ProjectIsEmpty()
{
    const TProjectTree &project = MainForm->Project();
    return project.Charts().isEmpty() && project.DataFiles().isEmpty() && project.Sweeps().size() <= 1 &&
           ProjectLimits().Count() == 0;
}

void OpenProjectFile(const QString &fn)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    if (!ProjectIsEmpty() &&
        UserPrompt().Ask(TPromptKind::Confirmation,
                         "Opening \"" + fn + "\" replaces the current project.\nDo you want to continue?",
                         pbYes | pbNo) != pbYes)
        return;
    TProjectFile &file = MainForm->ProjectFile();
    // The project as it stands, to be put back when the new one cannot be read.
    const QStringList previous = file.ProjectLines();
    file.ClearProject();
    try {
        file.LoadConfig(fn);
    } catch (...) {
        // Whatever ended the read, the project that was there comes back.
        file.ClearProject();
        QTemporaryFile keep;
        if (keep.open()) {
            keep.write((previous.join("\r\n") + "\r\n").toUtf8());
            keep.close();
            file.LoadConfig(keep.fileName());
        }
        throw;
    }
}

void OpenFileReporting(const QString &fn)
{
    QStringList failures;
    TryOpen(fn, failures);
    ShowOpenFailures(failures);
}

void MergeFileIntoChart(const QString &FileName, TChartFrame &Frame)
{
    const auto incompatible = [] { throw ETrellinError("Incompatible file merge"); };
    if (IsXYChartFile(FileName)) {
        if (!Frame.XY())
            incompatible();
        QString read;
        OpenChartFile(FileName, *Frame.XY(), read);
        Frame.CheckAxis();
    } else if (IsCsvFile(FileName) || IsPrnFile(FileName)) {
        if (Frame.XY())
            ImportCsvFile(FileName, *Frame.XY(), true);
        else
            ImportCsvFile(FileName, *Frame.Smith(), true);
        Frame.CheckAxis();
    } else if (!Frame.Smith()) {
        incompatible();
    } else if (IsTouchstoneFile(FileName)) {
        LoadTouchstoneChart(FileName, *Frame.Smith(), Frame.NoiseData, true);
    } else {
        TSmithChartPage page{Frame.Smith(), Frame.view(), Frame.IsLoadPull, {}};
        QString read;
        LoadSmithChartFile(FileName, page, true, read);
    }
    // What a merge added is unsaved work of the page.
    Frame.DataChanged = true;
    Frame.PaintChart();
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
        OpenDataFile(names[0]);
        // Nothing to merge into when the first file opened no page (a
        // cancelled import): the page active before is not the first file's.
        TChartFrame *page = ActiveChart();
        if (page == before)
            return;
        for (qsizetype k = 1; page && k < names.size(); ++k) {
            current = names[k];
            MergeFileIntoChart(names[k], *page);
            UpdateHistory(names[k]);
        }
    } catch (const EReadCancelled &) {
    } catch (const std::exception &e) {
        const QString why = FailureText(e);
        ::AddErrorLine(why + ": " + current);
        ShowOpenFailures({"\"" + current + "\" could not be opened.\n" + why});
    }
}

void ShowOpenDialog(bool merged)
{
    static const QString filter =
        "Trellin data files (*.wqd;*.SnP;*.pmy;*.mdif)|*.wqd;*.s?p;*.pmy;*.mdif;*.mdf;*.ts|"
        "Trellin project files (*.cfg)|*.cfg|S-Parameter files (*.SnP;*.ts;*.wqd)|*.s?p;*.wqd;*.ts|"
        "Mdif Files (*.mdif;*.mdf)|*.mdf;*.mdif|Pellamy files (*.pmy)|*.pmy|"
        "Load Pull files (*.lp*;*.sp*)|*.LP*;*.sp;*.LPD;*.spl|IBIS files (*.ibs)|*.ibs|csv files (*.csv)|*.csv|prn files (*.prn)|*.prn|"
        "All files (*.*)|*";
    const QStringList names =
        QFileDialog::getOpenFileNames(MainForm, QStringLiteral("Load data from file"), QString(), QtFilter(filter));
    OpenFiles(names, merged);
}

void SaveButtonClick()
{
    TChartFrame *page = ActiveChart();
    if (!page)
        return;
    if (page->Filename.isEmpty()) {
        Saveas1Click();
        return;
    }
    if (page->Smith() && ExtractFileExtAny(page->Filename).toUpper() != u".WQD") {
        if (SaveTouchstone(*page, page->Filename))
            DisableSave();
        return;
    }
    const QString written = page->SaveToFile(page->Filename);
    if (written.isEmpty())
        return;
    if (page->XY()) {
        UpdateHistory(written);
        page->SetTitlex(written);
    }
    DisableSave();
}

void Saveas1Click()
{
    TChartFrame *page = ActiveChart();
    if (!page)
        return;
    const QString suggested = page->Filename.isEmpty() ? page->Caption : QFileInfo(page->Filename).fileName();
    if (page->Smith()) {
        QString name = UserPrompt().AskSaveFileName(
            QStringLiteral("Save As"),
            "Trellin files (*.wqd)|*.wqd|Touchstone files (*.snp)|*.s?p|data files (*.csv)|*.csv|"
            "Jpeg files (*.jpg)|*.jpg|All files (*.*)|*.*",
            suggested);
        if (name.isEmpty())
            return;
        if (ExtractFileExtAny(name).isEmpty())
            name += ".snp";
        const QString ext = ExtractFileExtAny(name).toUpper();
        if (ext == u".JPG") {
            SaveJpeg(*page, name);
        } else if (ext == u".CSV") {
            if (!page->SaveToFile(name).isEmpty())
                DisableSave();
        } else if (ext == u".WQD") {
            const QString written = page->SaveToFile(name);
            if (written.isEmpty())
                return;
            page->Filename = written;
            page->LoadedFromDisk = true;
            DisableSave();
        } else if (SaveTouchstone(*page, name)) {
            DisableSave();
        }
        return;
    }
    QString name = UserPrompt().AskSaveFileName(
        QStringLiteral("Save As"), "Pellamy files (*.pmy)|*.pmy|data files (*.csv)|*.csv|Jpeg files (*.jpg)|*.jpg|"
                                   "All files (*.*)|*.*",
        suggested);
    if (name.isEmpty())
        return;
    if (ExtractFileExtAny(name).isEmpty())
        name += ".pmy";
    const QString ext = ExtractFileExtAny(name).toUpper();
    if (ext == u".JPG") {
        SaveJpeg(*page, name);
        return;
    }
    const QString written = page->SaveToFile(name);
    if (written.isEmpty())
        return;
    UpdateHistory(written);
    page->SetTitlex(written);
    page->Filename = written;
    if (ext == u".PMY")
        page->LoadedFromDisk = true;
    DisableSave();
}
