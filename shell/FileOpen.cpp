#include "shell/FileOpen.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "data/ReadCancelled.h"
#include "data/SaveForm.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/MessagePane.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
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

bool ChartExists(const QString &name)
{
    for (int i = 0; ChartsNode && i < ChartsNode->childCount(); ++i)
        if (ChartsNode->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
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

// The Touchstone options asked, the file written; true when it was.
bool SaveTouchstone(TChartFrame &page, const QString &fileName)
{
    TSaveForm dialog(MainForm);
    dialog.SetPage(TSaveForm::pgSParameters);
    dialog.SaveType = 0;
    dialog.filename = fileName;
    return dialog.Execute(&page) == QDialog::Accepted;
}

bool SaveChartPage(TChartFrame *page)
{
    if (!page)
        return false;
    if (page->Filename.isEmpty()) {
        Saveas1Click();
        return !page->DataChanged;
    }
    if (page->Smith())
        return SaveTouchstone(*page, page->Filename);
    throw ETrellinError("XY chart pages cannot be saved to a file yet");
}

} // namespace

void InstallChartPages(TMainForm &form)
{
    auto maker = [](TgraphType kind) {
        return [kind](QWidget *sheet, const QString &name) -> TPageFrame * {
            auto *page = new TChartFrame(sheet, name, kind);
            page->OnSaveRequest = [](TChartFrame *p) { return SaveChartPage(p); };
            return page;
        };
    };
    form.PageMakers[ptsmith] = maker(gtSmith);
    form.PageMakers[ptxy] = maker(gtXY);
    if (SettingsIni)
        ChartDefaults().Read(*SettingsIni);
    Connect(form, QStringLiteral("File/Open"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("SystemToolBar/Open File"), [] { ShowOpenDialog(false); });
    Connect(form, QStringLiteral("File/Open Merged"), [] { ShowOpenDialog(true); });
    auto report = [](const std::function<void()> &f) {
        return [f] {
            try {
                f();
            } catch (const ETrellinError &e) {
                ::AddErrorLine(QString::fromStdString(e.what()));
            }
        };
    };
    Connect(form, QStringLiteral("File/Save"), report(SaveButtonClick));
    Connect(form, QStringLiteral("SystemToolBar/Save chart data to file"), report(SaveButtonClick));
    Connect(form, QStringLiteral("File/Save As"), report(Saveas1Click));
    Connect(form, QStringLiteral("File/New/Vector Chart"), [] { AddChart(QStringLiteral("Chart"), gtSmith); });
    Connect(form, QStringLiteral("File/New/Grid Chart"), [] { AddChart(QStringLiteral("Chart"), gtXY); });
    RebuildHistoryMenus(form);
}

void SaveChartPageSettings(TIniFile &ini) { ChartDefaults().Write(ini); }

TChartFrame *AddChart(const QString &AName, TgraphType Ctype)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    QString name = AName;
    for (int k = 1; ChartExists(name); ++k)
        name = AName + QString::number(k);
    auto *page = qobject_cast<TChartFrame *>(MainForm->CreatePage(name, Ctype == gtSmith ? ptsmith : ptxy));
    if (ChartsNode) {
        auto *item = new QTreeWidgetItem(ChartsNode, {name});
        item->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(page));
        ChartsNode->setExpanded(true);
        item->treeWidget()->setCurrentItem(item);
    }
    return page;
}

void OpenDataFile(const QString &fn)
{
    const QString ext = ExtractFileExtAny(fn).toUpper();
    static const QStringList loadPull{".LPD", ".LP", ".SP", ".LPC", ".SPL"};
    if (loadPull.contains(ext))
        throw ETrellinError(("Load-pull files cannot be opened yet: " + fn).toStdString());
    if (ext == u".CFG")
        throw ETrellinError(("Project files cannot be opened yet: " + fn).toStdString());
    if (ext == u".CSV" || ext == u".PRN" || ext == u".PMY")
        throw ETrellinError(("Files of this kind cannot be opened yet: " + fn).toStdString());
    if (ext == u".VBS" || ext == u".JS")
        throw ETrellinError(("Script files cannot be opened yet: " + fn).toStdString());
    TChartFrame *page = AddChart(ExtractBaseName(fn), gtSmith);
    page->OpenFile(fn);
    UpdateHistory(fn);
}

