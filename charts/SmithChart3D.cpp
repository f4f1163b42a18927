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


// The scene of one view of a circular type: the plane's unit circle at Size,
// texts placed from the box's corner.
struct TSmithScene {
    TScene3D &scene;
    TMat4 origin;
    Tcharttype type;
    double size = 0;
    double ts = 0; // label units per em
    double zsize = 0; // the depth of a curve's layer
    int count = 0; // the curves shown, one layer each
    int digits = 0;
    QColor lines, labels;

    // Texts stand upright in the depth plane at their point.
    void Label(const QString &text, double x, double y) const
    {
        scene.Text(text, labels,
                   origin * TMat4::Translation(x, y, 0) * TMat4::Rotation(90, 0, 1, 0) * TMat4::Scaling(ts, ts, ts));
    }
    // A grid circle of value b at depth z, labelled at depth 0.
    void Circle(double b, double z, bool labelled) const
    {
        const bool polar = type == Polar;
        double rho = 1 / (b + 1), m = 0;
        if (polar)
            rho = b;
        else if (type == Zsmith)
            m = b / (b + 1);
        else if (type == Ysmith)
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
        const double x = type == Zsmith ? (m - rho) * size : (type == Ysmith || polar) ? (m + rho) * size : 0;
        Label(FormatAxisValue(digits, b), x, 0);
    }
};

// The circles of the grid at depth 0 and the rim behind each layer, with
// the polar chart's angle labels.
void Circles(const TSmithScene &v)
{
    if (v.type == Polar) {
        for (const double b : {1.0, 0.5, 0.25, 0.75})
            v.Circle(b, 0, true);
        for (int u = 1; u <= v.count; ++u)
            v.Circle(1, u * v.zsize, false);
        const double gap = 0.2 * v.ts, h = TScene3D::DigitHeight() * v.ts, size = v.size;
        v.Label(QStringLiteral("0"), size + gap, -h / 2);
        v.Label(QStringLiteral("-180"), -size - gap, -h / 2);
        v.Label(QStringLiteral("90"), 0, size + gap);
        v.Label(QStringLiteral("-90"), 0, -size - gap - h);
    } else {
        for (const double b : {0.0, 1.0, 0.2, 5.0, 2.0, 0.5})
            v.Circle(b, 0, true);
        for (int u = 1; u <= v.count; ++u)
            v.Circle(0, u * v.zsize, false);
    }
}

// The real axis (and the polar chart's imaginary one), with the edges that
// rise from its ends into the layers.
void Axes(const TSmithScene &v)
{
    const double size = v.size;
    v.scene.Line({-size, 0, 0}, {size, 0, 0}, v.lines);
    if (v.count > 0) {
        v.scene.Line({-size, 0, 0}, {-size, 0, size / 2}, v.lines);
        v.scene.Line({size, 0, 0}, {size, 0, size / 2}, v.lines);
    }
    if (v.type != Polar)
        return;
    v.scene.Line({0, -size, 0}, {0, size, 0}, v.lines);
    if (v.count > 0) {
        v.scene.Line({0, -size, 0}, {0, -size, size / 2}, v.lines);
        v.scene.Line({0, size, 0}, {0, size, size / 2}, v.lines);
    }
}

// Reactance arcs from the circle r = 5 to the rim, each way, labelled at the rim.
void Arcs(const TSmithScene &v)
{
    const double sign = v.type == Ysmith ? -1 : 1;
    for (const double x : {1.0, 5.0, 2.0, 0.5, 0.2})
        for (const double xs : {-x, x}) {
            TVec3 last{};
            for (int k = 0; k <= 45; ++k) {
                const double r = 5.0 * (45 - k) / 45;
                const Tcomplex z(r, xs);
                const Tcomplex g = (z - Tcomplex(1, 0)) / (z + Tcomplex(1, 0));
                const TVec3 p{sign * g.r * v.size, g.i * v.size, 0};
                if (k > 0)
                    v.scene.Line(last, p, v.lines);
                last = p;
            }
            if (v.count > 0)
                v.scene.Line(last, {last.x, last.y, v.size / 2}, v.lines);
            const bool upper = xs > 0;
            const QString j = (upper == (v.type == Zsmith)) ? QStringLiteral("J") : QStringLiteral("-J");
            v.Label(j + FormatAxisValue(v.digits, x), last.x, last.y);
        }
}

// Curve c's layer from depth z: a quadrilateral per pair of points (to the
// next curve's points where `next` has them), none across the start of a segment.
void Layer(const TSmithScene &v, const TVectCurve &c, const TVectCurve &next, double z, const QColor &fill, bool filled)
{
    const double size = v.size;
    auto vertex = [size](const Tcomplex &g, double depth) { return TVec3{g.r * size, g.i * size, depth}; };
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
        if (c.IsSegmentPoint(int(i + 1)))
            continue;
        const TVectCurve &q = i + 1 < next.points.size() ? next : c;
        const TVec3 P0 = vertex(c.points[i].Data, z), P1 = vertex(c.points[i + 1].Data, z);
        const TVec3 Q0 = vertex(q.points[i].Data, z + v.zsize), Q1 = vertex(q.points[i + 1].Data, z + v.zsize);
        v.scene.Ribbon(P0, P1, Q1, Q0, fill, filled);
    }
}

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
    // With no curve there are no layers: the grid alone.
    Zsize = count > 0 ? size / count / 2 : 0;
    const TSmithScene v{scene,
                        origin,
                        FChartType,
                        size,
                        FZoom / 100 * LabelScale,
                        Zsize,
                        count,
                        Digits,
                        FColouredTraces ? GLColor(GraphColor) : QColor(Qt::black),
                        ToQColor(AnnotationFontColor)};
    Circles(v);
    Axes(v);
    if (FChartType == Zsmith || FChartType == Ysmith)
        Arcs(v);
    if (ShowLegend) {
        // Legends shrink in depth when the layers are too shallow for them.
        const double ts = v.ts, h0 = TScene3D::DigitHeight();
        const double cs = count > size / ts / h0 / 2 ? size / (4.0 * count) / h0 : ts;
        for (int k = 0; k < count; ++k)
            scene.Text(curves[std::size_t(k)]->Legend, v.labels,
                       origin * TMat4::Scaling(ts, ts, cs) *
                           TMat4::Translation(size / ts + 0.15, 0, k * Zsize / cs + Zsize / cs / 2 + h0 / 2) *
                           TMat4::Rotation(-90, 1, 0, 0));
    }
    double z = 0;
    for (int n = 0; n < count; ++n) {
        const TVectCurve *c = curves[std::size_t(n)];
        const TVectCurve *next = FShow3Dsurf && n + 1 < count ? curves[std::size_t(n + 1)] : c;
        Layer(v, *c, *next, z, FColouredTraces ? GLColor(c->Color) : GLColor(0xFFFF), Fill);
        z += Zsize;
    }
}

TChartControl::TTitle3D TSmithChart::Title3D() const
{
    TTitle3D t;
    if (ShowTitle)
        t.Text = FTitle;
    t.Font = ScaledChartFont(FTitleFont, 1);
    t.Colour = ToQColor(TitleFontColor);
    t.Top = TopMargin;
    t.Border = BorderColor;
    return t;
}
