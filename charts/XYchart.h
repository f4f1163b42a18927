#pragma once
// The XY chart control: real-valued curves against a bottom X scale and a
// left and a right Y scale, each linear or logarithmic, with titles, legend,
// point markers, vertical markers, text annotations, limit lines and goals.
//
// The model it shares with the Smith chart (curves, selection, markers,
// texts, undo) is TXYchartModel; what the two controls are alike in (axes,
// gestures, 3-D view, drops, pictures) is TChartControl; the scales and the plot rectangle of the
// last drawing pass live in a TXYscaleEngine that tests read directly. One
// drawing pass, GetCanvas, draws the whole chart into any QPainter for any
// surface size; on screen it draws into an off-screen 32-bit image that is
// copied to the window in one block.

#include "charts/ChartControl.h"
#include "charts/ChartText.h"
#include "charts/KeptFrame.h"
#include "charts/XYchartModel.h"
#include "charts/XYchartOptions.h"
#include "charts/XYframePainter.h"
#include "charts/XYlayout.h"
#include "charts/XYscaleEngine.h"
#include "numeric/Vorntypes.h"
#include "ui/ChartColors.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

class QMenu;
class TUndo;

// Corner of the 3-D view's tick labels: the scene draws its ticks unless
// GCornerNone.
enum TTickCorner { GCorner000, GCorner010, GCorner100, GCorner110, GCornerNone };

class TXYchart : public TChartControl, public TXYchartModel {
    Q_OBJECT

public:
    explicit TXYchart(QWidget *AOwner = nullptr);
    ~TXYchart() override;

    TChartModel &ChartModel() override { return *this; }
    const TChartModel &ChartModel() const override { return *this; }

    // Repaints always (the model's notion); RepaintIfAuto repaints only while AutoUpdate.
    void Repaint() override;
    void RepaintIfAuto();

    // ---- Titles and units
    QString Title() const override { return FTitle; }
    void SetTitle(const QString &Value) override;
    QString LeftTitle, RightTitle;
    QString XTitle = QStringLiteral("Freq");
    QString LeftUnits, RightUnits, XUnits, XTopUnits, SpanUnits;

    // ---- Fonts: stored with the family names chart files carry
    const TChartFont &TitleFont() const { return FTitleFont; }
    const TChartFont &AnnotationFont() const { return FAnnotationFont; }
    const TChartFont &XTitleFont() const { return FXTitleFont; }
    const TChartFont &YTitleFont() const { return FYTitleFont; }
    const TChartFont &MarkerFont() const { return FMarkerFont; }
    void SetTitleFont(const TChartFont &Value);
    void SetAnnotationFont(const TChartFont &Value);
    void SetXTitleFont(const TChartFont &Value);
    void SetMarkerFont(const TChartFont &Value);
    // Stores a copy turned by 90 degrees.
    void SetYTitleFont(const TChartFont &Value);
    static void FontRotate(TChartFont &Font);

    // ---- Stored limits: setting one re-initialises the view
    double LYmin() const { return FScales.LYmin; }
    double LYmax() const { return FScales.LYmax; }
    double RYmin() const { return FScales.RYmin; }
    double RYmax() const { return FScales.RYmax; }
    double Xmin() const { return FScales.Xmin; }
    double Xmax() const { return FScales.Xmax; }
    double XTmin() const { return FScales.XTmin; }
    double XTmax() const { return FScales.XTmax; }
    bool XLogScale() const { return FScales.XLogScale; }
    bool YLogScale() const { return FScales.YLogScale; }
    void SetLYmin(double Value);
    void SetLYmax(double Value);
    void SetRYmin(double Value);
    void SetRYmax(double Value);
    void SetXmin(double Value);
    void SetXmax(double Value);
    void SetXTmin(double Value);
    void SetXTmax(double Value);
    void SetXLogScale(bool Value);
    void SetYLogScale(bool Value);

