#pragma once
// The Smith / polar / magnitude chart control: complex curves against
// frequency drawn in one of ten chart types, with per-type scale limits,
// grids, legends, markers and readouts. The model (curves, markers, texts,
// undo) is TSmithChartModel; this class adds the chart's settings, the
// scale memory and the one drawing pass (GetCanvas) that serves the screen
// and every other surface.

#include "charts/ChartControl.h"
#include "charts/CircularFrame.h"
#include "charts/SmithChartModel.h"
#include "charts/SmithMap.h"
#include "charts/SmithTypes.h"
#include "ui/ChartColors.h"

#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class TUndo;

class TSmithChart : public TChartControl, public TSmithChartModel {
    Q_OBJECT
public:
    explicit TSmithChart(QWidget *AOwner = nullptr);
    ~TSmithChart() override;

    TChartModel &ChartModel() override { return *this; }
    const TChartModel &ChartModel() const override { return *this; }

    void Repaint() override
    {
        FPictureValid = false;
        update();
    }

    // ---- Chart type and scale limits
    Tcharttype ChartType() const { return FChartType; }
    // Leaving a rectangular type remembers its limits; entering one restores
    // them. Resets zoom and pan; does not repaint.
    void SetChartType(Tcharttype Value);
    // Reading gives the left limits in view: those the drawing shows for the
    // stored limits, zoom and pan. Writing stores the left limit and the
    // present type's entry.
    double LYmin() const;
    double LYmax() const;
    void SetLYmin(double Value);
    void SetLYmax(double Value);
    // The stored left limits.
    double StoredYmin() const { return Fymin; }
    double StoredYmax() const { return Fymax; }
    double RYmin() const { return FYRmin; }
    double RYmax() const { return FYRmax; }
    void SetRYmin(double Value);
    void SetRYmax(double Value);
    double Xmin() const { return FXmin; }
    double Xmax() const { return FXmax; }
    void SetXmin(double Value);
    void SetXmax(double Value);
    double Polarscale() const { return FPolarscale; }
    void SetPolarscale(double Value);
    // The present type's entry := left limits in view, stored right limits.
    void UpdateScales();
    // Resets pan and zoom so that the view shows the stored limits.
    void Initgraph();
    // Per-type limits; only the rectangular types' entries are read.
    Tscales Scales = DefaultScales();

    // ---- Settings with effects
    QString Title() const override { return FTitle; }
    void SetTitle(const QString &Value) override;
    QString LeftTitle() const { return FLeftTitle; }
    void SetLeftTitle(const QString &Value);
    QString RightTitle() const { return FRightTitle; }
    void SetRightTitle(const QString &Value);
    QString XTitle() const { return FXTitle; }
    void SetXTitle(const QString &Value);
    const QFont &TitleFont() const { return FTitleFont; }
    void SetTitleFont(const QFont &Value);
    const QFont &AnnotationFont() const { return FAnnotFont; }
    void SetAnnotationFont(const QFont &Value);
    const QFont &MarkerFont() const { return FMarkerFont; }
    void SetMarkerFont(const QFont &Value);
    const QFont &XTitleFont() const { return FXTitleFont; }
    void SetXTitleFont(const QFont &Value);
    const QFont &YTitleFont() const { return FYTitleFont; }
    void SetYTitleFont(const QFont &Value);
    double Zoom() const { return FZoom; }
    void SetZoom(double Value);
    int Detail() const { return FDetail; }
    // Held to 0 .. MaxDetail: 6 * MaxDetail fine circles already lie closer
    // than a pixel apart on any screen, and every one costs painting time.
    void SetDetail(int Value);
    static constexpr int MaxDetail = 50;
    double Margin() const { return FMargin; }
    // Kept only for 0 <= Value < 50; the pixel margins follow the width.
    void SetMargin(double Value);
    bool Showmarkers() const { return FShowmarkers; }
    void SetShowmarkers(bool Value);
    bool ShowLeftAxis() const { return FShowLeftAxis; }
    void SetShowLeftAxis(bool Value);
    bool ShowRightAxis() const { return FShowRightAxis; }
    void SetShowRightAxis(bool Value);
    bool ColouredTraces() const { return FColouredTraces; }
    void SetColouredTraces(bool Value);
    bool NormalisedMarkers() const { return FNormalisedMarkers; }
    void SetNormalisedMarkers(bool Value);
    bool BWmarkers() const { return FBWmarkers; }
    void SetBWmarkers(bool Value);
    Tcomplex Origin() const { return FOrigin; }
    void SetOrigin(const Tcomplex &Value);

