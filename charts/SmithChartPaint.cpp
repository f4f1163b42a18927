// The drawing pass of the Smith chart control: one routine for the screen
// (through the off-screen 32-bit picture) and for every other surface.
// Lines and circles are drawn without smoothing so that points land on whole
// pixels; only the translucent vertical-marker bands are smoothed.

#include "charts/SmithChart.h"

#include "charts/AxisFormat.h"
#include "charts/BandedPaint.h"
#include "charts/ChartText.h"
#include "charts/CurveCover.h"
#include "charts/CurveQuantity.h"
#include "charts/MarkerPainter.h"
#include "charts/PenPos.h"
#include "charts/PointerRules.h"
#include "charts/SmithFormat.h"
#include "charts/SmithGrid.h"
#include "charts/SmithReadout.h"
#include "charts/XYframePainter.h"
#include "numeric/ChartGeometry.h"
#include "numeric/VectorState.h"
#include "ui/ShellServices.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Text sizes in the fonts of the picture being drawn.
class TPainterMeasure : public TSmithTextMeasure {
public:
    // The metrics are built for the paint device as well as the font, so the widths used to lay
    // out the grid match what that surface draws. On a printer the same font measures differently
    // in device pixels than on the screen.
    TPainterMeasure(const QFont &annotation, const QFont &infinity, QPaintDevice *device)
        : ann(annotation, device), inf(infinity, device)
    {
    }
    int TextWidth(TGridFont font, const QString &text) const override
    {
        return (font == TGridFont::Infinity ? inf : ann).horizontalAdvance(text);
    }
    int TextHeight(TGridFont font, const QString &) const override
    {
        return (font == TGridFont::Infinity ? inf : ann).height();
    }

private:
    QFontMetrics ann;
    QFontMetrics inf;
};

// The pixels of points on a circular chart, a block at a time, as drawList's
// pixel() gives them one by one (ReflectionPixel): x = cx + NearestInt(s *
// (re + dx)) and y = cy - NearestInt(s * (im - dy)) within the pixel range.
// A dense curve maps every point here, so both coordinates go through one
// register: im + (-dy) is im - dy exactly, and the conversion rounds as
// ToPixel rounds; a point beyond the range goes to ReflectionPixel itself.
void CircularPixels(const Tvectorpoint *p, std::size_t n, int cx, int cy, int s, double dx, double dy, QPoint *out)
{
    // Called between painter calls (see numeric/VectorState.h).
    ClearUpperVectorState();
#if defined(__SSE2__)
    // The low lane carries the real part and the high lane the imaginary part through the whole
    // loop. _mm_set_pd takes the high lane first, so dx, given last, is added to r and -dy to i.
    const __m128d shift = _mm_set_pd(-dy, dx), scale = _mm_set1_pd(double(s));
    // Clears just the sign bit of each lane, so one comparison against the limit tests both signs.
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d hi = _mm_set1_pd(double(PixelLimit)), lo = _mm_set1_pd(-double(PixelLimit));
    // Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to an
    // integer as the conversion would; the offset from the centre (y
    // upwards) and its hold are then exact in doubles.
    const __m128d round = _mm_set1_pd(6755399441055744.0);
    // Pixels count downwards while the imaginary part grows upwards, so the high lane is negated
    // before the centre is added. This is the minus in y = cy - NearestInt(...).
    const __m128d centre = _mm_set_pd(double(cy), double(cx)), sign = _mm_set_pd(-1.0, 1.0);
    for (std::size_t k = 0; k < n; ++k) {
        // One load takes r and i together, so Tcomplex must hold them as two adjacent doubles with
        // r first. The unaligned load asks nothing of the address of p.
        const __m128d m = _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(&p[k].Data.r), shift), scale);
        // Points within the pixel range, the common case; the others (far,
        // infinite or no number) as the map places them.
        if (_mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(m, absMask), hi)) != 3) {
            // A NaN fails the less-than comparison too, so a point with either coordinate not a
            // number leaves the fast path here along with the far ones. Both coordinates are then
            // recomputed, even if only one was out of range.
            int X = 0, Y = 0;
            ReflectionPixel(cx, cy, s, p[k].Data.r + dx, p[k].Data.i - dy, X, Y);
            out[k] = QPoint(X, Y);
            continue;
        }
        // With m = 2.5 the sum can only hold whole numbers and the tie goes to the even one, so 2
        // comes back; 3.5 gives 4. This relies on the default rounding mode and on the compiler
        // not folding the addition and subtraction away, as fast-math options would.
        const __m128d whole = _mm_sub_pd(_mm_add_pd(m, round), round);
        const __m128d at = _mm_add_pd(centre, _mm_mul_pd(whole, sign));
        // The hold comes after the centre is added, since an offset within the limit can still
        // pass it once cx or cy is in. The values are whole by now, so the truncating conversion
        // changes nothing. The eight bytes stored are the two ints of a QPoint, which must lie as
        // x then y.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(&out[k]), _mm_cvttpd_epi32(_mm_max_pd(_mm_min_pd(at, hi), lo)));
    }
#else
    // The plain route for builds without SSE2. It must give the same pixels as the block above, so
    // a change to the shift or the sign in one belongs in the other.
    for (std::size_t k = 0; k < n; ++k) {
        int X = 0, Y = 0;
        ReflectionPixel(cx, cy, s, p[k].Data.r + dx, p[k].Data.i - dy, X, Y);
        out[k] = QPoint(X, Y);
    }
#endif
}

// The clip of a circular chart's plot: within its frame line.
QRect PlotClip(const TSmithMap &m)
{
    // For a plot from 0 to 400 the clip covers columns 1 to 398, leaving the frame columns 0 and
    // 399 untouched, as Rectangle excludes the right edge.
    return QRect(m.GraphLeftPos + 1, m.GraphTopPos + 1, m.GraphRightPos - m.GraphLeftPos - 2,
                 m.GraphBottomPos - m.GraphTopPos - 2);
}

// A segmented curve drawn across its segments: the point at position index
// of each segment (segments too short are passed over), joined by lines,
// with a symbol (drawn by shape) on each point when the curve is drawn as points.
template <typename Pixel, typename Shape>
void PaintPointPerSegment(TPenPos &pen, const TVectCurve &crv, int index, Pixel pixel, Shape shape)
{
    bool first = true;
    for (const TVsegment &seg : crv.FSegments) {
        if (index < 0 || index >= int(seg.Values.size()))
            continue;
        // An index of 3 over segments of 5, 2 and 6 points takes the fourth point of the first and
        // third segments and joins them with one line straight past the second.
        const QPoint q = pixel(seg.Values[std::size_t(index)]);
        if (first)
            pen.MoveTo(q.x(), q.y());
        else
            pen.LineTo(q.x(), q.y());
        // Cleared only once a segment has supplied a point. Were it cleared for a skipped segment
        // too, the trace would begin with a line from wherever the pen stood before.
        first = false;
        if (crv.Style == csPoints)
            shape(q);
    }
}

// A rectangle from (L, T) to (R, B), right and bottom edges excluded.
void Rectangle(QPainter &c, int L, int T, int R, int B)
{
    // The corner is held to the pixel range first and the size is taken from the held corner, so a
    // far edge cannot overflow the subtraction. The extra 1 taken off makes up for the outline,
    // which Qt draws one pixel beyond a QRect's size: L = 0 and R = 100 give a width of 99 and an
    // outline on columns 0 to 99. Reversed edges give size 0, not a negative one.
    L = ClampPixel(L);
    T = ClampPixel(T);
    c.drawRect(QRect(L, T, std::max(ClampPixel(R) - L - 1, 0), std::max(ClampPixel(B) - T - 1, 0)));
}

// Changes a copy of the painter's pen and sets it back, so width and line style survive the change
// of colour. Setting a fresh pen instead would lose the width chosen before.
void SetPenColour(QPainter &c, const QColor &colour)
{
    QPen pen = c.pen();
    pen.setColor(colour);
    c.setPen(pen);
}

void SetPenWidth(QPainter &c, int width)
{
    QPen pen = c.pen();
    pen.setWidth(width);
    c.setPen(pen);
}

} // namespace

// The one switch between the colour and the black and white picture: with FColouredTraces off, the
// fallback stands in for the colour given. Code that calls ToQColor directly keeps its colour in
// both.
QColor TSmithChart::Coloured(TColor colour, TColor fallback) const
{
    return ToQColor(FColouredTraces ? colour : fallback);
}

// The chart is drawn into FDrawBmp and copied to the screen, and the pointer feedback goes on the
// screen alone. The kept picture therefore never holds a rubber band or highlight, and moving the
// pointer needs no new pass unless the size changed or KeepPicture refuses.
void TSmithChart::paintEvent(QPaintEvent *)
{
    // Pointer feedback alone is drawn over the picture of the last pass.
    if (!KeepPicture(FDrawBmp.size() == size())) {
        if (FDrawBmp.size() != size())
            FDrawBmp = QImage(size(), QImage::Format_RGB32);
        // This painter lives in the inner block, so it has finished with the image before the
        // image is copied to the screen below.
        QPainter bmp(&FDrawBmp);
        if (Shows3D()) {
            FView3D.Shown = true;
            Paint3D(bmp, width(), height(), 0, 0, 0, 0, FView3D.User);
        } else {
            // The screen asks for no margins and passes doBmp as false, which holds the text scale
            // of a circular chart to at most 1.
            GetCanvas(bmp, width(), height(), 0, 0, 0, 0, false);
        }
    }
    QPainter screen(this);
    screen.drawImage(0, 0, FDrawBmp);
    if (!Shows3D())
        PaintOverlay(screen);
}

