// The drawing pass of the XY chart: layout and frame, then the curves with
// their goals and limit lines, then the overlays (XYchartOverlays.cpp).
#include "charts/XYchart.h"

#include "charts/AxisFormat.h"
#include "charts/PenPos.h"
#include "charts/XYframePainter.h"
#include "numeric/ChartGeometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Lines to pixels this far away are replaced by moves.
bool FarOff(int px, int py) { return std::llabs(static_cast<long long>(px)) + std::llabs(static_cast<long long>(py)) > 32767; }

} // namespace

// Renders the chart into a kept image and copies that image to the widget, so a repaint accepted
// by KeepPicture costs one copy plus the 2D overlay. A full pass runs through GetCanvas, which
// lays out first because LayoutXYchart writes into FScales the plot edges and ranges that the
// frame and the pixel mapping read. It then paints the frame, curves, markers and text blocks.
// PaintOneCurve serves that pass as well as PaintCurve and PaintSegment, which add to the kept
// image later and rely on the scales and annotation font of the last layout.
void TXYchart::paintEvent(QPaintEvent *)
{
    if (!isVisible())
        return;
    if (width() != Fwidth || height() != Fheight) {
        Fwidth = width();
        Fheight = height();
    }
    // Pointer feedback alone is drawn over the picture of the last pass.
    if (!KeepPicture(FDrawBmp.size() == QSize(std::max(Fwidth, 1), std::max(Fheight, 1)))) {
        // The image is at least 1 by 1 pixel, because QPainter cannot paint on a null image, which
        // is what a zero width or height would give.
        if (FDrawBmp.size() != QSize(Fwidth, Fheight))
            FDrawBmp = QImage(std::max(Fwidth, 1), std::max(Fheight, 1), QImage::Format_ARGB32_Premultiplied);
        QPainter bmp(&FDrawBmp);
        if (FShow3D)
            Paint3D(bmp, Fwidth, Fheight, LeftMargin, RightMargin, TopMargin, BottomMargin, FView3D.User);
        else
            GetCanvas(bmp, Fwidth, Fheight, LeftMargin, RightMargin, TopMargin, BottomMargin, false);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, FDrawBmp);
    // The overlay goes straight to the widget and not into FDrawBmp, so it can change without the
    // curves being drawn again.
    if (!FShow3D)
        PaintOverlay(screen);
}

TXYlayoutInput TXYchart::LayoutInput(int width, int height, int lm, int rm, int tm, int bm, bool Dobmp) const
{
    TXYlayoutInput in;
    in.Width = width;
    in.Height = height;
    in.Lm = lm;
    in.Rm = rm;
    in.Tm = tm;
    in.Bm = bm;
    in.Dobmp = Dobmp;
    in.TitleFont = FTitleFont.Font;
    in.AnnotationFont = FAnnotationFont.Font;
    in.XTitleFont = FXTitleFont.Font;
    in.YTitleFont = FYTitleFont.Font;
    in.ShowOptions = FShowOptions;
    in.Title = FTitle;
    in.XTitle = XTitle;
    in.XUnits = ScreenUnits(XUnits);
    in.LeftTitle = LeftTitle;
    in.LeftUnits = ScreenUnits(LeftUnits);
    in.RightTitle = RightTitle;
    in.RightUnits = ScreenUnits(RightUnits);
    in.MarkerSize = MarkerSize;
    in.Digits = Digits;
    in.Impedance = Impedance;
    // HasCurves also counts curves that are disabled or on a hidden scale, while Legend below
    // leaves them out. The layout reserves a legend row if either says so, so the plot does not
    // change height when the last visible curve is switched off.
    in.HasCurves = CurveCount() > 0;
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        if (c->Enabled && ScaleShown(c->YScale))
            in.Legend.push_back({i, c->Legend, ToQColor(c->Color), c->MarkerType});
    }
    return in;
}

void TXYchart::DrawCurveShape(QPainter &canvas, Tshape Shape, int X, int Y) const
{
    if (FShowOptions.contains(SOMarkers))
        DrawShape(canvas, Shape, X, Y, FSurfaceWidth);
}