    // ---- What is shown
    TShowoptions ShowOptions() const { return FShowOptions; }
    void SetShowOptions(TShowoptions Value);
    double Center() const { return FCenter; }
    double Span() const { return FSpan; }
    void SetCenter(double Value);
    void SetSpan(double Value);
    // Percent of the drawing width kept free on every side (0 <= value < 50).
    double Margin() const { return FMargin; }
    void SetMargin(double Value);
    int LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    double Zoom() const { return FScales.Zoom; }
    void SetZoom(double Value);
    int LineWidth = 1;
    TColor BackgroundColor = clWhite;
    TColor BorderColor = clWhite;
    TColor GraphColor = clBlack;
    int MarkerSize = 4;
    int Digits = 3;
    int markerDigits = 3;
    bool BWmarkers() const { return FBWmarkers; }
    void SetBWmarkers(bool Value);
    int GridType = 0;
    double Impedance = 0;
    bool Autoscale = false;
    bool Editable = false;
    // Left-scale units per grid division: re-centres LYmin .. LYmax on it.
    double LeftVerticalRes() const { return FLeftVerticalRes; }
    void SetLeftVerticalRes(double Value);

    // ---- The 3-D view (XYchart3D.cpp): the curves one behind the other in
    // a box of side NormalSize x Zoom / 100, each a ribbon one depth slot
    // deep (with Show3Dsurf, a surface joining it to the next curve).
    TTickCorner TickCorner = GCorner110;
    bool ListenKeyb = true, ListenMouse = true;
    // The side of the scene box at the present zoom.
    double Size3D() const;
    // The curves the scene stands in depth: enabled ones, right-scale ones
    // only while the right axis shows.
    std::vector<int> VisCurves() const;
    // The screen view turns and shifts only while Show3D; Ctrl+Alt+click
    // turns it on by the accumulated angles (ReapplyRotation3D).
    // The scene as seen through `view` (a base view and the user's turns).
    void DrawScene3D(TScene3D &scene, const TMat4 &view) const;
    void DrawScene3D(TScene3D &scene, const TMat4 &view) override { std::as_const(*this).DrawScene3D(scene, view); }
    // The 3-D view into a picture of Abitmap's size, the margins scaled down by
    // the picture's size over the control's.
    void RenderToBitmap(QImage &Abitmap) override;

    // ---- Pictures (ChartPicture.cpp)
    // The 2-D chart laid out for Abmp's size, no margins, fonts scaled by
    // width / 800; the layout stays until the next screen paint.
    void GetBitmap(QImage &Abmp) override;
    // The chart at the control's size as an SVG drawing and a PNG image on
    // the clipboard (the 3-D view as the screen shows it).
    void CopyToClipBoard() override;
    // The picture the screen shows, stretched over Abitmap / at its own size.
    void CopyToBitMap(QImage &Abitmap) const;
    void CanvasAsBmp(QImage &Abitmap) const;

    // The stored drawing size (the screen's, or the last size painted).
    int Fwidth = 200, Fheight = 150;

    // ---- Scales and the geometry of the last drawing pass
    TXYscaleEngine &Scales() { return FScales; }
    const TXYscaleEngine &Scales() const { return FScales; }
    const TXYlayout &Layout() const { return FLayout; }
    double Fontscale() const { return FLayout.Fontscale; }
    void Initgraph() { FScales.Initgraph(); }
    bool ValueToPixel(double x, double y, TYscale scale, int &px, int &py) const;
    bool ValueToPixel(const Tfpoint &v, TYscale scale, TPoint &p) const;
    void PixelToValue(int px, int py, TYscale scale, double &x, double &y) const;