// Entry for drawing on any surface. It keeps the margins as members because the frame, its key and
// the legend read them later, and forgets the hit areas of the last pass before anything is drawn.
// The outer save and restore also undo the clips and fonts the passes below leave set.
void TSmithChart::GetCanvas(QPainter &c, int width, int height, int lm, int rm, int tm, int bm,
                            bool doBmp)
{
    LeftMargin = lm;
    RightMargin = rm;
    TopMargin = tm;
    BottomMargin = bm;
    c.save();
    c.setRenderHint(QPainter::Antialiasing, false);
    c.setRenderHint(QPainter::TextAntialiasing, true);
    Map.ChartType = FChartType;
    for (int k = 0; k < MarkerCount(); ++k)
        GetMarker(k)->Width = 0; // a marker not drawn has no box to hit
    LegendArea = QRect();
    FreqsArea = QRect();
    if (IsRectangularType(FChartType))
        PaintRectChart(c, width, height);
    else
        PaintCircularChart(c, width, height, doBmp);
    c.restore();
}

// Everything it reads is in TCircularFrameKey (charts/CircularFrame.h).
void TSmithChart::DrawCircularFrame(QPainter &c, int width, int height, bool doBmp)
{
    c.setPen(QPen(Qt::black, 1));
    c.setBrush(Coloured(BackgroundColor, clWhite));
    // Half of the smaller free side is the room for a radius, and it sets the text scale. A
    // surface of 800 by 600 without margins gives 300 and a scale of 1.5, which is cut to 1 when
    // doBmp is false; one of 400 by 200 gives 100 and 0.5 either way.
    const int w0 = std::min((width - LeftMargin - RightMargin) / 2,
                            (height - TopMargin - BottomMargin) / 2);
    fontscale = w0 / 200.0;
    if (!doBmp)
        fontscale = std::min(fontscale, 1.0);
    Map.GraphLeftPos = LeftMargin;
    Map.GraphRightPos = width - RightMargin;
    Map.GraphTopPos = TopMargin;
    Map.GraphBottomPos = height - BottomMargin;

    c.setPen(QPen(ToQColor(BorderColor), 1));
    c.setBrush(Coloured(BorderColor, clWhite));
    Rectangle(c, 0, 0, width, height);

    const QFont annot = ScaledChartFont(FAnnotFont, fontscale);
    c.setFont(annot);
    // Without a legend the area below the plot starts at its bottom.
    if (ShowLegend)
        PaintLegend(c, height, width);
    else
        LegendPos = Map.GraphBottomPos;
    if (ShowTitle && !FTitle.isEmpty()) {
        c.setFont(ScaledChartFont(FTitleFont, fontscale));
        SetPenColour(c, ToQColor(TitleFontColor));
        const int tw = TextWidth(c, FTitle);
        // The plot's top moves down by the title's height, while the title itself is drawn at the
        // margin, in the strip this frees.
        Map.GraphTopPos += TextHeight(c, FTitle);
        TextOut(c, Map.GraphLeftPos + (Map.GraphRightPos - Map.GraphLeftPos - tw) / 2, TopMargin,
                FTitle, Coloured(BorderColor, clWhite));
    }
    c.setFont(annot);
    // Taken only now, after the legend has raised the bottom edge and the title has lowered the
    // top one.
    Map.GraphWidth = Map.GraphRightPos - Map.GraphLeftPos;
    Map.GraphHeight = Map.GraphBottomPos - Map.GraphTopPos;
    QFont infinity = ChartFont(annot.family(), 14);
    infinity = ScaledChartFont(infinity, fontscale);
    const TPainterMeasure measure(annot, infinity, c.device());
    // Only the polar grid is told the zoom. The Smith grid has nothing but the map to go by, so
    // the map's circular geometry must be set for the wanted zoom before each call.
    const auto gridAt = [&](double zoom) {
        return FChartType == Polar ? PolarGrid(Map, FPolarscale, zoom, FDetail, measure) : SmithGrid(Map, FDetail, measure);
    };
    // The radius leaves the unzoomed grid's labels room inside the plot, as
    // a tall picture (a printed page) has less beside the circle than the screen.
    const int w00 = TextWidth(c, QStringLiteral("00"));
    const int h0 = TextHeight(c, QStringLiteral("0"));
    // A first geometry at 100 % without pan, made just to measure how far the labels reach out.
    // The second call replaces it with the real zoom and pan and with that reach added to the room
    // for text. Since the measuring ignores zoom and pan, neither of them changes the room
    // reserved.
    Map.SetCircularGeometry(w00, h0, 100, FPolarscale, 0, 0);
    const TLabelOverhang over = GridLabelOverhang(gridAt(100), Map, measure);
    Map.SetCircularGeometry(w00 + 2 * over.Horizontal, h0 + over.Vertical, FZoom, FPolarscale, FXpan, FYpan);
    // Kept apart from the map because annotation texts are scaled by it on the rectangular types
    // too, after the chart has left the circular view.
    FLastCircularW = Map.w;

    c.setClipRect(PlotClip(Map));
    const TGridItems grid = gridAt(FZoom);
    // The boxes the grid's labels take up are collected anew here. PaintCircleLabels later treats
    // them as occupied ground for the captions of circles.
    GridLabels.clear();
    for (const TGridItem &it : grid)
        if (it.Kind == TGridItem::Label)
            GridLabels.emplace_back(it.L, it.T, measure.TextWidth(it.Font, it.Text),
                                    measure.TextHeight(it.Font, it.Text));
    const QColor graph = Coloured(GraphColor, clBlack);
    const QColor fine = FColouredTraces ? ToQColor(clGray) : QColor(Qt::black);
    const QColor plot = Coloured(BackgroundColor, clWhite);
    const QColor textColour = ToQColor(AnnotationFontColor);
    for (const TGridItem &it : grid) {
        // Each item's arithmetic follows the painter's fills (see numeric/VectorState.h).
        ClearUpperVectorState();
        QPen pen(graph, 1);
        if (it.Pen == TGridPen::Fine) {
            pen.setColor(fine);
            pen.setStyle(GridPenStyle(GridType, Qt::SolidLine));
        } else if (it.Pen == TGridPen::Quarter) {
            pen.setStyle(Qt::DotLine);
        }
        c.setPen(pen);
        // A filled item is painted in the plot's background colour and so hides grid lines drawn
        // before it. The order in which the grid lists its items therefore matters.
        c.setBrush(it.Filled ? QBrush(plot) : QBrush(Qt::NoBrush));
        switch (it.Kind) {
        case TGridItem::Circle:
            c.drawEllipse(QPoint((it.L + it.R) / 2, (it.T + it.B) / 2), (it.R - it.L) / 2,
                          (it.B - it.T) / 2);
            break;
        case TGridItem::Arc: {
            const QRectF box(it.L, it.T, it.R - it.L, it.B - it.T);
            QPainterPath path;
            // Without this move the path would start at the origin, and arcTo would join it to the
            // arc's start with a straight line. The angles are in degrees, counted anticlockwise
            // from three o'clock.
            path.arcMoveTo(box, it.StartAngle);
            path.arcTo(box, it.StartAngle, it.SpanAngle);
            c.drawPath(path);
            break;
        }
        case TGridItem::Line:
            c.drawLine(it.L, it.T, it.R, it.B);
            break;
        case TGridItem::Label:
            c.setFont(it.Font == TGridFont::Infinity ? infinity : annot);
            SetPenColour(c, textColour);
            TextOut(c, it.L, it.T, it.Text);
            c.setFont(annot);
            break;
        }
    }
}

// Gathers what the frame depends on into a key and lets FFrame either draw the frame or use one it
// has. Whatever DrawCircularFrame reads must therefore be in the key: a new setting read there but
// left out here could change without the frame being drawn again.
void TSmithChart::PaintCircularFrame(QPainter &c, int width, int height, bool doBmp)
{
    TCircularFrameKey key;
    key.Lm = LeftMargin;
    key.Rm = RightMargin;
    key.Tm = TopMargin;
    key.Bm = BottomMargin;
    key.DoBmp = doBmp;
    key.ChartType = FChartType;
    key.Zoom = FZoom;
    key.Polarscale = FPolarscale;
    key.Xpan = FXpan;
    key.Ypan = FYpan;
    key.Detail = FDetail;
    key.GridType = GridType;
    key.ColouredTraces = FColouredTraces;
    key.Legend = ShowLegend;
    key.Title = ShowTitle;
    key.Symbols = FShowmarkers;
    key.BackgroundColour = BackgroundColor;
    key.BorderColour = BorderColor;
    key.GraphColour = GraphColor;
    key.AnnotationColour = AnnotationFontColor;
    key.TitleColour = TitleFontColor;
    key.AnnotationFont = FAnnotFont;
    key.TitleFont = FTitleFont;
    key.TitleText = FTitle;
    // The rows hold just what the legend shows, enabled curves first and then circles, as
    // PaintLegend draws them. Moving a curve's points leaves the key alone, while renaming or
    // recolouring a curve changes it. With the legend off, none of this takes part.
    if (ShowLegend) {
        for (int k = 0; k < CurveCount(); ++k) {
            const TVectCurve *crv = GetCurve(k);
            if (crv->Enabled)
                key.Rows.push_back({true, crv->Color, LegendEntry(*crv), crv->MarkerType});
        }
        for (int k = 0; k < CircleCount(); ++k) {
            const Tcircle &circle = *GetCircle(k);
            key.Rows.push_back({false, circle.color, CircleLegend(circle), Tshape(0)});
        }
    }
    // The callback draws through the members and then copies out what the drawing left in them, so
    // that a later pass which does not draw the frame can be given the same layout.
    const TCircularLayout layout = FFrame.Paint(c, width, height, std::move(key), [&](QPainter &p, const TCircularFrameKey &) {
        DrawCircularFrame(p, width, height, doBmp);
        return TCircularLayout{Map, LegendArea, LegendPos, FLastCircularW, fontscale, GridLabels};
    });
    // The layout the frame's drawing leaves (the same where it was drawn here).
    const TSmithMap &m = layout.Map;
    // Field by field rather than the whole map: the rectangular axis ranges and the chart type in
    // Map are not the frame's to set and stay as they are.
    Map.GraphLeftPos = m.GraphLeftPos;
    Map.GraphTopPos = m.GraphTopPos;
    Map.GraphRightPos = m.GraphRightPos;
    Map.GraphBottomPos = m.GraphBottomPos;
    Map.GraphWidth = m.GraphWidth;
    Map.GraphHeight = m.GraphHeight;
    Map.cx = m.cx;
    Map.cy = m.cy;
    Map.w = m.w;
    Map.cx0 = m.cx0;
    Map.cy0 = m.cy0;
    Map.w0 = m.w0;
    LegendArea = layout.LegendArea;
    LegendPos = layout.LegendPos;
    FLastCircularW = layout.LastCircularW;
    fontscale = layout.Fontscale;
    GridLabels = layout.GridLabels;
    // The clip is set again because the one DrawCircularFrame set belongs to the painter handed to
    // the callback, if it ran at all. The curves drawn next depend on it.
    c.setClipRect(PlotClip(Map));
}

