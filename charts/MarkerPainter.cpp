/*
 * Measures each marker's text, has PlaceMarkerBoxes lay out all boxes together, then paints them
 * and writes the resulting geometry back into the markers. Boxes, layout wishes and places share
 * one index throughout, so their order must not change in between.
 */
#include "charts/MarkerPainter.h"

#include "charts/ChartMarker.h"
#include "charts/ChartModel.h"
#include "charts/ChartText.h"
#include "charts/MarkerLayout.h"

#include <QPainter>

#include <algorithm>

// QRect takes in both corner points: edges at 10 and 110 give 11 to 109, 99 pixels.
QRect MarkerPlot(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1));
}

void PaintMarkerBoxes(QPainter &c, TChartModel &chart, std::vector<TMarkerBoxDraw> &boxes,
                      const TMarkerBoxStyle &style, std::vector<TMarkerTrace> traces)
{
    // Input and places live in the chart and are reset before the early return, so no old layout
    // outlasts its boxes.
    TMarkerLayoutInput &in = chart.MarkerBoxesIn;
    in = TMarkerLayoutInput();
    chart.MarkerBoxesPlaced.clear();
    if (boxes.empty())
        return;
    in.Plot = style.Plot;
    // The pointer's square on the point under it reaches 3 pixels out.
    in.Ring = std::max(style.Ring, 3);
    // A gap that grows with the text, so that boxes on paper do not touch.
    const int lineHeight = TextHeight(c, QStringLiteral("0"));
    // A line height of 20 gives 5; below 12 it stays 2.
    in.Gap = std::max(2, lineHeight / 4);
    for (const TMarkerBoxDraw &b : boxes) {
        int widest = 0, total = 0;
        for (const QString &l : b.Lines) {
            widest = std::max(widest, TextWidth(c, l));
            total += TextHeight(c, l);
        }
        in.Markers.push_back({b.Point, QSize(widest + 4, total + 4), b.Wished, b.Curve});
    }
    in.Traces = std::move(traces);
    chart.MarkerBoxesPlaced = PlaceMarkerBoxes(in);
    const std::vector<TMarkerBoxPlace> &places = chart.MarkerBoxesPlaced;

    c.save();
    c.setPen(QPen(style.Frame, 1));
    c.setBrush(Qt::NoBrush);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        c.drawEllipse(boxes[k].Point, style.Ring, style.Ring);
        if (!places[k].Leader.isNull())
            c.drawLine(places[k].Leader);
    }
    c.setBrush(style.Fill);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        TMarkerBoxDraw &b = boxes[k];
        const QRect &box = places[k].Box;
        TChartMarker &m = *b.Marker;
        m.Width = box.width();
        m.Height = box.height();
        m.BoxLeft = box.left();
        m.BoxTop = box.top();
        m.WishedLeft = b.Wished.x();
        m.WishedTop = b.Wished.y();
        c.setPen(QPen(style.Frame, 1));
        // A one-pixel outline reaches one pixel past the rectangle at right and bottom, hence the
        // cut.
        c.drawRect(box.adjusted(0, 0, -1, -1));
        c.setPen(style.Text);
        int y = box.top() + 2;
        for (int l = 0; l < b.Lines.size(); ++l) {
            // The shift stays out of y, so later lines keep their slots.
            TextOut(c, box.left() + 2, y + (l == b.LowerLine ? 2 : 0), b.Lines[l]);
            y += TextHeight(c, b.Lines[l]);
        }
    }
    c.restore();
}