    // ---- Curves beyond the common model
    // Adds a copy of curve Aindex's main points; returns the new index.
    int Copycurve(int Aindex);
    void Addgoal(const QString &curve, const QString &name, int Gtype, double Start, double stop, double value);
    // Moving average over 2 SmoothFactor + 1 points, in place.
    void SmoothCurve(int CurveNo, int SmoothFactor);
    // Clears curves, markers and titles, asking first to save unsaved
    // changes. False when the user cancelled (the question or the save).
    bool ClearGraph() override;
    int AddPageCurve(const QString &Name, const QString &Units, std::optional<TColor> Color = {}) override;
    void AddPointMarker(int Acurve, int Aindex, bool Delta) override { AddMarker(Acurve, Aindex, -1, Delta); }
    void AddMarkerAt(int Acurve, double X) override { AddMarkerX(Acurve, X); }
    // The curve's Y units.
    void SetCurveUnits(int Acurve, const QString &Units) override;
    void AddSample(int Acurve, double X, double re, double) override { Addpoint(Acurve, X, re); }
    bool OwnCurveKind(const TChartCurve &curve) const override;
    // XY curves as they are; a Smith curve as its dB magnitude against frequency.
    void PasteCurves(const std::vector<std::unique_ptr<TChartCurve>> &curves) override;
    // Saves the chart to a file (an empty name asks for one); false when
    // nothing was saved. Installed by the chart-file layer; without it
    // there is nothing to save with and a requested save counts as cancelled.
    std::function<bool(TXYchart &chart, const QString &filename)> SaveToFileHandler;

    // Gathers the selected curves (at least two) into one new curve "Curve1"
    // with one segment per curve, named after it, and for a curve of
    // segments one per segment ("curve: segment"); the curves are deleted.
    void GroupSelected();
    // Every curve has curve 0's point count and its X values.
    bool HasCommonData() const;

    // ---- Points
    void Addpoint(int Aindex, double X, double Y);
    void Addpoint(int Curve, int Seg, double X, double Y);
    void GetPoint(int AIndex, int APosition, double &X, double &Y) const;
    void GetPoint(int AIndex, int APosition, int Asegment, double &X, double &Y) const;
    void ChangePoint(int AIndex, int APosition, double X, double Y);
    double GetYValue(int AIndex, double X) const;
    double GetCommonXdata(int Aindex) const;
    void GetMinMaxXvalues(double &Amin, double &Amax) const;

    // ---- Rescaling
    // Fits a Y scale to its enabled curves (linear scales end on round
    // ticks, never past the bounds of the curves' quantity) and clears its
    // ScaleFixed mark. margin: the share of the curves' span left free on
    // either side of a linear scale, so that no curve runs along the frame.
    void Rescale(TYscale scale, double margin = 0);
    // The unit of a curve's values: its own, else its scale's.
    QString CurveUnits(const Tcurve &c) const;
    // The bounds the enabled curves on a Y scale share (unbounded without curves).
    TValueBounds ScaleBounds(TYscale scale) const;
    // Whether every defined value of the enabled curves on this Y scale lies
    // within its stored limits (true when it has none).
    bool ScaleHoldsCurves(TYscale scale) const;
    // The least and greatest defined value of the enabled curves on a Y
    // scale; false when there is none.
    bool CurveValueRange(TYscale scale, double &mn, double &mx) const;
    // The user has set this Y scale's limits (the chart settings): curves
    // added later leave it as it is until it is fitted again.
    bool ScaleFixed(TYscale scale) const { return scale == RightScale ? FRightFixed : FLeftFixed; }
    void SetScaleFixed(TYscale scale, bool fixed) { (scale == RightScale ? FRightFixed : FLeftFixed) = fixed; }
    void RescaleX();
    void RescaleAll();

    // ---- Limit lines and goals
    // The limit lines the curves use; a limit may serve several curves.
    std::vector<std::unique_ptr<TXYlimit>> Limits;
    TXYgoal *Findgoal(const QString &name);
    void Enablegoal(const QString &name, bool value);
    void Deletegoal(const QString &name);
    TXYlimit *FindLimit(const QString &Aname) const;
    // Attaches a limit to the curve; a limit of the same name already held
    // takes Alimit's values and serves the curve in its place.
    void Addlimit(Tcurve *ACurve, std::unique_ptr<TXYlimit> Alimit);
    void RemoveLimit(Tcurve *Acurve);