// Draws from back to front: frame, curves, fixed texts, markers, circles, captions, annotation
// texts. The frame must come first, as it settles the map and the text scale, and the captions
// must follow the markers, whose placed boxes they keep clear of.
void TSmithChart::PaintCircularChart(QPainter &c, int width, int height, bool doBmp)
{
    PaintCircularFrame(c, width, height, doBmp);
    const QFont annot = ScaledChartFont(FAnnotFont, fontscale);
    const QColor graph = Coloured(GraphColor, clBlack);
    const QColor textColour = ToQColor(AnnotationFontColor);
    c.setPen(QPen(graph, 1));
    PaintCircularCurves(c, width);

    c.setBrush(Coloured(BorderColor, clWhite));
    c.setFont(annot);
    if (ShowZ0) {
        const QString z0 = QStringLiteral("Z0=") + GeneralText(Impedance, 15);
        SetPenColour(c, textColour);
        TextOut(c, Map.GraphRightPos - 1 - TextWidth(c, z0),
                Map.GraphBottomPos - TextHeight(c, QStringLiteral("0")) - 1, z0,
                Coloured(BorderColor, clWhite));
    }
    if (ShowFreqs)
        PaintStartStop(c);
    // Captions are only gathered from here on: PaintMarkers adds those of stability markers, and
    // the two circle steps add theirs. PaintCircleLabels then places them in one go, as it could
    // not keep them apart if each were drawn at once.
    FLabelDraws.clear();
    PaintMarkers(c, width);
    for (int k = 0; k < CircleCount(); ++k) {
        const Tcircle &circle = *GetCircle(k);
        QPoint right;
        // DrawCircle fills in the rightmost point only when it has drawn the circle, so the test
        // must come before the caption is wished for. A circle outside the plot gets no caption
        // either.
        if (DrawCircle(c, circle.Center, circle.color, circle.radius, &right) && !circle.Text.isEmpty()) {
            TCircleLabelDraw label;
            label.Text = circle.Text;
            label.Font = ScaledChartFont(FAnnotFont, fontscale);
            label.Colour = circle.color;
            WishLabel(c, label, right + QPoint(2, 0));
        }
    }
    if (ShowStabCircles)
        PaintLiveStabilityCircles(c);
    PaintCircleLabels(c);
    for (auto &t : TextList)
        PaintTextBlock(c, width, *t, height);
    c.setClipping(false);
}

void TSmithChart::PaintLiveStabilityCircles(QPainter &c)
{
    for (const TStabilityCircle &k : LiveStabilityCircles()) {
        if (!DrawCircle(c, k.centre, k.colour, k.radius))
            continue;
        // The caption at the circle's point nearest the chart's centre, which
        // lies inside the chart for the circles that cross it.
        const Tcomplex near = CPolar(CMag(k.centre) - k.radius, CArg(k.centre));
        // With the centre 1.5 from the chart's centre and a radius of 0.8, the point lies at 0.7
        // in the same direction, inside the unit circle.
        int X = 0, Y = 0;
        Map.ReflectionToPixel(near.r, near.i, X, Y);
        TCircleLabelDraw label;
        label.Text = k.caption;
        label.Font = ScaledChartFont(FAnnotFont, fontscale);
        label.Colour = k.colour;
        WishLabel(c, label, QPoint(X + 2, Y));
    }
}

// Records where a caption would like to be and how large it is; nothing is drawn yet. A boxed
// caption gets 2 pixels on each side, so a text of 60 by 14 asks for 64 by 18. PaintCircleLabels
// must use the same padding when it draws the text.
void TSmithChart::WishLabel(QPainter &c, TCircleLabelDraw label, QPoint topLeft)
{
    const QFontMetrics fm(label.Font, c.device());
    const int pad = label.Boxed ? 2 : 0;
    label.Wished = QRect(topLeft, QSize(fm.horizontalAdvance(label.Text) + 2 * pad, fm.height() + 2 * pad));
    FLabelDraws.push_back(std::move(label));
}

// Placed together, apart from one another, from the grid's labels and from
// the marker boxes; each in the colour of its circle, which tells whose it is.
void TSmithChart::PaintCircleLabels(QPainter &c)
{
    // Emptied before the early return, so that a pass without captions does not leave those of the
    // pass before.
    CircleLabels.clear();
    if (FLabelDraws.empty())
        return;
    std::vector<TLabelWish> wishes;
    for (const TCircleLabelDraw &l : FLabelDraws)
        wishes.push_back({l.Wished});
    // Starts from the grid's labels and adds the marker boxes, which are those of this pass only
    // if PaintMarkers has already run.
    std::vector<QRect> taken = GridLabels;
    for (const TMarkerBoxPlace &p : MarkerBoxesPlaced)
        taken.push_back(p.Box);
    const QRect plot = MarkerPlot(Map.GraphLeftPos, Map.GraphTopPos, Map.GraphRightPos, Map.GraphBottomPos);
    // The wishes were listed in the order of FLabelDraws and the places are read back by the same
    // index, so neither list may be sorted or filtered in between.
    const std::vector<QRect> places = PlaceLabels(plot, wishes, taken, 2);
    c.save();
    for (std::size_t k = 0; k < FLabelDraws.size(); ++k) {
        const TCircleLabelDraw &l = FLabelDraws[k];
        const QRect &box = places[k];
        c.setFont(l.Font);
        c.setPen(QPen(ToQColor(l.Colour), 1));
        if (l.Boxed) {
            c.setBrush(FBWmarkers ? QColor(Qt::white) : ToQColor(BackgroundColor));
            // One pixel less each way, because the outline is drawn one pixel beyond the
            // rectangle's size; this way it stays within the box that was placed.
            c.drawRect(box.adjusted(0, 0, -1, -1));
        }
        const int pad = l.Boxed ? 2 : 0;
        TextOut(c, box.left() + pad, box.top() + pad, l.Text);
        CircleLabels.push_back({l.Text, box});
    }
    c.restore();
    FLabelDraws.clear();
}

