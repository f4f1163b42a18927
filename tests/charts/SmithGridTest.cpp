#include "charts/SmithGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Every character 6 pixels wide and 12 high; the infinity sign 20 high.
class TFixedMeasure : public TSmithTextMeasure {
public:
    int TextWidth(TGridFont, const QString &text) const override { return 6 * int(text.size()); }
    int TextHeight(TGridFont font, const QString &) const override
    {
        return font == TGridFont::Infinity ? 20 : 12;
    }
};

TSmithMap Map(Tcharttype t, int w = 200)
{
    TSmithMap m;
    m.ChartType = t;
    m.GraphRightPos = 600;
    m.GraphBottomPos = 600;
    m.cx = 300;
    m.cy = 300;
    m.w = t == Ysmith ? -w : w;
    return m;
}

std::vector<double> Values(const TGridItems &items, TGridItem::TKind kind, TGridPen pen)
{
    std::vector<double> v;
    for (const auto &it : items)
        if (it.Kind == kind && it.Pen == pen)
            v.push_back(it.Value);
    return v;
}

const TGridItem *FindLabel(const TGridItems &items, const QString &text)
{
    for (const auto &it : items)
        if (it.Kind == TGridItem::Label && it.Text == text)
            return &it;
    return nullptr;
}

// The arc's two ends lie on its circle, within the rounding of a pixel.
void ExpectEndsOnCircle(const TGridItem &a)
{
    const double ccx = (a.L + a.R) / 2.0;
    const double ccy = (a.T + a.B) / 2.0;
    const double rho = (a.R - a.L) / 2.0;
    EXPECT_NEAR(std::hypot(a.X1 - ccx, a.Y1 - ccy), rho, 1.5) << "value " << a.Value;
    EXPECT_NEAR(std::hypot(a.X2 - ccx, a.Y2 - ccy), rho, 1.5) << "value " << a.Value;
    // The ends also follow from the start and span angles.
    const double d = 3.14159265358979 / 180;
    EXPECT_NEAR(ccx + rho * std::cos(a.StartAngle * d), a.X1, 1.5);
    EXPECT_NEAR(ccy - rho * std::sin(a.StartAngle * d), a.Y1, 1.5);
    EXPECT_NEAR(ccx + rho * std::cos((a.StartAngle + a.SpanAngle) * d), a.X2, 1.5);
    EXPECT_NEAR(ccy - rho * std::sin((a.StartAngle + a.SpanAngle) * d), a.Y2, 1.5);
}

TEST(SmithGrid, FineGridFollowsDetail)
{
    const TFixedMeasure fm;
    const TGridItems g = SmithGrid(Map(Zsmith), 2, fm);
    // Resistance arcs come first for each value, then its two reactance arcs.
    std::vector<double> circles;
    for (const auto &it : g)
        if (it.Pen == TGridPen::Fine && it.Value > 0 && (it.Kind == TGridItem::Arc)
            && it.T + it.B == 600 && it.X1 == it.X2)
            circles.push_back(it.Value);
    const double expected[] = {11, 3, 1.4, 5.0 / 7, 1.0 / 3, 1.0 / 11};
    ASSERT_EQ(circles.size(), std::size(expected));
    for (std::size_t k = 0; k < circles.size(); ++k)
        EXPECT_NEAR(circles[k], expected[k], 1e-12);
    // Reactance 1/11 is drawn as two straight lines.
    const auto lines = Values(g, TGridItem::Line, TGridPen::Fine);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0], 1.0 / 11, 1e-12);
    EXPECT_NEAR(lines[1], -1.0 / 11, 1e-12);

    EXPECT_TRUE(Values(SmithGrid(Map(Zsmith), 0, fm), TGridItem::Arc, TGridPen::Fine).empty());
}

TEST(SmithGrid, FineResistanceArcStopsAtItsReactanceLimit)
{
    const TFixedMeasure fm;
    const TGridItems g = SmithGrid(Map(Zsmith, 2000), 2, fm);
    const auto it = std::find_if(g.begin(), g.end(), [](const TGridItem &i) {
        return i.Kind == TGridItem::Arc && std::abs(i.Value - 1.0 / 11) < 1e-9 && i.T + i.B == 600;
    });
    ASSERT_NE(it, g.end());
    // r = 1/11 is limited to |x| <= 1: its upper end is z = 1/11 + j.
    const double r = 1.0 / 11;
    const double den = (r + 1) * (r + 1) + 1;
    const double gr = (r * r + 1 - 1) / den;
    const double gi = 2 / den;
    EXPECT_NEAR(it->X1, 300 + 2000 * gr, 1.5);
    EXPECT_NEAR(it->Y1, 300 - 2000 * gi, 1.5);
    EXPECT_NEAR(it->Y2, 300 + 2000 * gi, 1.5);
    ExpectEndsOnCircle(*it);
}