    // ---- Plain settings
    QString LeftUnits = QStringLiteral("dB");
    QString RightUnits = QStringLiteral("Deg");
    QString XUnits;
    // Font colours of the five fonts.
    TColor TitleFontColor = clBlack;
    TColor AnnotationFontColor = clBlack;
    TColor MarkerFontColor = clBlack;
    TColor XTitleFontColor = clBlack;
    TColor YTitleFontColor = clBlack;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    bool Autoscale = false;
    bool ShowFreqs = false;
    bool ShowLegend = false;
    bool ShowTitle = false;
    bool ShowSegNames = false;
    bool ShowZ0 = false;
    bool ShowStabCircles = false;
    double Impedance = 50;
    double DK = 1;
    int StabPos = 0;
    int GridType = 0;
    int Digits = 2;
    int markerDigits = 2;
    int LineWidth = 1;
    int MarkerSize = 4;
    TColor GraphColor = clBlack;
    TColor BackgroundColor = clWhite;
    TColor BorderColor = clWhite;

    // ---- The 3-D view (SmithChart3D.cpp): the grid in 3-D with the curves
    // stacked in depth, each a ribbon Zsize deep (with Show3Dsurf, joined to
    // the next curve). The magnitude types stay flat.
    // The 3-D view is what the chart shows: Show3D, on a type other than the magnitudes.
    bool Shows3D() const override;
    // The scene's magnitude and depth step of the last scene drawn.
    double Size3D() const;
    double Zsize = 0;
    int VisCurveCount = 0;
    // The screen view turns only while Show3D; it shifts and resets once the
    // 3-D view has been shown (whether shown now or not). Ctrl+Shift+click
    // turns it on by the accumulated angles (ReapplyRotation3D).
    // The scene through `view` (a base view corrected for the surface's
    // aspect, and the user's turns). Sets Zsize and VisCurveCount.
    void DrawScene3D(TScene3D &scene, const TMat4 &view) override;
    // The base view for a surface of width x height: squares the picture.
    TMat4 BaseView(int width, int height) const override;
    // The 3-D view into a picture, the margins scaled to its size.
    void RenderToBitmap(QImage &Abitmap) override;

    // ---- Pictures (ChartPicture.cpp)
    // The chart laid out for Abmp's size, no margins, fonts scaled to it.
    void GetBitmap(QImage &Abmp) override;
    // The chart at the control's size as an SVG drawing and a PNG image on
    // the clipboard.
    void CopyToClipBoard() override;
    // The picture the screen shows, stretched over Abitmap.
    void CopyToBitMap(QImage &Abitmap) const;
    // The chart's picture at the control's size in a file; the format
    // follows the name's extension. Raises when it cannot be written.
    void PrintToFile(const QString &Filename);

    // ---- Points
    // Appends (Freq, re + j im) to curve Aindex's main list; nothing for an
    // index outside the list. No rescale, no repaint.
    void Addpoint(int Aindex, double Freq, double re, double im);
    void Addpoint(int Aindex, const Tvectorpoint &S);
    void Addpoint(int Aindex, double Freq, const Tcomplex &S);
    void AddSegPoint(int Acrv, int Aseg, double Freq, const Tcomplex &S);
    Tvectorpoint GetPoint(int AIndex, int APosition) const;
    // The main point for a negative Aseg.
    Tvectorpoint GetPoint(int ACrv, int Aseg, int APosition) const;
    Tcomplex GetPointData(int AIndex, int APosition) const;
    void ChangePoint(int AIndex, int APosition, double Freq, double re, double im);
    void ChangePoint(int AIndex, int APosition, double Freq, const Tcomplex &s);
    // A point in every curve before Aindex, interpolated halfway to the
    // point before (extrapolated before the first point).
    void InsertPoint(int Acurve, int Aindex);
    // Removes point Aindex of curve Acurve.
    void DeletePoint(int Acurve, int Aindex);
    // The quantity the present chart type shows for a sample.
    double GetDataValue(const Tcomplex &Data) const { return ChartTypeValue(FChartType, Data); }
    // What a rectangular view shows of a curve's value: the view's quantity
    // of a reflection, a real quantity's value itself.
    double CurveValue(const TVectCurve &curve, const Tcomplex &Data) const
    {
        return curve.RealValued ? Data.r : GetDataValue(Data);
    }