// Works from the surface's edges inwards: title, legend, axis titles and axis labels each take
// their strip off the map's plot edges, measured in the font that is set at that moment. What is
// left is the plot. Moving a step, or a font change, alters the strips measured after it.
void TSmithChart::PaintRectChart(QPainter &c, int width, int height)
{
    c.setPen(QPen(FColouredTraces ? ToQColor(BorderColor) : QColor(Qt::black), 1));
    c.setBrush(Coloured(BorderColor, clWhite));
    Rectangle(c, 0, 0, width, height);
    Map.GraphLeftPos = LeftMargin;
    Map.GraphRightPos = width - RightMargin;
    Map.GraphTopPos = TopMargin;
    Map.GraphBottomPos = height - BottomMargin;
    // Below 700 pixels of width the texts shrink in proportion, so 350 gives 0.5; above that they
    // keep their size.
    fontscale = std::min(1.0, width / 700.0);

    const QFont title = ScaledChartFont(FTitleFont, fontscale);
    const bool showTitle = !FTitle.isEmpty() && ShowTitle;
    if (showTitle) {
        c.setFont(title);
        Map.GraphTopPos += TextHeight(c, FTitle);
    }
    const QFont annot = ScaledChartFont(FAnnotFont, fontscale);
    c.setFont(annot);
    Map.GraphTopPos += TextHeight(c, QStringLiteral("0")) / 2;
    // Without a legend the area below the plot starts at its bottom.
    if (ShowLegend)
        PaintLegend(c, height, width);
    else
        LegendPos = Map.GraphBottomPos;

    const QFont xtitle = ScaledChartFont(FXTitleFont, fontscale);
    c.setFont(xtitle);
    // The X title and the Z0 text share one row, so either of them is enough to reserve it.
    if (!FXTitle.isEmpty() || ShowZ0)
        Map.GraphBottomPos -= TextHeight(c, FXTitle);
    // The top of the X title's row, taken before the row of X axis labels comes off. CursorZone
    // tells the two rows apart by it: between the plot and this line the pointer offers to pan or
    // zoom in X, below it does not.
    XtitlePos = Map.GraphBottomPos;
    Map.GraphBottomPos -= TextHeight(c, QStringLiteral(" ")) * 3 / 2;
    Map.GraphHeight = Map.GraphBottomPos - Map.GraphTopPos;
    Map.SetYRanges(Fymin, Fymax, FYZoom, LYpan, FYRmin, FYRmax, FYRZoom, LYRpan);

    c.setFont(ScaledChartFont(FYTitleFont, fontscale));
    SetPenColour(c, ToQColor(YTitleFontColor));
    auto axisTitle = [](const QString &t, const QString &u) {
        return u.isEmpty() ? t : t + QLatin1Char('(') + ScreenUnits(u) + QLatin1Char(')');
    };
    if (FShowLeftAxis && !(FLeftTitle + LeftUnits).isEmpty()) {
        const QString t = axisTitle(FLeftTitle, LeftUnits);
        const int tw = TextWidth(c, t);
        const int th = TextHeight(c, t);
        // The text runs upwards from its starting point, so it starts half its length below the
        // plot's middle to end up centred.
        TextOutUp(c, Map.GraphLeftPos + 2, Map.GraphHeight / 2 + Map.GraphTopPos + tw / 2, t);
        Map.GraphLeftPos += th + 2;
    }
    // The inner edge of the left title; Rtitlepos is its counterpart on the right. CursorZone
    // shows the plain arrow beyond these two and the vertical resize cursor between them and the
    // plot.
    LTitlePos = Map.GraphLeftPos;
    if (FShowRightAxis && !(FRightTitle + RightUnits).isEmpty()) {
        const QString t = axisTitle(FRightTitle, RightUnits);
        const int tw = TextWidth(c, t);
        Map.GraphRightPos -= TextHeight(c, t) + 2;
        TextOutUp(c, Map.GraphRightPos, Map.GraphHeight / 2 + Map.GraphTopPos + tw / 2, t);
    }
    Rtitlepos = Map.GraphRightPos;

    c.setFont(annot);
    // The room for axis labels comes from fixed sample texts, not from the labels of the moment,
    // so the plot keeps its width while the values are panned or zoomed. A hidden axis still
    // leaves the narrower gap.
    Map.GraphRightPos -= TextWidth(c, FShowRightAxis ? QStringLiteral(" -100.000") : QStringLiteral("000"));
    Map.GraphLeftPos += TextWidth(c, FShowLeftAxis ? QStringLiteral("-100.00") : QStringLiteral("000"));
    Map.GraphWidth = Map.GraphRightPos - Map.GraphLeftPos;

    if (showTitle) {
        c.setFont(title);
        SetPenColour(c, ToQColor(TitleFontColor));
        const int tw = TextWidth(c, FTitle);
        TextOut(c, Map.GraphLeftPos + (Map.GraphWidth - tw) / 2, TopMargin, FTitle,
                Coloured(BorderColor, clWhite));
    }
    // Only here are both side edges final, so the X range follows the axis titles and label
    // strips, whereas the Y ranges could be set as soon as the height was known.
    Map.SetXRange(FXmin, FXmax, FZoom, LXpan);

    c.setPen(QPen(Coloured(GraphColor, clBlack), 1));
    c.setBrush(Coloured(BackgroundColor, clWhite));
    Rectangle(c, Map.GraphLeftPos, Map.GraphTopPos, Map.GraphRightPos, Map.GraphBottomPos);
    c.setBrush(Coloured(BorderColor, clWhite));

    c.setFont(xtitle);
    const int xth0 = TextHeight(c, QStringLiteral("0"));
    const int xty = Map.GraphBottomPos + xth0 * 3 / 2;
    SetPenColour(c, ToQColor(XTitleFontColor));
    const QString xt = axisTitle(FXTitle, XUnits);
    TextOut(c, Map.GraphLeftPos + (Map.GraphWidth - TextWidth(c, xt)) / 2, xty, xt);
    if (ShowZ0) {
        const QString z0 = QStringLiteral("Z0=") + GeneralText(Impedance, 15);
        TextOut(c, Map.GraphRightPos - TextWidth(c, z0), xty, z0);
    }

    c.setFont(annot);
    TRectGridSettings st;
    st.Xinterval = Xinterval;
    st.Yinterval = Yinterval;
    st.Digits = Digits;
    st.ShowLeftAxis = FShowLeftAxis;
    st.ShowRightAxis = FShowRightAxis;
    const TPainterMeasure measure(annot, annot, c.device());
    QPen rule(Coloured(GraphColor, clBlack), 1);
    rule.setStyle(GridPenStyle(GridType, Qt::SolidLine));
    // The switches for horizontal and vertical rules act on lines only, told apart by equal T and
    // B or equal L and R. The labels are drawn whichever rules are hidden.
    for (const TGridItem &it : RectGrid(Map, st, measure)) {
        if (it.Kind == TGridItem::Line) {
            if ((it.T == it.B && FshowHorizLines) || (it.L == it.R && FShowVertLines)) {
                c.setPen(rule);
                c.drawLine(it.L, it.T, it.R, it.B);
            }
        } else {
            c.setPen(ToQColor(AnnotationFontColor));
            TextOut(c, it.L, it.T, it.Text, it.Filled ? Coloured(BorderColor, clWhite) : QColor());
        }
    }

    c.setPen(QPen(ToQColor(clSilver), 1));
    // Leaves out the column of the left frame line, so curves do not paint over it.
    c.setClipRect(QRect(Map.GraphLeftPos + 1, Map.GraphTopPos, Map.GraphWidth - 1, Map.GraphHeight));
    PaintRectCurves(c, width);
    PaintMarkers(c, width);
    for (auto &t : TextList)
        PaintTextBlock(c, width, *t, height);
    c.setClipping(false);
    // After the clip is lifted, as the marker heads, numbers and positions lie above and below the
    // plot.
    PaintVmarkers(c);
}

// Draws the entries and takes their height off the plot's bottom, so the caller must have set the
// map's edges and the annotation font before, and may compute the plot's height only afterwards.
// Curves come first, then circles, in one running sequence of places.
void TSmithChart::PaintLegend(QPainter &c, int height, int width)
{
    // The width of the pen the entries' lines are drawn with.
    constexpr int LegendPen = 2;
    const int m = FShowmarkers ? width / 320 + 2 : 0;
    const int cw = TextWidth(c, QStringLiteral("0"));
    const int th = TextHeight(c, QStringLiteral("0"));
    const int hh = th / 2;
    // Rows stack upwards from the bottom, each as tall as its text or its
    // symbol; the plot ends above the top row, so that what is drawn at the
    // plot's foot (Start and Stop) never lies under a crowded legend.
    const int above = std::max(hh + 1, m);
    const int below = std::max(th - hh - 2, m);
    // The bottom row's symbols and their pen stay above the edge.
    int d = height - BottomMargin - std::max(hh, m) - LegendPen;
    // The middle of the next entry's sample line or circle. The name starts m + 2 pixels to its
    // right, and after each entry e moves on by the name's width and a gap.
    int e = m + LeftMargin + 2 * cw;
    const int f = 2 * m;
    LegendArea = QRect();
    // Reserves an entry's place before it is drawn, starting a new row above when the name would
    // pass the plot's right edge. With a text height of 14 and m = 4 the row moves up by 16, the
    // larger of 16 and 9. It changes d and e, so it must run once per entry, before the drawing
    // that uses them.
    const auto place = [&](const QString &name) {
        if (Map.GraphRightPos < TextWidth(c, QLatin1Char(' ') + name) + m + e + 2) {
            d -= std::max(th + 2, 2 * m + 1);
            e = m + LeftMargin + 2 * cw;
        }
        const int right = m + e + 2 + TextWidth(c, QLatin1Char(' ') + name);
        // Uniting with a null rectangle gives the other one back, so the first entry starts the
        // area and the later ones extend it.
        LegendArea |= QRect(QPoint(e - std::max(cw, m), d - above), QPoint(right, d + below));
    };
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *crv = GetCurve(k);
        if (!crv->Enabled)
            continue;
        // A curve the view leaves out (a delay on the reflection plane) says so.
        const QString legend = LegendEntry(*crv);
        c.setBrush(ToQColor(crv->Color));
        c.setPen(QPen(Coloured(crv->Color, clBlack), LegendPen));
        place(legend);
        c.drawLine(e - cw, d, e + cw, d);
        if (FShowmarkers)
            DrawShape(c, crv->MarkerType, e, d, width);
        SetPenWidth(c, 1);
        SetPenColour(c, ToQColor(AnnotationFontColor));
        TextOut(c, m + e + 2, d - th / 2 - 1, QLatin1Char(' ') + legend, Coloured(BorderColor, clWhite));
        e += f + TextWidth(c, legend + QStringLiteral("00"));
    }
    c.setBrush(Qt::NoBrush);
    for (int k = 0; k < CircleCount(); ++k) {
        const Tcircle &circle = *GetCircle(k);
        const QString name = CircleLegend(circle);
        c.setPen(QPen(ToQColor(circle.color), LegendPen));
        place(name);
        c.drawEllipse(QPoint(e, d), cw, cw);
        SetPenWidth(c, 1);
        SetPenColour(c, ToQColor(AnnotationFontColor));
        TextOut(c, m + e + 2, d - th / 2 - 1, QLatin1Char(' ') + name);
        e += f + TextWidth(c, name + QStringLiteral("00"));
    }
    // At least one row is taken even when there are no entries. With several rows the second step
    // goes further, up to the top of the area they cover.
    Map.GraphBottomPos -= std::max(f, th) + 1;
    if (!LegendArea.isNull())
        Map.GraphBottomPos = std::min(Map.GraphBottomPos, LegendArea.top());
    LegendPos = Map.GraphBottomPos;
}

