// The XY chart's mouse editing: cursor zones, the point under the pointer
// with its readout events, point markers by click, dragging of marker boxes,
// vertical markers and texts, placing a text, the zoom box, pans and zooms
// in the axis zones and by the wheel, editing a point's value, the frozen
// reference point, popup menus and double clicks. The view arithmetic is
// XYview's; this file turns events into it. Rubber bands and the point
// highlight are drawn over the kept picture of the last drawing pass.
#include "charts/XYchart.h"

#include "charts/ChartUndo.h"
#include "charts/PointerRules.h"
#include "charts/XYviewEdit.h"
#include "numeric/ChartGeometry.h"
#include "ui/AppCursors.h"

#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>

// ---- Events

void TXYchart::KeyDown(int Key)
{
    if (Key == Qt::Key_Escape)
        CancelGesture();
    else if (Key == Qt::Key_Delete)
        DeleteSelectedMarker(*this);
}

void TXYchart::ApplyCursor()
{
    SetCursorShape(Cursor == crDraw ? TChartCursor::Zoom : TChartCursor::Arrow);
}

// ---- Hit tests

TChartCursor TXYchart::CursorZone(int X, int Y) const
{
    const TXYscaleEngine &s = FScales;
    if ((X < FLayout.LTitlePos || X > FLayout.Rtitlepos) && Y < s.GraphBottomPos)
        return TChartCursor::Arrow;
    const bool beside = X < s.GraphLeftPos || (X > s.GraphRightPos && FShowOptions.contains(SOraxis));
    if (beside && Y > s.GraphTopPos && Y < s.GraphBottomPos)
        return TChartCursor::VResize;
    if (Y > s.GraphBottomPos && Y <= FLayout.XtitlePos)
        return TChartCursor::HResize;
    if (MarkerAt(X, Y) >= 0 || TextAt(X, Y) >= 0)
        return TChartCursor::Drag;
    if (VmarkerAt(X) >= 0)
        return TChartCursor::HResize;
    if (Y < s.GraphTopPos || Y > FLayout.XtitlePos)
        return TChartCursor::Arrow;
    return TChartCursor::Cross;
}

int TXYchart::VmarkerAt(int X) const
{
    for (int i = 0; i < MarkerVcount(); ++i) {
        const double v = FVmarkers[std::size_t(i)].Value;
        if (v < FScales.XXmin || v > FScales.XXmax)
            continue;
        int px = 0;
        if (FScales.XToPixel(v, px) && std::abs(static_cast<long long>(px) - X) < 4)
            return i;
    }
    return -1;
}

// ---- The point under the pointer

