/*
 * Computes the Smith, polar and rectangular grids as lists of items in pixel coordinates; it draws
 * nothing itself. The map supplies the centre, the signed scale w and the visible rectangle, and
 * the text measure supplies label sizes. Each grid function appends its lines, circles and labels
 * to one list, with the filled disc of the two round grids placed ahead of the lines that lie on
 * it. GridLabelOverhang works on such a finished list to find how far its labels stick out of the
 * plot.
 */
#include "charts/SmithGrid.h"

#include "charts/AxisFormat.h"
#include "charts/SmithFormat.h"
#include "charts/XYscaleEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr double Deg = 180 / std::numbers::pi;

// Builds the Smith grid in the orientation of the impedance chart; the
// admittance chart turns every point half a turn about the centre, which for
// a grid symmetric about the real axis is the mirror image left to right.
class TSmithGridBuilder {
public:
    // The map and the measure are kept by reference and must outlive the builder. s is the unit
    // circle's radius in pixels, while m.w keeps the sign that tells the two orientations apart.
    TSmithGridBuilder(const TSmithMap &map, const TSmithTextMeasure &measure)
        : m(map), tm(measure), s(std::abs(map.w))
    {
    }

    void Build(int Detail)
    {
        // The filled rim goes in first and the main lines after the fine ones, so items drawn in
        // list order do not hide the main grid.
        ResistanceCircle(0, 0, TGridPen::Main, true);
        const int n = 6 * Detail;
        for (int k = 1; k <= n; ++k) {
            // Makes 1 / (v + 1) equal k / n, so the circle radii grow in even steps. With Detail 1
            // the values are 5, 2, 1, 0.5, 0.2 and 0, all of them skipped below; Detail 2 adds 11,
            // 3, 1.4 and others between.
            const double v = double(n) / k - 1;
            const int t = NearestInt(v * 10000);
            // These values belong to the rim and the main grid. Comparing rounded ten-thousandths
            // absorbs the error of the division, and leaving out 0 also keeps ReactanceArcs from
            // dividing by zero.
            if (t == 0 || t == 2000 || t == 5000 || t == 10000 || t == 20000 || t == 50000)
                continue;
            // The circle is drawn only where the reactance is at most a in size, which thins out
            // the lines crowding towards the open-circuit point.
            const double a = v < 0.1 ? 1 : v < 0.2 ? 2 : 5;
            ResistanceCircle(v, a, TGridPen::Fine, false);
            ReactanceArcs(v, TGridPen::Fine);
        }
        for (double r : {0.2, 0.5, 1.0})
            ResistanceCircle(r, 5, TGridPen::Main, false);
        for (double r : {2.0, 5.0})
            ResistanceCircle(r, 0, TGridPen::Main, false);
        for (double x : {5.0, 2.0, 1.0, 0.5, 0.2})
            ReactanceArcs(x, TGridPen::Main);
        RealAxis();
        EndLabels();
    }

    TGridItems items;

private:
    const TSmithMap &m;
    const TSmithTextMeasure &tm;
    const int s;

    int Width(const QString &t) const { return tm.TextWidth(TGridFont::Annotation, t); }
    int Height(const QString &t) const { return tm.TextHeight(TGridFont::Annotation, t); }

    // A point of the impedance-oriented reflection plane in pixels.
    void GridPixel(double re, double im, int &X, int &Y) const
    {
        // Pixel rows grow downwards, so the imaginary part is subtracted. A negative w flips both
        // axes, which is the half turn of the admittance chart.
        X = m.cx + NearestInt(m.w * re);
        Y = m.cy - NearestInt(m.w * im);
    }
    // Angles do not pick up the sign of w as coordinates do, so the half turn is added to them
    // separately.
    double Turn() const { return m.w < 0 ? 180 : 0; }

    bool Visible(int L, int T, int R, int B) const
    {
        return L <= m.GraphRightPos && T <= m.GraphBottomPos && R >= m.GraphLeftPos
            && B >= m.GraphTopPos;
    }

