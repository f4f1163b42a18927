// Chart page blocks of the project file: the header, the Smith page's state
// and the XY page's body.
#include "chartpages/SmithPageBlock.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

namespace {

// A page whose points hold the values that are hard to write: zeros of both
// signs, the ends of the range, halves of the 15th digit, the values that
// are not numbers, and a long curve of seeded values of every size.
void FillAwkwardPoints(TSmithChart &chart)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double odd[][3] = {{0, -0.0, 1e-300},
                             {1e300, -1e300, 5e-324},
                             {nan, 1, inf},
                             {-inf, 0.1, 1.0 / 3},
                             {1000000000000005.0, 1000000000000015.0, 999999999999999.5},
                             {99999999999999.95, 123456789012345.5, 2.5e-5},
                             {1e15, 1e-4, 1e-5},
                             {-1.5e308, DBL_MIN, -2.0 / 3},
                             {1e9, 0.5, -0.25},
                             {9.9999999999999999e14, 0.1 + 0.2, -1.25e-7}};
    TVectCurve &c = *chart.GetCurve(chart.Addcurve("odd", "GHz", 255));
    for (const auto &p : odd)
        c.AddPoint(p[0], p[1], p[2], 0);
    const int seg = c.AddSegment("Vd=1 V");
    for (const auto &p : odd)
        c.AddSegmentPoint(seg, MakeVectorPoint(p[2], Tcomplex{p[0], p[1]}, 0));
    // The engine is specified exactly; the distributions of the library are not.
    std::mt19937_64 rng(18);
    const auto unit = [&rng] { return double(rng() >> 11) * 0x1p-53 * 2 - 1; };
    TVectCurve &r = *chart.GetCurve(chart.Addcurve("random", "GHz", 0));
    for (int k = 0; k < 1000; ++k) {
        const double scale = std::pow(10.0, int(rng() % 41) - 20);
        const double re = unit();
        const double im = unit() * scale;
        r.AddPoint(1e6 + 1e5 * k, re, im, 0);
    }
}

// What a Smith page block read from its "Chart=" line gives besides the chart.
struct TPageRead {
    TPageWindow w;
    QString fn;
    bool fromDisk = false;
    TSmithPageState page;
    void From(TFileParser &F, TSmithChart &chart)
    {
        F.GetLine();
        ReadSmithPageBlock(F, w, fn, fromDisk, chart, page);
    }
};

QStringList PageFixture(const char *name)
{
    QFile f(QString(TRELLIN_FIXTURES "/chartpages/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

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

// A Smith page's state of the view shown and its kind, the rest as a new page's.
TSmithPageState PageState(bool loadPull, int view)
{
    TSmithPageState state;
    state.IsLoadPull = loadPull;
    state.View = view;
    return state;
}

} // namespace

TEST(ChartPageBlock, SmithPageRoundTrips)
{
    TSmithChart chart;
    FillSmith(chart);
    QStringList first;
    WriteSmithPageBlock(first, "amp", TPageWindow{}, "/data/amp.s2p", chart, PageState(true, 9));
    EXPECT_EQ(first.mid(0, 5), (QStringList{"Chart=\"amp\",0", "  Size=0,0", "  Pos=0,0", "  WindowState=-1",
                                            "  Filename=\"/data/amp.s2p\""}));
    EXPECT_TRUE(first.contains("!measured, 2 ports"));
    EXPECT_EQ(first.last(), "EndChart");

    TFileParser F(first);
    TSmithChart back;
    TPageRead read;
    read.From(F, back);
    const QString fn = read.fn;
    const TSmithPageState page = read.page;
    EXPECT_EQ(fn, "/data/amp.s2p");
    EXPECT_TRUE(read.fromDisk);
    EXPECT_TRUE(page.IsLoadPull);
    EXPECT_EQ(page.View, 9); // the Gate view comes back as it was left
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
    WriteSmithPageBlock(again, "amp", TPageWindow{}, fn, back, PageState(page.IsLoadPull, 9));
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
    TTdrPageState tdr;
    EXPECT_THROW(ReadXYPageBlock(F, w, fn, fromDisk, chart, tdr), ETrellinError);
}

// The point lines hold each number as the shortest text that reads back to
// it (the fixture; earlier versions wrote 15 digits, so that 999999999999999.5
// came back as 1E15 and 0.1 + 0.2 as 0.3), and read back they give the same
// values and the same text again; what is not a number reads as 0, as it
// always has.
TEST(ChartPageBlock, SmithPagePointsKeepTheirText)
{
    TSmithChart chart;
    FillAwkwardPoints(chart);
    QStringList written;
    WriteSmithPageBlock(written, "points", TPageWindow{}, QString(), chart, TSmithPageState{});
    const QStringList fixture = PageFixture("smith_page_points.txt");
    ASSERT_EQ(fixture.size(), written.size());
    for (qsizetype i = 0; i < fixture.size(); ++i)
        ASSERT_EQ(written[i], fixture[i]) << "line " << i + 1;

    TFileParser F(QString(TRELLIN_FIXTURES "/chartpages/smith_page_points.txt"));
    TSmithChart back;
    TPageRead().From(F, back);
    ASSERT_EQ(back.CurveCount(), 2);
    const TVectCurve &odd = *back.GetCurve(0);
    ASSERT_EQ(odd.points.size(), 10u);
    EXPECT_EQ(odd.points[2].Frequency, 0); // NAN
    EXPECT_EQ(odd.points[2].Data.i, 0);    // INF
    EXPECT_EQ(odd.points[3].Frequency, 0); // -INF
    EXPECT_EQ(odd.points[0].Data.i, 1e-300);
    EXPECT_EQ(odd.points[1].Frequency, 1e300);
    EXPECT_EQ(odd.points[8].Data.i, -0.25);
    ASSERT_EQ(back.GetCurve(1)->points.size(), 1000u);
    for (std::size_t k = 0; k < 1000; ++k) {
        const Tvectorpoint &a = chart.GetCurve(1)->points[k];
        const Tvectorpoint &b = back.GetCurve(1)->points[k];
        ASSERT_EQ(b.Frequency, a.Frequency) << k;
        ASSERT_EQ(b.Data.r, a.Data.r) << k;
        ASSERT_EQ(b.Data.i, a.Data.i) << k;
    }

    QStringList again;
    WriteSmithPageBlock(again, "points", TPageWindow{}, QString(), back, TSmithPageState{});
    QStringList expected = fixture;
    for (QString &l : expected)
        for (const char *word : {"-INF", "INF", "NAN"})
            l.replace(QLatin1String(word), QLatin1String("0"));
    EXPECT_EQ(again, expected);
}