void TXYchart::FindClosestPoint(int X, int Y)
{
    const TXYscaleEngine &s = FScales;
    const bool hadMatch = CPMatch;
    CPMatch = false;
    if (!(X > s.GraphLeftPos && X < s.GraphRightPos && Y > s.GraphTopPos && Y < s.GraphBottomPos)) {
        if (hadMatch)
            UpdateOverlay();
        return;
    }
    TClosestPoint pick;
    auto offer = [&](int curve, int seg, int index, const Tfpoint &v, TYscale scale) {
        int px = 0, py = 0;
        if (!ValueToPixel(v.x, v.y, scale, px, py))
            return;
        if (pick.Offer(static_cast<long long>(X) - px, static_cast<long long>(Y) - py)) {
            CPx = v.x;
            CPy = v.y;
            CPCurve = curve;
            CPIndex = index;
            CPsegment = seg;
        }
    };
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        // What is not drawn is neither read out nor marked.
        if (!c->Enabled || !ScaleShown(c->YScale))
            continue;
        if (c->SegmentCount() > 0) {
            for (int sg = 0; sg < c->SegmentCount(); ++sg) {
                const Tfpointarray &pts = c->Segments[std::size_t(sg)].data;
                for (std::size_t k = 0; k < pts.size(); ++k)
                    offer(i, sg, int(k), pts[k], c->YScale);
            }
        } else {
            const Tfpointarray &pts = c->Points.Points();
            for (std::size_t k = 0; k < pts.size(); ++k)
                offer(i, -1, int(k), pts[k], c->YScale);
        }
    }
    CPMatch = pick.Found();
    if (CPMatch) {
        int px = 0, py = 0;
        ValueToPixel(CPx, CPy, Getcurve(CPCurve)->YScale, px, py);
        CPRect = QRect(QPoint(px - 3, py - 3), QPoint(px + 4, py + 4));
    } else {
        CPCurve = INT_MAX;
    }
    if (CPMatch || hadMatch)
        UpdateOverlay();

    if (CPCurve != LastCurve) {
        LastCurve = CPCurve;
        if (!CPMatch) {
            if (OnCurveChanged)
                OnCurveChanged(this, CPCurve, QStringLiteral(" "), clSilver);
        } else {
            const Tcurve *c = Getcurve(CPCurve);
            if (OnCurveChanged)
                OnCurveChanged(this, CPCurve, c->Legend, c->Color);
            LastIndex = INT_MAX;
        }
    }
    const double dx = Freeze ? FrX : 0, dy = Freeze ? FrY : 0;
    if (CPMatch) {
        if (CPIndex == LastIndex && CPsegment == LastSegment)
            return;
        LastIndex = CPIndex;
        LastSegment = CPsegment;
        const Tcurve *c = Getcurve(CPCurve);
        const QString yunits = !c->Yunits.isEmpty() ? c->Yunits : c->YScale == RightScale ? RightUnits : LeftUnits;
        const QString xunits = c->XScale == TopScale ? XTopUnits : XUnits;
        const QString seg = CPsegment >= 0 ? c->Segments[std::size_t(CPsegment)].Name : QString();
        if (OnPointChanged)
            OnPointChanged(this, CPx - dx, CPy - dy, yunits, xunits, seg);
        if (Freeze && OnDeltaChanged)
            OnDeltaChanged(this, CPx - dx, CPy - dy);
    } else if (FtargetMode) {
        double x = 0, y = 0;
        PixelToValue(X, Y, LeftScale, x, y);
        if (OnPointChanged)
            OnPointChanged(this, x - dx, y - dy, LeftUnits, XUnits, QString());
        if (Freeze && OnDeltaChanged)
            OnDeltaChanged(this, x - dx, y - dy);
    }
}

// ---- View changes

void TXYchart::PanXY(int dx, int dy)
{
    XYview::PanXY(FScales, dx, dy);
    Repaint();
}

void TXYchart::PanY(TYscale scale, int dy)
{
    XYview::PanY(FScales, scale, dy);
    Repaint();
}

void TXYchart::ZoomXY(int dx, int dy)
{
    XYview::ZoomXY(FScales, dx, dy);
    Repaint();
}

void TXYchart::ZoomY(TYscale scale, int dy)
{
    XYview::ZoomY(FScales, scale, dy);
    Repaint();
}

void TXYchart::ZoomToBox()
{
    Cursor = 0;
    SetCursorShape(TChartCursor::Arrow);
    Fdrawmode = dXnone;
    XYview::ZoomToBox(FScales, OrgPt.x(), OrgPt.y(), MovePt.x(), MovePt.y());
    Repaint();
}

// ---- Texts

void TXYchart::PlaceText(std::unique_ptr<TArbtext> T)
{
    TChartModel::PlaceText(std::move(T));
    Fdrawmode = dxplacingText;
    SetCursorShape(TChartCursor::Cross);
}

void TXYchart::AddDateTime()
{
    auto t = std::make_unique<TArbtext>();
    const QLocale locale;
    t->Text << locale.toString(QDate::currentDate(), QLocale::ShortFormat)
            << locale.toString(QTime::currentTime(), QLocale::LongFormat);
    t->Lpl = FScales.GraphLeftPos;
    t->Lpt = FScales.GraphTopPos;
    t->Fromgraphic(std::max(Fwidth, 1), std::max(Fheight, 1));
    TextList.push_back(std::move(t));
}

// ---- Gestures