    void Label(int x, int y, const QString &text, double value, TGridFont font = TGridFont::Annotation)
    {
        TGridItem it;
        it.Kind = TGridItem::Label;
        it.L = x;
        it.T = y;
        it.Text = text;
        it.Font = font;
        it.Value = value;
        items.push_back(it);
    }

    void ResistanceCircle(double r, double a, TGridPen pen, bool filled)
    {
        // In the reflection plane the circle has radius 1 / (r + 1) and its centre at r / (r + 1)
        // on the real axis. The radius uses s to stay positive; the centre uses the signed w to
        // move to the correct side.
        const int rho = NearestInt(s / (r + 1));
        const int f = m.cx + NearestInt(r * m.w / (r + 1));
        TGridItem it;
        it.Pen = pen;
        it.Filled = filled;
        it.Value = r;
        it.L = f - rho;
        it.T = m.cy - rho;
        it.R = f + rho;
        it.B = m.cy + rho;
        // A circle outside the view also loses its label.
        if (!Visible(it.L, it.T, it.R, it.B))
            return;
        // Zero for a asks for the whole circle.
        if (a == 0) {
            it.Kind = TGridItem::Circle;
        } else {
            const double h = 1 / (r + 1);
            const double l = 1 / a;
            // Half the opening, seen from the circle's centre, between the open-circuit point and
            // the crossing with reactance a. For r = 1 and a = 5, h is 0.5 and l is 0.2, so theta
            // is about 43.6 degrees and the arc spans about 272.8 degrees round the far side.
            const double theta = 2 * std::acos(h / std::sqrt(h * h + l * l));
            it.Kind = TGridItem::Arc;
            it.StartAngle = theta * Deg + Turn();
            it.SpanAngle = 360 - 2 * theta * Deg;
            it.X1 = f + NearestInt(std::cos(theta) * h * m.w);
            it.Y1 = m.cy - NearestInt(std::sin(theta) * h * m.w);
            it.X2 = it.X1;
            it.Y2 = m.cy + NearestInt(std::sin(theta) * h * m.w);
        }
        items.push_back(it);
        // Exact comparison works because Build passes these values as literals and skips them in
        // the fine loop. The label starts beside the circle's crossing with the real axis that
        // lies away from the open-circuit point.
        if (r == 1 || r == 2 || r == 5 || r == 0.5 || r == 0.2)
            Label((m.w < 0 ? it.R : it.L) + Width(QStringLiteral("0")),
                  m.cy + Height(QStringLiteral("0")) / 4, GeneralText(r, 15), r);
    }

    // The resistance circle an arc of reactance x runs to (0: the whole arc
    // up to the open-circuit point), and whether the arc is labelled.
    static double ArcEnd(double x, bool &labelled)
    {
        labelled = false;
        // Fine arcs stop early at a resistance circle, the sooner the smaller x is, because small
        // reactances crowd near the real axis.
        if (x < 0.2)
            return 0.5;
        // The lower limits sit slightly above the main values, so 0.2, 0.5 and 1 fall through, get
        // a label and run to resistance 5.
        if ((x > 0.2001 && x < 0.5) || (x > 0.50001 && x < 1))
            return 1;
        if (x > 1.0001 && x < 2)
            return 2;
        if (x > 2.0001 && x < 5)
            return 5;
        // Beyond the gaps tested above, only 0.2, 0.5, 1, 2 and 5 from Build are labelled; a fine
        // value such as 11 is not, but still runs to the open-circuit point.
        labelled = x < 5.001;
        if ((x >= 2 && x <= 2.0001) || x >= 5)
            return 0;
        return 5;
    }