TEST(SmithGrid, MainGridCirclesArcsAndLabels)
{
    const TFixedMeasure fm;
    const TGridItems g = SmithGrid(Map(Zsmith), 2, fm);
    // The chart disc is the filled unit circle, drawn first.
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g[0].Kind, TGridItem::Circle);
    EXPECT_TRUE(g[0].Filled);
    EXPECT_EQ(g[0].L, 100);
    EXPECT_EQ(g[0].R, 500);
    EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Main), (std::vector<double>{0, 2, 5}));
    std::vector<double> arcs = Values(g, TGridItem::Arc, TGridPen::Main);
    EXPECT_EQ(arcs, (std::vector<double>{0.2, 0.5, 1, 5, -5, 2, -2, 1, -1, 0.5, -0.5, 0.2, -0.2}));
    for (const auto &it : g)
        if (it.Kind == TGridItem::Arc)
            ExpectEndsOnCircle(it);

    // r = 1: circle from 300 to 500, labelled one character right of its left edge.
    const TGridItem *r1 = FindLabel(g, QStringLiteral("1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->L, 306);
    EXPECT_EQ(r1->T, 303);
    const TGridItem *r05 = FindLabel(g, QStringLiteral("0.5"));
    ASSERT_NE(r05, nullptr);
    EXPECT_EQ(r05->L, 300 + 67 - 133 + 6);

    // x = 1 meets the rim at j: above it "J1", "- J1" at -j, moved left by
    // the width of "-J" since the rim point lies straight above the centre.
    const TGridItem *j1 = FindLabel(g, QStringLiteral("J1"));
    const TGridItem *mj1 = FindLabel(g, QStringLiteral("- J1"));
    ASSERT_NE(j1, nullptr);
    ASSERT_NE(mj1, nullptr);
    EXPECT_EQ(j1->L, 300 - 12);
    EXPECT_EQ(j1->T, 100 - 12);
    EXPECT_EQ(mj1->T, 500);
    for (const char *t : {"J0.2", "J0.5", "J2", "J5", "- J5"})
        EXPECT_NE(FindLabel(g, QString::fromLatin1(t)), nullptr) << t;
    // The fine reactances carry no labels.
    for (const char *t : {"J3", "J11", "J1.4"})
        EXPECT_EQ(FindLabel(g, QString::fromLatin1(t)), nullptr) << t;
    // End labels: short circuit on the left, open circuit on the right.
    const TGridItem *zero = FindLabel(g, QStringLiteral("0"));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->L, 100 - 12);
    EXPECT_EQ(zero->T, 294);
    const TGridItem *inf = FindLabel(g, QString(QChar(0x221E)));
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(inf->L, 506);
    EXPECT_EQ(inf->T, 290);
    EXPECT_EQ(inf->Font, TGridFont::Infinity);
}

TEST(SmithGrid, AdmittanceGridIsTheMirrorImage)
{
    const TFixedMeasure fm;
    const TGridItems z = SmithGrid(Map(Zsmith), 2, fm);
    const TGridItems y = SmithGrid(Map(Ysmith), 2, fm);
    ASSERT_EQ(z.size(), y.size());
    for (std::size_t k = 0; k < z.size(); ++k) {
        if (z[k].Kind == TGridItem::Label || z[k].Kind == TGridItem::Line)
            continue;
        SCOPED_TRACE(k);
        EXPECT_EQ(z[k].Kind, y[k].Kind);
        EXPECT_EQ(600 - z[k].L, y[k].R);
        EXPECT_EQ(600 - z[k].R, y[k].L);
        if (z[k].Kind == TGridItem::Arc) {
            // Half a turn on a grid symmetric about the real axis.
            EXPECT_EQ(600 - z[k].X1, y[k].X1);
            EXPECT_EQ(600 - z[k].Y1, y[k].Y1);
        }
    }
    // Positive susceptance is labelled in the lower half.
    const TGridItem *j1 = FindLabel(y, QStringLiteral("J1"));
    const TGridItem *mj1 = FindLabel(y, QStringLiteral("- J1"));
    ASSERT_NE(j1, nullptr);
    ASSERT_NE(mj1, nullptr);
    EXPECT_EQ(j1->T, 500);
    EXPECT_EQ(mj1->T, 100 - 12);
    // Resistance labels move to the circles' right edges.
    EXPECT_EQ(FindLabel(y, QStringLiteral("1"))->L, 300 + 6);
    EXPECT_EQ(FindLabel(y, QStringLiteral("0"))->L, 500 + 6);
    EXPECT_EQ(FindLabel(y, QString(QChar(0x221E)))->L, 100 - 24);
}