    // ---- Drawing
    // The whole chart on `canvas`, an area of width x height pixels, with the
    // margins kept free of the plot. Dobmp selects the bitmap font scale.
    void GetCanvas(QPainter &canvas, int width, int height, int lm, int rm, int tm, int bm, bool Dobmp) override;
    // Draws curve Crv (PaintSegment: only its segment seg) onto the off-screen
    // image of the last paint, without erasing anything, and shows it.
    void PaintCurve(int Crv, int seg);
    void PaintSegment(int Crv, int seg);
    void PaintTextBlock(QPainter &canvas, int Width, int Height, TArbtext &T, bool mode);
    // The point a marker stands on. A marker at an X value beyond its
    // curve's data stands on the nearest end of them and gives true.
    bool GetMarkerPoint(const Tmarker &marker, double &x, double &y) const;
    // The lines of a point marker's readout box: legend and segment when
    // asked for, X and Y (differences from marker 0 for a delta marker; a
    // delta marker alone in the list becomes an absolute one).
    QStringList MarkerReadout(Tmarker &marker);
    // The point markers with their readout boxes, placed together.
    void PaintMarkers(QPainter &canvas);
    void PaintVmarker(QPainter &canvas, const TVmarker &vmarker, int index);
    // The off-screen image of the screen paint.
    const QImage &DrawBmp() const override { return FDrawBmp; }
    QMargins ScreenMargins() const override { return {LeftMargin, TopMargin, RightMargin, BottomMargin}; }

    // The band readout of a vertical marker of non-zero width over the pixel
    // columns x1 .. x2 of the last pass: the mean (ReadoutType 1), the
    // integral (2) or the band power of dB values (3) of the curve's values
    // (seg -1: its main list, else that segment).
    double BandValue(const TVmarker &vmarker, const Tcurve &curve, int seg, int x1, int x2) const;

    // Pixel symbol of a curve, drawn only while ShowOptions holds SOMarkers.
    void DrawCurveShape(QPainter &canvas, Tshape Shape, int X, int Y) const;

    // ---- Mouse editing (XYchartMouse.cpp): the shared gestures
    // (ChartTools.h) in the XY chart's geometry, and its own point edit.
    // The gesture under way: the control's mode.
    enum TXYmode { dXnone, dxTextdragging, dxplacingText, dxMarkerDragging, dxpasting, dxediting, dxVmarkDragging,
                   dxSelectZoom };
    TXYmode Drawmode() const { return TXYmode(FMode); }
    void DblClick() override;
    void DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta, QPoint MousePos) override;
    // Escape takes the gesture back; Delete removes the selected point or
    // vertical marker.
    void KeyDown(int Key) override;
    // Tracks the curve point under the pointer (within 9 pixels) and reports it.
    void FindClosestPoint(int X, int Y) override;
    void PanXY(int dx, int dy) override;
    void PanY(TYscale scale, int dy) override;
    void ZoomXY(int dx, int dy) override;
    void ZoomY(TYscale scale, int dy) override;
    void ZoomToBox() override;
    // The first vertical marker within 4 pixel columns of X, -1 when none
    // (TextAt and MarkerAt are the model's).
    int VmarkerAt(int X) const override;
    // Starts placing a text: it follows the pointer and joins the chart at
    // the next release.
    void PlaceText(std::unique_ptr<TArbtext> T) override;
    // A text of the present date and time at the plot's top left corner.
    void AddDateTime();
    TChartCursor CursorZone(int X, int Y) const override;

    // Report the pointer's own values when no point is near.
    bool FtargetMode = true;

    // ---- The axes
    double AxisMin(TChartAxis axis) const override;
    double AxisMax(TChartAxis axis) const override;
    void SetAxisMin(TChartAxis axis, double value) override;
    void SetAxisMax(TChartAxis axis, double value) override;
    QString AxisTitle(TChartAxis axis) const override;
    void SetAxisTitle(TChartAxis axis, const QString &title) override;
    QString AxisUnits(TChartAxis axis) const override;
    void SetAxisUnits(TChartAxis axis, const QString &units) override;
    bool AxisShown(TChartAxis axis) const override;
    void SetAxisShown(TChartAxis axis, bool shown) override;
    void RescaleAxis(TChartAxis axis, double margin = 0) override;
    bool AxisFixed(TChartAxis axis) const override;
    bool AxisDataRange(TChartAxis axis, double &mn, double &mx) const override;
    bool AxisLogScale(TChartAxis axis) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void ApplyCursor() override;
    bool VisibleRanges(TYscale Ascale, double &AXXmin, double &AXXmax, double &AYmin, double &AYmax) const override;