    void ReactanceArcs(double x, TGridPen pen)
    {
        const double sx = 1 / x;
        // Angle on the rim of the point with zero resistance and reactance x, which must be
        // positive. For x = 1 it is 90 degrees, the top of the impedance chart.
        const double phi = 2 * std::asin(sx / std::sqrt(sx * sx + 1));
        const int offs = NearestInt(std::cos(phi) * m.w);
        const int rimX = m.cx + offs;
        const int rimUp = m.cy - NearestInt(std::sin(phi) * m.w);
        const int rimDown = m.cy + NearestInt(std::sin(phi) * m.w);
        bool labelled = false;
        const double rEnd = ArcEnd(x, labelled);
        // End of the upper arc in the reflection plane: z = rEnd + jx, or
        // the open-circuit point.
        double gr = 1;
        double gi = 0;
        if (rEnd > 0) {
            // Real and imaginary part of (z - 1) / (z + 1). For rEnd = 5 and x = 1, den is 37 and
            // the arc ends at about (0.676, 0.054).
            const double den = (rEnd + 1) * (rEnd + 1) + x * x;
            gr = (rEnd * rEnd + x * x - 1) / den;
            gi = 2 * x / den;
        }
        int endX = 0;
        int endUp = 0;
        GridPixel(gr, gi, endX, endUp);
        const int endDown = m.cy + (m.cy - endUp);
        // Such an arc has a radius more than ten times that of the chart, so a straight line
        // between its ends stands in for it.
        if (x < 0.1) {
            for (int sign : {1, -1}) {
                TGridItem it;
                it.Kind = TGridItem::Line;
                it.Pen = pen;
                it.Value = sign * x;
                it.L = rimX;
                it.T = sign > 0 ? rimUp : rimDown;
                it.R = endX;
                it.B = sign > 0 ? endUp : endDown;
                items.push_back(it);
            }
        } else {
            // The arc's circle has its centre at (1, 1 / x) and radius 1 / x in the reflection
            // plane, so it touches the real axis at the open-circuit point.
            const int rho = std::abs(NearestInt(m.w / x));
            const int ccx = m.cx + m.w;
            const double start = std::atan2(std::sin(phi) - sx, std::cos(phi) - 1) * Deg;
            // Both angles are seen from the arc's centre, going from the rim to the inner end.
            // atan2 jumps at 180 degrees, so the difference can come out negative: for x = 2 it is
            // -90 - 143.1, and adding 360 gives the true span of about 126.9.
            double span = std::atan2(gi - sx, gr - 1) * Deg - start;
            while (span <= 0)
                span += 360;
            for (int sign : {1, -1}) {
                TGridItem it;
                it.Kind = TGridItem::Arc;
                it.Pen = pen;
                it.Value = sign * x;
                const int ccy = m.cy - sign * NearestInt(m.w / x);
                it.L = ccx - rho;
                it.T = ccy - rho;
                it.R = ccx + rho;
                it.B = ccy + rho;
                // The negative reactance is the mirror image in the real axis, so start and span
                // both change sign and the arc runs the other way. Turn is added after the
                // mirroring.
                it.StartAngle = sign * start + Turn();
                it.SpanAngle = sign * span;
                it.X1 = rimX;
                it.Y1 = sign > 0 ? rimUp : rimDown;
                it.X2 = endX;
                it.Y2 = sign > 0 ? endUp : endDown;
                items.push_back(it);
            }
        }
        if (labelled) {
            int lx = rimX;
            // Left of the centre the text is moved out by a fixed sample width, exactly above or
            // below the centre by a smaller one, and on the right it starts at the rim point.
            if (offs < 0)
                lx -= Width(QStringLiteral("0.000"));
            else if (offs == 0)
                lx -= Width(QStringLiteral("-J"));
            const QString v = GeneralText(x, 15);
            const int h0 = Height(QStringLiteral("0"));
            // The positive reactance lies in the upper half of the impedance
            // chart and in the lower half of the admittance chart.
            const int plusY = m.w >= 1 ? rimUp - h0 : rimUp;
            const int minusY = m.w >= 1 ? rimDown : rimDown - h0;
            Label(lx, plusY, QStringLiteral("J") + v, x);
            Label(lx, minusY, QStringLiteral("- J") + v, -x);
        }
    }

