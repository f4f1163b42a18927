#pragma once
// The geometry editor control: shows a TGeometryModel and lets the user draw
// on its active layer with the mouse (rectangles, polygons, ellipses, vias),
// select, move and reshape items, place ports on item edges that lie on the
// walls of the box, zoom and pan. The world-to-pixel mapping is
// TGeometryView's; painting is PaintGeometry's.

#include "layout/GeometryModel.h"
#include "layout/GeometryPaint.h"

#include <QImage>
#include <QWidget>

class QPainter;

// The interaction state.
enum Tdrawmode {
    dmnone,
    dmdragging,   // moving the selection
    dmdrawing,    // drawing with a tool
    dmgripping,   // dragging a grip of an item
    dmselecting,  // rubber-band selection
    dmpasting,
    dmplacePort,  // placing a port
    dmMeasure,
    dmembedding,  // a drag started on a port label
    dmselectzoom, // rubber band for zooming
};

class TgeometryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TgeometryEdit(QWidget *parent = nullptr);

    TGeometryModel Model;
    // The view is fitted to the box once the control first has a size (a new drawing).
    bool FitPending = false;

    TGeometryView View() const;
    QPoint WorldToPixel(const Tvertex &v) const { return View().WorldToPixel(v); }
    Tvertex PixelToWorld(const QPoint &p) const { return View().PixelToWorld(p); }

    // ---- The view
    void SetViewWidth(double w);
    void SetViewHeight(double h);
    void SetHcenter(double x);
    void SetVcenter(double y);
    void FitView();
    // The view onto a rectangle of world points, kept in the control's aspect.
    void Zoomarea(const Tvertex &a, const Tvertex &b);

    // ---- Tools and modes
    void NewShape(TgeometryTool T);
    void PlacePort();
    void PlaceVia();
    void Selectzoom();
    void CancelDrawMode();
    void SetTool(TgeometryTool t);
    TgeometryTool Tool() const { return Ftool; }
    Tdrawmode DrawMode() const { return Fdrawmode; }
    // The polygon being drawn ends as an item (Enter).
    void FinishPolyShape();
    const Tpolygon &DrawnPoints() const { return Fpoints; }

    // ---- Selection
    void Selectall(bool value);
    // Of the active layer's items under the pixel, the smallest.
    TPolyItem *OverItem(int X, int Y) const;
    TEMport *OverPort(const QPoint &p) const;
    void DeleteMultiItems();

    // The whole picture, white around the box, without grid or grips.
    QImage GetBitmap(QSize size);

signals:
    void DataChanged();
    void StateChanged();
    // The snapped world position of the pointer.
    void MouseMoved(double x, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    enum THover { hvNone, hvMove, hvGrip };
    void SignalDataChange();
    void PaintRubber(QPainter &p) const;
    void SeekGrips(const QPoint &px);
    void FindPortEdge(const Tvertex &snapped, const Tvertex &world);
    void FinishToolShape(const Tvertex &end);
    void ResizeByCorner(TPolyItem &it, int corner, const Tvertex &to);
    void DropCollinearVertices(TPolyItem &it);

    TgeometryTool Ftool = gtnone;
    Tdrawmode Fdrawmode = dmnone;
    bool FZoomArmed = false;
    bool Isvia = false;
    THover FHover = hvNone;
    TPolyItem *FdragItem = nullptr; // the item whose grip is under the pointer
    int FdragPoint = -1;
    TPolyItem *Fpoly = nullptr; // the edge found while placing a port
    int Fsegment = -1;
    Tpolygon Fpoints; // the polygon being drawn
    QPoint OrgPt, MovePt, FLastPx;
    Tvertex WMxy; // snapped world point of the last press or drag step
    Tvertex MMxy; // snapped pointer
    bool FdblClick = false;
};
