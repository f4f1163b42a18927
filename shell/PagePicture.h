#pragma once
// The one routine that draws a page onto another surface than its screen
// (printed sheets, print preview frames, the page setup's sample), and the
// program's printer whose page setup holds from one print to the next.

#include <QMargins>

class QPainter;
class QPrinter;
class QWidget;

QPrinter &ProgramPrinter();

// A chart, schematic, layout or geometry page over width x height (paper
// units on paper) less the margins; other pages draw nothing. `bitmap`
// scales a chart's fonts with the width.
void DrawPage(QWidget *page, QPainter &p, int width, int height, const QMargins &margins, bool bitmap = false);