    // ---- Curves
    // The first curve named "S" r c (S21) or holding "[r,c]" (S[2,1]) that
    // holds coefficients (not "amp.GD[2,1]", a delay measured on the page); -1 when none.
    int FindScurve(int r, int c) const;
    // Frees every curve and marker and empties the titles; keeps the
    // vertical markers; true.
    bool ClearGraph() override;
    int AddPageCurve(const QString &Name, const QString &Units, std::optional<TColor> Color = {}) override
    {
        return Color ? Addcurve(Name, Units, *Color) : Addcurve(Name, Units);
    }
    void AddPointMarker(int Acurve, int Aindex, bool Delta) override { AddMarker(Acurve, -1, Aindex, Delta); }
    void AddMarkerAt(int Acurve, double X) override { AddMarkerX(Acurve, X); }
    // The curve's units.
    void SetCurveUnits(int Acurve, const QString &Units) override;
    void AddSample(int Acurve, double X, double re, double im) override { Addpoint(Acurve, X, re, im); }
    bool OwnCurveKind(const TChartCurve &curve) const override;
    // Smith curves only: others have no reflection to show.
    void PasteCurves(const std::vector<std::unique_ptr<TChartCurve>> &curves) override;
    // Fits the scale to the enabled curves' values (not on Smith charts).
    // margin: the share of their span left free either side, the scale
    // then ending on round ticks; 0 fits the values exactly.
    void Rescale(Tscale scale, double margin = 0);
    // Fits Xmin and Xmax to the enabled curves' frequencies.
    void RescaleX();
    // The least and greatest value the present chart type shows of the
    // enabled curves on a scale (finite values only); false when none.
    bool ValueRange(Tscale scale, double &lo, double &hi) const;
    // The lowest and highest frequency of the enabled curves' points; false when none.
    bool FrequencyRange(double &lo, double &hi) const;
    void RescaleAll();
    // A real quantity measured on the page (RealValued curves) is drawn
    // against the right axis in the rectangular views: the axis shows and
    // takes the first such curve's name and unit. Nothing without one.
    void LabelRealScale();
    // Shifts curve Index in the reflection plane (the curve drag).
    void SetCurveShift(int Index, double X, double Y);

    // ---- Circles (SmithCircles.cpp)
    // Sets the named circle's centre, radius and text, adding it when there
    // is none: in the colour after Lastcolor, or in Col, which the second
    // form also gives an existing circle. Repaints when AutoUpdate.
    Tcircle *SetCircle(const QString &Name, const QString &text, const Tcomplex &Cen, double Rad);
    Tcircle *SetCircle(const QString &Name, const QString &text, const Tcomplex &Cen, double Rad, TColor Col);
    // Removes the named circle (nothing when none) and repaints.
    void DeleteCircle(const QString &Name);
    // The circle's legend entry: its name, and that it does not exist when
    // it does not (it is then not drawn).
    static QString CircleLegend(const Tcircle &circle);
    // A curve's legend entry: its name, and that the view does not draw it
    // when its quantity has no place there (charts/CurveQuantity.h).
    QString LegendEntry(const TVectCurve &curve) const;
    // The input (source-plane, Ci, Ri) and output (load-plane, Co, Ro)
    // stability circles of a two-port; a circle that does not exist has radius 0.
    static void StabilityCircles(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, const Tcomplex &S22,
                                 double &Ro, double &Ri, Tcomplex &Co, Tcomplex &Ci);
    // The stability circles at StabPos of the S-parameter curves as drawn
    // while ShowStabCircles is set: the source plane's (input) first, then the
    // load plane's (output), each with the caption that says which it is.
    // Empty when a curve or its point is missing.
    struct TStabilityCircle {
        Tcomplex centre;
        double radius = 0;
        TColor colour = clRed;
        QString caption;
    };
    std::vector<TStabilityCircle> LiveStabilityCircles() const;
    // The labels of circles as the last circular painting placed them: a
    // named circle's text, a live stability circle's caption, the frequency
    // of each circle of a stability marker (boxed). Each stands apart from
    // the others, from the grid's labels and from the marker boxes.
    struct TCircleLabel {
        QString Text;
        QRect Box;
    };
    std::vector<TCircleLabel> CircleLabels;
    // The boxes of the grid's labels of that painting.
    std::vector<QRect> GridLabels;
    // Adds a stability marker: both circles from the points at StabPos of
    // the curves S11, S12, S21, S22 (or S[1,1] ...), labelled with the
    // frequency. Nothing when a curve or its point is missing.
    void AddStabMarker(int Aindex);
    // A file keeps a stability marker's point and frequency, not its
    // circles: read back, each one's circles are worked out again from the
    // two-port curves at its point (Findex, or the point of its frequency
    // when Findex no longer has it). Without those curves it has none. The
    // markers from position first on, those a read added.
    void RestoreStabMarkers(int first = 0);
    // The indexes of the curves S11, S12, S21, S22 (each also as S[1,1] ...);
    // false when one of them is missing.
    bool TwoPortCurves(std::array<int, 4> &index) const;

