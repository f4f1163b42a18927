// File > Open Search as a user runs it: the dialog filled and started over a
// folder of saved chart files and Touchstone files.
#include <gtest/gtest.h>

#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileSearch.h"
#include "chartpages/SearchForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "common/FolderPick.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A shell whose AddPage makes real chart pages.
struct TSearchShell : TRecordingShell {
    std::vector<std::unique_ptr<TChartFrame>> Made;
    TShellScope Scope{this};
    TSearchShell()
    {
        MakePage = [this](const QString &name, TpageType kind) -> TPageFrame * {
            Made.push_back(std::make_unique<TChartFrame>(nullptr, name, kind == ptxy ? gtXY : gtSmith));
            return Made.back().get();
        };
    }
};

void WritePmy(const QString &path, const QStringList &curves)
{
    TXYchart chart;
    for (const QString &name : curves) {
        const int c = chart.Addcurve(name);
        for (int i = 0; i < 3; ++i)
            chart.Addpoint(c, i, i * 2.0);
    }
    SaveChartFile(path, "Trellin3", chart);
}

void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList Legends(const TChartModel &chart)
{
    QStringList out;
    for (int i = 0; i < chart.CurveCount(); ++i)
        out << chart.CurveAt(i)->Legend;
    return out;
}

} // namespace

TEST(FileSearch, MasksPickFilesAndCurvesAndNothingMatchingMakesNoPage)
{
    TSearchShell shell;
    QTemporaryDir dir;
    WritePmy(dir.filePath("a1.pmy"), {"Gain", "Loss"});
    WritePmy(dir.filePath("b1.pmy"), {"Gain", "Loss"});
    QDir(dir.path()).mkpath("old");
    WritePmy(dir.filePath("old/b2.pmy"), {"Gain"});

    TSearchForm form;
    form.Directory->setText(dir.path());
    form.FilenameMask->setText("*.pmy -a*");
    form.CurveMask->setText("G*");
    const TFileSearchResult r = form.OKbuttonClick();
    ASSERT_NE(r.Page, nullptr);
    EXPECT_EQ(shell.Pages.size(), 1);
    EXPECT_EQ(shell.Pages[0].first, "Search");
    EXPECT_EQ(Legends(*r.Page->XY()), QStringList{"b1_Gain"});
    EXPECT_EQ(r.Page->XY()->Getcurve(0)->Info, dir.filePath("b1.pmy"));
    EXPECT_EQ(r.Page->XY()->Getcurve(0)->Points.count(), 3);

    form.Subdirs->setChecked(true);
    const TFileSearch again = form.Search();
    const TFileSearchResult deep = RunFileSearch(again);
    ASSERT_NE(deep.Page, nullptr);
    EXPECT_EQ(Legends(*deep.Page->XY()), (QStringList{"b1_Gain", "b2_Gain"}));
    EXPECT_EQ(shell.Pages.size(), 2); // a second search, a second page

    form.CurveMask->setText("Phase");
    EXPECT_EQ(form.OKbuttonClick().Page, nullptr);
    EXPECT_EQ(shell.Pages.size(), 2);
}

// "..." asks through the program's folder dialog, whose columns fit their
// texts; the folder chosen is where the search looks.
TEST(FileSearch, TheFolderButtonAsksThroughTheProgramsFolderDialog)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("measurements");
    TSearchForm form;
    form.Directory->setText(dir.path());
    auto *browse = form.findChild<QPushButton *>("BitBtn1");
    ASSERT_NE(browse, nullptr);
    const TFolderPick pick = PickFolder(*browse, dir.filePath("measurements"));
    EXPECT_TRUE(pick.Shown);
    EXPECT_EQ(pick.Title, "Select a search folder");
    EXPECT_EQ(pick.UnfittedColumns, 0);
    EXPECT_EQ(form.Directory->text(), QDir::cleanPath(dir.filePath("measurements")));
}