// A selected curve is dotted, one pixel wide and has hollow symbols. Otherwise the wider of the
// chart's and the curve's own line width counts. The brush keeps the curve's colour even when the
// traces are black, a difference CoverableCurves has to test for.
void TSmithChart::CurvePen(QPainter &c, const TVectCurve &curve) const
{
    const QColor colour = Coloured(curve.Color, clBlack);
    if (ShownSelected(curve.Selected)) {
        c.setPen(QPen(colour, 1, Qt::DotLine));
        c.setBrush(Qt::NoBrush);
    } else {
        c.setPen(QPen(colour, std::max(LineWidth, curve.Linewidth)));
        c.setBrush(ToQColor(curve.Color));
    }
}

// A measure of the drawing work, used to choose between cover, bands and plain drawing. It counts
// the main list and the segments of enabled curves, including those that the present view or index
// mode leaves out.
long long TSmithChart::CurvePointCount() const
{
    long long n = 0;
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *crv = GetCurve(k);
        if (!crv->Enabled)
            continue;
        n += static_cast<long long>(crv->points.size());
        for (const TVsegment &seg : crv->FSegments)
            n += static_cast<long long>(seg.Values.size());
    }
    return n;
}

// The condition is the one DrawCircularCurves uses to set up its cover. The two must stay alike,
// or the single pass would be chosen without a cover to make it short.
void TSmithChart::PaintCircularCurves(QPainter &c, int width)
{
    // Under a cover little is left to draw: one pass, where bands would
    // each map and test every point again.
    if (CoverableCurves() && TCurveCover::Applies(c, CurvePointCount())) {
        DrawCircularCurves(c, width);
        return;
    }
    PaintInBands(c, CurvePointCount(), [&](QPainter &p) { DrawCircularCurves(p, width); });
}

// A cover is allowed only if each enabled curve looks the same whatever the order of its strokes.
// That rules out curves of circles, segment names, pens wider than one pixel, and filled symbols
// whose fill differs from the line, as in the black and white picture. Selected curves pass the
// last test, since their symbols are not filled.
bool TSmithChart::CoverableCurves() const
{
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *crv = GetCurve(k);
        if (!crv->Enabled)
            continue;
        // Thin lines only: the cover knows their pixels' reach.
        if (crv->IsCircle || (ShowSegNames && crv->SegmentCount() > 0) || std::max(LineWidth, crv->Linewidth) > 1 ||
            (!ShownSelected(crv->Selected) && Coloured(crv->Color, clBlack) != ToQColor(crv->Color)))
            return false;
    }
    return true;
}

void TSmithChart::PaintRectCurves(QPainter &c, int width)
{
    PaintInBands(c, CurvePointCount(), [&](QPainter &p) { DrawRectCurves(p, width); });
}

// Run once per band when drawn in bands: only reads the chart.
void TSmithChart::DrawCircularCurves(QPainter &c, int width)
{
    // The map's radius is negative on the admittance chart. Data points are placed with its size
    // alone, so a point stays where it is when the chart type changes between the two Smith types.
    const int s = std::abs(Map.w);
    // Random data cover the plot many times over. Where the order of what a
    // curve draws does not matter, the curves go under a cover, last first,
    // and what it holds is not drawn.
    const std::unique_ptr<TCurveCover> cover =
        CoverableCurves() && TCurveCover::Applies(c, CurvePointCount()) ? std::make_unique<TCurveCover>(c) : nullptr;
    QPainter &d = cover ? cover->Painter() : c;
    // A curve's symbols where they can be told apart, within the plot's clip.
    TShapeCells cells(QRect(Map.GraphLeftPos + 1, Map.GraphTopPos + 1, Map.GraphRightPos - Map.GraphLeftPos - 2,
                            Map.GraphBottomPos - Map.GraphTopPos - 2),
                      width);
    const int half = ShapeHalfSize(width) + 2; // a symbol's reach with its pen
    const auto drawCurve = [&](const TVectCurve *crv) {
        CurvePen(d, *crv);
        TPenPos pen(d);
        pen.SetCover(cover.get());
        // Emptied for each curve, so symbols are thinned against those of the same curve and not
        // against another curve's.
        cells.Clear();
        // Used for single points, where drawList maps whole blocks through CircularPixels. Both
        // must take the shift the same way, with Xshift added and Yshift subtracted, or symbols
        // and lines would part while a curve is being dragged.
        auto pixel = [&](const Tvectorpoint &p) {
            int X = 0, Y = 0;
            ReflectionPixel(Map.cx, Map.cy, s, p.Data.r + crv->Xshift, p.Data.i - crv->Yshift, X, Y);
            return QPoint(X, Y);
        };
        const auto shape = [&](QPoint q) {
            if (cover) {
                // The symbol's full reach is tested, pen included: it is skipped only if nothing
                // of it could show. If it is drawn, the cover is told of the same box.
                const QRect box(q.x() - half, q.y() - half, 2 * half + 1, 2 * half + 1);
                if (cover->Covered(box))
                    return;
                cover->Touch(box);
            }
            DrawShape(d, crv->MarkerType, q.x(), q.y(), width);
        };
        // In index mode 2 the trace runs across the segments at one position. Mode 1 draws the
        // single segment numbered by CurveIndex, and in other modes the segments are drawn one
        // after another.
        if (crv->SegmentCount() > 0 && IndexMode() == 2) {
            PaintPointPerSegment(pen, *crv, CurveIndex(), pixel, shape);
            return;
        }
        auto drawList = [&](const TvectorpointArray &pts, const QString *segName) {
            if (pts.empty())
                return;
            QPoint q = pixel(pts.front());
            pen.MoveTo(q.x(), q.y());
            // A curve with a single point has no line to show, so it gets its symbol whatever its
            // style.
            if (crv->Style == csPoints || crv->points.size() == 1)
                shape(q);
            Tcomplex lastSymbol = pts.front().Data;
            // What the loop asks of the chart and the curve, read once.
            const bool points = crv->Style == csPoints, circles = crv->IsCircle, freqs = ShowFreqs;
            const bool symbols = FShowmarkers && crv->Style == csLines;
            const double from = FXmin, to = FXmax;
            // Only a trace made of nothing but lines may go to the pen in blocks. Points, circles
            // and symbols need each point looked at in turn.
            const bool lines = !points && !circles && !symbols;
            constexpr std::size_t Block = 512;
            QPoint block[Block];
            for (std::size_t b = 0; b < pts.size(); b += Block) {
                // The last block takes what is left: 1200 points go as 512, 512 and 176.
                const std::size_t m = std::min(Block, pts.size() - b);
                CircularPixels(pts.data() + b, m, Map.cx, Map.cy, s, crv->Xshift, crv->Yshift, block);
                // A block of lines alone (no symbols, none of it out of the
                // range shown) goes to the pen whole after the curve's first point.
                const bool whole = lines && (!freqs || std::all_of(pts.begin() + b, pts.begin() + b + m,
                                                                    [&](const Tvectorpoint &p) {
                                                                        return p.Frequency >= from && p.Frequency <= to;
                                                                    }));
                for (std::size_t k = 0; k < m; ++k) {
                    // The first point of the list has to go through the loop body, which moves the
                    // pen there and writes the segment's name. From the next one on the rest of
                    // the block is handed over, so the first block passes on 511 points and a
                    // later one 512.
                    if (whole && b + k > 0) {
                        pen.LinesTo(block + k, m - k);
                        break;
                    }
                    const std::size_t i = b + k;
                    const Tvectorpoint &p = pts[i];
                    q = block[k];
                    const bool inRange = p.Frequency >= from && p.Frequency <= to;
                    // A symbol needs a step of more than 0.3 in either part since the last one.
                    // With the imaginary part fixed and a symbol at 0.10, a point at 0.25 gets
                    // none and one at 0.45 does. The cell is asked last because Take may claim it,
                    // and a point that fails the other tests must not use it up.
                    if (symbols && inRange
                        && (i == 0 || std::fabs(p.Data.r - lastSymbol.r) > 0.3
                            || std::fabs(p.Data.i - lastSymbol.i) > 0.3)
                        && cells.Take(q.x(), q.y())) {
                        shape(q);
                        lastSymbol = p.Data;
                    }
                    if (i == 0) {
                        pen.MoveTo(q.x(), q.y());
                        if (points)
                            shape(q);
                        if (segName && ShowSegNames) {
                            // The name changes brush and pen colour; the restore gives the curve's
                            // own back for the lines that follow.
                            d.save();
                            d.setBrush(Qt::NoBrush);
                            SetPenColour(d, ToQColor(crv->Color));
                            TextOut(d, q.x(), q.y(), *segName);
                            d.restore();
                        }
                    }
                    if (points) {
                        pen.MoveTo(q.x(), q.y());
                        shape(q);
                    } else if (circles) {
                        DrawCircle(d, p.Data, ToTColor(d.pen().color()), p.Radius);
                    } else if (freqs && !inRange) {
                        // The pen moves without drawing, so the trace breaks beyond the range.
                        // With a range of 2 to 4 and points at 1, 2, 3, 4 and 5, the lines to 2, 3
                        // and 4 are drawn and the one to 5 is not.
                        pen.MoveTo(q.x(), q.y());
                    } else {
                        pen.LineTo(q.x(), q.y());
                    }
                }
            }
        };
        if (crv->SegmentCount() > 0) {
            for (int j = 0; j < crv->SegmentCount(); ++j) {
                if (IndexMode() == 1 && j != CurveIndex())
                    continue;
                const TVsegment &seg = crv->FSegments[std::size_t(j)];
                drawList(seg.Values, &seg.Name);
            }
        } else {
            drawList(crv->points, nullptr);
        }
    };
    const int n = CurveCount();
    for (int j = 0; j < n; ++j) {
        // Under a cover the topmost curve must come first, so three curves are taken as 2, 1, 0.
        // Without one the order is 0, 1, 2 and later curves paint over earlier ones.
        const TVectCurve *crv = GetCurve(cover ? n - 1 - j : j);
        if (!CurveDrawn(*this, *crv) || (crv->SegmentCount() == 0 && crv->points.empty()))
            continue;
        drawCurve(crv);
        if (cover)
            cover->CurveDone();
    }
    if (cover)
        cover->Finish(c);
}

