#pragma once
// The chart controls' pictures for other surfaces than the screen: the
// drawing bitmap saved as JPEG, a chart drawn as it shows itself onto any
// painter (print pages, print preview frames) and printing one chart.
//
// Every surface lays the chart out anew for its own size; the layout stays in
// the control (for the mouse) until the screen paints again, which each of
// these asks for.

#include <QImage>
#include <QMargins>

class QPainter;
class QPrinter;
class TChartControl;

// The chart's drawing bitmap: the result of the chart's last screen pass, or
// a pass made now at the chart's size when the chart was never painted.
// Pointer feedback drawn over it on the screen is not part of it.
QImage ChartPicture(TChartControl &chart);

// The chart on a painter's area of width x height less the margins: its 3-D
// view while it shows one (RenderToCanvas over the area inside the margins,
// with its title), else the 2-D chart (GetCanvas; `bitmap` scales the fonts
// with the width). Sizes are the painter's units: paper units on paper.
void DrawChart(TChartControl &chart, QPainter &p, int width, int height, const QMargins &margins,
               bool bitmap = false);

// DrawChart onto a sheet of paper (a printed page, a print preview frame):
// the chart without the editor's marks of its selection.
void DrawChartSheet(TChartControl &chart, QPainter &p, int width, int height, const QMargins &margins,
                    bool bitmap = false);

// The chart on one printed page as vectors in paper units (ui/PaperUnits.h),
// over the printable area less the margins (paper units). False when the
// printer could not start the page.
bool PrintChart(TChartControl &chart, QPrinter &printer, const QMargins &margins = QMargins());
