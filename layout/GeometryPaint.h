#pragma once
// The flat picture of a geometry: the world box, grid dots, origin axes, the
// layers' items (the active layer on top) with their grips, and the ports with
// their labels and de-embedding bars. One routine for the control, pictures
// and prints; painting also records each item's pixel outline and each
// port's label box, which the control's hit tests read.

#include "numeric/PolygonTypes.h"

#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include <vector>

class QPainter;
class TGeometryModel;
class TPolyItem;

// The mapping between world and pixels of one drawing: the model's view
// width and centre, fitted to the drawing's aspect.
struct TGeometryView {
    double ViewLeft = 0;
    double ViewBot = 0;
    double ViewWidth = 20;
    double ViewHeight = 20;
    int Dwidth = 1; // drawing size less margins
    int Dheight = 1;
    int Lmargin = 0;
    int Tmargin = 0;

    static TGeometryView Of(const TGeometryModel &m, QSize drawing, int lm = 0, int rm = 0, int tm = 0, int bm = 0);
    // Rounds to the nearest pixel, halves to even.
    QPoint WorldToPixel(const Tvertex &v) const;
    Tvertex PixelToWorld(const QPoint &p) const;
    // World lengths in pixels along x and y.
    double XPixels(double length) const { return length / ViewWidth * Dwidth; }
    double YPixels(double length) const { return length / ViewHeight * Dheight; }
};

struct TGeometryPaintOptions {
    QColor Background = Qt::gray;
    bool Grips = true;          // selected items and ports show their grips
    bool GridAndOrigin = true;  // pictures handed outside leave them out
    // A sheet of paper shows the drawing, not the editor's state: items
    // and ports as if nothing were selected or anchored.
    bool Paper = false;
    // The resolution the label font is sized for; 0: the painter's device's.
    double PixelsPerInch = 0;
};

void PaintGeometry(QPainter &p, TGeometryModel &m, const TGeometryView &view, const TGeometryPaintOptions &o);

// The view that shows a world box whole, grown by 5 percent, centred in a drawing of that size.
TGeometryView FitBox(const TPextents &box, QSize drawing);
// The view of a sheet of that size whose margins hold the whole drawing,
// fitted: the box, the items of the visible layers and the ports' labels,
// at labels sized for pixelsPerInch.
TGeometryView SheetView(TGeometryModel &m, QSize sheet, const QMargins &margins, double pixelsPerInch);
// Items alone on a white ground, filled in their layers' colours, without grips.
void PaintItems(QPainter &p, const std::vector<TPolyItem *> &items, const TGeometryView &v);