void TXYchart::GetCanvas(QPainter &canvas, int width, int height, int lm, int rm, int tm, int bm, bool Dobmp)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // DrawCurveShape hands this width to DrawShape, so it has to be set before any symbol is
    // drawn.
    FSurfaceWidth = width;
    if (Yinterval < 1)
        Yinterval = 1;
    // PaintOneCurve divides the plot width by Xinterval to space its symbols, so zero must not get
    // through.
    if (Xinterval < 1)
        Xinterval = 1;
    const TXYlayoutInput in = LayoutInput(width, height, lm, rm, tm, bm, Dobmp);
    // This call moves the plot edges in FScales, so it has to stay ahead of XYframe, PaintCurves
    // and the markers. Fonts are measured for the device being painted.
    FLayout = LayoutXYchart(in, FScales, canvas.device());

    TXYframeStyle style;
    style.BorderColor = ToQColor(BorderColor);
    style.BackgroundColor = ToQColor(BackgroundColor);
    style.GraphColor = ToQColor(GraphColor);
    style.TitleColor = FTitleFont.Color;
    style.AnnotationColor = FAnnotationFont.Color;
    style.XTitleColor = FXTitleFont.Color;
    style.YTitleColor = FYTitleFont.Color;
    style.GridType = GridType;
    style.Digits = Digits;
    style.Xinterval = Xinterval;
    style.Yinterval = Yinterval;
    // The callback captures nothing, so whatever the frame shows must come in through the TXYframe
    // value. A new setting that affects the frame belongs in that value, or a kept frame would not
    // notice its change.
    FFrame.Paint(canvas, width, height, XYframe(in, FLayout, FScales, style), [](QPainter &p, const TXYframe &f) {
        PaintXYframe(p, f);
        return std::monostate();
    });

    // PaintOneCurve writes segment names in whatever font the canvas has; PaintCurve and
    // PaintSegment set this same font themselves.
    canvas.setFont(FLayout.AnnotationFont);
    PaintCurves(canvas);

    PaintMarkers(canvas);
    for (int i = 0; i < TextCount(); ++i)
        PaintTextBlock(canvas, width, height, *GetText(i), false);
    for (int i = 0; i < MarkerVcount(); ++i)
        PaintVmarker(canvas, FVmarkers[std::size_t(i)], i);
    canvas.restore();
}

void TXYchart::PaintCurves(QPainter &canvas)
{
    const TXYscaleEngine &s = FScales;
    canvas.save();
    // A QRect made from two points includes both corners. With plot edges at 100 and 500 the
    // curves can touch columns 101 to 499, which keeps the left frame line intact.
    canvas.setClipRect(QRect(QPoint(s.GraphLeftPos + 1, s.GraphTopPos), QPoint(s.GraphRightPos - 1, s.GraphBottomPos - 1)));
    for (int i = 0; i < CurveCount(); ++i)
        PaintOneCurve(canvas, i, true, true, -1);
    canvas.restore();
}

