// The XY chart's 3-D view: the curves one behind the other in depth slots of
// a box with ticks, grid lines and labels on its floor and walls, each curve a
// ribbon one slot deep; the view turned, shifted and zoomed with the mouse.
#include "charts/XYchart.h"

#include "charts/AxisFormat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Text scales: label units per em at zoom 100, and the gap between the box
// and its labels in label units.
constexpr double LabelScale = 0.15;
constexpr double LabelGap = 0.1;


// The scene of one view: where values stand in the box of side Size, and
// texts placed from the box's corner.
struct TXYscene {
    TScene3D &scene;
    TMat4 origin;
    const TXYscaleEngine &sc;
    double size = 0;
    double s = 0; // label units per em
    double h = 0; // the digit height in ems
    QColor lines, labels;

    // Scene coordinates of values; false for a range too small to map.
    bool X(double x, double &out) const
    {
        if (std::fabs(sc.Xmax - sc.Xmin) < 1e-7)
            return false;
        out = sc.XLogScale ? size * (std::log10(x) - std::log10(sc.Xmin)) / std::log10(sc.Xmax / sc.Xmin)
                           : size * (x - sc.Xmin) / (sc.Xmax - sc.Xmin);
        return std::isfinite(out);
    }
    bool Y(double y, TYscale scale, double &out) const
    {
        if (std::fabs(sc.LYmax - sc.LYmin) < 1e-7)
            return false;
        if (sc.YLogScale)
            out = size * (std::log10(y) - std::log10(sc.LYmin)) / std::log10(sc.LYmax / sc.LYmin);
        else if (scale == RightScale)
            out = size * (y - sc.RYmin) / (sc.RYmax - sc.RYmin);
        else
            out = size * (y - sc.LYmin) / (sc.LYmax - sc.LYmin);
        return std::isfinite(out);
    }
    void Text(const QString &txt, const TMat4 &place) const { scene.Text(txt, labels, origin * place); }
};

// Three faces meeting at the origin, framed but for their common depth edge.
void Box(const TXYscene &v)
{
    const double size = v.size;
    const double z = 0; // the depth edge at the origin has no length
    const TVec3 edges[9][2] = {{{0, 0, 0}, {size, 0, 0}},          {{0, 0, 0}, {0, size, 0}},
                               {{0, 0, 0}, {0, 0, z}},             {{size, 0, 0}, {size, size, 0}},
                               {{0, size, 0}, {size, size, 0}},    {{0, 0, size}, {size, 0, size}},
                               {{0, 0, size}, {0, size, size}},    {{size, 0, 0}, {size, 0, size}},
                               {{0, size, 0}, {0, size, size}}};
    for (const auto &e : edges)
        if (e[0].x != e[1].x || e[0].y != e[1].y || e[0].z != e[1].z)
            v.scene.Line(e[0], e[1], v.lines);
}

// X: grid lines across the floor and up the back wall; labels on the floor
// beyond the far edge, reading towards the box.
void XAxis(const TXYscene &v, const TXYchart &chart)
{
    const TXYscaleEngine &sc = v.sc;
    const double size = v.size, s = v.s;
    double widest = 0;
    for (const TAxisTick &tick : AxisTicks(sc.Xmin, sc.Xmax, sc.XLogScale, chart.Digits, chart.Xinterval)) {
        double p = 0;
        if (!v.X(tick.Value, p) || p < 0)
            continue;
        v.scene.Line({p, 0, 0}, {p, 0, size}, v.lines);
        v.scene.Line({p, 0, 0}, {p, size, 0}, v.lines);
        if (tick.Text.isEmpty())
            continue;
        const double w = TScene3D::TextWidth(tick.Text);
        widest = std::max(widest, w);
        v.Text(tick.Text, TMat4::Translation(p + v.h * s / 2, 0, size + (w + LabelGap) * s) *
                              TMat4::Rotation(-90, 1, 0, 0) * TMat4::Rotation(90, 0, 0, 1) * TMat4::Scaling(s, s, s));
    }
    const QString xTitle = chart.XTitle + QStringLiteral(" ") + ScreenUnits(chart.XUnits);
    v.Text(xTitle, TMat4::Translation(size / 2 - TScene3D::TextWidth(xTitle) * s / 2, 0,
                                      size + (widest + 2 * LabelGap + 1) * s) *
                       TMat4::Rotation(-90, 1, 0, 0) * TMat4::Scaling(s, s, s));
}

