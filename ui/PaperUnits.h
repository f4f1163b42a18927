#pragma once
// Sheets of paper are drawn in the units of the screen: 96 to the inch of
// paper. A painter on a printer is scaled from the printer's dots to these
// units, so that the one routine that paints a page on the screen paints it
// on paper as vectors, with its fonts at their point sizes and a one-pixel
// pen about a quarter of a millimetre wide rather than one printer dot.

#include <QSize>

class QPainter;
class QPageLayout;

constexpr int PaperUnitsPerInch = 96;

// Scales the painter, just begun on its device, from the device's dots to
// paper units, and returns the device's area in paper units.
QSize ScaleToPaper(QPainter &p);

// The whole sheet of a page layout (paper size and orientation) in paper units.
QSize PaperSheet(const QPageLayout &layout);