// One curve of the pass (full: goals, limit, styles, segments with their
// names). PaintCurve and PaintSegment use the same routine: without `full`
// styles 2 and 3 draw as lines, and onlySegment >= 0 draws that segment alone.
void TXYchart::PaintOneCurve(QPainter &canvas, int Crv, bool full, bool withGoals, int onlySegment)
{
    const Tcurve *curve = Getcurve(Crv);
    const TXYscaleEngine &s = FScales;
    // PaintCurve passes its index on unchecked, so the null test here covers it too.
    if (!curve || !ScaleShown(curve->YScale) || (curve->Points.count() == 0 && curve->SegmentCount() == 0) ||
        !curve->Enabled || s.Xrange == 0)
        return;
    const bool colour = FShowOptions.contains(SOcoltraces);
    const QColor ccol = ToQColor(curve->Color);
    const QColor penColour = colour ? ccol : QColor(Qt::black);
    canvas.setBrush(ccol);
    // A selected curve is drawn dotted, one pixel wide and with hollow symbols, whatever its own
    // line width.
    if (ShownSelected(curve->Selected)) {
        canvas.setPen(QPen(penColour, 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
    } else {
        canvas.setPen(QPen(penColour, std::max(LineWidth, curve->Linewidth), Qt::SolidLine));
    }
    const TYscale scale = curve->YScale;
    const int style = full ? curve->Style : (curve->Style == 1 ? 1 : 0);

    // Symbols on lines: at most one per grid division.
    const double spacing = double(s.GraphWidth) / Xinterval;
    double threshold = 0;
    // The threshold is an offset from the left plot edge that is raised in whole spacings until it
    // passes the point. With a plot 400 wide and 10 intervals the spacing is 40: a point at offset
    // 95 gets a symbol and lifts the threshold from 0 to 120, so the next symbol needs offset 120
    // or more. The test for a positive spacing keeps the loop from running forever on a plot
    // without width. Main line and segments share the threshold.
    auto lineSymbol = [&](int px, int py) {
        if (px - s.GraphLeftPos >= threshold) {
            DrawCurveShape(canvas, curve->MarkerType, px, py);
            while (spacing > 0 && px - s.GraphLeftPos >= threshold)
                threshold += spacing;
        }
    };
    auto inside = [&](int px, int py) {
        return px >= s.GraphLeftPos && px <= s.GraphRightPos && py >= s.GraphTopPos && py <= s.GraphBottomPos;
    };
    auto withinX = [&](int px) { return px >= s.GraphLeftPos && px <= s.GraphRightPos; };

    // Goals and limit come before the curve so that their hatching lies under it.
    if (withGoals)
        PaintGoals(canvas, *curve);
    if (full)
        PaintLimit(canvas, *curve);

    TPenPos pen(canvas);
    QPoint last(0, 0);
    const Tfpointarray &main = curve->Points.Points();
    if (!main.empty() && onlySegment < 0) {
        int px = 0, py = 0;
        // An undefined value (NaN) is a gap: the line lifts there and the
        // curve starts at its first defined point.
        const auto start = std::find_if(main.begin(), main.end(), [](const Tfpoint &p) { return !std::isnan(p.y); });
        if (start == main.end() || !ValueToPixel(start->x, start->y, scale, px, py))
            return;
        pen.MoveTo(px, py);
        // Index mode 2 draws a cross-section: it joins the point with the same index in each
        // segment. With SegmentIndex() at 3, segments of fewer than four points are passed over.
        // The return then skips both the main points and the segments themselves.
        if (IndexMode() == 2 && curve->SegmentCount() > 0) {
            bool first = true;
            for (const Tsegment &seg : curve->Segments) {
                if (int(seg.data.size()) <= SegmentIndex())
                    continue;
                const Tfpoint &v = seg.data[std::size_t(SegmentIndex())];
                if (!ValueToPixel(v.x, v.y, scale, px, py))
                    continue;
                first ? pen.MoveTo(px, py) : pen.LineTo(px, py);
                first = false;
                DrawCurveShape(canvas, curve->MarkerType, px, py);
            }
            return;
        }
        int bx = 0, by = 0;
        // The row of y = 0 is the base line of style 3; the column is that of the first point,
        // where the base line starts.
        ValueToPixel(main.front().x, 0, scale, bx, by);
        bool gap = false;
        // The points are mapped a block at a time, in a loop of their own.
        constexpr std::size_t Block = 512;
        int blockX[Block], blockY[Block];
        unsigned char mapped[Block];
        for (std::size_t i = 0; i < main.size(); ++i) {
            const std::size_t j = i % Block;
            // Each block is mapped when its first index comes up, so the fixed arrays serve curves
            // of any length. For 1000 points, index 0 maps 512 of them and index 512 the remaining
            // 488.
            if (j == 0)
                s.ValuesToPixels(main.data() + i, std::min(Block, main.size() - i), scale == RightScale, blockX,
                                 blockY, mapped);
            if (!mapped[j]) {
                // Only NaN lifts the line. A point that fails to map for another reason is left
                // out, and the line runs on from its predecessor to its successor.
                gap = gap || std::isnan(main[i].y);
                continue;
            }
            px = blockX[j];
            py = blockY[j];
            // Dense data often puts neighbouring points on one pixel, and those are drawn once. In
            // this loop only the default style records the pixel, so the other styles draw their
            // repeats. A pending gap stays set when a point is skipped here.
            if (QPoint(px, py) == last)
                continue;
            switch (style) {
            case 1:
                if (inside(px, py)) {
                    pen.MoveTo(px, py);
                    DrawCurveShape(canvas, curve->MarkerType, px, py);
                }
                break;
            case 2:
                // Style 2 draws a stem down to the plot's bottom edge. A value above the plot has
                // its stem cut at the top edge and gets no symbol; one below the plot gets
                // nothing.
                if (withinX(px) && py <= s.GraphBottomPos) {
                    pen.MoveTo(px, std::max(py, s.GraphTopPos));
                    if (inside(px, py))
                        DrawCurveShape(canvas, curve->MarkerType, px, py);
                    pen.LineTo(px, s.GraphBottomPos);
                }
                break;
            case 3:
                // Style 3 draws the base line from point to point, with a stem from each value to
                // it. Each stem ends on the base line, which is where the next stretch has to
                // begin. Points left or right of the plot still extend the base line but have no
                // stem.
                if (i == 0)
                    pen.MoveTo(bx, by);
                else
                    pen.LineTo(px, by);
                if (withinX(px)) {
                    const int cy = std::clamp(py, s.GraphTopPos, s.GraphBottomPos);
                    pen.MoveTo(px, cy);
                    if (cy == py)
                        DrawCurveShape(canvas, curve->MarkerType, px, py);
                    pen.LineTo(px, by);
                }
                break;
            default:
                if (px == PixelLimit)
                    break;
                // At (30000, 3000) the sum is 33000, above the limit of 32767, so the pen only
                // moves there. The line from such a point back to a near one is still drawn.
                if (gap || FarOff(px, py))
                    pen.MoveTo(px, py);
                else
                    pen.LineTo(px, py);
                gap = false;
                lineSymbol(px, py);
                last = QPoint(px, py);
                break;
            }
        }
    }

    const QFont segFont = canvas.font();
    for (int sg = 0; sg < curve->SegmentCount(); ++sg) {
        if (onlySegment >= 0 && sg != onlySegment)
            continue;
        // In index mode 1 the full pass shows a single segment. PaintCurve and PaintSegment are
        // not bound by this.
        if (full && IndexMode() == 1 && sg != SegmentIndex())
            continue;
        if (!ShownSelected(curve->Selected))
            canvas.setBrush(ccol);
        const Tsegment &seg = curve->Segments[std::size_t(sg)];
        for (std::size_t i = 0; i < seg.data.size(); ++i) {
            int px = 0, py = 0;
            if (!ValueToPixel(seg.data[i].x, seg.data[i].y, scale, px, py) || QPoint(px, py) == last)
                continue;
            // Recorded before the plot limits are tested, so the segment's name follows its last
            // mapped point even if a stem style draws nothing there.
            last = QPoint(px, py);
            if (style == 2 || style == 3) {
                if (withinX(px) && py <= s.GraphBottomPos) {
                    pen.MoveTo(px, std::max(py, s.GraphTopPos));
                    if (inside(px, py))
                        DrawCurveShape(canvas, curve->MarkerType, px, py);
                    // Stems end at the plot's bottom edge in style 2 and at the row of y = 0 in
                    // style 3.
                    int zx = 0, zy = s.GraphBottomPos;
                    if (style == 3)
                        ValueToPixel(seg.data[i].x, 0, scale, zx, zy);
                    pen.LineTo(px, zy);
                }
            } else {
                if (i == 0 || FarOff(px, py))
                    pen.MoveTo(px, py);
                else
                    pen.LineTo(px, py);
                if (onlySegment < 0)
                    lineSymbol(px, py);
            }
        }
        // The name ends at the segment's last point: 30 wide and 12 high at (200, 100), it is
        // placed at (170, 88). Outside the full pass it is written whatever the options say, in
        // the pen colour.
        if (FShowOptions.contains(SOSegnames) || !full) {
            canvas.save();
            canvas.setFont(segFont);
            canvas.setPen(FShowOptions.contains(SOColSegNames) || !full ? penColour : QColor(Qt::black));
            TextOut(canvas, last.x() - TextWidth(canvas, seg.Name), last.y() - TextHeight(canvas, seg.Name), seg.Name);
            canvas.restore();
        }
    }
}

// Draws the curve over the kept picture without a new layout and without erasing what is there.
// The value of seg only decides whether the goals are drawn too; the segments are drawn either
// way. The inner block ends the painter on the image before the overlay is refreshed.
void TXYchart::PaintCurve(int Crv, int seg)
{
    if (FDrawBmp.isNull())
        return;
    {
        QPainter p(&FDrawBmp);
        p.setFont(FLayout.AnnotationFont);
        PaintOneCurve(p, Crv, false, seg >= 0, -1);
    }
    UpdateOverlay();
}

void TXYchart::PaintSegment(int Crv, int seg)
{
    const Tcurve *curve = Getcurve(Crv);
    // A negative seg must be turned away here, because PaintOneCurve takes it to mean the whole
    // curve.
    if (FDrawBmp.isNull() || !curve || seg < 0 || seg >= curve->SegmentCount())
        return;
    {
        QPainter p(&FDrawBmp);
        p.setFont(FLayout.AnnotationFont);
        const TXYscaleEngine &s = FScales;
        p.setClipRect(QRect(QPoint(s.GraphLeftPos + 1, s.GraphTopPos), QPoint(s.GraphRightPos - 1, s.GraphBottomPos - 1)));
        // DrawCurveShape reads the member and not a parameter, so the option is switched off for
        // this call and must be put back before anything else is drawn.
        const TShowoptions keep = FShowOptions;
        FShowOptions.exclude(SOMarkers); // the segment alone is drawn as lines
        PaintOneCurve(p, Crv, false, false, seg);
        FShowOptions = keep;
    }
    UpdateOverlay();
}

void TXYchart::PaintGoals(QPainter &canvas, const Tcurve &curve)
{
    canvas.save();
    const QColor c = ToQColor(curve.Color);
    for (const TXYgoal &g : curve.Goals) {
        if (!g.enabled)
            continue;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!ValueToPixel(g.Start, g.Value, curve.YScale, x1, y1) || !ValueToPixel(g.stop, g.Value, curve.YScale, x2, y2))
            continue;
        // Type 0 hatches a band of 20 pixels above the goal line, type 1 the same below it, and
        // other types draw the line alone. The upward band has its corners reversed, hence
        // normalized().
        const int e = g.Gtype == 0 ? -20 : g.Gtype == 1 ? 20 : 0;
        if (e != 0)
            canvas.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2 + e)).normalized(), QBrush(c, Qt::BDiagPattern));
        // Only the colour of the curve's pen is taken over, so the goals of a selected curve are
        // not dotted.
        canvas.setPen(QPen(canvas.pen().color(), 1, Qt::SolidLine));
        canvas.drawLine(x1, y1, x2, y2);
    }
    canvas.restore();
}

