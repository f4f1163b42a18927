#pragma once
// What the XY chart and the Smith chart controls are alike in, beside the
// model they show: a widget that draws one chart into any painter, answers
// for its three axes (TChartAxes), runs the mouse gestures (the pointer tools
// of ChartTools.h over TChartPointer's steps), keeps a 3-D view, hands drags
// and drops to its page and makes pictures.
// Chart pages, the chart tools and automation hold a chart through this
// class and its model and bind once for every kind; a control adds what its
// own kind draws and how its mouse edits it.

#include "charts/ChartAxes.h"
#include "charts/ChartGesture.h"
#include "charts/Scene3D.h"
#include "numeric/Vorntypes.h"
#include "ui/PointerTool.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QImage;
class QKeyEvent;
class QPainter;
class TArbtext;
class TChartCurve;
class TChartMarker;
class TChartModel;

class TChartControl : public QWidget, public TChartPointer, public TChartAxes {
    Q_OBJECT

public:
    ~TChartControl() override;

    // The model shown: the control itself, through its model base.
    virtual TChartModel &ChartModel() = 0;
    virtual const TChartModel &ChartModel() const = 0;

    virtual QString Title() const = 0;
    virtual void SetTitle(const QString &Value) = 0;

    // Repaints on each change while set; otherwise the owner paints when done.
    bool AutoUpdate = false;
    // Drawing a sheet of paper (DrawChartSheet): a selection is the editor's,
    // not the chart's, so selected curves and texts are drawn as the others.
    bool OnPaper = false;
    bool ShownSelected(bool selected) const { return selected && !OnPaper; }
    // Grid intervals along X and along the value axes.
    int Xinterval = 10;
    int Yinterval = 10;

    // ---- Curves and markers a page adds whatever the chart's kind
    // A new curve named Name (made unique) on the left axis, in Color or
    // else the colour after the last curve's; Units are what its readouts
    // name its values in. Its index.
    virtual int AddPageCurve(const QString &Name, const QString &Units, std::optional<TColor> Color = {}) = 0;
    // The units of curve Acurve's readouts; nothing for an index outside the list.
    virtual void SetCurveUnits(int Acurve, const QString &Units) = 0;
    // Appends a sample to curve Acurve: X or frequency and a value (an XY
    // curve takes re alone). Nothing for an index outside the list.
    virtual void AddSample(int Acurve, double X, double re, double im) = 0;
    // Whether a curve is of this chart's own kind: a paste takes it as it is.
    virtual bool OwnCurveKind(const TChartCurve &curve) const = 0;
    // Adds copies of curves cut or copied on any page, as one undo step;
    // a curve of another kind comes as this kind shows it, or not at all.
    virtual void PasteCurves(const std::vector<std::unique_ptr<TChartCurve>> &curves) = 0;
    // Frees the curves and markers and empties the titles; false when the
    // user cancelled (a question the kind asks first).
    virtual bool ClearGraph() = 0;
    // A point marker on point Aindex of curve Acurve's main list.
    virtual void AddPointMarker(int Acurve, int Aindex, bool Delta) = 0;
    // A marker on curve Acurve at X value or frequency X.
    virtual void AddMarkerAt(int Acurve, double X) = 0;

    // ---- Drawing and pictures (the one drawing pass of each kind)
    virtual void GetCanvas(QPainter &c, int width, int height, int lm, int rm, int tm, int bm, bool doBmp) = 0;
    virtual void GetBitmap(QImage &Abmp) = 0;
    virtual void CopyToClipBoard() = 0;
    virtual void RenderToBitmap(QImage &Abitmap) = 0;
    // The picture the screen shows, drawn off screen in 32 bits (null before the first paint).
    virtual const QImage &DrawBmp() const = 0;
    // The margins the screen pass keeps free around the chart.
    virtual QMargins ScreenMargins() const = 0;

