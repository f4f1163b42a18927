#pragma once
// The one routine that draws a page onto another surface than its screen
// (printed sheets, print preview frames), and the program's printer whose
// page setup holds from one print to the next.

#include <QMargins>

class QImage;
class QPainter;
class QPrinter;
class QSize;
class QWidget;

QPrinter &ProgramPrinter();

// A chart page or a schematic page over width x height less the margins;
// other pages draw nothing. `bitmap` scales a chart's fonts with the width.
void DrawPage(QWidget *page, QPainter &p, int width, int height, const QMargins &margins, bool bitmap = false);

// The page as a 24-bit picture of that size, white where it draws nothing.
QImage PagePicture(QWidget *page, const QSize &size);