// Y: grid lines across the side wall and the back wall; labels beside the
// box's front edge, where no curve hides them, the right scale's beside the
// back wall's other edge.
void YAxis(const TXYscene &v, const TXYchart &chart, TYscale scale, double lo, double hi, const QString &title)
{
    const bool right = scale == RightScale;
    const double size = v.size, s = v.s;
    const double face = right ? 0 : size;
    double widestY = 0;
    for (const TAxisTick &tick : AxisTicks(lo, hi, v.sc.YLogScale, chart.Digits, chart.Yinterval)) {
        double p = 0;
        if (!v.Y(tick.Value, scale, p) || p < 0)
            continue;
        if (!right) {
            v.scene.Line({0, p, 0}, {0, p, size}, v.lines);
            v.scene.Line({0, p, 0}, {size, p, 0}, v.lines);
        }
        if (tick.Text.isEmpty())
            continue;
        const double w = TScene3D::TextWidth(tick.Text);
        widestY = std::max(widestY, w);
        const double x = right ? size + LabelGap * s : -(w + LabelGap) * s;
        v.Text(tick.Text, TMat4::Translation(x, p - v.h * s / 2, face) * TMat4::Scaling(s, s, s));
    }
    const double x = right ? size + (widestY + 2 * LabelGap + 1) * s : -(widestY + 2 * LabelGap) * s;
    v.Text(title, TMat4::Translation(x, size / 2 - TScene3D::TextWidth(title) * s / 2, face) *
                      TMat4::Rotation(90, 0, 0, 1) * TMat4::Scaling(s, s, s));
}

// The depth slots: a line across the floor and the legend beyond the X end;
// legends shrink in depth when the slots are too shallow for them.
void Slots(const TXYscene &v, const TXYchart &chart, const std::vector<int> &curves)
{
    const int count = int(curves.size());
    const double size = v.size, s = v.s;
    const double t = count > size / s / v.h ? size / (2.0 * count) / v.h : s;
    for (int k = 0; k < count; ++k) {
        const double d = size * k / count;
        v.scene.Line({0, 0, d}, {size, 0, d}, v.lines);
        if (chart.ShowOptions().contains(SOlegend)) {
            const double centre = size * (k + 0.5) / count;
            v.Text(chart.Getcurve(curves[std::size_t(k)])->Legend,
                   TMat4::Translation(size + LabelGap * s, 0, centre + v.h * t / 2) * TMat4::Rotation(-90, 1, 0, 0) *
                       TMat4::Scaling(s, t, s));
        }
    }
}

// Whether a value at a depth slot lies in the box (with a little room).
bool Inside(const TXYscaleEngine &sc, double x, double y, TYscale scale, double depth, int count)
{
    const double x0 = sc.Xmin, x1 = sc.Xmax;
    const double y0 = scale == RightScale ? sc.RYmin : sc.LYmin, y1 = scale == RightScale ? sc.RYmax : sc.LYmax;
    return (x - x0) * (x - x1) < 0.01 * (x1 - x0) * (x1 - x0) && (y - y0) * (y - y1) < 0.01 * (y1 - y0) * (y1 - y0) &&
           depth * (depth - count) < 0.01 * count * count;
}

