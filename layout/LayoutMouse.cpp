/*
 * Turns pointer, wheel and key input into edits of a layout. Press, Move and Release store the
 * pointer's position in fields that the gestures share, then pass the event to the gesture of the
 * present mode. The functions that enter a mode set mode, tool and cursor together, and
 * CancelDrawMode puts all three back. An item being placed is owned by FOutLine, which outlives a
 * cancelled mode until it is replaced or reset. KeyDown offers a key to the gesture first and acts
 * on the layout itself only when the gesture declines.
 */
#include "layout/LayoutMouse.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"
#include "layout/PasteDropTool.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <QPainter>
#include <Qt>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to three decimals, halves away from zero: 1.23456 becomes 1234.56, then 1235, then 1.235.
double Round3(double v)
{
    return std::round(v * 1000) / 1000;
}

} // namespace

TLayoutMouse::TLayoutMouse(TLayout &layout) : FLayout(layout)
{
    MakeTools();
}

// Defaulted here because the header only forward-declares TlayoutItem, and the unique_ptr FOutLine
// needs the complete type to delete it.
TLayoutMouse::~TLayoutMouse() = default;

void TLayoutMouse::SetMode(Tdrawmode m)
{
    Fdrawmode = m;
}

void TLayoutMouse::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

Tvertex TLayoutMouse::Snapped(const QPoint &pixel) const
{
    return FLayout.GridSnapPoint(FLayout.PixelToWorld(pixel));
}

// ---------------------------------------------------------------- modes

void TLayoutMouse::SetTool(TcellShape t)
{
    // Unlike NewShape, this keeps the mode and the points collected so far.
    FTool = t;
    FCursor = t == ctnone ? TLayoutCursor::Arrow : TLayoutCursor::Cross;
}

void TLayoutMouse::NewShape(TcellShape t)
{
    // Points left from an unfinished shape would otherwise become part of the new one.
    Fpoints.Clear();
    SetMode(dmnone);
    FTool = t;
    FCursor = t == ctRectangle ? TLayoutCursor::RectTool
              : t == ctEllipse ? TLayoutCursor::EllipseTool
                               : TLayoutCursor::Cross;
}

void TLayoutMouse::StartPlacing(std::unique_ptr<TlayoutItem> item, Tdrawmode m)
{
    Fpoints.Clear();
    // Has to come before the move below, which leaves item null. That move also deletes any
    // outline still held from an earlier placing.
    item->parent = &FLayout;
    FOutLine = std::move(item);
    SetMode(m);
    FTool = ctnone;
    FOutlineStart = true;
    FCursor = TLayoutCursor::Cross;
}

void TLayoutMouse::PlaceItem(Tcell *L)
{
    auto f = std::make_unique<TFootprint>(&FLayout, L);
    // Without a cell the footprint keeps the size its constructor gave it.
    if (L) {
        f->SetWidth(L->Width());
        f->SetHeight(L->Height());
    }
    f->SetOrientation(0);
    f->Invalidate(true);
    StartPlacing(std::move(f), dmPlacing);
}

void TLayoutMouse::PlacePort()
{
    PlacePort(nullptr);
}

void TLayoutMouse::PlaceHole()
{
    PlaceHole(nullptr);
}

void TLayoutMouse::PlaceText()
{
    PlaceText(nullptr);
}

void TLayoutMouse::PlacePort(std::unique_ptr<TlayoutPort> p)
{
    if (!p)
        p = std::make_unique<TlayoutPort>(&FLayout);
    p->parent = &FLayout;
    // A port handed in by the caller loses its own size here too; every port placed this way
    // starts as 1 by 1.
    p->SetWidth(1);
    p->SetHeight(1);
    p->Invalidate(true);
    StartPlacing(std::move(p), dmPlacingPort);
}

void TLayoutMouse::PlaceHole(std::unique_ptr<TlayoutItem> p)
{
    StartPlacing(p ? std::move(p) : std::make_unique<TDrillHole>(&FLayout), dmPlacingHole);
}

void TLayoutMouse::PlaceText(std::unique_ptr<TlayoutItem> T)
{
    StartPlacing(T ? std::move(T) : std::make_unique<Tlayouttext>(&FLayout), DmplacingText);
    Repaint();
}