void TXYchart::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    setFocus();
    BeginGesture(X, Y);
    XYview::HoldView(FScales);
    const bool alt = Shift & Qt::AltModifier, ctrl = Shift & Qt::ControlModifier;
    if (FShow3D) {
        if (ctrl && alt && Button == Qt::LeftButton)
            ReapplyRotation3D();
        return;
    }
    FPressZone = CursorZone(X, Y);
    if (Cursor != crDraw && Fdrawmode == dXnone)
        SetCursorShape(FPressZone);

    if (Cursor == crDraw) {
        Fdrawmode = dxSelectZoom;
        MovePt = OrgPt;
        return;
    }
    if (Button == Qt::LeftButton) {
        const int v = VmarkerAt(X);
        switch (PressOnTextOrVmarker(*this, X, Y, v, Fwidth, Fheight)) {
        case 1:
            Fdrawmode = dxTextdragging;
            return;
        case 2:
            FMcurve = v;
            Fdrawmode = dxVmarkDragging;
            return;
        default:
            break;
        }
    }
    if (ctrl && alt) {
        PressFreeze(Button, X, Y);
        return;
    }
    if (!alt || Button == Qt::MiddleButton) {
        // Shift belongs to the drag that follows: it pans or zooms the whole picture.
        if (Shift & Qt::ShiftModifier)
            return;
        if (Button == Qt::LeftButton) {
            if (PressOnMarkerBox(*this, X, Y))
                return;
            FindClosestPoint(X, Y);
            if (CPMatch)
                ClickOnPoint(*this, CPCurve, ctrl, FindMarker(CPCurve, CPIndex, CPsegment),
                             [&] { AddMarker(CPCurve, CPIndex, CPsegment, false); });
            else if (!ctrl && FPressZone == TChartCursor::Cross)
                SayNoMarkerPlaced();
        } else if (Button == Qt::RightButton && FCursor != TChartCursor::VResize) {
            if (RightPress(*this, X, Y, VmarkerAt(X), CPMatch))
                Fdrawmode = dxSelectZoom;
        }
        return;
    }
    if ((Button == Qt::LeftButton || Button == Qt::RightButton) && Editable) {
        FindClosestPoint(X, Y);
        if (CPMatch) {
            Freeze = false;
            if (Button == Qt::LeftButton) {
                Fdrawmode = dxediting;
                if (CanRecordUndo())
                    FGestureStep = UndoBuffer()->Record<TMoveCurveUndo>(*this, Getcurve(CPCurve));
            }
            FMcurve = CPCurve;
            FMindex = CPIndex;
            FMseg = CPsegment;
        }
    }
}