    // ---- The 3-D view: the curves stacked in depth, each a ribbon (with
    // Show3Dsurf, joined to the next curve), turned, shifted and zoomed.
    bool Show3D() const { return FShow3D; }
    // The 3-D view is what the chart shows now (a kind may keep some of its views flat).
    virtual bool Shows3D() const { return FShow3D; }
    bool Show3Dsurf() const { return FShow3Dsurf; }
    void SetShow3D(bool Value);
    void SetShow3Dsurf(bool Value);
    const TView3D &View3D() const { return FView3D; }
    // Turns the screen view by angle degrees about (x, y, z) while Show3D.
    void Rotate3D(double angle, double x, double y, double z);
    // Shifts the screen view (while the kind allows it, Shift3Dallowed).
    void Shift3D(double x, double y, double z);
    // Zoom 100 and the base view, the angles kept (while Reset3Dallowed).
    void Reset3DView();
    // Turns the screen view on by the accumulated angles.
    void ReapplyRotation3D();
    // The 3-D view on any painter, turned by the accumulated angles (not the
    // screen's shifts), with the title at the top margin.
    void RenderToCanvas(QPainter &ACanvas, int Awidth, int AHeight, int ml, int mr, int mt, int mb);
    // The scene as seen through `view` (a base view and the user's turns).
    virtual void DrawScene3D(TScene3D &scene, const TMat4 &view) = 0;
    // The view the scene starts from on a surface of width x height.
    virtual TMat4 BaseView(int /*width*/, int /*height*/) const { return BaseView3D(NormalSize); }
    bool CutPeriphery = false;
    bool Fill = true;
    double NormalSize = 2.4;

    // ---- The pointer: the gestures both kinds share are pointer tools
    // (ChartTools.h) that the press picks; they ask the kind for what
    // follows, in its own geometry.
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) final;
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) final;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) final;
    // Takes back the gesture under way (Escape): the chart is left exactly as
    // it was at the press, and the release does nothing.
    void CancelGesture();
    // The cursor of the zone under a pixel.
    virtual TChartCursor CursorZone(int X, int Y) const = 0;
    // The vertical marker within 4 pixel columns of X; -1 when none.
    virtual int VmarkerAt(int X) const = 0;
    // View changes from the values held at the press; each repaints.
    virtual void PanXY(int dx, int dy) = 0;
    virtual void PanY(TYscale scale, int dy) = 0;
    virtual void ZoomXY(int dx, int dy) = 0;
    virtual void ZoomY(TYscale scale, int dy) = 0;
    // The view becomes the zoom box (OrgPt to MovePt).
    virtual void ZoomToBox() = 0;

    // Escape, Delete and the other keys the kind handles itself.
    virtual void KeyDown(int Key) = 0;
    // Tracks the curve point under the pointer (the model's CPCurve,
    // CPIndex, CPMatch, and CPx, CPy) and reports it.
    virtual void FindClosestPoint(int X, int Y) = 0;

    // The values of the point found under the pointer.
    double CPx = 0;
    double CPy = 0;
    // The frozen reference point: readouts become differences from it.
    bool Freeze = false;
    int Frcurve = 0;
    int Frindex = 0;
    double FrX = 0;
    double FrY = 0;

    // Drags over and drops onto the chart go to these; with no OnDragOver
    // handler a drop is refused. The handler accepts or ignores the event.
    std::function<void(TChartControl *Sender, QDragMoveEvent *event)> OnDragOver;
    std::function<void(TChartControl *Sender, QDropEvent *event)> OnDragDrop;