void TLayoutMouse::PlaceText(std::unique_ptr<TlayoutItem> T, double Left, double Bottom)
{
    // T must not be null here, unlike in the overload that starts a placing. The item goes
    // straight into the layout and never becomes the outline.
    T->SetLeft(Left);
    T->SetBottom(Bottom);
    FLayout.AddItem(std::move(T));
    CancelDrawMode();
    Repaint();
}

void TLayoutMouse::PlacePortFinish(std::unique_ptr<TlayoutPort> p, const Tvertex &Apos)
{
    p->Setpos(Apos);
    // p is empty after the move, so the port is reached from here on through the pointer that
    // AddItem returns.
    auto *port = static_cast<TlayoutPort *>(FLayout.AddItem(std::move(p)));
    int top = 0;
    for (int i = 0; i < FLayout.Count(); ++i)
        if (auto *q = dynamic_cast<TlayoutPort *>(FLayout.Item(i)); q && q != port)
            top = std::max(top, q->PortNum);
    // One above the highest number among the other ports; gaps are not filled. With ports 1, 2 and
    // 5 the new one becomes 6, and the first port in a layout becomes 1. The port's own earlier
    // number does not count.
    port->PortNum = top + 1;
    port->Invalidate(true);
    FLayout.DoDataChanged();
    CancelDrawMode();
    // CancelDrawMode keeps the outline, so it has to be dropped separately.
    FOutLine.reset();
    Repaint();
}

void TLayoutMouse::PasteItems()
{
    // Comes first because it resets mode and cursor; called later it would undo the lines below.
    CancelDrawMode();
    FCursor = TLayoutCursor::Cross;
    FPaste->Start(Oprev, false);
    SetMode(dmpasting);
}

void TLayoutMouse::Measuremode()
{
    CancelDrawMode();
    SetMode(dmMeasure);
    FCursor = TLayoutCursor::Measure;
    FMeasuring = false;
}

void TLayoutMouse::Selectzoom()
{
    CancelDrawMode();
    // The mode stays dmnone: the cursor alone arms the zoom box, and Press tests for it.
    FCursor = TLayoutCursor::Zoom;
}

void TLayoutMouse::CancelDrawMode()
{
    Fpoints.Clear();
    SetMode(dmnone);
    FMeasuring = false;
    FTool = ctnone;
    FCursor = TLayoutCursor::Arrow;
}

void TLayoutMouse::FreeOutline()
{
    CancelDrawMode();
    FOutLine.reset();
    Repaint();
}

// ---------------------------------------------------------------- input

void TLayoutMouse::Press(const TPointerEvent &e)
{
    if (FLayout.Readonly)
        return;
    WMxy = Snapped(e.Pixel);
    // The pixel of the snapped point, which can differ from the pixel pressed.
    OrgPt = FLayout.WorldToPixel(WMxy);
    MovePt = OrgPt;
    MDxy = WMxy;
    // Tested before the right button, so that either button can start a zoom box. The band starts
    // at the raw pixel, not at the snapped point.
    if (FCursor == TLayoutCursor::Zoom) {
        StartBand(dmselectzoom, e.Pixel);
        return;
    }
    // The right button ends any gesture.
    if (e.Button == Qt::RightButton && Fdrawmode != dmnone) {
        CancelDrawMode();
        Repaint();
        return;
    }
    Gesture().Press(e);
}

void TLayoutMouse::Move(const TPointerEvent &e)
{
    if (FLayout.Readonly)
        return;
    // Both positions are kept: Measxy is the exact one, which the measure label uses, and MMxy is
    // the snapped one.
    Measxy = FLayout.PixelToWorld(e.Pixel);
    MMxy = FLayout.GridSnapPoint(Measxy);
    Gesture().Move(e);
}

void TLayoutMouse::Release(const TPointerEvent &e)
{
    if (FLayout.Readonly)
        return;
    // Only the rubber band ends on any button (a zoom box may be drawn with the right).
    if (e.Button != Qt::LeftButton && Fdrawmode != dmselecting && Fdrawmode != dmselectzoom)
        return;
    Gesture().Release(e);
}