void TXYchart::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (IgnoreAfterCancel(Buttons))
        return;
    if (FShow3D) {
        Mouse3D(Buttons, Shift, X, Y);
        return;
    }
    const int dx = X - MouseX, dy = Y - MouseY;
    if (Cursor == crDraw && Fdrawmode != dxSelectZoom)
        return;
    if (Fdrawmode == dxSelectZoom) {
        MovePt = QPoint(X, Y);
        UpdateOverlay();
        return;
    }
    const TXYscaleEngine &s = FScales;
    // A drag keeps the zone it started in.
    const TChartCursor zone = Buttons == Qt::NoButton ? CursorZone(X, Y) : FPressZone;
    if (Fdrawmode == dXnone || Fdrawmode == dxplacingText)
        SetCursorShape(Fdrawmode == dxplacingText ? TChartCursor::Cross : zone);
    const bool alt = Shift & Qt::AltModifier;
    switch (Fdrawmode) {
    case dxplacingText:
        if (PlacingText) {
            PlacingText->Left = double(X - s.GraphLeftPos) / std::max(s.GraphWidth, 1);
            PlacingText->Top = double(Y - s.GraphTopPos) / std::max(s.GraphHeight, 1);
            UpdateOverlay();
        }
        return;
    case dxTextdragging:
        if (MoveItem) {
            MoveItem->Lpl += dx;
            MoveItem->Lpt += dy;
            MoveItem->Left = double(MoveItem->Lpl - s.GraphLeftPos) / std::max(s.GraphWidth, 1);
            MoveItem->Top = double(MoveItem->Lpt - s.GraphTopPos) / std::max(s.GraphHeight, 1);
            MouseX = X;
            MouseY = Y;
            FGestureMoved = true;
            Repaint();
        }
        return;
    case dxVmarkDragging:
        if (FMcurve < MarkerVcount()) {
            double x = 0, y = 0;
            PixelToValue(X, Y, LeftScale, x, y);
            FVmarkers[std::size_t(FMcurve)].Value = x;
            FGestureMoved = true;
            if (OnMarkerMove)
                OnMarkerMove(FVmarkers[std::size_t(FMcurve)]);
            Repaint();
        }
        return;
    case dxediting:
        if (alt && (Buttons & Qt::LeftButton)) {
            Tcurve *c = Getcurve(FMcurve);
            if (!c)
                return;
            double x = 0, y = 0;
            PixelToValue(X, Y, c->YScale, x, y);
            const Tfpoint old = FMseg >= 0 ? c->GetSegPoint(FMseg, FMindex) : c->Points.get(FMindex);
            // The matched point itself changes, in its segment when it has one.
            if (FMseg >= 0)
                c->SetSegPoint(FMseg, FMindex, old.x, y);
            else
                ChangePoint(FMcurve, FMindex, old.x, y);
            SetDataChanged();
            FGestureMoved = true;
            CPMatch = false; // the point has left the highlight of the press
            Repaint();
            if (OnPointChanged)
                OnPointChanged(this, old.x, y, LeftUnits, XUnits, QString());
        }
        return;
    default:
        break;
    }
    if (Mkmv >= 0) {
        if (Mkmv < MarkerCount()) {
            Tmarker *m = GetMarker(Mkmv);
            m->xpos += double(X - MkXpos) / std::max(s.GraphWidth, 1);
            m->ypos -= double(Y - MkYpos) / std::max(s.GraphHeight, 1);
            MkXpos = X;
            MkYpos = Y;
            FGestureMoved = true;
            Repaint();
        }
        return;
    }
    const bool shift = Shift & Qt::ShiftModifier;
    const bool resize = zone == TChartCursor::VResize || zone == TChartCursor::HResize;
    const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
    if ((resize || shift) && (left || right)) {
        // The zone of the press decides which scale moves.
        const bool leftOfPlot = MouseX < s.GraphLeftPos, rightOfPlot = MouseX > s.GraphRightPos;
        if (left) {
            if (shift)
                XYview::PanXY(FScales, dx, dy);
            else if (zone == TChartCursor::VResize && leftOfPlot)
                XYview::PanXY(FScales, 0, dy);
            else if (zone == TChartCursor::VResize && rightOfPlot)
                XYview::PanY(FScales, RightScale, dy);
            else if (zone == TChartCursor::HResize)
                XYview::PanXY(FScales, dx, 0);
        } else {
            if (shift) {
                if (dx != LastDx || dy != LastDy)
                    XYview::ZoomXY(FScales, dx, dy);
            } else if (zone == TChartCursor::VResize && leftOfPlot) {
                XYview::ZoomY(FScales, LeftScale, dy);
            } else if (zone == TChartCursor::VResize && rightOfPlot) {
                XYview::ZoomY(FScales, RightScale, dy);
            } else if (zone == TChartCursor::HResize) {
                XYview::ZoomXY(FScales, dx, 0);
            }
        }
        FViewDragged = true;
        Repaint();
        if (OnCurveChanged)
            OnCurveChanged(this, CPCurve, QStringLiteral(" "), clSilver);
    } else if (zone != TChartCursor::Drag) {
        FindClosestPoint(X, Y);
    }
    LastDx = dx;
    LastDy = dy;
}

void TXYchart::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    FPressed = false;
    if (FCancelled || FShow3D) {
        FCancelled = false;
        return;
    }
    if (Fdrawmode == dxSelectZoom) {
        Fdrawmode = dXnone;
        if (ReleaseZoomBox(Button, X, Y))
            ZoomToBox();
        return;
    }
    const bool placed = Fdrawmode == dxplacingText && PlacingText;
    if (placed) {
        AddText(std::move(PlacingText));
        Repaint();
    }
    if (Mkmv >= 0 || Fdrawmode != dXnone)
        EndItemGesture(*this, placed);
    Mkmv = -1;
    Fdrawmode = dXnone;
    DeselectOnRelease(*this, Shift);
}