    // ---- S-parameter curves (SmithSparams.cpp)
    // Moves the reference plane of port Aport (0 .. 9) to Distance
    // millimetres from where the data were measured: the curves of that port
    // turn by the electrical length of the change at each point's frequency.
    void SetRefPlane(int Aport, double Distance);
    // Re-applies every port's offset for a line of dielectric constant Adk
    // (> 0) in place of olddk, which becomes Adk; one undo step.
    void SetRefPlaneDK(double Adk);
    // True when one of the S-parameters (i, j), i, j in 1 .. Ports, has no curve.
    bool CheckDataset(int Ports) const;
    // A moving average of magnitude and phase over SF points on each side; one undo step.
    void SmoothCurve(int CurveNo, int SF);

    // ---- Mouse editing (SmithChartMouse.cpp): the shared gestures
    // (ChartTools.h) in the Smith chart's geometry, and its own with Alt.
    // The gesture under way: the control's mode.
    enum Tdrawmode { dmnone, dmTextdragging, dmplacingText, dmMarkerDragging, dmpasting, dmeditpoint, dmVmarkDragging,
                     dmSelectZoom };
    Tdrawmode Drawmode() const { return Tdrawmode(FMode); }
    void DblClick() override;
    void DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta, QPoint MousePos) override;
    // Escape takes the gesture back; Delete removes the selected point or
    // vertical marker, or else the selected curves.
    void KeyDown(int Key) override;
    // Tracks the curve point under the pointer (within 9 pixels) and reports it.
    void FindClosestPoint(int X, int Y) override;
    void PanXY(int dx, int dy) override;
    void PanY(Tscale scale, int dy) override;
    void ZoomXY(int dx, int dy) override;
    void ZoomY(Tscale scale, int dy) override;
    void ZoomToBox() override;
    // The vertical marker within 4 pixel columns of X; none on the circular types.
    int VmarkerAt(int X) const override;
    void PlaceText(std::unique_ptr<TArbtext> T) override;
    // A pixel as fractions of a width and height, and back.
    static void PixelToText(int width, int height, int X, int Y, double &x, double &y);
    static void TextToPixel(int width, int height, double x, double y, int &X, int &Y);
    TChartCursor CursorZone(int X, int Y) const override;

    // The point found's values (CPx, CPy) are (re, im) on the circular types,
    // (frequency, quantity) on the rectangular ones; the frozen point's
    // segment (Freeze).
    int Frseg = -1;
    // A curve shift (Alt and the right button) is under way.
    bool Fshift = false;

    // ---- Mapping of the last drawing pass
    // Circular types: value is the imaginary and frequency the real part.
    void ValueToPixel(Tscale scale, double value, double frequency, int &X, int &Y) const;
    void PointToPixel(const Tfpoint &point, Tscale scale, int &X, int &Y) const;
    void PixelToValue(Tscale scale, int X, int Y, double &x, double &y) const;

    // ---- Drawing
    // Draws the whole chart for a width x height picture with the margins
    // given; leaves the layout of that picture in the control. doBmp lets
    // the fonts of the circular types grow beyond their screen size.
    void GetCanvas(QPainter &c, int width, int height, int lm, int rm, int tm, int bm, bool doBmp) override;
    // The lines of a point marker's readout box: legend and segment when
    // asked for, frequency, value. A delta marker alone in the list becomes
    // an absolute one.
    QStringList MarkerReadout(Tmarker &marker);
    // The data point a marker stands for. A marker at a frequency beyond its
    // curve's data stands on the nearest end of them, and *beyond says so.
    Tvectorpoint GetMarkerPoint(const Tmarker &marker, bool *beyond = nullptr) const;
    // The picture the screen shows, drawn off screen in 32 bits.
    const QImage &DrawBmp() const override { return FDrawBmp; }
    // The screen pass draws to the control's edges.
    QMargins ScreenMargins() const override { return {}; }

    // Geometry and limits in view of the last drawing pass.
    TSmithMap Map;
    int LegendPos = 0;
    // Where the legend and the Start/Stop text were drawn; empty when not.
    QRect LegendArea;
    QRect FreqsArea;
    int XtitlePos = 0;
    int LTitlePos = 0;
    int Rtitlepos = 0;
    double fontscale = 1;

    // Zoom and pan.
    double FXpan = 0;
    double FYpan = 0;
    double LXpan = 5;
    double LYpan = -25;
    double LYRpan = 0;
    double FYZoom = 100;
    double FYRZoom = 100;
    double HoldZoom = 100;
    double HoldYzoom = 100;
    double HoldYrzoom = 100;
    double HoldXPan = 0;
    double HoldYPan = 0;
    double HoldLXPan = 0;
    double HoldLYPan = 0;
    double HoldLYRPan = 0;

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
    bool AxisFixed(TChartAxis) const override { return false; }
    bool AxisDataRange(TChartAxis axis, double &mn, double &mx) const override;
    bool AxisLogScale(TChartAxis) const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void ApplyCursor() override;
    Tcharttype GetChartType() const override { return FChartType; }
    void UpdateXLimits() override;
    bool VisibleRanges(double &XXmin, double &XXmax, double &Ymin, double &Ymax) const override;