    void RealAxis()
    {
        if (m.cy <= 0 || m.cy > m.GraphBottomPos)
            return;
        TGridItem it;
        it.Kind = TGridItem::Line;
        // The ends are limited to column 0 and to the plot's right edge, so a strongly enlarged
        // chart does not produce a far longer line.
        it.L = m.cx - s < 1 ? 0 : m.cx - s;
        it.T = m.cy;
        it.R = std::min(m.cx + s, m.GraphRightPos);
        it.B = m.cy;
        items.push_back(it);
    }

    void EndLabels()
    {
        const int w00 = Width(QStringLiteral("00"));
        const int h0 = Height(QStringLiteral("0"));
        const QString inf = QString(QChar(0x221E));
        const int infH = tm.TextHeight(TGridFont::Infinity, inf);
        // Zero sits at cx - w and infinity at cx + w, so the two change sides with the sign of w.
        // The infinity sign is centred by its own font's height.
        if (m.w >= 0) {
            Label(m.cx - m.w - w00, m.cy - h0 / 2, QStringLiteral("0"), 0);
            Label(m.cx + m.w + w00 / 2, m.cy - infH / 2, inf, 0, TGridFont::Infinity);
        } else {
            Label(m.cx - m.w + w00 / 2, m.cy - h0 / 2, QStringLiteral("0"), 0);
            Label(m.cx + m.w - 2 * w00, m.cy - infH / 2, inf, 0, TGridFont::Infinity);
        }
    }
};

} // namespace

TGridItems SmithGrid(const TSmithMap &map, int Detail, const TSmithTextMeasure &measure)
{
    TSmithGridBuilder b(map, measure);
    b.Build(Detail);
    // items is a member of b, so a plain return would copy the list.
    return std::move(b.items);
}

TLabelOverhang GridLabelOverhang(const TGridItems &grid, const TSmithMap &map, const TSmithTextMeasure &measure)
{
    // The plot's frame line and the pixel inside it are the clip's edge.
    const int left = map.GraphLeftPos + 1, right = map.GraphRightPos - 1;
    const int top = map.GraphTopPos + 1, bottom = map.GraphBottomPos - 1;
    TLabelOverhang over;
    for (const TGridItem &it : grid) {
        if (it.Kind != TGridItem::Label)
            continue;
        const int w = measure.TextWidth(it.Font, it.Text);
        const int h = measure.TextHeight(it.Font, it.Text);
        // L and T are a label's top left corner, so each axis compares both sides and keeps the
        // worst. With left at 51, a label starting at 40 sticks out by 11 pixels.
        over.Horizontal = std::max({over.Horizontal, left - it.L, it.L + w - right});
        over.Vertical = std::max({over.Vertical, top - it.T, it.T + h - bottom});
    }
    return over;
}

