/*
 * Draws the chart's fixed surroundings from a self-contained value. XYframe copies the plot edges
 * and axis marks out of the scale engine, so it must run after LayoutXYchart has set them.
 * PaintXYframe then reads nothing but that value, which lets two frames be compared to tell
 * whether the picture would change. It paints from back to front: surround, legend and titles,
 * then the plot rectangle, labels and grid. Without SOcoltraces, lines are black and areas white,
 * while texts keep their own colours.
 */
#include "charts/XYframePainter.h"

#include "charts/ChartText.h"
#include "charts/PointShape.h"

#include <QPainter>

namespace {

// A rectangle as the charts specify it: outline and fill covering left .. right - 1.
void Rectangle(QPainter &p, int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    // With a one-pixel pen drawRect covers one column more than the width it is given. For left 0
    // and right 100 the width passed is 99, and the outline takes columns 0 to 99.
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void PaintLinearOrLogGrid(QPainter &p, const TAxisMarks &marks, const TXYframeStyle &style, bool colour,
                          bool vertical, const TXYframe &s)
{
    // The caller's pen supplies the colour when the grid is neither logarithmic nor coloured, so
    // PaintXYframe sets the frame pen just before each call.
    QPen pen = p.pen();
    pen.setWidth(1);
    if (marks.LogGrid)
        pen.setColor(colour ? QColor(Qt::gray) : QColor(Qt::black));
    else if (colour)
        pen.setColor(style.GraphColor);
    pen.setStyle(GridPenStyle(style.GridType, Qt::SolidLine));
    p.setPen(pen);
    for (int pos : marks.Grid) {
        if (vertical)
            p.drawLine(pos, s.GraphBottomPos, pos, s.GraphTopPos);
        else
            p.drawLine(s.GraphLeftPos, pos, s.GraphRightPos, pos);
    }
    // The pen is left solid, so that a dotted or dashed grid style does not carry over into later
    // drawing.
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
}

} // namespace

Qt::PenStyle GridPenStyle(int gridType, Qt::PenStyle current)
{
    switch (gridType) {
    case 0:
        return Qt::DotLine;
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::SolidLine;
    default:
        return current;
    }
}

TXYframe XYframe(const TXYlayoutInput &in, const TXYlayout &L, const TXYscaleEngine &s, const TXYframeStyle &style)
{
    const TShowoptions &so = in.ShowOptions;
    TXYframe f;
    f.Input = in;
    f.Layout = L;
    f.GraphLeftPos = s.GraphLeftPos;
    f.GraphTopPos = s.GraphTopPos;
    f.GraphRightPos = s.GraphRightPos;
    f.GraphBottomPos = s.GraphBottomPos;
    // The marks depend on the ranges as well as the plot edges, so both are taken from the same
    // laid-out engine.
    f.YMarks = s.YaxisMarks(so.contains(SOlaxis), so.contains(SOraxis), so.contains(SOhlines), style.Digits,
                            style.Yinterval);
    f.XMarks = s.XaxisMarks(so.contains(SOvlines), style.Digits, style.Xinterval);
    f.Style = style;
    return f;
}

void PaintXYframe(QPainter &p, const TXYframe &f)
{
    const TXYlayoutInput &in = f.Input;
    const TXYlayout &L = f.Layout;
    const TXYframe &s = f;
    const TXYframeStyle &style = f.Style;
    const TShowoptions &so = in.ShowOptions;
    const bool colour = so.contains(SOcoltraces);
    const QColor ink = Qt::black;

    p.setPen(QPen(colour ? style.BorderColor : ink, 1));
    p.setBrush(colour ? style.BorderColor : QColor(Qt::white));
    Rectangle(p, 0, 0, in.Width, in.Height);

    p.setFont(L.AnnotationFont);
    for (const TLegendPlacement &e : L.LegendEntries) {
        p.setBrush(e.Colour);
        p.setPen(QPen(colour ? e.Colour : ink, 2));
        p.drawLine(e.X - L.LegendLineHalf, e.Y, e.X + L.LegendLineHalf, e.Y);
        // The sample line is two pixels wide, but the symbol's outline goes back to one.
        p.setPen(QPen(colour ? e.Colour : ink, 1));
        if (so.contains(SOMarkers))
            DrawShape(p, e.Shape, e.X, e.Y, in.Width);
        p.setPen(style.AnnotationColor);
        TextOut(p, e.TextX, e.TextY, e.Text, style.BorderColor);
    }

    p.setFont(L.YTitleFont);
    p.setPen(style.YTitleColor);
    if (L.LeftTitle.Shown)
        TextOutUp(p, L.LeftTitle.X, L.LeftTitle.Y, L.LeftTitle.Text, style.BorderColor);
    if (L.RightTitle.Shown)
        TextOutUp(p, L.RightTitle.X, L.RightTitle.Y, L.RightTitle.Text, style.BorderColor);

    if (L.Title.Shown) {
        p.setFont(L.TitleFont);
        p.setPen(style.TitleColor);
        TextOut(p, L.Title.X, L.Title.Y, L.Title.Text, style.BorderColor);
    }

    p.setPen(QPen(colour ? style.GraphColor : ink, 1));
    p.setBrush(colour ? style.BackgroundColor : QColor(Qt::white));
    Rectangle(p, s.GraphLeftPos, s.GraphTopPos, s.GraphRightPos, s.GraphBottomPos);
    const QColor textBackground = colour ? style.BorderColor : QColor(Qt::white);

    p.setFont(L.XTitleFont);
    p.setPen(style.XTitleColor);
    if (L.XTitleText.Shown)
        TextOut(p, L.XTitleText.X, L.XTitleText.Y, L.XTitleText.Text, textBackground);
    // Z0 uses the X title's font and colour set above, matching the layout, which measures it in
    // that font. Both are set even when there is no X title.
    if (L.Z0.Shown)
        TextOut(p, L.Z0.X, L.Z0.Y, L.Z0.Text, textBackground);

    // Y labels are transparent; X labels have the surround's background.
    p.setFont(L.AnnotationFont);
    const int h0 = L.AnnotationH0;
    const TAxisMarks &y = f.YMarks;
    p.setPen(style.AnnotationColor);
    // Left labels are right-aligned by their measured width, with a blank as the gap to the plot.
    // A label 40 wide with its blank starts at 60 when the plot begins at 100. Half the font
    // height centres it on its mark.
    for (const TAxisLabel &l : y.Labels)
        TextOut(p, s.GraphLeftPos - TextWidth(p, l.Text + QLatin1Char(' ')), l.Pos - h0 / 2, l.Text);
    for (const TAxisLabel &l : y.RightLabels)
        TextOut(p, s.GraphRightPos, l.Pos - h0 / 2, QLatin1Char(' ') + l.Text);
    p.setPen(QPen(colour ? style.GraphColor : ink, 1));
    PaintLinearOrLogGrid(p, y, style, colour, false, s);

    const TAxisMarks &x = f.XMarks;
    p.setPen(style.AnnotationColor);
    for (const TAxisLabel &l : x.Labels)
        TextOut(p, l.Pos - TextWidth(p, l.Text) / 2, s.GraphBottomPos + h0 / 2, l.Text, style.BorderColor);
    // Text is drawn with the pen's colour, so the pen must be turned back from the annotation
    // colour before the grid.
    p.setPen(QPen(colour ? style.GraphColor : ink, 1));
    PaintLinearOrLogGrid(p, x, style, colour, true, s);
}
