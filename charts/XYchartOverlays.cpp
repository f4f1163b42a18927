// What the XY chart draws over its curves, after the plot clip is removed:
// point markers with their readout boxes, text annotations and vertical
// markers with their readouts.
#include "charts/XYchart.h"

#include "charts/AxisFormat.h"
#include "charts/ChartPolygons.h"
#include "charts/MarkerPainter.h"
#include "numeric/ChartGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Gives the place a marker stands at, and returns true only when its X value lies outside the
// curve's data. A marker on a stored point takes that point and returns false, as does one without
// a curve, which leaves x and y at 0.
bool TXYchart::GetMarkerPoint(const Tmarker &marker, double &x, double &y) const
{
    const Tcurve *curve = marker.XYCurve();
    x = 0;
    y = 0;
    if (!curve)
        return false;
    if (marker.Findex != -1) {
        GetPoint(CurveIndex(curve), marker.Findex, marker.Segment, x, y);
        return false;
    }
    x = marker.Freq;
    double first = 0, last = 0;
    const bool beyond = curve->DataSpan(marker.Segment, first, last) && (x < first || x > last);
    // The marker is drawn at the nearest end of the data: with data from 0 to 100, a Freq of 120
    // gives x = 100. Freq itself is unchanged, so the marker returns to its place if the data
    // grow.
    if (beyond)
        x = std::clamp(x, first, last);
    y = marker.Segment == -1 ? curve->GetValue(x) : curve->GetSegValue(marker.Segment, x);
    return beyond;
}

QStringList TXYchart::MarkerReadout(Tmarker &marker)
{
    const Tcurve *curve = marker.XYCurve();
    if (!curve)
        return {};
    double x = 0, y = 0;
    const bool beyond = GetMarkerPoint(marker, x, y);
    double dx = 0, dy = 0;
    // A delta marker reads relative to marker 0. With that one at (10, -20), a marker at (15, -26)
    // shows 5 and -6. If it is the only marker there is no reference, so its flag is cleared for
    // good and it shows plain values.
    if (marker.IsDelta && !beyond) {
        if (MarkerCount() > 1)
            GetMarkerPoint(*GetMarker(0), dx, dy);
        else
            marker.IsDelta = false;
    }
    QStringList lines;
    // The curve's name comes before the segment's; PaintMarkers counts on this order when it sets
    // LowerLine.
    if (marker.ShowCurve)
        lines << curve->Legend;
    if (marker.ShowSeg && marker.Segment >= 0 && marker.Segment < curve->SegmentCount())
        lines << curve->Segments[std::size_t(marker.Segment)].Name;
    const QString xunits = ScreenUnits(curve->Units.isEmpty() ? XUnits : curve->Units);
    // Beyond the data the wanted X is shown, not the clamped one, and a notice takes the place of
    // the Y value.
    if (beyond)
        return lines << FormatReadout(markerDigits, marker.Freq) + xunits << QString::fromLatin1(MarkerOutsideData);
    const QString yunits = ScreenUnits(CurveUnits(*curve));
    return lines << FormatReadout(markerDigits, x - dx) + xunits << FormatReadout(markerDigits, y - dy) + yunits;
}