// Start with no folder asks for one with the same dialog; cancelled, the
// search dialog stays and its status bar says what is missing; chosen, the
// search runs there.
TEST(FileSearch, StartWithoutAFolderAsksForOne)
{
    TSearchShell shell;
    QTemporaryDir dir;
    WritePmy(dir.filePath("b.pmy"), {"Gain"});
    TSearchForm form;
    form.Directory->clear();
    form.Filetype->setCurrentText("pmy");
    form.FilenameMask->clear();
    form.CurveMask->clear();
    auto *start = form.findChild<QPushButton *>("OKbutton");
    ASSERT_NE(start, nullptr);
    {
        bool asked = false;
        TModalHookScope cancel([&](QDialog &d) {
            asked = qobject_cast<QFileDialog *>(&d) != nullptr;
            d.reject();
        });
        start->click();
        EXPECT_TRUE(asked);
    }
    EXPECT_EQ(form.StatusBar1->currentMessage(), "Choose the folder to search");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(shell.Pages.empty());
    EXPECT_TRUE(shell.Lines[int(TMessageList::Messages)].isEmpty()) << "no search of no folder";

    const TFolderPick pick = PickFolder(*start, dir.path());
    EXPECT_TRUE(pick.Shown);
    EXPECT_EQ(form.Directory->text(), QDir::cleanPath(dir.path()));
    ASSERT_EQ(shell.Pages.size(), 1);
    EXPECT_TRUE(shell.Status[6].startsWith("Search: 1 curve from 1 file drawn on page")) << shell.Status[6].toStdString();
}

TEST(FileSearch, UnreadableFilesAreNamedAndSkipped)
{
    TSearchShell shell;
    QTemporaryDir dir;
    WritePmy(dir.filePath("b.pmy"), {"Gain"});
    // An old chart file with a broken quote, which its reader refuses.
    ASSERT_TRUE(QFile::copy(TRELLIN_FIXTURES "/charts/bad_quote.pmy", dir.filePath("a.pmy")));
    TFileSearch s;
    s.Folder = dir.path();
    const TFileSearchResult r = RunFileSearch(s);
    ASSERT_NE(r.Page, nullptr);
    EXPECT_EQ(Legends(*r.Page->XY()), QStringList{"b_Gain"});
    ASSERT_EQ(r.Skipped.size(), 1);
    EXPECT_TRUE(r.Skipped[0].startsWith(dir.filePath("a.pmy") + ": "));
    ASSERT_EQ(shell.Lines[int(TMessageList::Messages)].size(), 1);
    EXPECT_TRUE(shell.Lines[int(TMessageList::Messages)][0].contains("a.pmy skipped"));
}

TEST(FileSearch, SnPCurveIsNamedAndFilledByTheSameParameter)
{
    TSearchShell shell;
    QTemporaryDir dir;
    // Two-port order on a line: S11 S21 S12 S22.
    WriteText(dir.filePath("amp.s2p"), "# GHZ S RI R 50\n"
                                       "1 0.1 0 0.2 0 0.3 0 0.4 0\n"
                                       "2 0.1 0 0.2 0 0.3 0 0.4 0\n");
    WriteText(dir.filePath("notes.txt"), "hello\n");
    WriteText(dir.filePath("broken.s2p"), "# GHZ S RI R 50\n1 0.1 zero\n");
    TSearchForm form;
    form.Filetype->setCurrentText("SnP");
    EXPECT_TRUE(form.FromPort->isEnabled());
    EXPECT_FALSE(form.CurveMask->isEnabled());
    form.Directory->setText(dir.path());
    form.FilenameMask->clear(); // the dialog offers what was typed last
    form.FromPort->setValue(2);
    form.ToPort->setValue(1);
    const TFileSearchResult r = form.OKbuttonClick();
    ASSERT_NE(r.Page, nullptr) << r.Skipped.join("\n").toStdString();
    ASSERT_NE(r.Page->Smith(), nullptr);
    EXPECT_EQ(Legends(*r.Page->Smith()), QStringList{"amp_S[1,2]"});
    const TVectCurve *c = r.Page->Smith()->GetCurve(0);
    ASSERT_EQ(c->points.size(), 2u);
    EXPECT_DOUBLE_EQ(c->points[0].Data.r, 0.3); // S12
    EXPECT_EQ(r.Page->Smith()->XUnits, "GHz"); // as an axis names it
    EXPECT_EQ(r.Skipped.size(), 1);              // the broken file, named
    form.Filetype->setCurrentText("pmy");
    EXPECT_FALSE(form.GroupBox1->isVisibleTo(&form));
    EXPECT_TRUE(form.CurveMask->isEnabled());
}