// Here w is the number of pixels per unit of magnitude. Rings come first, then the slanted lines
// with their angles, then the horizontal axis with its two end labels.
TGridItems PolarGrid(const TSmithMap &map, double Polarscale, double Zoom, int Detail,
                     const TSmithTextMeasure &measure)
{
    TGridItems items;
    const int cx = map.cx;
    const int cy = map.cy;
    const int w = map.w;
    const int h0 = measure.TextHeight(TGridFont::Annotation, QStringLiteral("0"));
    auto width = [&](const QString &t) { return measure.TextWidth(TGridFont::Annotation, t); };
    auto label = [&](int x, int y, const QString &text, double value) {
        TGridItem it;
        it.Kind = TGridItem::Label;
        it.L = x;
        it.T = y;
        it.Text = text;
        it.Value = value;
        items.push_back(it);
    };
    // A ring count, not a pixel: rounded without the pixel limit.
    const double rings = RoundHalfEven(std::max(Polarscale, std::trunc(100 / Zoom)));
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined; an infinite count, as from a Zoom of 0, gives 0.
    const int n = std::isfinite(rings) ? int(std::clamp(rings, 0.0, double(INT_MAX))) : 0;
    auto ring = [&](double mag, bool filled) {
        const int rho = NearestInt(mag * w);
        TGridItem it;
        it.Kind = TGridItem::Circle;
        it.Pen = (mag == 0.25 || mag == 0.75) ? TGridPen::Quarter : TGridPen::Main;
        it.Filled = filled;
        it.Value = mag;
        it.L = cx - rho;
        it.T = cy - rho;
        it.R = cx + rho;
        it.B = cy + rho;
        // A ring out of view is dropped together with its label.
        if (!(it.L <= map.GraphRightPos && it.T <= map.GraphBottomPos && it.R >= 0 && it.B >= 0))
            return;
        items.push_back(it);
        const QString text = GeneralText(mag, 15) + QLatin1Char(' ');
        label(cx + rho - width(text), cy, text, mag);
    };
    // The outermost ring is the filled disc and so has to come before the inner ones. With a
    // single ring, quarter steps are added to divide it.
    ring(n, true);
    if (n == 1)
        for (double q : {0.25, 0.5, 0.75})
            ring(q, false);
    // Inner rings closer than two pixels would only fill the disc; an outer
    // ring of a huge magnitude must not cost one ring per unit.
    if (std::abs(w) >= 2)
        for (int k = 1; k < n; ++k)
            ring(k, false);

    // Widened before multiplying, since w times a large ring count can exceed int; the result is
    // then limited to a usable pixel value.
    const int R = ClampPixel(static_cast<long long>(w) * n);
    for (int k = 1; k <= Detail; ++k) {
        // Detail counts the steps per quarter turn: 3 gives 30, 60 and 90 degrees. Each line is a
        // full diameter, so together with its mirror image it serves all four quadrants. A Detail
        // of 0 skips the loop and its division.
        const double alpha = k * 90.0 / Detail;
        const int t = NearestInt(std::cos(alpha / Deg) * R);
        const int u = NearestInt(std::sin(alpha / Deg) * R);
        for (int sign : {1, -1}) {
            TGridItem it;
            it.Kind = TGridItem::Line;
            it.Value = sign * alpha;
            it.L = cx - t;
            it.T = cy + sign * u;
            it.R = cx + t;
            it.B = cy - sign * u;
            items.push_back(it);
        }
        const QString deg = QString(QChar(0xB0));
        label(cx + t, cy - u - h0, GeneralText(alpha, 4) + deg, alpha);
        label(cx + t, cy + u, QLatin1Char('-') + GeneralText(alpha, 4) + deg, -alpha);
        // At 90 degrees the left labels would fall on the same end points as the two already
        // placed.
        if (alpha != 90) {
            // One more digit than for alpha, because the supplement can have an extra integer
            // digit: with Detail 8, 11.25 pairs with 168.75.
            const QString upper = GeneralText(180 - alpha, 5) + deg;
            const QString lower = GeneralText(alpha - 180, 5) + deg;
            label(cx - t - width(upper), cy - u - h0, upper, 180 - alpha);
            label(cx - t - width(lower), cy + u, lower, alpha - 180);
        }
    }
    TGridItem axis;
    axis.Kind = TGridItem::Line;
    axis.L = cx - R;
    axis.T = cy;
    axis.R = cx + R;
    axis.B = cy;
    items.push_back(axis);
    const QString left = QStringLiteral("-180") + QChar(0xB0);
    const QString right = QStringLiteral(" 0") + QChar(0xB0);
    label(cx - R - width(left), cy - h0 / 2, left, -180);
    label(cx + R, cy - h0 / 2, right, 0);
    return items;
}