// Works in three steps: collect the visible markers with their lines and wished places, collect
// the curves as pixel traces, then hand both over in one call. The boxes are not painted one at a
// time because their placing needs the whole set.
void TXYchart::PaintMarkers(QPainter &canvas)
{
    const TXYscaleEngine &s = FScales;
    std::vector<TMarkerBoxDraw> boxes;
    for (int i = 0; i < MarkerCount(); ++i) {
        Tmarker &marker = *GetMarker(i);
        marker.Width = 0; // a marker not drawn has no box to hit
        const Tcurve *curve = marker.XYCurve();
        // A marker may still point to a curve that is not in this chart's list, hence the index
        // test. Hidden curves and curves without points show no markers either.
        if (!curve || CurveIndex(curve) < 0 || !curve->Enabled || !ScaleShown(curve->YScale) ||
            (curve->Points.count() == 0 && curve->SegPointCount(0) == 0))
            continue;
        const bool right = curve->YScale == RightScale;
        double x = 0, y = 0;
        GetMarkerPoint(marker, x, y);
        const double ylo = right ? s.YRmin : s.Ymin, yhi = right ? s.YRmax : s.Ymax;
        // Written as a negated "inside" test so that a NaN coordinate, for which each comparison
        // is false, also skips the marker.
        if (!(s.XXmin <= x && x <= s.XXmax && ylo <= y && y <= yhi))
            continue;
        TMarkerBoxDraw b;
        b.Marker = &marker;
        b.Lines = MarkerReadout(marker);
        // The segment's name sits 2 pixels lower than its slot.
        if (marker.ShowSeg && marker.Segment >= 0 && marker.Segment < curve->SegmentCount())
            b.LowerLine = marker.ShowCurve ? 1 : 0;
        int px = 0, py = 0;
        ValueToPixel(x, y, curve->YScale, px, py);
        b.Point = QPoint(px, py);
        // In a plot of 600 by 400, offsets of -0.05 and 0.15 put the box 30 pixels left of the
        // point and 60 above it.
        b.Wished = QPoint(px + NearestInt(s.GraphWidth * marker.xpos), py - NearestInt(s.GraphHeight * marker.ypos));
        b.Curve = CurveIndex(curve);
        boxes.push_back(std::move(b));
    }
    // The curves as drawn, which the boxes keep off.
    std::vector<TMarkerTrace> traces;
    for (int k = 0; k < CurveCount() && !boxes.empty(); ++k) {
        const Tcurve *c = Getcurve(k);
        if (!c->Enabled || !ScaleShown(c->YScale))
            continue;
        // Turns a point list into one trace per unbroken run. Five points with a NaN in the middle
        // give two traces of two points. A single point before a gap makes no line and is dropped;
        // the last run is added whatever its length.
        const auto trace = [&](const Tfpointarray &points) {
            TMarkerTrace t{k, {}};
            t.Points.reserve(points.size());
            for (const Tfpoint &p : points) {
                if (!std::isfinite(p.y)) {
                    // A gap: the line breaks there.
                    if (t.Points.size() > 1)
                        traces.push_back(t);
                    t.Points.clear();
                    continue;
                }
                int px = 0, py = 0;
                ValueToPixel(p.x, p.y, c->YScale, px, py);
                t.Points.emplace_back(px, py);
            }
            traces.push_back(std::move(t));
        };
        // The main list is traced only for a curve without segments; for such a curve the loop
        // below has nothing to do.
        if (c->SegmentCount() == 0)
            trace(c->Points.Points());
        for (const Tsegment &seg : c->Segments)
            trace(seg.data);
    }
    canvas.save();
    canvas.setFont(ScaledChartFont(FMarkerFont.Font, FLayout.Fontscale));
    TMarkerBoxStyle style;
    style.Plot = MarkerPlot(s.GraphLeftPos, s.GraphTopPos, s.GraphRightPos, s.GraphBottomPos);
    // Integer arithmetic: 3 pixels at a width of 640, 6 at 1280, and 0 below 214.
    style.Ring = s.GraphWidth * 3 / 640;
    style.Frame = ToQColor(GraphColor);
    style.Fill = FBWmarkers ? QColor(Qt::white) : ToQColor(BackgroundColor);
    style.Text = FBWmarkers ? QColor(Qt::black) : FMarkerFont.Color;
    PaintMarkerBoxes(canvas, *this, boxes, style, std::move(traces));
    canvas.restore();
}