TEST(FileSearch, PrnTablesJoinBySheetNameAndABrokenOneAddsNothing)
{
    TSearchShell shell;
    QTemporaryDir dir;
    WriteText(dir.filePath("gain.prn"), "'from the analyser\n\"Gain curve\"\n1,10\n2,20\n");
    WriteText(dir.filePath("loss.prn"), "\"Loss curve\"\n1,-1\n2,-2\n");
    WriteText(dir.filePath("bad.prn"), "\"Gain bad\"\n1,2\n3,4y\n");
    TFileSearch s;
    s.Folder = dir.path();
    s.Type = "prn";
    s.CurveMask = "Gain*";
    const TFileSearchResult r = RunFileSearch(s);
    ASSERT_NE(r.Page, nullptr);
    ASSERT_EQ(r.Page->XY()->CurveCount(), 1);
    EXPECT_EQ(r.Page->XY()->Getcurve(0)->Legend, "Gain curve");
    EXPECT_EQ(r.Page->XY()->Getcurve(0)->Points.count(), 2);
    EXPECT_EQ(r.Page->XY()->Getcurve(0)->Info, dir.filePath("gain.prn"));
    ASSERT_EQ(r.Skipped.size(), 1);
    EXPECT_TRUE(r.Skipped[0].startsWith(dir.filePath("bad.prn")));
}

namespace {

// A two-port of three points whose S21 is told apart by k.
void WriteTwoPort(const QString &path, double k)
{
    QByteArray text = "# GHZ S RI R 50\n";
    for (int f = 1; f <= 3; ++f)
        text += QByteArray::number(f) + " 0.1 0 " + QByteArray::number(k) + " 0 0.3 0 0.4 0\n";
    WriteText(path, text);
}

// Start pressed as a user presses it: the dialog takes its values and closes.
void PressStart(TSearchForm &form)
{
    auto *start = form.findChild<QPushButton *>("OKbutton");
    ASSERT_NE(start, nullptr);
    start->click();
}

QStringList SortedLegends(const TChartModel &chart)
{
    QStringList out = Legends(chart);
    out.sort();
    return out;
}

} // namespace

// "*.s2p -*ntwk*" on Touchstone files: the exclusion leaves out every name
// holding "ntwk" in any case, and a mask that lets no file through says so
// in the message pane and the status bar instead of doing nothing.
TEST(FileSearch, AnSnPMaskExcludesWhatItsExclusionNamesAndSaysWhenNothingPasses)
{
    TSearchShell shell;
    QTemporaryDir dir;
    WriteTwoPort(dir.filePath("amp.s2p"), 0.5);
    WriteTwoPort(dir.filePath("amp_ntwk.s2p"), 0.6);
    WriteTwoPort(dir.filePath("ntwk.s2p"), 0.7);
    WriteTwoPort(dir.filePath("NTWKcal.s2p"), 0.8);
    WriteTwoPort(dir.filePath("filter.s2p"), 0.9);
    WriteText(dir.filePath("load.s1p"), "# GHZ S RI R 50\n1 0.2 0\n");

    TSearchForm form;
    form.Filetype->setCurrentText("SnP");
    form.Directory->setText(dir.path());
    form.FilenameMask->setText("*.s2p -*ntwk*");
    form.FromPort->setValue(1);
    form.ToPort->setValue(2);
    PressStart(form);
    ASSERT_EQ(shell.Pages.size(), 1);
    auto *page = qobject_cast<TChartFrame *>(shell.Pages[0].second);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Smith(), nullptr);
    EXPECT_EQ(SortedLegends(*page->Smith()), (QStringList{"amp_S[2,1]", "filter_S[2,1]"}));
    for (int i = 0; i < page->Smith()->CurveCount(); ++i) {
        const TVectCurve *c = page->Smith()->GetCurve(i);
        EXPECT_DOUBLE_EQ(c->points[0].Data.r, c->Legend.startsWith("amp") ? 0.5 : 0.9) << c->Legend.toStdString();
    }
    // What was found is said whole: the status bar's wide panel (the first
    // one cut it to "Search: 2 curve") and the messages.
    const QString found = "Search: 2 curves from 2 files drawn on page \"" + page->Caption + "\"";
    EXPECT_EQ(shell.Status[6], found);
    EXPECT_EQ(shell.Lines[int(TMessageList::Messages)], QStringList{found});
    shell.Lines[int(TMessageList::Messages)].clear();

    // Every name excluded: no page, and the reason where it stays.
    form.FilenameMask->setText("*.s2p -*ntwk* -amp* -f*");
    PressStart(form);
    EXPECT_EQ(shell.Pages.size(), 1);
    const QString nothing = "Search: no SnP file in " + QDir::toNativeSeparators(dir.path())
                            + " matches \"*.s2p -*ntwk* -amp* -f*\"";
    EXPECT_EQ(shell.Status[6], nothing);
    EXPECT_EQ(shell.Lines[int(TMessageList::Messages)], QStringList{nothing});

    // A curve mask that lets no curve through names itself.
    shell.Lines[int(TMessageList::Messages)].clear();
    WritePmy(dir.filePath("gain.pmy"), {"Gain"});
    form.Filetype->setCurrentText("pmy");
    form.FilenameMask->setText("*.pmy");
    form.CurveMask->setText("Phase");
    PressStart(form);
    EXPECT_EQ(shell.Pages.size(), 1);
    EXPECT_EQ(shell.Lines[int(TMessageList::Messages)],
              QStringList{"Search: no curve in 1 files matches \"Phase\""});
}

