// The Smith chart's 3-D view: the Smith or polar grid with the curves
// stacked in depth behind it, each a ribbon one layer deep; turned and
// zoomed with the mouse.
#include "charts/SmithChart.h"

#include "charts/AxisFormat.h"
#include "charts/ChartText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double LabelScale = 0.15;

} // namespace

bool TSmithChart::Shows3D() const { return FShow3D && FChartType != Logmag && FChartType != LinMag; }

double TSmithChart::Size3D() const { return std::fabs(NormalSize * FZoom / 100); }

TMat4 TSmithChart::BaseView(int width, int height) const
{
    const double a = double(std::max(width, 1)) / std::max(height, 1);
    return BaseView3D(NormalSize) * (a < 1 ? TMat4::Scaling(1, a, 1) : TMat4::Scaling(1 / a, 1, 1));
}

void TSmithChart::DrawScene3D(TScene3D &scene, const TMat4 &view)
{
    const double size = Size3D();
    const TMat4 origin = view * TMat4::Translation(-size / 2, -size / 2, -size / 2);
    scene.Model = origin;
    std::vector<const TVectCurve *> curves;
    for (int k = 0; k < CurveCount(); ++k)
        if (GetCurve(k)->Enabled)
            curves.push_back(GetCurve(k));
    VisCurveCount = int(curves.size());
    const int count = VisCurveCount;
    const double ts = FZoom / 100 * LabelScale;
    const double h0 = TScene3D::DigitHeight();
    double cs = ts;
    if (count > size / ts / h0 / 2)
        cs = size / (4.0 * count) / h0;
    // With no curve there are no layers: the grid alone.
    Zsize = count > 0 ? size / count / 2 : 0;
    const QColor lines = FColouredTraces ? GLColor(GraphColor) : QColor(Qt::black);
    const QColor labels = ToQColor(AnnotationFontColor);
    auto vertex = [size](const Tcomplex &g, double z) { return TVec3{g.r * size, g.i * size, z}; };
    // Texts stand upright in the depth plane at their point.
    auto label = [&](const QString &text, double x, double y) {
        scene.Model = origin * TMat4::Translation(x, y, 0) * TMat4::Rotation(90, 0, 1, 0) * TMat4::Scaling(ts, ts, ts);
        scene.Text(text, labels);
        scene.Model = origin;
    };
    const bool polar = FChartType == Polar;
    const double sign = FChartType == Ysmith ? -1 : 1;

    // A grid circle of value b at depth z, labelled at depth 0.
    auto circle = [&](double b, double z, bool labelled) {
        double rho = 1 / (b + 1), m = 0;
        if (polar)
            rho = b;
        else if (FChartType == Zsmith)
            m = b / (b + 1);
        else if (FChartType == Ysmith)
            m = -b / (b + 1);
        TVec3 last{(m + rho) * size, 0, z};
        for (int k = 1; k <= 90; ++k) {
            const double a = 4.0 * k * Pi / 180;
            const TVec3 p{(m + rho * std::cos(a)) * size, rho * std::sin(a) * size, z};
            scene.Line(last, p, lines);
            last = p;
        }
        if (!labelled)
            return;
        const double x = FChartType == Zsmith ? (m - rho) * size : (FChartType == Ysmith || polar) ? (m + rho) * size : 0;
        label(FormatAxisValue(Digits, b), x, 0);
    };

    if (polar) {
        for (const double b : {1.0, 0.5, 0.25, 0.75})
            circle(b, 0, true);
        for (int u = 1; u <= count; ++u)
            circle(1, u * Zsize, false);
        const double gap = 0.2 * ts, h = h0 * ts;
        label(QStringLiteral("0"), size + gap, -h / 2);
        label(QStringLiteral("-180"), -size - gap, -h / 2);
        label(QStringLiteral("90"), 0, size + gap);
        label(QStringLiteral("-90"), 0, -size - gap - h);
    } else {
        for (const double b : {0.0, 1.0, 0.2, 5.0, 2.0, 0.5})
            circle(b, 0, true);
        for (int u = 1; u <= count; ++u)
            circle(0, u * Zsize, false);
    }
    scene.Line({-size, 0, 0}, {size, 0, 0}, lines);
    if (count > 0) {
        scene.Line({-size, 0, 0}, {-size, 0, size / 2}, lines);
        scene.Line({size, 0, 0}, {size, 0, size / 2}, lines);
    }
    if (polar) {
        scene.Line({0, -size, 0}, {0, size, 0}, lines);
        if (count > 0) {
            scene.Line({0, -size, 0}, {0, -size, size / 2}, lines);
            scene.Line({0, size, 0}, {0, size, size / 2}, lines);
        }
    }
    if (FChartType == Zsmith || FChartType == Ysmith) {
        // Reactance arcs from the circle r = 5 to the rim, each way.
        for (const double x : {1.0, 5.0, 2.0, 0.5, 0.2})
            for (const double xs : {-x, x}) {
                TVec3 last{};
                for (int k = 0; k <= 45; ++k) {
                    const double r = 5.0 * (45 - k) / 45;
                    const Tcomplex z(r, xs);
                    const Tcomplex g = (z - Tcomplex(1, 0)) / (z + Tcomplex(1, 0));
                    const TVec3 p{sign * g.r * size, g.i * size, 0};
                    if (k > 0)
                        scene.Line(last, p, lines);
                    last = p;
                }
                if (count > 0)
                    scene.Line(last, {last.x, last.y, size / 2}, lines);
                const bool upper = xs > 0;
                const QString j = (upper == (FChartType == Zsmith)) ? QStringLiteral("J") : QStringLiteral("-J");
                label(j + FormatAxisValue(Digits, x), last.x, last.y);
            }
    }
    if (ShowLegend)
        for (int k = 0; k < count; ++k) {
            scene.Model = origin * TMat4::Scaling(ts, ts, cs) *
                          TMat4::Translation(size / ts + 0.15, 0, k * Zsize / cs + Zsize / cs / 2 + h0 / 2) *
                          TMat4::Rotation(-90, 1, 0, 0);
            scene.Text(curves[std::size_t(k)]->Legend, labels);
            scene.Model = origin;
        }

    // The curves, one layer each: a quadrilateral per pair of points, none
    // across the start of a segment.
    const QColor yellow = GLColor(0xFFFF);
    double z = 0;
    for (int n = 0; n < count; ++n) {
        const TVectCurve *c = curves[std::size_t(n)];
        const TVectCurve *next = FShow3Dsurf && n + 1 < count ? curves[std::size_t(n + 1)] : c;
        const QColor fill = FColouredTraces ? GLColor(c->Color) : yellow;
        for (std::size_t i = 0; i + 1 < c->points.size(); ++i) {
            if (c->IsSegmentPoint(int(i + 1)))
                continue;
            const TVectCurve *q = i + 1 < next->points.size() ? next : c;
            const TVec3 P0 = vertex(c->points[i].Data, z), P1 = vertex(c->points[i + 1].Data, z);
            const TVec3 Q0 = vertex(q->points[i].Data, z + Zsize), Q1 = vertex(q->points[i + 1].Data, z + Zsize);
            scene.Quad(P0, P1, Q1, Q0, fill, Fill);
            scene.Line(P0, P1, Qt::black);
            scene.Line(Q1, Q0, Qt::black);
        }
        z += Zsize;
    }
}

void TSmithChart::Paint3D(QPainter &c, int width, int height, int lm, int rm, int tm, int bm, const TMat4 &user)
{
    c.save();
    c.fillRect(QRect(0, 0, width, height), GLColor(BorderColor));
    const int vw = std::max(width - lm - rm, 1), vh = std::max(height - tm - bm, 1);
    TScene3D scene;
    DrawScene3D(scene, BaseView(vw, vh) * user);
    scene.Render(c, QRect(lm, tm, vw, vh));
    if (ShowTitle && !FTitle.isEmpty()) {
        c.setFont(ScaledChartFont(FTitleFont, 1));
        c.setPen(ToQColor(TitleFontColor));
        const int w = c.fontMetrics().horizontalAdvance(FTitle);
        const QRect box(width / 2 - w / 2, TopMargin, w, c.fontMetrics().height());
        c.fillRect(box, ToQColor(BorderColor));
        c.drawText(box, Qt::AlignLeft | Qt::AlignTop, FTitle);
    }
    c.restore();
}