// Lays the text out from its fractions of the plot and stores the pixel box in T, where DragText
// later picks up the position. An empty text returns early and keeps its old box.
void TXYchart::PaintTextBlock(QPainter &canvas, int, int, TArbtext &T, bool mode)
{
    if (T.Text.isEmpty())
        return;
    const TXYscaleEngine &s = FScales;
    canvas.save();
    canvas.setFont(ScaledChartFont(T.Font, FLayout.Fontscale));
    T.Lpl = NearestInt(s.GraphWidth * T.Left) + s.GraphLeftPos;
    T.Lpt = NearestInt(s.GraphHeight * T.Top) + s.GraphTopPos;
    int widest = 0, total = 0;
    for (const QString &line : T.Text) {
        widest = std::max(widest, TextWidth(canvas, line));
        total += TextHeight(canvas, line);
    }
    // There are 2 pixels of margin above and below the lines. Two lines of 14 pixels, the wider
    // one 60 long, give a box 32 high and 65 wide.
    T.Lpb = T.Lpt + 2 + total + 2;
    T.Lpr = T.Lpl + widest + 5;
    // QRect counts its second corner as inside, hence the -1.
    const QRect box(QPoint(T.Lpl, T.Lpt), QPoint(T.Lpr - 1, T.Lpb - 1));
    if (mode) {
        // The outline that follows the mouse while the text is dragged.
        canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(box);
        // The early return needs its own restore to balance the save above.
        canvas.restore();
        return;
    }
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(FBWmarkers ? QColor(Qt::white) : ToQColor(BackgroundColor));
    canvas.drawRect(box);
    int y = T.Lpt + 2;
    for (const QString &line : T.Text) {
        TextOut(canvas, T.Lpl + 2, y, line);
        y += TextHeight(canvas, line);
    }
    if (ShownSelected(T.selected)) {
        canvas.setBrush(Qt::NoBrush);
        // The selection handles sit on the four corners, each from 3 pixels before the corner to 2
        // after it.
        for (const QPoint c : {QPoint(T.Lpl, T.Lpt), QPoint(T.Lpr, T.Lpt), QPoint(T.Lpl, T.Lpb), QPoint(T.Lpr, T.Lpb)})
            canvas.drawRect(QRect(c - QPoint(3, 3), c + QPoint(2, 2)));
    }
    canvas.restore();
}

double TXYchart::BandValue(const TVmarker &vmarker, const Tcurve &curve, int seg, int x1, int x2) const
{
    // Both ends count, so pixels 100 to 109 make n = 10. A span of a single pixel gives 1, and n
    // can't be 0 as long as x1 <= x2.
    const int n = x2 - x1 + 1;
    const double step = vmarker.Width / n;
    double sum = 0, power = 0;
    for (int px = x1; px <= x2; ++px) {
        double x = 0, y = 0;
        // Only x is wanted from the conversion; the plot's top is just a valid Y to pass.
        PixelToValue(px, FScales.GraphTopPos, curve.YScale, x, y);
        // A segmented curve's band is read in the segment whose readout it is.
        const double v = seg < 0 ? curve.GetValue(x) : curve.GetSegValue(seg, x);
        sum += v;
        // Values are taken as decibels and summed as power: 20 adds 100.
        power += std::pow(10.0, v / 10);
    }
    switch (vmarker.ReadoutType) {
    case 1:
        return sum / n;
    case 2:
        // The mean times the band's width, which approximates the area under the curve.
        return sum * vmarker.Width / n;
    default:
        return 10 * std::log10(power / n * step);
    }
}

void TXYchart::PaintReadout(QPainter &canvas, const TVmarker &vmarker, const Tcurve &curve, int seg, double v,
                            int x1, int x2, int s)
{
    const TXYscaleEngine &sc = FScales;
    // A marker without width, or with a type outside 1 to 3, shows the curve's value v at the
    // marker itself.
    const bool band = vmarker.Width != 0 && vmarker.ReadoutType >= 1 && vmarker.ReadoutType <= 3;
    const QString text = FormatReadout(markerDigits, band ? BandValue(vmarker, curve, seg, x1, x2) : v);
    const int tw = TextWidth(canvas, text), th = TextHeight(canvas, text);
    const QColor c = ToQColor(curve.Color);
    int px = 0, py = 0;
    // NaN must be caught before the tests below, because comparisons with it are false and would
    // not stop it.
    if (std::isnan(v)) {
        // No value at the marker: the readout says so at the plot's top.
        if (!sc.XToPixel(vmarker.Value, px))
            return;
        canvas.setPen(c);
        TextOut(canvas, px + s + tw > sc.GraphRightPos ? px - s - tw : px + s, sc.GraphTopPos + th, text,
                ToQColor(BackgroundColor));
        return;
    }
    // A value above or below the plot gets neither dot nor text. py is compared only once the
    // conversion has succeeded.
    if (!ValueToPixel(vmarker.Value, v, curve.YScale, px, py) || py < sc.GraphTopPos || py > sc.GraphBottomPos)
        return;
    canvas.setPen(QPen(c, 1));
    canvas.setBrush(c);
    canvas.drawEllipse(QPoint(px, py), s, s);
    // The text goes right of the dot, or left of it if it would cross the plot's edge. With px =
    // 590, s = 4, a text 30 wide and the edge at 600, the end would be 624, so it starts at 556.
    // The next line moves it up in the same way at the bottom.
    const int tx = px + s + tw > sc.GraphRightPos ? px - s - tw : px + s;
    const int ty = py + th > sc.GraphBottomPos ? py - th : py;
    canvas.setPen(c);
    TextOut(canvas, tx, ty, text, ToQColor(BackgroundColor));
}

