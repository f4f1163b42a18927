#include "chartpages/FileOpen.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartOptions.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/NewFileForm.h"
#include "chartpages/SaveForm.h"
#include "charts/ChartControl.h"
#include "charts/ChartPicture.h"
#include "charts/JpegWriter.h"
#include "data/FileKinds.h"
#include "data/FilingOptions.h"
#include "data/ReadCancelled.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "ui/FileDialogs.h"
#include "ui/MessagePane.h"
#include "ui/ShellServices.h"

#include <QAction>
#include <QFileInfo>

namespace {

TChartFrame *ActiveChart() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// Connects a command of the main window's menus and enables it.
void Connect(const QString &name, std::function<void()> command)
{
    if (QAction *a = ShellServices().Action(name)) {
        QObject::connect(a, &QAction::triggered, a, std::move(command));
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

bool SaveChartPage(TChartFrame *page);
void SavePageJpeg(TChartFrame &page, const QString &name);

// The save prompt's Yes: the page saved as Save would, true when it was.
bool SaveChartPage(TChartFrame *page)
{
    if (!page)
        return false;
    QPointer<TPageFrame> previous = TPageFrame::ActiveFrame;
    TPageFrame::ActiveFrame = page;
    bool saved = false;
    try {
        SaveButtonClick();
        saved = !page->DataChanged;
    } catch (const ETrellinError &e) {
        ::AddErrorLine(QString::fromUtf8(e.what()));
    }
    TPageFrame::ActiveFrame = previous;
    return saved;
}

// The chart's drawing bitmap as a JPEG picture of quality 100.
void SavePageJpeg(TChartFrame &page, const QString &name)
{
    SaveJpeg(ChartPicture(page.Control()), name, 100);
}

} // namespace

bool SaveTouchstone(TChartFrame &page, const QString &fileName)
{
    TSaveForm dialog(ShellServices().Window());
    dialog.SetPage(TSaveForm::pgSParameters);
    dialog.SaveType = 0;
    dialog.filename = fileName;
    return dialog.Execute(&page) == QDialog::Accepted;
}

TPageFrame *MakeChartPage(QWidget *sheet, const QString &name, TgraphType kind)
{
    auto *page = new TChartFrame(sheet, name, kind);
    page->OnSaveRequest = [](TChartFrame *p) { return SaveChartPage(p); };
    return page;
}

void InstallChartFileCommands()
{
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
    Connect(QStringLiteral("File/Save"), report(SaveButtonClick));
    Connect(QStringLiteral("SystemToolBar/Save chart data to file"), report(SaveButtonClick));
    Connect(QStringLiteral("File/Save As"), report(Saveas1Click));
    Connect(QStringLiteral("Options/File Import/Export"), [] {
        TSaveForm options(ShellServices().Window());
        options.SaveType = -1;
        options.Execute(nullptr);
    });
    Connect(QStringLiteral("Options/Default chart settings"), [] {
        TChartOptions dialog(ShellServices().Window());
        dialog.Execute();
    });
    for (const TChartPageKind *kind : ChartPageKinds())
        if (!kind->Row.NewEntry.isEmpty())
            Connect("New/" + kind->Row.NewEntry, [code = kind->Row.Code] { AddChart(QStringLiteral("NewChart"), code); });
    Connect(QStringLiteral("New/S-Parameter Set"), [] {
        TNewForm dialog(ShellServices().Window());
        dialog.Execute();
    });
}

void ReadChartPageSettings(TIniFile &ini)
{
    ChartDefaults().Read(ini);
    FilingOptions().Read(ini);
}

void SaveChartPageSettings(TIniFile &ini)
{
    ChartDefaults().Write(ini);
    FilingOptions().Write(ini);
}

TChartFrame *AddChart(const QString &AName, TgraphType Ctype, bool fileName)
{
    return qobject_cast<TChartFrame *>(ShellServices().AddPage(AName, ChartPageKind(Ctype).Row.Page, fileName));
}

TChartFrame *OpenOnNewPage(const QString &name, TgraphType kind, const QString &fn)
{
    // The page is filled first: a file that cannot be read leaves no page behind.
    auto page = std::make_unique<TChartFrame>(nullptr, name, kind);
    page->OpenFile(fn);
    page->OnSaveRequest = [](TChartFrame *p) { return SaveChartPage(p); };
    return qobject_cast<TChartFrame *>(ShellServices().AdoptPage(std::move(page), name, true));
}

// A table becomes a page named after its file, as every file's page is, XY
// or Smith as the import options say; the options are asked first while
// "Always ask" is ticked.
void OpenCsvFile(const QString &fn)
{
    if (FilingOptions().CSVAlwaysAsk) {
        TSaveForm form(ShellServices().Window());
        form.SetPage(TSaveForm::pgCSV);
        form.SaveType = 1;
        // A table as the program writes them names its frequency unit, read
        // in it, and its columns say the chart they were saved from: the
        // dialog offers both.
        const TCsvHeader header = CsvHeaderOf(fn);
        form.OfferFileHeader(header.Unit, header.ChartType);
        if (form.Execute(nullptr) != QDialog::Accepted)
            return;
    }
    OpenOnNewPage(PageNameOfFile(fn), FilingOptions().ReadAs == 0 ? gtXY : gtSmith, fn);
    ShellServices().FileUsed(fn);
}

void MergeFileIntoChart(const QString &FileName, TChartFrame &Frame)
{
    Frame.Kind().MergeFile(Frame, FileName, FileKindOf(FileName).Kind);
    // What a merge added is unsaved work of the page.
    Frame.DataChanged = true;
    Frame.PaintChart();
}

void SaveButtonClick()
{
    TChartFrame *page = ActiveChart();
    if (!page)
        return;
    if (page->Filename.isEmpty() || !page->FilenameConfirmed()) {
        Saveas1Click();
        return;
    }
    // What the page's file can hold of it is there now (a Touchstone file
    // keeps no markers): the page has nothing left to save, and Save waits
    // for its next change.
    if (page->Kind().Save(*page))
        page->SetModified(false);
}

namespace {

// The main window's save dialog, set up for the chart's Save As (a folder a
// script gave it stays).
QString AskSaveAs(const TChartFrame &page, const QString &filter, const QString &suggested, const QString &ext)
{
    return ExecSaveDialogFor(QStringLiteral("Save As"), filter, ext, suggested, &page);
}

// A chart titled after its file is titled after the file it is saved as:
// set before the file is written, so that the file holds it too. A save that
// fails, is cancelled or leaves the page on its old file (a Smith page's
// table) takes the title back, with the page's changed marks.
class TTitleFollowsFile
{
public:
    TTitleFollowsFile(TChartFrame &page, const QString &name)
        : FPage(page), FName(name), FTitle(page.Titler()), FModified(page.IsModified()),
          FFollows(!page.Filename.isEmpty() && FTitle == QFileInfo(page.Filename).fileName())
    {
        if (FFollows)
            page.SetTitler(QFileInfo(name).fileName());
    }
    ~TTitleFollowsFile()
    {
        if (!FFollows)
            return;
        if (QFileInfo(FPage.Filename) != QFileInfo(FName)) {
            FPage.SetTitler(FTitle);
            FPage.SetModified(FModified);
        }
        // A save marks the chart drawn, so the title it now carries is drawn here.
        FPage.PaintChart();
    }
    TTitleFollowsFile(const TTitleFollowsFile &) = delete;
    TTitleFollowsFile &operator=(const TTitleFollowsFile &) = delete;

private:
    TChartFrame &FPage;
    const QString FName, FTitle;
    const bool FModified, FFollows;
};

} // namespace

void Saveas1Click()
{
    TChartFrame *page = ActiveChart();
    if (!page)
        return;
    // A name the project gave is offered whole, its folder shown, for the user to confirm.
    const QString suggested = page->Filename.isEmpty()     ? page->Caption
                              : !page->FilenameConfirmed() ? page->Filename
                                                           : QFileInfo(page->Filename).fileName();
    const auto confirm = [page](const QString &chosen) {
        if (chosen == page->ProjectNamedFile) {
            page->ProjectNamedFile.clear();
            page->ShowFilename();
        }
    };
    const TChartKindRow &row = page->Kind().Row;
    QString name = AskSaveAs(*page, row.SaveFilter, suggested, row.SaveExt);
    if (name.isEmpty())
        return;
    if (ExtractFileExtAny(name).isEmpty())
        name += "." + row.SaveExt;
    confirm(name);
    if (FileKindOf(name).Kind == TFileKind::Jpeg) {
        SavePageJpeg(*page, name);
        return;
    }
    const TTitleFollowsFile title(*page, name);
    // Saved under the file it now stands for, the page has nothing left to
    // save; a copy elsewhere (a table, a Touchstone export) leaves its own file behind.
    if (page->Kind().SaveAs(*page, name) && QFileInfo(page->Filename) == QFileInfo(name))
        page->SetModified(false);
}