void TSmithChart::DrawRectCurves(QPainter &c, int width)
{
    // Symbols are spaced by the grid's columns: a plot 600 pixels wide with 10 intervals gives one
    // about every 60 pixels. An interval count of zero is taken as one.
    const double spacing = double(Map.GraphWidth) / std::max(Xinterval, 1);
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *crv = GetCurve(k);
        if (!CurveDrawn(*this, *crv))
            continue;
        CurvePen(c, *crv);
        TPenPos pen(c);
        // Counted from the plot's left edge and kept for the whole curve, not for each segment.
        // Every symbol moves the mark on by one spacing from its old place, so the symbols keep to
        // the spacing and uneven points do not make it drift.
        double nextMarker = 0;
        auto pixel = [&](const Tvectorpoint &p) {
            int X = 0;
            int Y = 0;
            // A curve being shifted (Alt and the right button) is drawn moved.
            ValueToPixel(crv->Scale, CurveValue(*crv, p.Data) - crv->Yshift, p.Frequency, X, Y);
            return QPoint(X, Y);
        };
        // Points more than 1000 pixels outside the plot only move the pen. Lines to nearby points
        // outside are still drawn, so a trace leaves the plot at the right slope and the clip cuts
        // it.
        auto farOut = [&](const QPoint &q) {
            return q.x() < Map.GraphLeftPos - 1000 || q.x() > Map.GraphRightPos + 1000
                || q.y() < Map.GraphTopPos - 1000 || q.y() > Map.GraphBottomPos + 1000;
        };
        auto drawList = [&](const TvectorpointArray &pts, bool symbolAtStart) {
            ClearUpperVectorState(); // see drawList of the circular types
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const QPoint q = pixel(pts[i]);
                if (farOut(q)) {
                    pen.MoveTo(q.x(), q.y());
                } else if (i == 0) {
                    pen.MoveTo(q.x(), q.y());
                    if (symbolAtStart)
                        DrawShape(c, crv->MarkerType, q.x(), q.y(), width);
                } else {
                    pen.LineTo(q.x(), q.y());
                    if (q.x() - Map.GraphLeftPos >= nextMarker) {
                        nextMarker += spacing;
                        if (FShowmarkers)
                            DrawShape(c, crv->MarkerType, q.x(), q.y(), width);
                    }
                }
            }
        };
        if (crv->SegmentCount() > 0 && IndexMode() == 2) {
            // One point per segment, each at its own frequency.
            PaintPointPerSegment(pen, *crv, CurveIndex(), pixel,
                                 [&](QPoint q) { DrawShape(c, crv->MarkerType, q.x(), q.y(), width); });
        } else if (crv->SegmentCount() > 0) {
            for (int j = 0; j < crv->SegmentCount(); ++j) {
                if (IndexMode() == 1 && j != CurveIndex())
                    continue;
                const TVsegment &seg = crv->FSegments[std::size_t(j)];
                drawList(seg.Values, crv->Style == csPoints);
                if (ShowSegNames && !seg.Values.empty()) {
                    // The name ends at the segment's last point and sits above it. The position is
                    // saved and the pen put back there, so that writing the text leaves the
                    // trace's state as it was.
                    const QPoint last = pen.pos;
                    c.save();
                    c.setBrush(Qt::NoBrush);
                    SetPenColour(c, ToQColor(crv->Color));
                    TextOut(c, last.x() - TextWidth(c, seg.Name), last.y() - TextHeight(c, seg.Name),
                            seg.Name);
                    c.restore();
                    pen.MoveTo(last.x(), last.y());
                }
            }
        } else {
            drawList(crv->points, false);
        }
    }
}

// Shows the span of the data within the chart's range. With a range of 1 to 10, a first curve from
// 2 to 6 and a second from 3 to 12, the widest span is 2 to 12 and the texts say 2 and 10. If the
// first curve has no points in its main list, the search begins from the range's own ends.
void TSmithChart::PaintStartStop(QPainter &c)
{
    double start = FXmin;
    double stop = FXmax;
    if (CurveCount() > 0 && !GetCurve(0)->points.empty()) {
        start = GetCurve(0)->points.front().Frequency;
        stop = GetCurve(0)->points.back().Frequency;
    }
    for (int k = 1; k < CurveCount(); ++k)
        start = std::min(start, GetCurve(k)->Minfreq());
    for (int k = 0; k < CurveCount(); ++k)
        stop = std::max(stop, GetCurve(k)->Maxfreq());
    start = std::max(start, FXmin);
    stop = std::min(stop, FXmax);
    const int th = TextHeight(c, QStringLiteral("0"));
    // At the frequency resolution the user chose: a file that writes its
    // last frequency 109.999999992 GHz stops at 110 GHz.
    const int decimals = ShellServices().Settings().FreqRes;
    const QString lines[2] = {QStringLiteral("Start ") + FormatAxisValue(decimals, start) + ScreenUnits(XUnits),
                              QStringLiteral("Stop  ") + FormatAxisValue(decimals, stop) + ScreenUnits(XUnits)};
    const int left = Map.GraphLeftPos + 10;
    const int top = Map.GraphBottomPos - 2 * th - 3;
    SetPenColour(c, ToQColor(AnnotationFontColor));
    TextOut(c, left, top, lines[0], Coloured(BorderColor, clWhite));
    TextOut(c, left, top + th + 1, lines[1], Coloured(BorderColor, clWhite));
    // Covers both lines of text, as wide as the longer one. It is set only in a pass that shows
    // them, GetCanvas having cleared it before.
    FreqsArea = QRect(left, top, std::max(TextWidth(c, lines[0]), TextWidth(c, lines[1])), 2 * th + 1);
}

// Builds the lines of a marker's box. One subtraction serves both kinds of marker: for a delta
// marker R is the first marker's point, and for a plain one R stays as constructed, so a default
// Tvectorpoint has to be zero throughout.
QStringList TSmithChart::MarkerReadout(Tmarker &marker)
{
    const TVectCurve *crv = marker.VectCurve();
    if (!crv)
        return {};
    bool beyond = false;
    const Tvectorpoint P = GetMarkerPoint(marker, &beyond);
    Tvectorpoint R;
    if (marker.IsDelta && !beyond) {
        // A difference needs a second marker to refer to. With a single marker left, the delta
        // setting is switched off in the marker itself, so this readout changes the chart's state
        // and is not a plain query.
        if (MarkerCount() > 1)
            R = GetMarkerPoint(*GetMarker(0));
        else
            marker.IsDelta = false;
    }
    QStringList lines;
    if (marker.ShowCurve)
        lines << crv->Legend;
    if (marker.ShowSeg)
        lines << crv->GetsegNameEx(std::max(marker.Segment, 0));
    // Beyond the data the box names the frequency asked for and says so in words. The value at the
    // nearest end, which GetMarkerPoint returns, is not shown as if it belonged there.
    if (beyond) {
        lines << FormatReadout(markerDigits, marker.Freq) + ScreenUnits(crv->Units.isEmpty() ? XUnits : crv->Units);
        lines << QString::fromLatin1(MarkerOutsideData);
        return lines;
    }
    lines << FormatReadout(markerDigits, P.Frequency - R.Frequency)
            + ScreenUnits(crv->Units.isEmpty() ? XUnits : crv->Units);
    // A real quantity reads as itself in its own unit.
    if (crv->RealValued)
        lines << FormatReadout(markerDigits, P.Data.r - R.Data.r) + ScreenUnits(crv->ValueUnits);
    else
        lines << MarkerValueText(FChartType, P.Data, R.Data, marker.IsDelta, FNormalisedMarkers, Impedance,
                                 markerDigits, LeftUnits);
    return lines;
}

// A marker is tied either to a frequency (Findex -1), where the curve is asked for its value
// there, or to a data point by index. Markers can outlive the data they were set on, so a missing
// curve, segment or point gives a default point instead of a read out of range.
Tvectorpoint TSmithChart::GetMarkerPoint(const Tmarker &marker, bool *beyond) const
{
    if (beyond)
        *beyond = false;
    const TVectCurve *crv = marker.VectCurve();
    if (!crv)
        return Tvectorpoint();
    // Any negative segment means the main list and becomes -1, which also passes the segment count
    // test that follows.
    const int seg = marker.Segment < 0 ? -1 : marker.Segment;
    if (seg >= crv->SegmentCount())
        return Tvectorpoint();
    if (marker.Findex == -1) {
        double first = 0, last = 0;
        if (crv->DataSpan(seg, first, last) && (marker.Freq < first || marker.Freq > last)) {
            if (beyond)
                *beyond = true;
            // For data from 1 to 10 a marker at 12 gets the value at 10, so its box still has a
            // place on the curve, and beyond tells the caller that the value is not of that
            // frequency.
            return crv->Value(std::clamp(marker.Freq, first, last), seg);
        }
        return crv->Value(marker.Freq, seg);
    }
    if (marker.Findex < 0 || marker.Findex >= crv->PointCount(seg))
        return Tvectorpoint();
    return crv->GetSegmentPoint(seg, marker.Findex);
}