// A crowded Smith search page: the legend takes several rows at the foot of
// the chart and the plot, with Start and Stop at its foot, ends above them.
TEST(FileSearch, ACrowdedSmithPageKeepsItsLegendOffStartAndStop)
{
    TSearchShell shell;
    QTemporaryDir dir;
    for (int i = 0; i < 30; ++i)
        WriteTwoPort(dir.filePath(QString("board_ntwk_run%1.s2p").arg(i, 2, 10, QChar('0'))), 0.02 * i);
    TSearchForm form;
    form.Filetype->setCurrentText("SnP");
    form.Directory->setText(dir.path());
    form.FilenameMask->setText("*.s2p");
    PressStart(form);
    ASSERT_EQ(shell.Pages.size(), 1);
    auto *page = qobject_cast<TChartFrame *>(shell.Pages[0].second);
    ASSERT_NE(page, nullptr);
    TSmithChart &chart = *page->Smith();
    ASSERT_EQ(chart.CurveCount(), 30);
    ASSERT_TRUE(chart.ShowLegend);
    ASSERT_TRUE(chart.ShowFreqs);

    // The page as large as a window shows it, and as a narrow one.
    for (const QSize size : {QSize(900, 700), QSize(560, 640)}) {
        page->resize(size);
        const QImage shown = page->grab().toImage();
        ASSERT_FALSE(shown.isNull());
        ASSERT_GT(chart.height(), size.height() / 2);
        const QRect legend = chart.LegendArea;
        const QRect freqs = chart.FreqsArea;
        ASSERT_FALSE(legend.isEmpty()) << size.width();
        ASSERT_FALSE(freqs.isEmpty()) << size.width();
        EXPECT_GT(legend.height(), 3 * freqs.height() / 2) << "several rows of legend at " << size.width();
        EXPECT_FALSE(legend.intersects(freqs))
            << size.width() << ": legend " << legend.top() << ".." << legend.bottom() << ", Start/Stop "
            << freqs.top() << ".." << freqs.bottom();
        EXPECT_TRUE(chart.rect().contains(legend)) << size.width();
        EXPECT_TRUE(chart.rect().contains(freqs)) << size.width();
    }
}

// A search folder that is not there is said (it was searched as an empty
// one: "no SnP file in ... matches"), and the dialog stays open with the
// folder selected for another; scripts get the same word.
TEST(FileSearch, AFolderThatIsNotThereIsSaid)
{
    TSearchShell shell;
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TSearchForm form;
    form.Filetype->setCurrentText("SnP");
    const QString missing = dir.filePath("missing");
    form.Directory->setText(missing);
    form.FilenameMask->setText("*.s2p");
    form.show();
    PressStart(form);
    const QString said = "The search folder \"" + QDir::toNativeSeparators(missing) +
                         "\" does not exist: choose a folder that is there.";
    EXPECT_EQ(prompt.shown, QStringList{said});
    EXPECT_TRUE(form.isVisible()) << "the dialog stays for another folder";
    EXPECT_EQ(form.Directory->selectedText(), missing);
    EXPECT_TRUE(shell.Pages.empty());
    EXPECT_TRUE(shell.Lines[int(TMessageList::Messages)].isEmpty()) << "nothing was searched";
    TFileSearch s = form.Search();
    try {
        RunFileSearch(s);
        ADD_FAILURE() << "a missing folder searched";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), said);
    }
}