private:
    void RepaintIfAuto();
    void LimitChanged();

    // Mouse editing (SmithChartMouse.cpp).
    // Pointer feedback over the kept picture: the point under the pointer,
    // the frozen point, the zoom box, a text being placed, the selected marker.
    void PaintOverlay(QPainter &c);
    // Runs a change of pan and zoom and keeps it only when the view it gives
    // can still be drawn; repaints.
    template <typename Change> void ChangeView(Change change);
    bool ViewDrawable() const;
    // The pixel of a position value (CPx, CPy kind) on a scale.
    QPoint PositionPixel(double x, double y, Tscale scale) const;
    // Moves every point of a curve by its shift, in the quantity the chart
    // type shows; the shift becomes 0.
    void AcceptCurveShift(TVectCurve &curve);
    // What Alt does: the left button drags a point's value, the right one
    // shifts its whole curve; the pointer reads out the point taken up.
    class TAltTool;
    void InstallAltTool();
    void HoldView() override;
    void RestoreHeldView() override;
    int PlotLeft() const override { return Map.GraphLeftPos; }
    void PixelToAxisValues(int X, int Y, double &x, double &y) const override { PixelToValue(LeftScale, X, Y, x, y); }
    void DragText(TArbtext &text, int X, int Y, int dx, int dy) override;
    void DragMarkerBox(TChartMarker &marker, int dx, int dy) override;
    void FollowPlacedText(int X, int Y) override;
    void PlaceTextAt(TArbtext &text, int X, int Y) override;
    int MarkerOnFoundPoint() const override;
    void AddMarkerOnFoundPoint() override { AddMarker(CPCurve, CPseg, CPIndex, false); }
    Qt::KeyboardModifiers FreezeKeys() const override { return Qt::ControlModifier | Qt::ShiftModifier; }
    void PressOwn(const TPointerEvent &e) override;
    TPointerTool *OwnMoveTool(const TPointerEvent &e) override;
    // A curve shift ends at the right button's release: kept or put back as the user answers.
    void ReleasedOwn(const TPointerEvent &e) override;
    bool CancelOwn() override;
    int Fmcurve = 0;
    int Fmseg = -1;
    int Fmindex = 0;
    // The curve as it was when its shift began: "No" puts it back exactly.
    std::unique_ptr<TChartCurve> FShiftOrig;

    // Drawing, one pass (SmithChartPaint.cpp).
    void PaintCircularChart(QPainter &c, int width, int height, bool doBmp);
    // The frame of a circular type (border, legend, title, grid): drawn on c,
    // or copied from FFrame when c is an image it covers whole and what it
    // is drawn from has not changed. Leaves the plot's layout in Map and c's
    // pen, brush, font and clip as drawing it does.
    void PaintCircularFrame(QPainter &c, int width, int height, bool doBmp);
    void DrawCircularFrame(QPainter &c, int width, int height, bool doBmp);
    void PaintRectChart(QPainter &c, int width, int height);
    void PaintLegend(QPainter &c, int height, int width);
    // The curves drawn in bands on threads when they are many (BandedPaint.h).
    void PaintCircularCurves(QPainter &c, int width);
    void PaintRectCurves(QPainter &c, int width);
    void DrawCircularCurves(QPainter &c, int width);
    void DrawRectCurves(QPainter &c, int width);
    long long CurvePointCount() const;
    // Whether what each curve draws is of one colour, without text or
    // circles: the curves may then be drawn under a cover (CurveCover.h).
    bool CoverableCurves() const;
    void PaintStartStop(QPainter &c);
    // The point markers with their readout boxes, placed together, and the stability markers.
    void PaintMarkers(QPainter &c, int width);
    void PaintStabilityMarker(QPainter &c, const Tmarker &marker);
    // A circle's label, gathered as the circles are drawn and drawn when
    // all are placed together (PaintCircleLabels).
    struct TCircleLabelDraw {
        QString Text;
        QFont Font;
        TColor Colour = 0;
        bool Boxed = false;
        QRect Wished;
    };
    std::vector<TCircleLabelDraw> FLabelDraws;
    void WishLabel(QPainter &c, TCircleLabelDraw label, QPoint topLeft);
    void PaintCircleLabels(QPainter &c);
    void PaintTextBlock(QPainter &c, int width, TArbtext &text, int height);
    void PaintVmarkers(QPainter &c);
    // Draws nothing for a circle that does not exist (CircleExists) or lies
    // beyond the plot: false then. Its rightmost pixel in right.
    bool DrawCircle(QPainter &c, const Tcomplex &centre, TColor colour, double radius, QPoint *right = nullptr);
    static bool CircleExists(const Tcomplex &centre, double radius);
    // The stability circles at StabPos of the S-parameter curves (ShowStabCircles).
    void PaintLiveStabilityCircles(QPainter &c);
    void FillPolygon(QPainter &c, const QPolygon &points, TColor outline, bool fill, int alpha,
                     TColor fillColour);
    void CurvePen(QPainter &c, const TVectCurve &curve) const;
    QColor Coloured(TColor colour, TColor fallback) const;

    Tcharttype FChartType = Zsmith;
    QString FTitle;
    QString FLeftTitle = QStringLiteral("|S|");
    QString FRightTitle = QStringLiteral("Phase");
    QString FXTitle = QStringLiteral("Freq ");
    QFont FTitleFont;
    QFont FAnnotFont;
    QFont FMarkerFont;
    QFont FXTitleFont;
    QFont FYTitleFont;
    double FXmin = 0;
    double FXmax = 10;
    double Fymin = -50;
    double Fymax = 0;
    double FYRmin = -180;
    double FYRmax = 180;
    double FPolarscale = 1;
    double FZoom = 100;
    int FDetail = 2;
    double FMargin = 0;
    bool FShowmarkers = false;
    bool FShowLeftAxis = true;
    bool FShowRightAxis = false;
    bool FColouredTraces = true;
    bool FNormalisedMarkers = true;
    bool FBWmarkers = false;
    Tcomplex FOrigin;
    // Set from creation: the rectangular types draw grid lines both ways.
    bool FshowHorizLines = true;
    bool FShowVertLines = true;
    // The current value while curves are drawn.
    Tcomplex FPoint;
    // The w of the last picture of a circular type: annotation texts scale by it.
    int FLastCircularW = 0;
    QImage FDrawBmp;
    TCircularFrame FFrame; // the last frame of a circular type
    TTitle3D Title3D() const override;
    void Froze() override;
    double &Zoom3D() override { return FZoom; }
    double HeldZoom3D() const override { return HoldZoom; }
    bool Shift3Dallowed() const override { return FView3D.Shown; }
    bool Reset3Dallowed() const override { return FView3D.Shown; }
};