// Handles markers without a curve: two circles, the first labelled Source and the second Load,
// each with a boxed caption. The captions are only wished for here, so PaintCircleLabels has to
// run after the markers.
void TSmithChart::PaintStabilityMarker(QPainter &c, const Tmarker &marker)
{
    if (FChartType != Zsmith && FChartType != Ysmith)
        return;
    const QFont f = ScaledChartFont(c.font(), fontscale);
    const struct {
        Tcomplex centre;
        double radius;
        TColor colour;
        int digits;
    } circles[] = {{marker.Ci, marker.Ri, FColouredTraces ? clRed : clBlack, Digits},
                   {marker.Co, marker.Ro, FColouredTraces ? clBlue : clBlack, markerDigits}};
    int row = -1;
    for (const auto &circle : circles) {
        ++row;
        TCircleLabelDraw label;
        label.Text = QLatin1String(row == 0 ? "Source " : "Load ") + FormatReadout(circle.digits, marker.Freq) +
                     ScreenUnits(XUnits);
        label.Font = f;
        label.Colour = circle.colour;
        label.Boxed = true;
        const QFontMetrics fm(f, c.device());
        int X = 0;
        int Y = 0;
        if (CircleExists(circle.centre, circle.radius)) {
            DrawCircle(c, circle.centre, circle.colour, circle.radius);
            // The box about the circle's point nearest the chart's centre.
            const Tcomplex near = CPolar(CMag(circle.centre) - circle.radius, CArg(circle.centre));
            Map.ReflectionToPixel(near.r, near.i, X, Y);
        } else {
            // A circle that does not exist is not drawn; its label, above
            // (input) or below (output) the chart's centre, says so.
            label.Text += QStringLiteral(" no circle");
            Map.ReflectionToPixel(0, 0, X, Y);
            // Pixels grow downwards, so the first caption goes up and the second down. With a font
            // height of 16 each moves 20 pixels, which keeps the two apart.
            Y += (row == 0 ? -1 : 1) * (fm.height() + 4);
        }
        // The 4 pixels are twice the padding WishLabel gives a boxed caption, so the box is
        // centred on the point. Change one and the other has to follow.
        const int w = fm.horizontalAdvance(label.Text) + 4, h = fm.height() + 4;
        WishLabel(c, label, QPoint(X - w / 2, Y - h / 2));
    }
}

// The common answer to whether a curve is on view; drawing, markers and the search for the point
// under the pointer go by it, so nothing can be picked that is not seen. On the rectangular types
// the left axis must be shown for any curve, and a curve on the right scale needs the right axis
// as well.
bool CurveDrawn(const TSmithChart &chart, const TVectCurve &curve)
{
    if (!curve.Enabled || !curve.Hasdata() || !ViewShowsCurve(curve, chart.ChartType()))
        return false;
    if (IsCircularType(chart.ChartType()))
        return true;
    return chart.ShowLeftAxis() && (curve.Scale != RightScale || chart.ShowRightAxis());
}

bool MarkerDrawn(const TSmithChart &chart, const Vectorchart::Tmarker &marker)
{
    // Curve is tested before it is used, because stability markers have none; they count as not
    // drawn here and PaintMarkers treats them separately.
    const TVectCurve *crv = marker.Curve ? marker.VectCurve() : nullptr;
    return crv && CurveDrawn(chart, *crv) && marker.charttype == chart.ChartType();
}

// Works in two steps: it first collects each box with its text, its point and its wished place,
// and then hands them over together with the curves' traces. Placing the boxes needs to know them
// all, so none is drawn in the loop.
void TSmithChart::PaintMarkers(QPainter &c, int width)
{
    std::vector<TMarkerBoxDraw> boxes;
    for (int k = 0; k < MarkerCount(); ++k) {
        Tmarker &marker = *GetMarker(k);
        marker.Width = 0; // a marker not drawn has no box to hit
        if (!marker.Curve) {
            PaintStabilityMarker(c, marker);
            continue;
        }
        if (!MarkerDrawn(*this, marker))
            continue;
        const TVectCurve *crv = marker.VectCurve();
        const Tvectorpoint P = GetMarkerPoint(marker);
        TMarkerBoxDraw b;
        b.Marker = &marker;
        b.Lines = MarkerReadout(marker);
        int ax = 0, ay = 0, px = 0, py = 0;
        if (IsCircularType(FChartType)) {
            // On the circular types the box's offset is in units of the reflection plane, so it
            // grows with the zoom just as the chart does.
            Map.ReflectionToPixel(P.Data.r + marker.xpos, P.Data.i + marker.ypos, ax, ay);
            Map.ReflectionToPixel(P.Data.r, P.Data.i, px, py);
        } else {
            // On the rectangular types the offset is a share of the visible range. With -40 to 0
            // in view, lypos = 0.1 puts the box 4 units above the point, and it keeps its distance
            // in pixels when the view is zoomed. DragMarkerBox divides by the plot's size to
            // match.
            const double range = crv->Scale == RightScale ? Map.YRmax - Map.YRmin : Map.Ymax - Map.Ymin;
            const double v = CurveValue(*crv, P.Data);
            ValueToPixel(crv->Scale, v + marker.lypos * range,
                         (Map.XXmax - Map.XXmin) * marker.lxpos + P.Frequency, ax, ay);
            ValueToPixel(crv->Scale, v, P.Frequency, px, py);
        }
        b.Point = QPoint(px, py);
        b.Wished = QPoint(ax, ay);
        b.Curve = IndexOfCurve(crv);
        boxes.push_back(std::move(b));
    }
    // The curves as drawn, which the boxes keep off.
    std::vector<TMarkerTrace> traces;
    // Mapping every point again is costly, so it is left out when there is no box to place.
    for (int k = 0; k < CurveCount() && !boxes.empty(); ++k) {
        const TVectCurve *crv = GetCurve(k);
        if (crv->IsCircle || !CurveDrawn(*this, *crv))
            continue;
        const auto trace = [&](const TvectorpointArray &points) {
            // The trace carries the curve's index, the same number as in b.Curve, so a box can be
            // matched with the curve it belongs to.
            TMarkerTrace t{k, {}};
            t.Points.reserve(points.size());
            for (const Tvectorpoint &p : points) {
                int x = 0, y = 0;
                if (IsCircularType(FChartType))
                    Map.ReflectionToPixel(p.Data.r, p.Data.i, x, y);
                else
                    ValueToPixel(crv->Scale, CurveValue(*crv, p.Data) - crv->Yshift, p.Frequency, x, y);
                t.Points.emplace_back(x, y);
            }
            traces.push_back(std::move(t));
        };
        if (crv->SegmentCount() == 0)
            trace(crv->points);
        for (const TVsegment &seg : crv->FSegments)
            trace(seg.Values);
    }
    const QPen savedPen = c.pen();
    const QFont savedFont = c.font();
    c.setFont(ScaledChartFont(FMarkerFont, fontscale));
    TMarkerBoxStyle style;
    style.Plot = MarkerPlot(Map.GraphLeftPos, Map.GraphTopPos, Map.GraphRightPos, Map.GraphBottomPos);
    // At a width of 640 pixels this gives 4 on the circular types and 3 on the others.
    style.Ring = IsCircularType(FChartType) ? width / 320 + 2 : width * 3 / 640;
    style.Frame = ToQColor(GraphColor);
    style.Fill = FBWmarkers ? QColor(Qt::white) : ToQColor(BackgroundColor);
    style.Text = FBWmarkers ? QColor(Qt::black) : ToQColor(MarkerFontColor);
    PaintMarkerBoxes(c, *this, boxes, style, std::move(traces));
    c.setFont(savedFont);
    c.setPen(savedPen);
}

// Both the legend's drawing and the frame's key take their text from here, so a curve that drops
// out of the view changes the key and the legend is drawn anew.
QString TSmithChart::LegendEntry(const TVectCurve &curve) const
{
    return ViewShowsCurve(curve, FChartType) ? curve.Legend : curve.Legend + QStringLiteral(" (not in this view)");
}

QString TSmithChart::CircleLegend(const Tcircle &circle)
{
    return CircleExists(circle.Center, circle.radius) ? circle.Name : circle.Name + QStringLiteral(" (no circle)");
}

// A radius that is not a number fails the first comparison, and an infinite one the second, so
// DrawCircle and the captions get usable numbers.
bool TSmithChart::CircleExists(const Tcomplex &centre, double radius)
{
    return radius > 0 && std::isfinite(radius) && std::isfinite(centre.r) && std::isfinite(centre.i);
}

// Draws a circle given in the reflection plane and returns whether it did; callers hang their
// captions on that answer. It places the centre with the radius's size alone, as the curves are
// placed.
bool TSmithChart::DrawCircle(QPainter &c, const Tcomplex &centre, TColor colour, double radius, QPoint *right)
{
    if (!CircleExists(centre, radius))
        return false;
    const int s = std::abs(Map.w);
    // In doubles: a large circle's box lies beyond the range of pixel integers.
    const double rho = RoundHalfEven(radius * s);
    // With cx = cy = 300 and a radius of 200 pixels, a circle about 0.5 + 0.25i of radius 0.1 has
    // its centre at (400, 250), measures 20 pixels and reports (420, 250) as its right end.
    const double X = Map.cx + RoundHalfEven(s * centre.r);
    const double Y = Map.cy - RoundHalfEven(s * centre.i);
    // The overlap test is written as a negation so that a NaN, which fails every comparison, is
    // turned away as well. The limits of 1e8 keep the conversion to int for the right end in
    // range.
    if (!(X - rho <= Map.GraphRightPos && Y - rho <= Map.GraphBottomPos && X + rho >= Map.GraphLeftPos
          && Y + rho >= Map.GraphTopPos) || rho > 1e8 || std::fabs(X) > 1e8 || std::fabs(Y) > 1e8)
        return false;
    c.save();
    c.setPen(QPen(ToQColor(colour), 1));
    c.setBrush(Qt::NoBrush);
    c.drawEllipse(QPointF(X, Y), rho, rho);
    c.restore();
    if (right)
        *right = QPoint(int(X + rho), int(Y));
    return true;
}

