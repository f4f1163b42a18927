#pragma once
// The free-drawn item of the layout editor: a rectangle, an ellipse, a
// polygon, a path of some line width, or the band of an elliptic arc, on one
// layer. The position is the centre of a rectangle, ellipse or arc and the
// point a polygon's or path's defining points are relative to.

#include "layout/CellLibrary.h"
#include "layout/LayoutItem.h"

class TbasicShape : public TlayoutItem {
public:
    explicit TbasicShape(TLayout *owner = nullptr, TcellShape shape = ctRectangle);

    TcellShape Shape() const { return Fshape; }
    void SetShape(TcellShape s) { Fshape = s; }
    double Size() const { return Fsize; }
    void SetSize(double v) { Fsize = v; }
    double Start() const { return Fstart; }
    void SetStart(double v) { Fstart = v; }
    double Delta() const { return Fdelta; }
    void SetDelta(double v) { Fdelta = v; }

    // Moves the shape so that its extents start at v.
    void SetLeft(double v) override;
    void SetBottom(double v) override;
    // Turns the defining points by the change, then stores.
    void SetOrientation(double v) override;
    double Bottom() const override { return GetExtents().bot; }
    double Left() const override { return GetExtents().Left; }
    Tvertex LeftBot() const override;
    void SetLeftBot(const Tvertex &v) override;
    void SetYFlipped(bool v) override;
    void SetXflipped(bool v) override;
    int OverGrip(int X, int Y) const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    int Garea() const override { return PixelArea(pl); }
    // A copy keeps everything that defines the shape, the arc's angles and
    // the path's end and joint styles included.
    void Assign(const TlayoutItem &a) override;
    void Invalidate(bool force) override;
    bool OverItem(int X, int Y) const override;
    int Polylength() const override { return Poly.Fsize; }
    Tvertex Getpoint(int i) const override;
    void Setpoint(int i, const Tvertex &v) override;
    TpolyArray GetPolygons(const QString &exportLayer) const override;
    void Snaptogrid() override;
    TPextents GetExtents() const override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &scene) const override;
    // When the layer is visible: a circle for a round ellipse, an ellipse,
    // or the outline (a path's and an arc's band); text, holes and
    // references write nothing.
    void WriteDXF(QStringList &f) const override;

    // A polygon of p's outline: its points centred on the origin, pos := the centre they had.
    void SetAbsPoly(const Tpolygon &p);
    Tvertex GetPolyPoint(int i) const { return pos + Poly.GetVertex(i); }
    // Width and height from the extent of the points.
    void CalcSize();
    // Makes the smallest point the position's corner.
    void CalcPos();
    // Drags an arc grip (0 centre, 1 start, 2 end) by d, to the mouse.
    void DragArcGrip(int grip, const Tvertex &d, const Tvertex &mouse);

    QPolygon PathVertices; // path points or arc grips, as last painted while selected
    Tpolygon Points;
    double offset = 0; // own z offset and depth; both 0: the layer's
    double depth = 0;
    TpathEndType EndType = Pet_flush;
    TpathJointType JointType = pjt_none;

private:
    void Flip(bool y);

    TcellShape Fshape = ctRectangle;
    double Fsize = 0;
    double Fstart = 0;
    double Fdelta = 0;
};