void TLayoutMouse::DblClick(int X, int Y)
{
    if (FLayout.Readonly)
        return;
    std::vector<TlayoutItem *> under;
    for (int i = 0; i < FLayout.Count(); ++i)
        if (FLayout.Item(i)->OverItem(X, Y))
            under.push_back(FLayout.Item(i));
    // A double-click on empty space fits the view and leaves the selection alone.
    if (under.empty()) {
        FLayout.FitView();
        Repaint();
        return;
    }
    // Stacked items: the one after the item selected before, round again
    // at the end, so that repeated double-clicks reach every one.
    TlayoutItem *pick = under.front();
    // FPrevSingle is only compared, not dereferenced. With A, B and C under the pointer, B leads
    // to C, while C, or an item not among them, leads to A.
    const auto prev = std::find(under.begin(), under.end(), FPrevSingle);
    if (prev != under.end() && prev + 1 != under.end())
        pick = *(prev + 1);
    FLayout.Selectall(false);
    pick->Setselected(true);
    FPrevSingle = pick;
    Repaint();
    if (FLayout.OnStateChange)
        FLayout.OnStateChange();
}

void TLayoutMouse::SelectInRect(const QPoint &from, const QPoint &to)
{
    const Tvertex a = FLayout.PixelToWorld(from), b = FLayout.PixelToWorld(to);
    // The band may be dragged in any direction, so the corners are sorted first.
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
    const double bo = std::min(a.y, b.y), t = std::max(a.y, b.y);
    for (int i = 0; i < FLayout.Count(); ++i) {
        TlayoutItem *item = FLayout.Item(i);
        const TPextents e = item->GetExtents();
        // An item has to lie wholly within the band; touching its edge from inside still counts.
        const bool inside = e.Left >= l && e.Right <= r && e.bot >= bo && e.top <= t;
        // Sets the state both ways, so items outside the band are deselected, as are those on a
        // hidden layer. An item without a layer is judged by position alone.
        item->Setselected(inside && !(item->Layer && !item->Layer->visible));
        if (FLayout.OnStateChange)
            FLayout.OnStateChange();
    }
}

void TLayoutMouse::ZoomArea(const QPoint &from, const QPoint &to)
{
    const Tvertex a = FLayout.PixelToWorld(from), b = FLayout.PixelToWorld(to);
    FLayout.SetOrigin(Tvertex((a.x + b.x) / 2, (a.y + b.y) / 2));
    const double w = std::abs(a.x - b.x), h = std::abs(a.y - b.y);
    // Fits the side that is tighter for the view's shape. In a 400 by 300 view (ratio 1.33) a 200
    // by 100 box (2) sets the width, and a 100 by 100 box (1) the height. A flat box gives an
    // infinite ratio and sets the width; a box of no size only moves the origin.
    if (w > 0 && w / h >= FLayout.ViewWidth() / FLayout.ViewHeight())
        FLayout.SetViewWidth(w);
    else if (h > 0)
        FLayout.SetViewHeight(h);
}

// ---------------------------------------------------------------- wheel and keys

void TLayoutMouse::TurnPaste(double angle, const Tvertex &c)
{
    // All items turn about the same point, so their arrangement is kept.
    for (const TCopiedItem &p : PasteList())
        if (p.Item)
            p.Item->DoRotate(angle, c);
    Repaint();
}

bool TLayoutMouse::Wheel(bool down)
{
    return Gesture().Wheel(down);
}

void TLayoutMouse::FinishPolyShape()
{
    // With fewer than two points no shape is made, but the drawing mode still ends below.
    if (Fpoints.Fsize >= 2) {
        auto s = std::make_unique<TbasicShape>(nullptr, FTool);
        s->Layer = FLayout.ActiveLayer();
        const TPextents e = Fpoints.Getextents();
        const Tvertex c((e.Left + e.Right) / 2, (e.bot + e.top) / 2);
        s->Points = Fpoints.Copy();
        // Points are stored relative to the centre of their box. For extents 2 to 6 across and 1
        // to 3 up, the centre is (4, 2), the point (2, 1) becomes (-2, -1), and the size is 4 by
        // 2.
        s->Points.Translate(Tvertex(-c.x, -c.y));
        s->pos = c;
        s->SetWidth(e.Right - e.Left);
        s->SetHeight(e.top - e.bot);
        if (FTool == ctpath)
            s->SetSize(DefTrackWidth);
        s->Invalidate(true);
        FLayout.AddItem(std::move(s));
    }
    // Must follow the block above, which still reads Fpoints and FTool; both are reset here.
    CancelDrawMode();
    FLayout.DoDataChanged();
}