void TXYchart::CancelGesture()
{
    if (Fdrawmode == dxSelectZoom) {
        Cursor = 0;
        SetCursorShape(TChartCursor::Arrow);
    } else if (Fdrawmode == dxplacingText) {
        PlacingText.reset();
    }
    if (FViewDragged) {
        FScales.LXpan = FScales.HoldLXPan;
        FScales.LYpan = FScales.HoldLYPan;
        FScales.LYRpan = FScales.HoldLYRPan;
        FScales.Zoom = FScales.HoldZoom;
        FScales.FYZoom = FScales.HoldYzoom;
        FScales.FYRZoom = FScales.HoldYRzoom;
    }
    const bool active = Fdrawmode != dXnone || Mkmv >= 0 || FViewDragged;
    Fdrawmode = dXnone;
    CancelGestureStep(*this, active);
}

void TXYchart::DblClick()
{
    Fdrawmode = dXnone;
    if (FShow3D) {
        Reset3DView();
        return;
    }
    if (OnDblclick) {
        SelectedMarker = MarkerAt(MouseX, MouseY);
        if (SelectedMarker >= 0) {
            SelMarkertype = 0;
            OnDblclick(this, 4);
        } else if ((SelectedMarker = TextAt(MouseX, MouseY)) >= 0) {
            OnDblclick(this, 5);
        } else {
            const TChartCursor zone = CursorZone(MouseX, MouseY);
            if (MouseY < FScales.GraphTopPos)
                OnDblclick(this, 1);
            else if (zone == TChartCursor::VResize || zone == TChartCursor::HResize)
                OnDblclick(this, 2);
            else if (MouseY > FLayout.LegendPos)
                OnDblclick(this, 3);
            else if (zone == TChartCursor::Arrow)
                OnDblclick(this, 1);
        }
    }
    Initgraph();
    Repaint();
}

void TXYchart::DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta, QPoint MousePos)
{
    const TXYscaleEngine &s = FScales;
    const int X = MousePos.x(), Y = MousePos.y();
    const TChartCursor zone = CursorZone(X, Y);
    const bool shift = Shift & Qt::ShiftModifier;
    const bool leftOfPlot = X < s.GraphLeftPos, rightOfPlot = X > s.GraphRightPos;
    if (shift || zone == TChartCursor::VResize || zone == TChartCursor::HResize) {
        const int d = WheelDelta / 20;
        if (Buttons & Qt::RightButton) {
            if (shift)
                XYview::ZoomXY(FScales, d, d);
            else if (zone == TChartCursor::VResize)
                XYview::ZoomY(FScales, leftOfPlot ? LeftScale : RightScale, d);
            else
                XYview::ZoomXY(FScales, d, 0);
        } else if (shift) {
            // Each notch pans on from where the last one left the view.
            XYview::HoldView(FScales);
            XYview::PanXY(FScales, d, d);
        } else if (zone == TChartCursor::VResize && leftOfPlot) {
            XYview::WheelPanY(FScales, LeftScale, d);
        } else if (zone == TChartCursor::VResize && rightOfPlot) {
            XYview::WheelPanY(FScales, RightScale, d);
        } else {
            XYview::WheelPanX(FScales, d);
        }
        if (OnCurveChanged)
            OnCurveChanged(this, CPCurve, QStringLiteral(" "), clSilver);
    } else {
        if (zone == TChartCursor::Cross)
            XYview::ZoomAbout(FScales, X, Y, WheelDelta / 120);
        if (zone != TChartCursor::Drag)
            FindClosestPoint(X, Y);
    }
    Repaint();
}

// ---- What the screen shows over the picture

void TXYchart::PaintOverlay(QPainter &canvas)
{
    QPoint frozen;
    const Tcurve *fc = Getcurve(Frcurve);
    const bool showFrozen = Freeze && fc && ValueToPixel(FrX, FrY, fc->YScale, frozen.rx(), frozen.ry());
    PaintFeedback(canvas, *this, CPMatch, showFrozen ? &frozen : nullptr, Fdrawmode == dxSelectZoom);
    if (Fdrawmode == dxplacingText && PlacingText)
        PaintTextBlock(canvas, Fwidth, Fheight, *PlacingText, true);
}