void TXYchart::PaintVmarker(QPainter &canvas, const TVmarker &vmarker, int index)
{
    const TXYscaleEngine &sc = FScales;
    if (!(sc.XXmin <= vmarker.Value && vmarker.Value <= sc.XXmax))
        return;
    canvas.save();
    // The size of the triangles and dots grows with the plot: 6 for a height of 1080, and never
    // below 4.
    const int s = std::max(sc.GraphHeight / 180, 4);
    int px = 0;
    sc.XToPixel(vmarker.Value, px);
    const QColor mc = ToQColor(vmarker.color);
    const int top = sc.GraphTopPos, bottom = sc.GraphBottomPos;
    canvas.setFont(ScaledChartFont(FMarkerFont.Font, FLayout.Fontscale));
    canvas.setPen(QPen(mc, 1));
    canvas.setBrush(ToQColor(BorderColor));
    canvas.drawPolygon(QPolygon({QPoint(px, top), QPoint(px - s, top - s), QPoint(px + s, top - s)}));

    canvas.setPen(QPen(mc, 2));
    const QString number = QString::number(index + 1);
    TextOut(canvas, px - TextWidth(canvas, number) / 2, top - s - TextHeight(canvas, number) - 1, number,
            ToQColor(BorderColor));

    // Without a band both ends stay on the marker's own pixel, so PaintReadout still gets a valid
    // span.
    int x1 = px, x2 = px;
    if (vmarker.Width != 0) {
        sc.XToPixel(vmarker.Value - vmarker.Width / 2, x1);
        sc.XToPixel(vmarker.Value + vmarker.Width / 2, x2);
        // A band that reaches past the plot is cut at its edge. The readouts get the cut span as
        // well.
        x1 = std::clamp(x1, sc.GraphLeftPos, sc.GraphRightPos);
        x2 = std::clamp(x2, sc.GraphLeftPos, sc.GraphRightPos);
        // A translucent band, drawn anti-aliased on whatever surface this is.
        Drawpoly32(canvas, QPolygon({QPoint(x1, top), QPoint(x2, top), QPoint(x2, bottom - 1), QPoint(x1, bottom - 1)}),
                   mc, mc, 16, true);
    } else {
        canvas.drawLine(px, top, px, bottom);
    }

    canvas.setPen(QPen(mc, 1));
    canvas.setBrush(ToQColor(BorderColor));
    canvas.drawPolygon(QPolygon({QPoint(px, bottom), QPoint(px - s, bottom + s), QPoint(px + s, bottom + s)}));
    const QString value = FormatReadout(Digits, vmarker.Value);
    TextOut(canvas, px - TextWidth(canvas, value) / 2, bottom + s + 1, value, ToQColor(BorderColor));

    if (vmarker.EnableReadouts) {
        for (int i = 0; i < CurveCount(); ++i) {
            const Tcurve *c = Getcurve(i);
            // Curves that are hidden, or whose data don't reach the marker's value, get no
            // readout.
            if (!c->Enabled || !ScaleShown(c->YScale) || vmarker.Value < c->MinFreq(-1) ||
                vmarker.Value > c->MaxFreq(-1))
                continue;
            if (c->SegmentCount() == 0) {
                PaintReadout(canvas, vmarker, *c, -1, c->GetValue(vmarker.Value), x1, x2, s);
            } else {
                // Each segment gets a readout of its own; -1 in the branch above stands for the
                // main point list.
                for (int sg = 0; sg < c->SegmentCount(); ++sg)
                    PaintReadout(canvas, vmarker, *c, sg, c->GetSegValue(sg, vmarker.Value), x1, x2, s);
            }
        }
    }
    canvas.restore();
}