void TXYchart::PaintLimit(QPainter &canvas, const Tcurve &curve)
{
    const TXYlimit *limit = curve.Limit;
    if (!limit || !limit->enabled || limit->values.size() < 2)
        return;
    canvas.save();
    const std::size_t n = limit->values.size();
    // The first n points follow the limit from left to right in stored order, and the other n come
    // back in reverse, so the outline does not cross itself. With n = 3, point 0 pairs with 5, 1
    // with 4 and 2 with 3.
    QPolygon poly(int(2 * n));
    // Hash is a percentage of the plot height: 5 on a height of 300 gives a band of 15 pixels.
    // Type 0 puts it above the line; type 2 ignores it and fills between the y and z values.
    int e = FScales.GraphHeight * limit->Hash / 100;
    Qt::BrushStyle hatch = Qt::BDiagPattern;
    if (limit->Gtype == 0) {
        e = -e;
        hatch = Qt::FDiagPattern;
    }
    // Read before the pen is replaced, since a NoPen pen no longer carries the curve's colour.
    const QColor lineColour = canvas.pen().color();
    canvas.setBrush(QBrush(ToQColor(curve.Color), hatch));
    canvas.setPen(limit->Gtype == 2 ? QPen(lineColour, 1) : QPen(Qt::NoPen));
    for (std::size_t i = 0; i < n; ++i) {
        const TXYZpoint &v = limit->values[i];
        int px = 0, py = 0;
        ValueToPixel(v.x, v.y, curve.YScale, px, py);
        poly.setPoint(int(i), px, py);
        if (limit->Gtype == 2) {
            int zx = 0, zy = 0;
            ValueToPixel(v.x, v.z, curve.YScale, zx, zy);
            poly.setPoint(int(2 * n - 1 - i), zx, zy);
        } else {
            poly.setPoint(int(2 * n - 1 - i), px, py + e);
        }
    }
    canvas.drawPolygon(poly);
    canvas.setPen(QPen(lineColour, 1));
    // Only the first n points are the limit itself, so the far side of the band is not drawn over
    // again.
    canvas.drawPolyline(poly.constData(), int(n));
    canvas.restore();
}