bool TLayoutMouse::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (Gesture().Key(key, modifiers)) {
        Repaint();
        return true;
    }
    const bool ctrl = modifiers & Qt::ControlModifier, keypad = modifiers & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Escape:
        CancelDrawMode();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const double sx = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        const double sy = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
        if (ctrl) {
            // Nudges the selection by one grid step, as one undo step.
            const std::vector<TlayoutItem *> sel = FLayout.SelectedItems(true);
            // Leaves the switch only, so the key still counts as handled.
            if (sel.empty())
                break;
            const Tvertex d(sx * FLayout.GridSize, sy * FLayout.GridSize);
            FLayout.BeginUpdate();
            for (TlayoutItem *item : sel) {
                if (item->Locked)
                    continue;
                // A port without a Holder is moved by its pos, anything else by its left bottom
                // corner. In both branches the update call comes while the item is still at its
                // old place; keep that order.
                if (auto *port = dynamic_cast<TlayoutPort *>(item); port && !port->Holder) {
                    FLayout.UpdateNode(port);
                    port->Setpos(port->pos + d);
                } else {
                    FLayout.UpdateItem(item);
                    item->SetLeftBot(item->LeftBot() + d);
                }
                item->Invalidate(true);
            }
            FLayout.EndUpdate();
            FLayout.DoDataChanged();
        } else {
            // Without Ctrl the arrows shift the view by a twentieth of its size: 10 units sideways
            // in a view 200 wide.
            FLayout.SetOrigin(FLayout.Origin() +
                              Tvertex(sx * FLayout.ViewWidth() / 20, sy * FLayout.ViewHeight() / 20));
        }
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The two factors are reciprocal, so one key takes back the other's step.
        FLayout.Zoom(key == Qt::Key_PageUp ? 1 / 1.5 : 1.5);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Plus and minus of the main keyboard are reported as unhandled, which leaves them to the
        // caller.
        if (!keypad)
            return false;
        FLayout.Zoom(key == Qt::Key_Plus ? 1 / 1.5 : 1.5);
        break;
    case Qt::Key_R:
        if (ctrl)
            return false;
        FLayout.RotateSelected();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
        FLayout.DeleteSelected();
        FLayout.DoDataChanged();
        break;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        if (!ctrl)
            return false;
        if (key == Qt::Key_A)
            FLayout.Selectall(true);
        else if (key == Qt::Key_C)
            FLayout.CopyItems();
        else if (key == Qt::Key_V)
            FLayout.PasteItems();
        else if (key == Qt::Key_X)
            FLayout.CutItems();
        else if (key == Qt::Key_Y)
            FLayout.Redo();
        else
            FLayout.Undo();
        break;
    default:
        return false;
    }
    Repaint();
    return true;
}

// ---------------------------------------------------------------- drawing aids

QString TLayoutMouse::Display(double v) const
{
    // QString::number keeps six significant digits by default, so large values lose decimals after
    // the rounding: 1234.567 shows as 1234.57.
    return QString::number(Round3(v / FLayout.DisplayToWorld()));
}

QStringList TLayoutMouse::MeasureLabel() const
{
    if (Fdrawmode != dmMeasure || !FMeasuring)
        return {};
    const double dx = Measxy.x - Mstart.x, dy = Measxy.y - Mstart.y;
    // The total starts with the open segment to the pointer and adds the distances between marked
    // points. With points (0, 0) and (3, 4), Mstart at (3, 4) and the pointer at (3, 10), d is 6
    // and Tot is 5 + 6 = 11.
    double tot = std::hypot(dx, dy);
    for (int i = 1; i < Fpoints.Fsize; ++i) {
        const Tvertex s = Fpoints.GetVertex(i) - Fpoints.GetVertex(i - 1);
        tot += std::hypot(s.x, s.y);
    }
    return {QStringLiteral("dx=") + Display(dx), QStringLiteral("dy=") + Display(dy),
            QStringLiteral("d =") + Display(std::hypot(dx, dy)), QStringLiteral("Tot=") + Display(tot)};
}

void TLayoutMouse::PaintOverlay(QPainter &p) const
{
    Gesture().PaintOverlay(p);
}

TLayoutMouse &TLayout::Mouse()
{
    // Created on first use and owned by the layout, so later calls return the same object with its
    // mode and outline intact.
    if (!FMouse)
        FMouse = std::make_unique<TLayoutMouse>(*this);
    return *FMouse;
}
