// Chart page blocks of the project file: the header, the Smith page's state
// and the XY page's body.
#include "chartpages/SmithPageBlock.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

void FillSmith(TSmithChart &chart)
{
    chart.Comments << "measured, 2 ports";
    chart.SetTitle("amp \"A\"");
    chart.XUnits = "GHz";
    QFont f = chart.TitleFont();
    f.setFamily("Times New Roman");
    chart.SetTitleFont(f);
    chart.Scales[std::size_t(Logmag)].Smin = -40;
    const int c = chart.Addcurve("S[1,1]", "GHz", 255);
    TVectCurve *curve = chart.GetCurve(c);
    curve->AddPoint(1e9, 0.5, -0.25, 0);
    curve->AddPoint(2e9, 0.25, 0.125, 0);
    const int seg = curve->AddSegment("Vd=1 V");
    curve->AddSegmentPoint(seg, MakeVectorPoint(1e9, Tcomplex{0.1, 0.2}, 0));
    curve->Info = "bench, run 2";
    curve->Linewidth = 2;
    auto s = std::make_unique<TThinPlateSpline>();
    s->m_iQuantity = 2;
    s->m_afX = {0, 1};
    s->m_afY = {0.5, 0.25};
    s->m_afA = {1.5, -1.5};
    s->m_afB = {0.1, 0.2, 0.3};
    s->m_fXMin = -1;
    s->m_fXMax = 1;
    s->m_fXInvRange = 0.5;
    curve->Spline = std::move(s);
    auto t = std::make_unique<TArbtext>();
    t->Left = 0.1;
    t->Top = 0.2;
    t->Text << "two" << "lines";
    chart.AppendText(std::move(t));
    auto *m = chart.AddMarker(c, -1, 1, false);
    m->lxpos = 0.3;
    chart.AddVmarker(1.5e9, 0, 255, 1);
}

} // namespace

TEST(ChartPageBlock, SmithPageRoundTrips)
{
    TSmithChart chart;
    FillSmith(chart);
    QStringList first;
    WriteSmithPageBlock(first, "amp", TPageWindow{}, "/data/amp.s2p", chart, TSmithPageState{true, 9});
    EXPECT_EQ(first.mid(0, 5), (QStringList{"Chart=\"amp\",0", "  Size=0,0", "  Pos=0,0", "  WindowState=-1",
                                            "  Filename=\"/data/amp.s2p\""}));
    EXPECT_TRUE(first.contains("!measured, 2 ports"));
    EXPECT_EQ(first.last(), "EndChart");

    TFileParser F(first);
    F.GetLine();
    TSmithChart back;
    TPageWindow w;
    QString fn;
    bool fromDisk = false;
    TSmithPageState page;
    ReadSmithPageBlock(F, w, fn, fromDisk, back, page);
    EXPECT_EQ(fn, "/data/amp.s2p");
    EXPECT_TRUE(fromDisk);
    EXPECT_TRUE(page.IsLoadPull);
    EXPECT_EQ(page.View, 8); // a saved view 9 comes back as 8
    EXPECT_EQ(back.TitleFont().family(), "Times New Roman");
    ASSERT_EQ(back.CurveCount(), 1);
    const TVectCurve *c = back.GetCurve(0);
    EXPECT_EQ(c->points.size(), 2u);
    ASSERT_EQ(c->FSegments.size(), 1u);
    EXPECT_EQ(c->FSegments[0].Name, "Vd=1 V");
    ASSERT_NE(c->Spline, nullptr);
    EXPECT_EQ(c->Spline->m_afA[1], -1.5);
    ASSERT_EQ(back.MarkerCount(), 1);
    EXPECT_EQ(back.GetMarker(0)->Curve, c);
    EXPECT_EQ(back.GetMarker(0)->lxpos, 0.3);
    EXPECT_EQ(back.GetText(0)->Text, (QStringList{"two", "lines"}));
    EXPECT_FALSE(back.Loading);

    QStringList again;
    WriteSmithPageBlock(again, "amp", TPageWindow{}, fn, back, TSmithPageState{page.IsLoadPull, 9});
    EXPECT_EQ(again.join('\n'), first.join('\n'));
    EXPECT_EQ(back.Comments, QStringList{"measured, 2 ports"});
}

TEST(ChartPageBlock, OldOneLineMarkersReadAndAMissingEndRaises)
{
    const QStringList block{"Chart=\"s\",0", "  Size=10,20", "  Pos=1,2", "  WindowState=2",
                            "  Curve=\"c\",\"\",255,-1,0,0,0", "  Points=1", "    1,0.5,0.5", "  EndCurve",
                            "MARKER=0,0,0.1,0.2,0.3,0.4,0,3", "VMARKER=2,0,255,1"};
    TPageWindow w;
    QString fn;
    bool fromDisk = false;
    TSmithPageState page;
    const auto read = [&](const QStringList &lines, TSmithChart &chart) {
        TFileParser F(lines);
        F.GetLine();
        ReadSmithPageBlock(F, w, fn, fromDisk, chart, page);
    };
    {
        // A block cut short is an error: the project it stands in is incomplete.
        TSmithChart cut;
        EXPECT_THROW(read(block, cut), ETrellinError);
        EXPECT_FALSE(cut.Loading);
    }
    TSmithChart chart;
    read(block + QStringList{"EndChart"}, chart);
    EXPECT_EQ(w.Width, 10);
    EXPECT_EQ(w.WindowState, 2);
    EXPECT_FALSE(fromDisk);
    ASSERT_EQ(chart.MarkerCount(), 1);
    EXPECT_EQ(chart.GetMarker(0)->lypos, 0.4);
    EXPECT_EQ(chart.GetMarker(0)->charttype, Logmag);
    EXPECT_EQ(chart.MarkerVcount(), 1);
}

TEST(ChartPageBlock, MissingWindowLineRaises)
{
    TFileParser F(QStringList{"Chart=\"s\",1", "  Pos=0,0"});
    F.GetLine();
    TXYchart chart;
    TPageWindow w;
    QString fn;
    bool fromDisk = false;
    EXPECT_THROW(ReadXYPageBlock(F, w, fn, fromDisk, chart), ETrellinError);
}