protected:
    TChartControl(QWidget *AOwner, Qt::FocusPolicy focus);

    // The 3-D view on a painter of width x height through `user` turns: the
    // border colour, the kind's scene inside the margins, the title on top.
    void Paint3D(QPainter &c, int width, int height, int lm, int rm, int tm, int bm, const TMat4 &user);
    // What the 3-D view shows beside the scene: the title (empty when none
    // is shown) in its font and colour at the top margin, over the border colour.
    struct TTitle3D {
        QString Text;
        QFont Font;
        QColor Colour;
        int Top = 0;
        TColor Border = 0;
    };
    virtual TTitle3D Title3D() const = 0;
    // The zoom percentage the 3-D view is drawn at, and the one held at the press.
    virtual double &Zoom3D() = 0;
    virtual double HeldZoom3D() const = 0;
    // Whether a shift or a reset of the 3-D view may happen now.
    virtual bool Shift3Dallowed() const = 0;
    virtual bool Reset3Dallowed() const = 0;
    // A left drag over the 3-D view: with Shift it zooms from the zoom held
    // at the press, otherwise it turns the view (dx / 10 degrees about Y,
    // dy / 10 about X); true when it did either.
    bool Drag3D(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    // The freezing press (the kind chooses its keys): the left button
    // freezes the point found under the pointer as the readouts' reference,
    // the right button lets the reference go.
    void PressFreeze(Qt::MouseButton Button, int X, int Y);
    // What else the kind keeps of the point just frozen.
    virtual void Froze() {}

    // ---- The pointer's gestures (ChartTools.h). The gesture under way is
    // the tool slot of its mode; between gestures the plot tool (cmNone)
    // runs, or the marker-box drag while a box is taken up (Mkmv).
    enum TChartMode { cmNone, cmTextDrag, cmPlaceText, cmMarkerDrag, cmPasting, cmEditPoint, cmVmarkerDrag,
                      cmZoomBox, cmModes };
    class TChartTool;
    class TPlotTool;
    class TViewDragTool;
    class TZoomBoxTool;
    class TMarkerDragTool;
    class TVmarkerDragTool;
    class TTextDragTool;
    class TPlaceTextTool;
    TChartMode FMode = cmNone;
    TToolSet FTools{cmModes};
    // Fills the shared tools' slots; a kind puts its own in cmEditPoint.
    void InstallTools();
    // The curve under the pointer, when it changed since the last report: its
    // legend and colour, or `none` in silver when there is no curve.
    void ReportCurveFound(const QString &none);
    // What a double click at (X, Y) names: 1 the title, 2 an axis, 3 the
    // legend, 0 nothing; plotTop and legendTop as the last pass laid them out.
    int DblClickItem(int X, int Y, int plotTop, int legendTop) const;
    // The zone a move is in: a drag keeps the zone it started in.
    TChartCursor DragZone(const TPointerEvent &e) const;
    // A text given to PlaceText follows the pointer until the next release.
    void StartPlacingText();
    // What the shared tools ask of the kind: the view held at the press and
    // put back by Escape; the plot's left edge; a pixel's X and left-scale
    // value; an item dragged by (dx, dy) pixels to (X, Y); a text being
    // placed following the pointer, and where it lands at the release; the
    // marker on the point found, or a new one there.
    virtual void HoldView() = 0;
    virtual void RestoreHeldView() = 0;
    virtual int PlotLeft() const = 0;
    virtual void PixelToAxisValues(int X, int Y, double &x, double &y) const = 0;
    virtual void VmarkerMoved(int /*index*/) {}
    virtual void DragText(TArbtext &text, int X, int Y, int dx, int dy) = 0;
    virtual void DragMarkerBox(TChartMarker &marker, int dx, int dy) = 0;
    virtual void FollowPlacedText(int X, int Y) = 0;
    virtual void PlaceTextAt(TArbtext & /*text*/, int /*X*/, int /*Y*/) {}
    virtual int MarkerOnFoundPoint() const = 0;
    virtual void AddMarkerOnFoundPoint() = 0;
    // The keys held with a press that freeze the point (and turn the 3-D view on by its angles).
    virtual Qt::KeyboardModifiers FreezeKeys() const = 0;
    // Whether the right button's menus and zoom box answer a press beside the value axes.
    virtual bool RightPressBesideValueAxes() const { return true; }
    // The kind's own gestures: a press with Alt (editing a point), the tool a
    // move goes to instead of the shared ones (none: nullptr), what the kind
    // ends at a release, and what Escape takes back of them (true when there
    // was something).
    virtual void PressOwn(const TPointerEvent &e) = 0;
    virtual TPointerTool *OwnMoveTool(const TPointerEvent &e) = 0;
    virtual void ReleasedOwn(const TPointerEvent &) {}
    virtual bool CancelOwn() { return false; }
    // A move over the 3-D view.
    virtual void Move3D(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
    {
        Drag3D(Buttons, Shift, X, Y);
    }

    // Ctrl+Z and Ctrl+Y undo and redo; Escape and Delete go to KeyDown;
    // other characters go to the model's OnKeypress.
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void ShowPopup(QMenu *menu, int X, int Y) override;
    void ShowCursorShape(TChartCursor c) override;
    void UpdateOverlay() override;
    void PointerLeft() override;

    bool FShow3D = false;
    bool FShow3Dsurf = false;
    TView3D FView3D;
};
