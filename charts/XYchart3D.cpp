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
    const std::vector<int> curves = VisCurves();
    const int count = int(curves.size());
    const double s = Zoom() / 100 * LabelScale;
    const double h = TScene3D::DigitHeight();
    // Legends shrink in depth when the slots are too shallow for them.
    double t = s;
    if (count > size / s / h)
        t = size / (2.0 * count) / h;
    const bool colour = FShowOptions.contains(SOcoltraces);
    const QColor lines = colour ? GLColor(GraphColor) : QColor(Qt::black);
    const QColor labels = FAnnotationFont.Color;
    const TXYscaleEngine &sc = FScales;

    // Scene coordinates of values; false for a range too small to map.
    auto xPos = [&](double x, double &out) {
        if (std::fabs(sc.Xmax - sc.Xmin) < 1e-7)
            return false;
        out = sc.XLogScale ? size * (std::log10(x) - std::log10(sc.Xmin)) / std::log10(sc.Xmax / sc.Xmin)
                           : size * (x - sc.Xmin) / (sc.Xmax - sc.Xmin);
        return std::isfinite(out);
    };
    auto yPos = [&](double y, TYscale scale, double &out) {
        if (std::fabs(sc.LYmax - sc.LYmin) < 1e-7)
            return false;
        if (sc.YLogScale)
            out = size * (std::log10(y) - std::log10(sc.LYmin)) / std::log10(sc.LYmax / sc.LYmin);
        else if (scale == RightScale)
            out = size * (y - sc.RYmin) / (sc.RYmax - sc.RYmin);
        else
            out = size * (y - sc.LYmin) / (sc.LYmax - sc.LYmin);
        return std::isfinite(out);
    };
    auto text = [&](const QString &txt, const TMat4 &place, const QColor &c) {
        scene.Model = origin * place;
        scene.Text(txt, c);
        scene.Model = origin;
    };

    // Three faces meeting at the origin, framed but for their common depth edge.
    const double z = 0; // the depth edge at the origin has no length
    const TVec3 edges[9][2] = {{{0, 0, 0}, {size, 0, 0}},          {{0, 0, 0}, {0, size, 0}},
                               {{0, 0, 0}, {0, 0, z}},             {{size, 0, 0}, {size, size, 0}},
                               {{0, size, 0}, {size, size, 0}},    {{0, 0, size}, {size, 0, size}},
                               {{0, 0, size}, {0, size, size}},    {{size, 0, 0}, {size, 0, size}},
                               {{0, size, 0}, {0, size, size}}};
    for (const auto &e : edges)
        if (e[0].x != e[1].x || e[0].y != e[1].y || e[0].z != e[1].z)
            scene.Line(e[0], e[1], lines);

    if (TickCorner != GCornerNone) {
        // X: grid lines across the floor and up the back wall; labels on the
        // floor beyond the far edge, reading towards the box.
        double widest = 0;
        for (const TAxisTick &tick : AxisTicks(sc.Xmin, sc.Xmax, sc.XLogScale, Digits, Xinterval)) {
            double p = 0;
            if (!xPos(tick.Value, p) || p < 0)
                continue;
            scene.Line({p, 0, 0}, {p, 0, size}, lines);
            scene.Line({p, 0, 0}, {p, size, 0}, lines);
            if (tick.Text.isEmpty())
                continue;
            const double w = TScene3D::TextWidth(tick.Text);
            widest = std::max(widest, w);
            text(tick.Text,
                 TMat4::Translation(p + h * s / 2, 0, size + (w + LabelGap) * s) * TMat4::Rotation(-90, 1, 0, 0) *
                     TMat4::Rotation(90, 0, 0, 1) * TMat4::Scaling(s, s, s),
                 labels);
        }
        const QString xTitle = XTitle + QStringLiteral(" ") + ScreenUnits(XUnits);
        text(xTitle,
             TMat4::Translation(size / 2 - TScene3D::TextWidth(xTitle) * s / 2, 0,
                                size + (widest + 2 * LabelGap + 1) * s) *
                 TMat4::Rotation(-90, 1, 0, 0) * TMat4::Scaling(s, s, s),
             labels);

        // Y: grid lines across the side wall and the back wall; labels beside
        // the box's front edge, where no curve hides them, the right scale's
        // beside the back wall's other edge.
        auto yAxis = [&](TYscale scale, double lo, double hi, const QString &title, bool right) {
            const double face = right ? 0 : size;
            double widestY = 0;
            for (const TAxisTick &tick : AxisTicks(lo, hi, sc.YLogScale, Digits, Yinterval)) {
                double p = 0;
                if (!yPos(tick.Value, scale, p) || p < 0)
                    continue;
                if (!right) {
                    scene.Line({0, p, 0}, {0, p, size}, lines);
                    scene.Line({0, p, 0}, {size, p, 0}, lines);
                }
                if (tick.Text.isEmpty())
                    continue;
                const double w = TScene3D::TextWidth(tick.Text);
                widestY = std::max(widestY, w);
                const double x = right ? size + LabelGap * s : -(w + LabelGap) * s;
                text(tick.Text, TMat4::Translation(x, p - h * s / 2, face) * TMat4::Scaling(s, s, s), labels);
            }
            const double x = right ? size + (widestY + 2 * LabelGap + 1) * s : -(widestY + 2 * LabelGap) * s;
            text(title,
                 TMat4::Translation(x, size / 2 - TScene3D::TextWidth(title) * s / 2, face) *
                     TMat4::Rotation(90, 0, 0, 1) * TMat4::Scaling(s, s, s),
                 labels);
        };
        yAxis(LeftScale, sc.LYmin, sc.LYmax, LeftTitle + QStringLiteral(" ") + ScreenUnits(LeftUnits), false);
        if (FShowOptions.contains(SOraxis))
            yAxis(RightScale, sc.YLogScale ? sc.LYmin : sc.RYmin, sc.YLogScale ? sc.LYmax : sc.RYmax,
                  RightTitle + QStringLiteral(" ") + ScreenUnits(RightUnits), true);
    }

    // The depth slots: a line across the floor and the legend beyond the X end.
    for (int k = 0; k < count; ++k) {
        const double d = size * k / count;
        scene.Line({0, 0, d}, {size, 0, d}, lines);
        if (FShowOptions.contains(SOlegend)) {
            const double centre = size * (k + 0.5) / count;
            text(Getcurve(curves[std::size_t(k)])->Legend,
                 TMat4::Translation(size + LabelGap * s, 0, centre + h * t / 2) * TMat4::Rotation(-90, 1, 0, 0) *
                     TMat4::Scaling(s, t, s),
                 labels);
        }
    }

    // The curves: a quadrilateral per pair of points from this slot to the
    // next, skipped when none of its corners lies in the box.
    auto inside = [&](double x, double y, TYscale scale, double depth) {
        const double x0 = sc.Xmin, x1 = sc.Xmax;
        const double y0 = scale == RightScale ? sc.RYmin : sc.LYmin, y1 = scale == RightScale ? sc.RYmax : sc.LYmax;
        return (x - x0) * (x - x1) < 0.01 * (x1 - x0) * (x1 - x0) && (y - y0) * (y - y1) < 0.01 * (y1 - y0) * (y1 - y0) &&
               depth * (depth - count) < 0.01 * count * count;
    };
    const QColor yellow = GLColor(0xFFFF);
    for (int n = 0; n < count; ++n) {
        const Tcurve *c = Getcurve(curves[std::size_t(n)]);
        const Tfpointarray &pts = c->Points.Points();
        if (pts.size() < 2)
            continue;
        const Tcurve *next = FShow3Dsurf && n + 1 < count ? Getcurve(curves[std::size_t(n + 1)]) : nullptr;
        const Tfpointarray &far = next ? next->Points.Points() : pts;
        const TYscale farScale = next ? next->YScale : c->YScale;
        const QColor fill = colour ? GLColor(c->Color) : yellow;
        const double z0 = size * n / count, z1 = size * (n + 1) / count;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const Tfpoint &a = pts[i], &b = pts[i + 1];
            const Tfpoint &fa = i + 1 < far.size() ? far[i] : a, &fb = i + 1 < far.size() ? far[i + 1] : b;
            if (!inside(a.x, a.y, c->YScale, n) && !inside(b.x, b.y, c->YScale, n) &&
                !inside(fa.x, fa.y, farScale, n + 1) && !inside(fb.x, fb.y, farScale, n + 1))
                continue;
            double ax = 0, ay = 0, bx = 0, by = 0, fax = 0, fay = 0, fbx = 0, fby = 0;
            if (!xPos(a.x, ax) || !yPos(a.y, c->YScale, ay) || !xPos(b.x, bx) || !yPos(b.y, c->YScale, by) ||
                !xPos(fa.x, fax) || !yPos(fa.y, farScale, fay) || !xPos(fb.x, fbx) || !yPos(fb.y, farScale, fby))
                continue;
            const TVec3 A{ax, ay, z0}, B{bx, by, z0}, FB{fbx, fby, z1}, FA{fax, fay, z1};
            scene.Quad(A, B, FB, FA, fill, Fill);
            scene.Line(A, B, Qt::black);
            scene.Line(FB, FA, Qt::black);
        }
    }
}

void TXYchart::Paint3D(QPainter &canvas, int width, int height, int lm, int rm, int tm, int bm, const TMat4 &user)
{
    canvas.save();
    canvas.fillRect(QRect(0, 0, width, height), GLColor(BorderColor));
    TScene3D scene;
    DrawScene3D(scene, BaseView3D(NormalSize) * user);
    scene.Render(canvas, QRect(lm, tm, std::max(width - lm - rm, 1), std::max(height - tm - bm, 1)));
    if (FShowOptions.contains(SOtitle) && !FTitle.isEmpty()) {
        canvas.setFont(ScaledChartFont(FTitleFont.Font, 1));
        canvas.setPen(FTitleFont.Color);
        TextOut(canvas, width / 2 - TextWidth(canvas, FTitle) / 2, TopMargin, FTitle, ToQColor(BorderColor));
    }
    canvas.restore();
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