TEST(SmithGrid, CirclesOutsideThePlotAreSkipped)
{
    const TFixedMeasure fm;
    TSmithMap m = Map(Zsmith);
    // Panned far right: only the big circles still reach into the plot.
    m.cx = -1000;
    const TGridItems g = SmithGrid(m, 0, fm);
    EXPECT_TRUE(Values(g, TGridItem::Circle, TGridPen::Main).empty());
}

TEST(SmithGrid, PolarRingsAndSpokes)
{
    const TFixedMeasure fm;
    {
        const TGridItems g = PolarGrid(Map(Polar), 1, 100, 2, fm);
        EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Main), (std::vector<double>{1, 0.5}));
        EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Quarter), (std::vector<double>{0.25, 0.75}));
        EXPECT_TRUE(g[0].Filled);
        // Ring labels end at the ring's right crossing.
        const TGridItem *one = FindLabel(g, QStringLiteral("1 "));
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one->L, 500 - 12);
        EXPECT_EQ(one->T, 300);
        // Spokes at 45 and 90 degrees with their four labels.
        for (const char *t : {"45°", "-45°", "135°", "-135°", "90°", "-90°", "-180°", " 0°"})
            EXPECT_NE(FindLabel(g, QString::fromUtf8(t)), nullptr) << t;
        EXPECT_EQ(FindLabel(g, QStringLiteral("180°")), nullptr);
        const TGridItem *l45 = FindLabel(g, QString::fromUtf8("45°"));
        EXPECT_EQ(l45->L, 300 + 141);
        EXPECT_EQ(l45->T, 300 - 141 - 12);
    }
    {
        // Zoomed out to half: two rings, no quarter rings.
        const TGridItems g = PolarGrid(Map(Polar, 100), 1, 50, 2, fm);
        EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Main), (std::vector<double>{2, 1}));
        EXPECT_TRUE(Values(g, TGridItem::Circle, TGridPen::Quarter).empty());
    }
    {
        // An outer ring of a huge magnitude: rings one pixel apart are left out.
        const TGridItems g = PolarGrid(Map(Polar, 0), 1e9, 100, 1, fm);
        EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Main), (std::vector<double>{1e9}));
    }
    {
        // A scale of 1.6 rounds to two rings.
        const TGridItems g = PolarGrid(Map(Polar, 125), 1.6, 100, 1, fm);
        EXPECT_EQ(Values(g, TGridItem::Circle, TGridPen::Main), (std::vector<double>{2, 1}));
    }
}

TEST(SmithGrid, RectangularLabelsAndRules)
{
    const TFixedMeasure fm;
    TSmithMap m;
    m.ChartType = Logmag;
    m.GraphLeftPos = 60;
    m.GraphRightPos = 560;
    m.GraphTopPos = 20;
    m.GraphBottomPos = 420;
    m.GraphWidth = 500;
    m.GraphHeight = 400;
    m.SetXRange(1, 3, 100, 2);
    m.SetYRanges(-40, 10, 100, -15, -180, 180, 100, 0);
    TRectGridSettings st;
    st.ShowRightAxis = true;
    const TGridItems g = RectGrid(m, st, fm);
    const TGridItem *bottom = FindLabel(g, QStringLiteral("-40"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->L, 60 - 24);
    EXPECT_EQ(bottom->T, 420 - 6);
    ASSERT_NE(FindLabel(g, QStringLiteral("10")), nullptr);
    // The right scale has round ticks of its own (-180 .. 180 in steps of 50).
    EXPECT_EQ(FindLabel(g, QStringLiteral(" 180")), nullptr);
    const TGridItem *right = FindLabel(g, QStringLiteral(" 150"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->L, 560);
    EXPECT_EQ(right->T, 53 - 6);
    // Horizontal axis labels with two decimals, centred, on the surround colour.
    const TGridItem *x0 = FindLabel(g, QStringLiteral("1.00"));
    ASSERT_NE(x0, nullptr);
    EXPECT_EQ(x0->L, 60 - 12);
    EXPECT_EQ(x0->T, 426);
    EXPECT_TRUE(x0->Filled);
    ASSERT_NE(FindLabel(g, QStringLiteral("3.00")), nullptr);
    // Ten rules each way; the ones on the frame are left out.
    EXPECT_EQ(Values(g, TGridItem::Line, TGridPen::Rule).size(), 18u);
}

} // namespace
