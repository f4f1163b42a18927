// File > Open Search as a user runs it: the dialog filled and started over a
// folder of saved chart files and Touchstone files.
#include <gtest/gtest.h>

#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileSearch.h"
#include "chartpages/SearchForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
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
    form.Directory->setText(dir.filePath("missing"));
    EXPECT_EQ(form.OKbuttonClick().Page, nullptr);
    EXPECT_EQ(shell.Pages.size(), 2);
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