// Curve n's ribbon: a quadrilateral per pair of points from its slot to the
// next (to the next curve's points with `next`), skipped when none of its
// corners lies in the box.
void Ribbon(const TXYscene &v, const TXYchart &chart, const Tcurve &c, const Tcurve *next, int n, int count)
{
    const Tfpointarray &pts = c.Points.Points();
    if (pts.size() < 2)
        return;
    const Tfpointarray &far = next ? next->Points.Points() : pts;
    const TYscale farScale = next ? next->YScale : c.YScale;
    const QColor fill = chart.ShowOptions().contains(SOcoltraces) ? GLColor(c.Color) : GLColor(0xFFFF);
    const double z0 = v.size * n / count, z1 = v.size * (n + 1) / count;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Tfpoint &a = pts[i], &b = pts[i + 1];
        const Tfpoint &fa = i + 1 < far.size() ? far[i] : a, &fb = i + 1 < far.size() ? far[i + 1] : b;
        if (!Inside(v.sc, a.x, a.y, c.YScale, n, count) && !Inside(v.sc, b.x, b.y, c.YScale, n, count) &&
            !Inside(v.sc, fa.x, fa.y, farScale, n + 1, count) && !Inside(v.sc, fb.x, fb.y, farScale, n + 1, count))
            continue;
        double ax = 0, ay = 0, bx = 0, by = 0, fax = 0, fay = 0, fbx = 0, fby = 0;
        if (!v.X(a.x, ax) || !v.Y(a.y, c.YScale, ay) || !v.X(b.x, bx) || !v.Y(b.y, c.YScale, by) ||
            !v.X(fa.x, fax) || !v.Y(fa.y, farScale, fay) || !v.X(fb.x, fbx) || !v.Y(fb.y, farScale, fby))
            continue;
        v.scene.Ribbon({ax, ay, z0}, {bx, by, z0}, {fbx, fby, z1}, {fax, fay, z1}, fill, chart.Fill);
    }
}

} // namespace

double TXYchart::Size3D() const { return std::fabs(NormalSize * Zoom() / 100); }

std::vector<int> TXYchart::VisCurves() const
{
    std::vector<int> v;
    const bool right = FShowOptions.contains(SOraxis);
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        if (c->Enabled && (c->YScale != RightScale || right))
            v.push_back(i);
    }
    return v;
}

void TXYchart::DrawScene3D(TScene3D &scene, const TMat4 &view) const
{
    const double size = Size3D();
    const TMat4 origin = view * TMat4::Translation(-size / 2, -size / 2, -size / 2);
    scene.Model = origin;
    const bool colour = FShowOptions.contains(SOcoltraces);
    const TXYscene v{scene,
                     origin,
                     FScales,
                     size,
                     Zoom() / 100 * LabelScale,
                     TScene3D::DigitHeight(),
                     colour ? GLColor(GraphColor) : QColor(Qt::black),
                     FAnnotationFont.Color};
    const TXYscaleEngine &sc = FScales;
    Box(v);
    if (TickCorner != GCornerNone) {
        XAxis(v, *this);
        YAxis(v, *this, LeftScale, sc.LYmin, sc.LYmax, LeftTitle + QStringLiteral(" ") + ScreenUnits(LeftUnits));
        if (FShowOptions.contains(SOraxis))
            YAxis(v, *this, RightScale, sc.YLogScale ? sc.LYmin : sc.RYmin, sc.YLogScale ? sc.LYmax : sc.RYmax,
                  RightTitle + QStringLiteral(" ") + ScreenUnits(RightUnits));
    }
    const std::vector<int> curves = VisCurves();
    Slots(v, *this, curves);
    const int count = int(curves.size());
    for (int n = 0; n < count; ++n) {
        const Tcurve *next = FShow3Dsurf && n + 1 < count ? Getcurve(curves[std::size_t(n + 1)]) : nullptr;
        Ribbon(v, *this, *Getcurve(curves[std::size_t(n)]), next, n, count);
    }
}

TChartControl::TTitle3D TXYchart::Title3D() const
{
    TTitle3D t;
    if (FShowOptions.contains(SOtitle))
        t.Text = FTitle;
    t.Font = ScaledChartFont(FTitleFont.Font, 1);
    t.Colour = FTitleFont.Color;
    t.Top = TopMargin;
    t.Border = BorderColor;
    return t;
}

// A left drag turns the view and with Shift zooms it (Drag3D); with Alt
// alone it shifts the view.
void TXYchart::Move3D(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
{
    setCursor(Qt::ArrowCursor);
    if ((Buttons & Qt::LeftButton) && (Shift & Qt::AltModifier) && !(Shift & Qt::ShiftModifier)) {
        Shift3D(-(X - MouseX) / 100.0, (Y - MouseY) / 100.0, 0);
        MouseX = X;
        MouseY = Y;
        return;
    }
    Drag3D(Buttons, Shift, X, Y);
}