void OpenFileReporting(const QString &fn)
{
    try {
        OpenDataFile(fn);
    } catch (const EReadCancelled &) {
    } catch (const ETrellinError &e) {
        ::AddErrorLine(QString::fromStdString(e.what()) + ": " + fn);
    }
}

void MergeFileIntoChart(const QString &FileName, TChartFrame &Frame)
{
    if (Frame.Smith() && IsTouchstoneFile(FileName)) {
        LoadTouchstoneChart(FileName, *Frame.Smith(), Frame.NoiseData, true);
        return;
    }
    throw ETrellinError("Incompatible file merge");
}

void OpenFiles(const QStringList &names, bool merged)
{
    if (names.isEmpty())
        return;
    if (!merged || names.size() == 1) {
        for (const QString &n : names)
            OpenFileReporting(n);
        return;
    }
    const bool smith = IsSmithChartFile(names[0]);
    const bool xy = IsXYChartFile(names[0]);
    for (const QString &n : names)
        if ((smith && !IsSmithChartFile(n)) || (xy && !IsXYChartFile(n))) {
            UserPrompt().Show(TPromptKind::Error, QStringLiteral("File Open List must be compatible!"));
            return;
        }
    try {
        OpenDataFile(names[0]);
        TChartFrame *page = ActiveChart();
        for (qsizetype k = 1; page && k < names.size(); ++k) {
            MergeFileIntoChart(names[k], *page);
            UpdateHistory(names[k]);
        }
    } catch (const EReadCancelled &) {
    } catch (const ETrellinError &e) {
        ::AddErrorLine(QString::fromStdString(e.what()));
    }
}

void ShowOpenDialog(bool merged)
{
    static const QString filter =
        "Trellin data files (*.wqd;*.SnP;*.pmy;*.mdif)|*.wqd;*.s?p;*.pmy;*.mdif;*.mdf;*.ts|"
        "Trellin project files (*.cfg)|*.cfg|S-Parameter files (*.SnP;*.ts;*.wqd)|*.s?p;*.wqd;*.ts|"
        "Mdif Files (*.mdif;*.mdf)|*.mdf;*.mdif|Pellamy files (*.pmy)|*.pmy|"
        "Load Pull files (*.lp*;*.sp*)|*.LP*;*.sp;*.LPD;*.spl|csv files (*.csv)|*.csv|prn files (*.prn)|*.prn|"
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
    if (SaveChartPage(page) && MainForm)
        if (QAction *a = MainForm->Action(QStringLiteral("File/Save")))
            a->setEnabled(false);
}

void Saveas1Click()
{
    TChartFrame *page = ActiveChart();
    if (!page)
        return;
    const QString suggested = page->Filename.isEmpty() ? page->Caption : QFileInfo(page->Filename).fileName();
    if (page->Smith()) {
        const QString name = UserPrompt().AskSaveFileName(
            QStringLiteral("Save As"),
            "Trellin files (*.wqd)|*.wqd|Touchstone files (*.snp)|*.s?p|data files (*.csv)|*.csv|"
            "Jpeg files (*.jpg)|*.jpg|All files (*.*)|*.*",
            suggested);
        if (name.isEmpty())
            return;
        const QString ext = ExtractFileExtAny(name).toUpper();
        if (ext == u".JPG") {
            if (!page->Smith()->grab().save(name, "JPG", 100))
                throw ETrellinError(("Cannot write file \"" + name + "\"").toStdString());
        } else if (ext == u".WQD" || ext == u".CSV") {
            throw ETrellinError(("Files of this kind cannot be saved yet: " + name).toStdString());
        } else {
            SaveTouchstone(*page, name);
        }
        return;
    }
    const QString name = UserPrompt().AskSaveFileName(
        QStringLiteral("Save As"), "Jpeg files (*.jpg)|*.jpg|All files (*.*)|*.*", suggested);
    if (name.isEmpty())
        return;
    if (ExtractFileExtAny(name).toUpper() != u".JPG")
        throw ETrellinError(("Files of this kind cannot be saved yet: " + name).toStdString());
    if (!page->XY()->grab().save(name, "JPG", 100))
        throw ETrellinError(("Cannot write file \"" + name + "\"").toStdString());
}