private:
    bool ScaleShown(TYscale scale) const;
    // The curve at Aindex; ERangeError outside the list.
    Tcurve *CheckedCurve(int Aindex) const;
    void LimitsChanged();
    TXYlayoutInput LayoutInput(int width, int height, int lm, int rm, int tm, int bm, bool Dobmp) const;
    void PaintCurves(QPainter &canvas);
    void PaintOneCurve(QPainter &canvas, int Crv, bool full, bool withGoals, int onlySegment);
    void PaintGoals(QPainter &canvas, const Tcurve &curve);
    void PaintLimit(QPainter &canvas, const Tcurve &curve);
    // One readout of a vertical marker: value v of the curve (seg -1: its
    // main list) at the marker; x1 .. x2 the band's pixel columns.
    void PaintReadout(QPainter &canvas, const TVmarker &vmarker, const Tcurve &curve, int seg, double v, int x1,
                      int x2, int s);


    // Mouse editing (XYchartMouse.cpp).
    // What the screen shows over the chart's picture: the point under the
    // pointer, the frozen point, the zoom box, a text being placed and the
    // selected marker's box.
    void PaintOverlay(QPainter &canvas);
    // Alt with the left button drags the value of the point pressed (Editable).
    class TPointEditTool;
    void InstallPointEditTool();
    int FMcurve = 0, FMindex = 0, FMseg = -1;
    void HoldView() override;
    void RestoreHeldView() override;
    int PlotLeft() const override { return FScales.GraphLeftPos; }
    void PixelToAxisValues(int X, int Y, double &x, double &y) const override { PixelToValue(X, Y, LeftScale, x, y); }
    void VmarkerMoved(int index) override;
    void DragText(TArbtext &text, int X, int Y, int dx, int dy) override;
    void DragMarkerBox(TChartMarker &marker, int dx, int dy) override;
    void FollowPlacedText(int X, int Y) override;
    int MarkerOnFoundPoint() const override { return FindMarker(CPCurve, CPIndex, CPsegment); }
    void AddMarkerOnFoundPoint() override { AddMarker(CPCurve, CPIndex, CPsegment, false); }
    Qt::KeyboardModifiers FreezeKeys() const override { return Qt::ControlModifier | Qt::AltModifier; }
    bool RightPressBesideValueAxes() const override { return false; }
    void PressOwn(const TPointerEvent &e) override;
    TPointerTool *OwnMoveTool(const TPointerEvent &) override;

    QString FTitle;
    TChartFont FTitleFont, FAnnotationFont, FXTitleFont, FYTitleFont, FMarkerFont;
    TXYscaleEngine FScales;
    TXYlayout FLayout;
    TKeptFrame<TXYframe, std::monostate> FFrame; // the frame of the last paint
    TShowoptions FShowOptions;
    double FCenter = 0, FSpan = 0, FMargin = 0;
    bool FBWmarkers = false;
    TTitle3D Title3D() const override;
    double &Zoom3D() override { return FScales.Zoom; }
    double HeldZoom3D() const override { return FScales.HoldZoom; }
    bool Shift3Dallowed() const override { return FShow3D; }
    bool Reset3Dallowed() const override { return true; }
    // A drag over the 3-D view: Alt shifts it, else Drag3D.
    void Move3D(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) override;
    double FLeftVerticalRes = 0;
    bool FLeftFixed = false, FRightFixed = false;
    // The width of the running pass's surface: point symbols grow with it.
    int FSurfaceWidth = 200;
    QImage FDrawBmp;
    // Limits no curve of the chart uses any more; curves held by undo
    // records may still point at them, so they live as long as the chart.
    std::vector<std::unique_ptr<TXYlimit>> FRetiredLimits;
};