TGridItems RectGrid(const TSmithMap &map, const TRectGridSettings &st,
                    const TSmithTextMeasure &measure)
{
    TGridItems items;
    auto width = [&](const QString &t) { return measure.TextWidth(TGridFont::Annotation, t); };
    auto height = [&](const QString &t) { return measure.TextHeight(TGridFont::Annotation, t); };
    auto label = [&](int x, int y, const QString &text, double value, bool opaque) {
        TGridItem it;
        it.Kind = TGridItem::Label;
        it.L = x;
        it.T = y;
        it.Text = text;
        it.Value = value;
        // For a label, Filled carries the opaque flag; only the labels of the horizontal scale set
        // it.
        it.Filled = opaque;
        items.push_back(it);
    };
    auto rule = [&](int x1, int y1, int x2, int y2, double value) {
        TGridItem it;
        it.Kind = TGridItem::Line;
        it.Pen = TGridPen::Rule;
        it.L = x1;
        it.T = y1;
        it.R = x2;
        it.B = y2;
        it.Value = value;
        items.push_back(it);
    };
    // Labels and rules at round steps inside the visible ranges.
    const auto row = [&](double v, double lo, double range) {
        // lo falls on the bottom edge and lo + range on the top. With the bottom at 300, a height
        // of 200 and a range of 10, a value 2.5 above lo lands on row 250.
        return NearestInt(map.GraphBottomPos - double(map.GraphHeight) * (v - lo) / range);
    };
    // With neither axis shown, the left ticks are still computed so that the plot keeps its
    // horizontal rules.
    if (st.ShowLeftAxis || !st.ShowRightAxis) {
        const TRoundTicks left = RoundTicks(map.Ymin, map.Ymax, st.Yinterval);
        for (const double lv : left.Values) {
            const int y = row(lv, map.Ymin, map.Yrange);
            if (st.ShowLeftAxis) {
                // FormatScaleLabel cuts without rounding, so with one digit a tick at 0.05 would
                // read 0.0; a larger Decimals from the ticks prevents that.
                const QString text = FormatScaleLabel(lv, std::max(st.Digits, left.Decimals));
                label(map.GraphLeftPos - width(text + QLatin1Char(' ')), y - height(text) / 2, text, lv, false);
            }
            // A tick on the frame itself keeps its label but gets no rule.
            if (y > map.GraphTopPos && y < map.GraphBottomPos)
                rule(map.GraphLeftPos, y, map.GraphRightPos, y, lv);
        }
    }
    if (st.ShowRightAxis) {
        const TRoundTicks right = RoundTicks(map.YRmin, map.YRmax, st.Yinterval);
        for (const double rv : right.Values) {
            const int y = row(rv, map.YRmin, map.YRrange);
            const QString text = QLatin1Char(' ') + FormatScaleLabel(rv, std::max(st.Digits, right.Decimals));
            label(map.GraphRightPos, y - height(text) / 2, text, rv, false);
            // With both axes shown the rules follow the left ticks only; a second set at other
            // heights would clutter the plot.
            if (!st.ShowLeftAxis && y > map.GraphTopPos && y < map.GraphBottomPos)
                rule(map.GraphLeftPos, y, map.GraphRightPos, y, rv);
        }
    }
    const int ty = map.GraphBottomPos + height(QStringLiteral("0")) / 2;
    const TRoundTicks xs = RoundTicks(map.XXmin, map.XXmin + map.Xrange, st.Xinterval);
    for (const double v : xs.Values) {
        // XXmin maps to the left edge and XXmin + Xrange to the right one; the label below is
        // centred on that column.
        const int x = NearestInt(double(map.GraphWidth) * (v - map.XXmin) / map.Xrange + map.GraphLeftPos);
        const QString text = FormatFixedText(v, 7, std::max(st.Digits, xs.Decimals));
        label(x - width(text) / 2, ty, text, v, true);
        if (x > map.GraphLeftPos && x < map.GraphRightPos)
            rule(x, map.GraphBottomPos, x, map.GraphTopPos, v);
    }
    return items;
}