void TSmithChart::PaintTextBlock(QPainter &c, int width, TArbtext &text, int height)
{
    if (text.Text.isEmpty())
        return;
    // Works on a copy, since the size is scaled anew in each pass; scaling the stored font would
    // add up from picture to picture. A 12 pixel font becomes 24 at a radius of 346 and is never
    // less than 1.
    QFont f = text.Font;
    // Annotation texts grow with the chart's radius (that of the last
    // circular picture); a chart never drawn circular keeps the font size,
    // in pixels like every chart text, so that paper scales it alike.
    f.setPixelSize(FLastCircularW != 0
                       ? std::max(1, NearestInt(FontPixelHeight(text.Font) * std::abs(FLastCircularW) / (96 * 1.8)))
                       : FontPixelHeight(text.Font));
    f.setFamily(InstalledFontFamily(text.Font.family()));
    c.setFont(f);
    c.setPen(QPen(Qt::black, 1));
    c.setBrush(FBWmarkers ? QColor(Qt::white) : ToQColor(BackgroundColor));
    int X = 0;
    int Y = 0;
    // On the rectangular types a text is held as a share of the whole surface, so Left1 = 0.25 on
    // 800 pixels gives 200 and does not move with the view. On the circular types it is tied to a
    // place in the reflection plane and moves with pan and zoom.
    if (IsRectangularType(FChartType)) {
        X = NearestInt(width * text.Left1);
        Y = NearestInt(height * text.Top1);
    } else {
        Map.ReflectionToPixel(text.Left, text.Top, X, Y);
    }
    int widest = 0;
    int total = 0;
    for (const QString &l : text.Text) {
        widest = std::max(widest, TextWidth(c, l));
        total += TextHeight(c, l);
    }
    // The drawn box, 2 pixels larger than the text on each side, is stored back into the text, so
    // it describes the latest picture, whichever surface that was for.
    text.Lpl = X - 2;
    text.Lpt = Y - 2;
    text.Lpr = X + widest + 2;
    text.Lpb = Y + total + 2;
    Rectangle(c, text.Lpl, text.Lpt, text.Lpr, text.Lpb);
    int ty = Y;
    for (const QString &l : text.Text) {
        TextOut(c, X, ty, l);
        ty += TextHeight(c, l);
    }
    if (ShownSelected(text.selected)) {
        c.setBrush(Qt::NoBrush);
        // A selected text gets a small square on each corner of its box, 3 pixels to either side,
        // drawn without fill so that the text stays readable.
        for (const QPoint &p : {QPoint(text.Lpl, text.Lpt), QPoint(text.Lpr, text.Lpt),
                                QPoint(text.Lpl, text.Lpb), QPoint(text.Lpr, text.Lpb)})
            Rectangle(c, p.x() - 3, p.y() - 3, p.x() + 3, p.y() + 3);
    }
}

// The fill takes alpha from 0 to 255 while the outline stays opaque; the 16 used for marker bands
// lets about 94 % of the picture through. Smoothing is switched on within the save and restore, so
// later lines are again drawn without it.
void TSmithChart::FillPolygon(QPainter &c, const QPolygon &points, TColor outline, bool fill, int alpha,
                              TColor fillColour)
{
    c.save();
    c.setRenderHint(QPainter::Antialiasing, true);
    QColor f = ToQColor(fillColour);
    f.setAlpha(alpha);
    c.setBrush(fill ? QBrush(f) : QBrush(Qt::NoBrush));
    c.setPen(QPen(ToQColor(outline), 1));
    c.drawPolygon(points);
    c.restore();
}

// Draws the vertical markers over the finished plot without a clip, so each step has to keep to
// the plot itself: markers outside the X range are skipped, bands are cut at the sides and
// readouts off the plot are dropped.
void TSmithChart::PaintVmarkers(QPainter &c)
{
    c.setFont(ScaledChartFont(FMarkerFont, fontscale));
    const int s = std::max(4, Map.GraphHeight / 180);
    for (int k = 0; k < MarkerVcount(); ++k) {
        const TVmarker vm = GetVmarker(k);
        if (vm.Value < Map.XXmin || vm.Value > Map.XXmax)
            continue;
        const QColor colour = ToQColor(vm.color);
        int px = 0;
        int unused = 0;
        Map.ValueToPixel(false, vm.Value, 0, px, unused);
        c.setPen(QPen(colour, 1));
        c.setBrush(ToQColor(BorderColor));
        c.drawPolygon(QPolygon({QPoint(px, Map.GraphTopPos), QPoint(px - s, Map.GraphTopPos - s),
                                QPoint(px + s, Map.GraphTopPos - s)}));
        SetPenWidth(c, 2);
        const QString number = QString::number(k + 1);
        TextOut(c, px - TextWidth(c, number) / 2, Map.GraphTopPos - s - TextHeight(c, number) - 1,
                number);
        int x1 = px;
        int x2 = px;
        if (vm.Width != 0) {
            // The width is centred on the value: 5 with a width of 2 gives a band from 4 to 6. The
            // edges are then cut to the plot, and the readouts below go through the columns that
            // remain.
            Map.ValueToPixel(false, vm.Value - vm.Width / 2, 0, x1, unused);
            Map.ValueToPixel(false, vm.Value + vm.Width / 2, 0, x2, unused);
            x1 = std::max(x1, Map.GraphLeftPos);
            x2 = std::min(x2, Map.GraphRightPos);
            FillPolygon(c,
                        QPolygon({QPoint(x1, Map.GraphTopPos), QPoint(x2, Map.GraphTopPos),
                                  QPoint(x2, Map.GraphBottomPos - 1), QPoint(x1, Map.GraphBottomPos - 1)}),
                        vm.color, true, 16, vm.color);
        } else {
            c.drawLine(px, Map.GraphTopPos, px, Map.GraphBottomPos);
        }
        SetPenWidth(c, 1);
        c.drawPolygon(QPolygon({QPoint(px, Map.GraphBottomPos), QPoint(px - s, Map.GraphBottomPos + s),
                                QPoint(px + s, Map.GraphBottomPos + s)}));
        const QString pos = FormatReadout(Digits, vm.Value);
        SetPenColour(c, ToQColor(AnnotationFontColor));
        TextOut(c, px - TextWidth(c, pos) / 2, Map.GraphBottomPos + s + 1, pos);

        // Readouts of every enabled curve whose axis is shown and which spans the marker.
        auto readout = [&](const TVectCurve &crv, int seg) {
            const double v = CurveValue(crv, crv.Value(vm.Value, seg).Data);
            int rx = 0;
            int ry = 0;
            ValueToPixel(crv.Scale, v, vm.Value, rx, ry);
            // A curve that passes above or below the view gets neither a dot nor a number at this
            // marker.
            if (ry < Map.GraphTopPos || ry > Map.GraphBottomPos)
                return;
            const QColor cc = ToQColor(crv.Color);
            c.setPen(QPen(cc, 1));
            c.setBrush(cc);
            c.drawEllipse(QPoint(rx, ry), s, s);
            double shown = v;
            // Without a width, or with another readout type, the number shown is simply the
            // curve's value at the marker.
            if (vm.Width != 0 && vm.ReadoutType >= 1 && vm.ReadoutType <= 3) {
                const int n = x2 - x1 + 1;
                const double step = vm.Width / n;
                double sum = 0;
                double power = 0;
                for (int col = x1; col <= x2; ++col) {
                    double f = 0;
                    double dummy = 0;
                    Map.PixelToValue(false, col, 0, f, dummy);
                    const double cv = CurveValue(crv, crv.Value(f, -1).Data);
                    sum += cv;
                    power += std::pow(10, cv / 10) * step;
                }
                // Type 1 is the mean over the columns and type 2 the mean times the marker's
                // width. Ten columns that sum to -200 give -20, and with a width of 2 type 2 gives
                // -40.
                if (vm.ReadoutType == 1)
                    shown = sum / n;
                else if (vm.ReadoutType == 2)
                    shown = sum * vm.Width / n;
                else
                    shown = 10 * std::log10(power / n);
            }
            const QString t = FormatReadout(markerDigits, shown);
            const int tw = TextWidth(c, t);
            const int th = TextHeight(c, t);
            // The number normally stands to the right of the dot and below its centre. Near the
            // right edge it changes to the left side, and near the bottom it moves up by its own
            // height.
            const int tx = rx + s + tw > Map.GraphRightPos ? rx - s - tw : rx + s;
            const int ty = ry + th > Map.GraphBottomPos ? ry - th : ry;
            TextOut(c, tx, ty, t, ToQColor(BackgroundColor));
        };
        for (int j = 0; j < CurveCount(); ++j) {
            const TVectCurve *crv = GetCurve(j);
            const bool axisShown = crv->Scale == RightScale ? FShowRightAxis : FShowLeftAxis;
            // The marker must lie within the curve's own frequencies, so no number is shown where
            // the curve has no data.
            if (!crv->Enabled || !axisShown || vm.Value < crv->Minfreq() || vm.Value > crv->Maxfreq())
                continue;
            if (crv->SegmentCount() == 0) {
                readout(*crv, -1);
            } else {
                // Each segment is a trace of its own and gets its own dot and number at the
                // marker.
                for (int seg = 0; seg < crv->SegmentCount(); ++seg)
                    readout(*crv, seg);
            }
        }
    }
}
