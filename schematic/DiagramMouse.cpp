// Editing a diagram with the mouse and the keyboard: a state machine over
// the editing state (Fdrawmode), the tool and the cursor. The hover sets the
// cursor, and the cursor decides what the next press starts.
#include "schematic/DiagramModel.h"

#include "schematic/DiagramPainter.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"

#include <cmath>

using schem::Tsymbol;

namespace {

// Each axis is tested on its own, so a move counts as zero only when both parts lie within the
// tolerance.
bool IsZero(const Tvertex &d) { return std::abs(d.x) <= kVertexTolerance && std::abs(d.y) <= kVertexTolerance; }

// Slot 0 means the cursor has no number. A right press under a numbered cursor cancels the current
// operation instead of opening a menu.
bool IsNumbered(TDiagramCursor c) { return DiagramCursorSlot(c) != 0; }

// Shapes drawn by pressing at one corner and releasing at the other.
bool TwoPointShape(TDrawingTool t)
{
    switch (t) {
    case dtLine:
    case dtRectangle:
    case dtRoundRect:
    case dtEllipse:
    case dtsemicirc:
    case dttext:
    case dtArc: return true;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------- modes

void TDiagramModel::StartTune()
{
    // Tuning works on what lies under the cursor and not on the selection, so the selection is
    // cleared first. TuneHover then picks the item, and a press hands it to OnTune.
    Selectall(false);
    Fdrawmode = dmtuning;
    SetDiagramCursor(dcTune);
}

void TDiagramModel::SetProbeMode(bool Value)
{
    // Runs for both values, so switching probing off is no more than this cancel. It has to come
    // before the mode is set below.
    CancelDrawMode();
    if (!Value)
        return;
    Fdrawmode = dmprobing;
    SetDiagramCursor(dcProbe);
    // With no start pin remembered, the first pin that ProbeAt hits becomes the start of the
    // measurement.
    Oitem = nullptr;
    FStartNodeX = nullptr;
    FProbeText.clear();
}

void TDiagramModel::NewShape(TDrawingTool T)
{
    Selectall(false);
    Fpoints.Clear();
    // MouseDown enters dmdrawing only from dmnone, so the mode must be idle for the new tool to
    // start on the next press.
    Fdrawmode = dmnone;
    SetTool(T);
    if (T == dTSchNode)
        SetDiagramCursor(dcNodeTool);
}

void TDiagramModel::Placechart() { SetTool(dtchart); }

void TDiagramModel::Selectzoom()
{
    CancelDrawMode();
    // Only the cursor is set here. MouseMove leaves this cursor alone while idle, and the next
    // press turns it into dmselectzoom.
    SetDiagramCursor(dcZoomArea);
}

// ---------------------------------------------------------------- press

void TDiagramModel::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Readonly)
        return;
    if (!Active && OnActivate)
        OnActivate(this);
    // WMxy is moved along by each drag step, while WMDxy keeps the press position so that EndDrag
    // can tell whether the drag ended where it began.
    WMxy = WMDxy = SnapPoint(PixelToWorld(X, Y));
    // Both pixels start equal. MouseUp treats a selection or zoom rectangle as drawn only once
    // they differ.
    OrgPt = MovePt = WorldToPixel(WMxy);
    // Lets MoveGrip record one undo step for each press, however many moves follow.
    FGripRecorded = false;
    TakeFocus();
    const bool shift = Shift.testFlag(Qt::ShiftModifier);
    if (Button == Qt::LeftButton && shift && FCursor == dcSizeAll) {
        ClickSelect(X, Y, true);
    } else if (Button == Qt::LeftButton && Ftool == dtnone && FCursor == dcArrow) {
        // A press that selects nothing starts a selection rectangle. A press that selects an item
        // changes the cursor to dcSizeAll, so the check at the end of this method can start a drag
        // with the same press.
        if (!ClickSelect(X, Y, shift)) {
            SetTool(dtselect);
            Fdrawmode = dmselecting;
            return;
        }
        SetDiagramCursor(dcSizeAll);
    }
    if (Button == Qt::RightButton) {
        // The right button first ends whatever is in progress. A menu is tried only when idle,
        // with true for the plain arrow and false over something movable.
        if (Fdrawmode != dmnone || IsNumbered(FCursor)) {
            CancelDrawMode();
            Repaint();
            return;
        }
        if (FCursor == dcArrow && PopupMenuAt(true, QPoint(X, Y)))
            return;
        if (FCursor == dcSizeAll && PopupMenuAt(false, QPoint(X, Y)))
            return;
    }
    // Hover uses this cursor both for grips of drawing items and for corners of wires, so the
    // position is tested again to tell which of the two was pressed.
    if (FCursor == dcSizeDiag) {
        int item = -1;
        int node = -1;
        if (OverConnectionControlPoint(X, Y, item, node)) {
            FCPItem = item;
            FCPPoint = node;
            Fdrawmode = dmCPdragging;
            // The corner and the routing that follows come back with one undo.
            FUndoBuffer.Record<TMoveConnectionUndo>(*this, GetConnection(item));
        } else {
            Fdrawmode = dmgripping;
        }
    }
    if (FCursor == dcZoomArea) {
        Fdrawmode = dmselectzoom;
        MovePt = OrgPt;
        return;
    }
    if (Fdrawmode == dmtuning && FTuneItem && OnTune)
        OnTune(this, FTuneItem);
    // A polygon, polyline or Bezier takes several presses. From the second one on the mode is
    // already dmdrawing, and this block is skipped.
    if (Ftool != dtnone && Fdrawmode == dmnone) {
        Fdrawmode = dmdrawing;
        if (Ftool == dTSchNode)
            UpdateOverlay();
    }
    // The wire starts with two equal points, and the release adds a third in ConnectRelease.
    // MouseMove bends the wire only from three points on, so the start, the corner and the loose
    // end each have their own point.
    if (Fdrawmode == dmnone && FCursor == dcWire) {
        Fpoints.Clear();
        Fpoints.AddVertex(WMxy);
        Fpoints.AddVertex(WMxy);
        // FDragNode is the pin that Hover found when it set the wire cursor.
        FStartNodeX = FDragNode;
        SetTool(dtconnection);
        Fdrawmode = dmconnecting;
    }
    // This only arms the drag. MoveSelection starts it at the first real movement, so a plain
    // click records no undo.
    if (FCursor == dcSizeAll)
        Fdrawmode = dmstartdragging;
}

// ---------------------------------------------------------------- move

void TDiagramModel::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y)
{
    if (Readonly)
        return;
    // R is the exact position and M the snapped one. Selection rectangles follow R, while drawing,
    // placing and wiring follow M.
    const Tvertex R = PixelToWorld(X, Y);
    const Tvertex M = SnapPoint(R);
    MMxy = M;
    // The distance from WMxy, which MoveSelection and MoveGrip advance to M after each step. For
    // them D is therefore the step since the last applied move, not the whole way from the press.
    const Tvertex D = M - WMxy;
    if (OnMouseMove)
        OnMouseMove(this, M.x, M.y);
    if (FCursor == dcZoomArea && Fdrawmode == dmnone)
        return;
    if (Fdrawmode == dmnone) {
        // While a tool waits for its first press, its cursor stays and nothing is hovered.
        if (Ftool != dtnone)
            return;
        // Hover only sets a cursor when it finds something, so the arrow has to be restored before
        // each idle pass.
        SetDiagramCursor(dcArrow);
    }
    switch (Fdrawmode) {
    case dmselecting:
    case dmselectzoom:
        MovePt = WorldToPixel(R);
        UpdateOverlay();
        return;
    case dmtuning: TuneHover(X, Y); return;
    case dmdrawing:
        MovePt = WorldToPixel(M);
        UpdateOverlay();
        return;
    case dmCPdragging:
        if (FCPItem >= 0 && FCPItem < ConnectionCount()) {
            Tconnection *w = GetConnection(FCPItem);
            // Only inner points can be dragged. The first and last points are the wire's ends and
            // stay where they are.
            if (FCPPoint > 0 && FCPPoint < w->Points.Fsize - 1)
                w->SetPoint(FCPPoint, M);
        }
        UpdateOverlay();
        return;
    case dmconnecting:
        if (Fpoints.Fsize >= 3 && !IsZero(Fpoints.Last() - M)) {
            // The segment before the corner keeps its direction; the wire bends once at A.
            const int n = Fpoints.Fsize;
            Tvertex A = Fpoints.GetVertex(n - 2);
            const Tvertex B = Fpoints.GetVertex(n - 3);
            // An axis on which the corner A differs from the fixed point B may slide; the other
            // axis is held. With B (0,0), A (10,0) and M (30,20), x slides to 30 and y stays 0, so
            // A becomes (30,0) and the last segment runs straight down to M.
            if (A.x != B.x && A.x != M.x)
                A.x = M.x;
            if (A.y != B.y && A.y != M.y)
                A.y = M.y;
            // When corner and fixed point coincide there is no direction to keep, so the first
            // segment runs along x, or along y if the cursor has not left that column.
            if (A == B) {
                if (A.x != M.x)
                    A.x = M.x;
                else
                    A.y = M.y;
            }
            Fpoints.SetVertex(n - 2, A);
            Fpoints.SetVertex(n - 1, M);
            UpdateOverlay();
        }
        return;
    case dmprobing: ProbeAt(X, Y); return;
    default: break;
    }
    MovePt = WorldToPixel(M);
    switch (Fdrawmode) {
    case dmPlacing:
    case DmplacingText:
        if (OutlineText && Fdrawmode == DmplacingText)
            OutlineText->SetPos(M);
        Oxy = M;
        FOutlineStart = false;
        UpdateOverlay();
        return;
    case dmpasting:
        FOutlineStart = false;
        UpdateOverlay();
        return;
    case dmgripping: MoveGrip(M, D); return;
    default: break;
    }
    // Without the left button held, an armed drag does not move anything and the cursor is simply
    // hovered again.
    if (Buttons.testFlag(Qt::LeftButton) && (Fdrawmode == dmstartdragging || Fdrawmode == dmdragging))
        MoveSelection(R, M, D);
    else
        Hover(X, Y);
}

// Finds what lies under the cursor and stores the grip or pin for the next press. Drawing items,
// text blocks and nodes end the search at the first hit. Symbols do not, so a later item or the
// checks after the loop can still replace their cursor.
void TDiagramModel::Hover(int X, int Y)
{
    for (const auto &it : FItems) {
        TCommonItem *item = it.get();
        if (auto *d = dynamic_cast<TDrawItem *>(item)) {
            // Grips are tested before the body because they lie on the item and would otherwise be
            // taken for a move. The result is -1 when no grip is hit.
            const int g = d->Overgrip(X, Y);
            if (g != -1) {
                FdragItem = d;
                FdragPoint = g;
                SetDiagramCursor(dcSizeDiag);
                return;
            }
            if (d->selected() && d->OverItem(X, Y)) {
                SetDiagramCursor(dcSizeAll);
                return;
            }
        } else if (dynamic_cast<TtextBlock *>(item) || dynamic_cast<TSchNode *>(item)) {
            if (item->selected() && item->OverItem(X, Y)) {
                SetDiagramCursor(dcSizeAll);
                return;
            }
        } else if (auto *s = dynamic_cast<Tsymbol *>(item)) {
            if (s->selected() && s->OverItem(X, Y))
                SetDiagramCursor(dcSizeAll);
            // Tested after the body, so on a selected symbol a pin still starts a wire and not a
            // drag. Pins of probes never start one.
            if (TSchNode *pin = Overnode(*s, X, Y); pin && !s->Isprobe) {
                SetDiagramCursor(dcWire);
                FdragItem = s;
                FDragNode = pin;
            }
            if (s->PRSelected && OverText(*s, X, Y))
                SetDiagramCursor(dcSizeAll);
        } else if (item->selected() && item->OverItem(X, Y)) {
            SetDiagramCursor(dcSizeAll);
        }
    }
    int w = -1;
    int v = -1;
    // These checks come last and override a cursor set for a symbol. A selected floating node is
    // preferred to a wire corner at the same place.
    if (TSchNode *j = OverFloatingNode(X, Y); j && j->selected())
        SetDiagramCursor(dcSizeAll);
    else if (OverConnectionControlPoint(X, Y, w, v))
        SetDiagramCursor(dcSizeDiag);
}

// Applies one step of a drag to everything selected, then moves WMxy to the new position. The
// first step also opens the compound edit, which EndDrag closes or discards.
void TDiagramModel::MoveSelection(const Tvertex &R, const Tvertex &M, const Tvertex &D)
{
    if (IsZero(D))
        return;
    SetDiagramCursor(dcSizeAll);
    // All undo records are taken here, before anything has moved, since they must hold the old
    // positions.
    if (Fdrawmode == dmstartdragging) {
        Fdrawmode = dmdragging;
        BeginCompoundEdit();
        for (const auto &item : FItems) {
            auto *s = dynamic_cast<Tsymbol *>(item.get());
            if (item->selected())
                FUndoBuffer.Record<TMoveItemUndo>(*this, item.get());
            else if (s && s->PRSelected)
                FUndoBuffer.Record<TMoveItemTextUndo>(*this, s);
        }
        for (const auto &j : Fnodes)
            if (j->selected())
                FUndoBuffer.Record<TMoveNodeUndo>(*this, j.get());
        for (const auto &w : Fconnections) {
            // A wire is recorded when it is selected itself or when the owner of one of its end
            // pins is selected, because moving that owner changes its route as well.
            bool moves = w->selected;
            for (const TSchNode *n : {w->FStartNode, w->FEndNode})
                moves = moves || (n && n->Iparent && n->Iparent->selected());
            if (moves)
                FUndoBuffer.Record<TMoveConnectionUndo>(*this, w.get());
        }
    }
    // Symbols move by the snapped step D. Other items, nodes and wire corners add this exact
    // distance to their own position and snap the result.
    const Tvertex dR = R - WMxy;
    for (const auto &it : FItems) {
        TCommonItem *item = it.get();
        if (auto *s = dynamic_cast<Tsymbol *>(item)) {
            if (s->selected()) {
                const Tvertex o = SnapPair(s->Xorg + D.x, s->Yorg + D.y);
                s->Xorg = o.x;
                s->Yorg = o.y;
            } else if (s->PRSelected) {
                // Only the text of an unselected symbol moves here. When the symbol itself is
                // selected its origin moves instead, and the text offset is left alone.
                s->PRLeft += float(D.x);
                s->PRTop += float(D.y);
            }
            continue;
        }
        if (!item->selected())
            continue;
        const Tvertex from = item->GetPos();
        const Tvertex to = SnapPair(from.x + dR.x, from.y + dR.y);
        item->SetLeft(to.x);
        item->SetTop(to.y);
        if (auto *d = dynamic_cast<TDrawItem *>(item); d && to != from) {
            // The vertices are shifted by what the item really moved after snapping, which can
            // differ from D, so outline and bounds stay together.
            d->Points.Translate(to - from);
            SetDataChanged();
        } else if (dynamic_cast<TSchNode *>(item)) {
            SetDataChanged();
        }
    }
    for (const auto &j : Fnodes) {
        if (!j->selected())
            continue;
        const Tvertex from = j->GetPos();
        const Tvertex to = SnapPair(from.x + dR.x, from.y + dR.y);
        j->SetPos(to);
        // Snapping can leave a node in place for a small step; its wires are rerouted only when it
        // really moved.
        if (to != from) {
            SetDataChanged();
            OptimizeConnections(j.get());
        }
    }
    for (const auto &w : Fconnections) {
        if (!w->selected)
            continue;
        // The wire is matched to its nodes first, then the inner points move. The loop leaves out
        // the first and last point.
        FollowNodes(*w);
        for (int i = 1; i < w->Points.Fsize - 1; ++i) {
            const Tvertex v = w->Points.GetVertex(i);
            w->SetPoint(i, SnapPair(v.x + dR.x, v.y + dR.y));
        }
    }
    WMxy = M;
    Repaint();
}

// Reshapes a drawing item by the grip that Hover stored. Grips 0 to 3 are the corners of the
// bounds, and from 4 on they are single vertices, so grip 5 moves vertex 1.
void TDiagramModel::MoveGrip(const Tvertex &M, const Tvertex &D)
{
    auto *d = dynamic_cast<TDrawItem *>(FdragItem);
    if (!d || IndexOfItem(d) < 0)
        return;
    if (IsZero(D))
        return;
    if (!FGripRecorded) {
        FUndoBuffer.Record<TMoveItemUndo>(*this, d);
        FGripRecorded = true;
    }
    if (FdragPoint >= 4) {
        const int k = FdragPoint - 4;
        if (k < d->Points.Fsize) {
            const Tvertex v = d->Points.GetVertex(k) + D;
            d->Points.SetVertex(k, SnapPair(v.x, v.y));
            // A moved vertex can stretch or shrink the outline, so the bounds are worked out again
            // from the points.
            d->CalcSize();
        }
    } else {
        // The scale factors below divide by the old width and height, so a flat item, such as a
        // level line, first gets a tiny size.
        if (d->Width() == 0)
            d->SetWidth(1e-6);
        if (d->Height() == 0)
            d->SetHeight(1e-6);
        const double l = d->Left();
        const double t = d->Top();
        const double w = d->Width();
        const double h = d->Height();
        // Grip 0 is top left, 1 top right, 2 bottom left and 3 bottom right. The sides not named
        // by the grip stay fixed.
        const bool leftMoves = FdragPoint == 0 || FdragPoint == 2;
        const bool topMoves = FdragPoint == 0 || FdragPoint == 1;
        // The growth in width, negative when shrinking. With left 10 and width 20, pulling a right
        // grip to 40 gives 10 and a width of 30; pulling a left grip to 4 gives 6 and a width of
        // 26, and the right edge stays at 30.
        const double dx = leftMoves ? l - M.x : M.x - (l + w);
        const double dy = topMoves ? t - M.y : M.y - (t + h);
        d->SetWidth(w + dx);
        d->SetHeight(h + dy);
        if (d->Points.Fsize > 0) {
            // Vertices keep their relative place inside the bounds. If left is 10 and the width
            // grows from 20 to 30 on the right, the factor is 1.5 and a vertex at x 20 goes to 10
            // + 10 * 1.5 = 25.
            const double sx = d->Width() / w;
            const double sy = d->Height() / h;
            for (int i = 0; i < d->Points.Fsize; ++i) {
                const Tvertex v = d->Points.GetVertex(i);
                d->Points.SetVertex(i, Tvertex(leftMoves ? M.x + (v.x - l) * sx : l + (v.x - l) * sx,
                                               topMoves ? M.y + (v.y - t) * sy : t + (v.y - t) * sy));
            }
        }
        if (topMoves)
            d->SetTop(M.y);
        if (leftMoves)
            d->SetLeft(M.x);
    }
    // The next step is measured from here; without this a vertex would be shifted again by
    // distance already covered.
    WMxy = M;
    SetDataChanged();
    Repaint();
}

void TDiagramModel::TuneHover(int X, int Y)
{
    if (!OnPropHighlight)
        return;
    int line = 0;
    if (Tsymbol *s = OverProperty(X, Y, line); s && OnPropHighlight(s, line)) {
        SetDiagramCursor(dcTunable);
        FTuneItem = s;
    } else if (TCommonItem *o = OverObject(X, Y); o && OnPropHighlight(o, 0)) {
        SetDiagramCursor(dcTunable);
        FTuneItem = o;
    } else {
        SetDiagramCursor(dcTune);
        FTuneItem = nullptr;
    }
}

void TDiagramModel::ProbeAt(int X, int Y)
{
    Tsymbol *item = nullptr;
    TSchNode *node = nullptr;
    if (Overnodes(X, Y, item, node, true)) {
        // The first pin stays the start while the cursor remains on pins. Leaving them forgets it,
        // and the next pin hit starts afresh.
        if (!FStartNodeX) {
            FStartNodeX = node;
            Oitem = item;
        }
        const int index = Oitem ? Oitem->NodeIndex(FStartNodeX) : -1;
        // Pins are passed to the handler counted from 1, so index 0 becomes 1, and -1 stands for a
        // pin that was not found.
        FProbeText = OnProbeAction ? OnProbeAction(this, Oitem, index >= 0 ? index + 1 : -1) : QString();
        FProbePos = QPoint(X + 33, Y + 10);
    } else {
        FStartNodeX = nullptr;
        Oitem = nullptr;
        FProbeText.clear();
    }
    UpdateOverlay();
}

// ---------------------------------------------------------------- release

void TDiagramModel::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (Readonly)
        return;
    // DblClick has no position of its own and uses the one from the last release.
    Mx = X;
    My = Y;
    const Tvertex P = PixelToWorld(X, Y);
    switch (Fdrawmode) {
    // Tuning outlasts the click, so several items can be tuned one after another.
    case dmtuning: return;
    case dmdragging: EndDrag(SnapPoint(P)); return;
    case dmCPdragging:
        // Routing waits for the release so that the corner follows the cursor freely during the
        // drag. The index is checked again before use.
        if (FCPItem >= 0 && FCPItem < ConnectionCount())
            OptimizeConnection(GetConnection(FCPItem));
        Fdrawmode = dmnone;
        Repaint();
        SetDataChanged();
        return;
    case DmplacingText:
        // The diagram takes ownership of the text block, so a text is placed once and the mode
        // ends.
        if (OutlineText)
            AddItem(std::move(OutlineText));
        OutlineText.reset();
        CancelDrawMode();
        Repaint();
        return;
    // A copy is added and OutLine is kept. The mode stays on, and each further click places
    // another symbol.
    case dmPlacing: {
        const Tvertex at = SnapPoint(P);
        AddSymbol(OutLine->Copy(), at.x, at.y);
        Repaint();
        return;
    }
    case dmpasting: DropPaste(SnapPoint(P)); return;
    case dmconnecting: ConnectRelease(X, Y); return;
    case dmdrawing: DrawRelease(X, Y, Shift); return;
    default: break;
    }
    if (Fdrawmode == dmgripping)
        Fdrawmode = dmnone;
    // A click without movement has no rectangle to apply and falls through to the plain cancel
    // below.
    if ((Fdrawmode == dmselecting || Fdrawmode == dmselectzoom) && OrgPt != MovePt) {
        if (Fdrawmode == dmselecting)
            SelectInRect();
        else
            Zoomarea();
        CancelDrawMode();
        Repaint();
        return;
    }
    CancelDrawMode();
    UpdateOverlay();
}

// Ends the drag that MoveSelection began. It either drops the compound edit or reconnects the
// moved symbols inside it, so that new wires are undone together with the move.
void TDiagramModel::EndDrag(const Tvertex &P)
{
    if (P == WMDxy) {
        // Back where it started: nothing to undo.
        DiscardCompoundEdit();
    } else {
        for (const auto &it : FItems) {
            auto *s = dynamic_cast<Tsymbol *>(it.get());
            if (!s || !s->selected())
                continue;
            // A probe takes the name and node number of the wire under its first pin, or an empty
            // name and 0 when there is none. It is never wired, so it skips the rest.
            if (s->Isprobe) {
                if (s->NodeCount() > 0 && s->Nodes[0]) {
                    TSchNode &pin = *s->Nodes[0];
                    const QPoint p = NodePixelPos(pin);
                    const Tconnection *w = OverConnection(p.x(), p.y());
                    pin.Name = w ? w->Name : QString();
                    pin.NodeNum = w ? w->NodeNo() : 0;
                }
                if (OnVProbemoved)
                    OnVProbemoved(s);
                continue;
            }
            SetDataChanged();
            // Existing wires of all pins are rerouted first. Only then is a pin that landed on
            // another pin joined to it by a new connection.
            for (const auto &pin : s->Nodes)
                if (pin)
                    OptimizeConnections(pin.get());
            for (const auto &pin : s->Nodes)
                if (pin)
                    if (TSchNode *other = PinAt(NodePixelPos(*pin), s, true))
                        Newconnection(other, pin.get());
        }
        EndCompoundEdit();
    }
    Fdrawmode = dmnone;
    Repaint();
    if (DataChanged)
        SetDataChanged();
}

// Each release adds the pressed point as a corner. On a pin the wire is finished, on an existing
// wire a junction is made, and elsewhere the mode stays on so that the next click adds another
// corner.
void TDiagramModel::ConnectRelease(int X, int Y)
{
    Fpoints.AddVertex(WMxy);
    if (Fpoints.Fsize <= 1)
        return;
    Tsymbol *item = nullptr;
    TSchNode *pin = nullptr;
    if (Overnodes(X, Y, item, pin, false) && item && !item->Isprobe) {
        // If no connection is made the drawing goes on, and the points collected so far are kept.
        if (Tconnection *w = Newconnection(FStartNodeX, pin)) {
            w->SetPoints(Fpoints);
            OptimizeConnection(w);
            CancelDrawMode();
            Repaint();
        }
        return;
    }
    Tconnection *hit = nullptr;
    int segment = -1;
    if (!FStartNodeX || !OverConnections(X, Y, hit, segment))
        return;
    // The junction, the new wire and the split of the old one form one undo step.
    BeginCompoundEdit();
    auto j = std::make_unique<TSchNode>(this);
    j->SetPos(SnapPoint(PixelToWorld(X, Y)));
    j->NodeNum = NodeCount() + 1;
    TSchNode *junction = AddNode(std::move(j));
    Tconnection *w = Newconnection(FStartNodeX, junction);
    if (w)
        w->SetPoints(Fpoints);
    // The old wire must be recorded before SplitConnection changes it.
    FUndoBuffer.Record<TMoveConnectionUndo>(*this, hit);
    SplitConnection(hit, junction, segment);
    if (w)
        OptimizeConnection(w);
    EndCompoundEdit();
    CancelDrawMode();
    SetDataChanged();
    Repaint();
}

// Builds a shape from the points collected in Fpoints, which the caller clears. The diagram owns
// the item; the result is only a pointer to it.
TDrawItem *TDiagramModel::NewDrawItem(TDrawingTool shape)
{
    auto d = std::make_unique<TDrawItem>();
    d->SetShape(shape);
    d->Fpen = Fpen;
    d->Fbrush = Fbrush;
    d->Fdiagram = this;
    for (int i = 0; i < Fpoints.Fsize; ++i)
        d->AddPolyLine(Fpoints.GetVertex(i));
    d->CalcSize();
    d->SetSelected(true);
    return AddDrawItem(std::move(d));
}

void TDiagramModel::MakeShape(const Tvertex &P, const Tvertex &Q)
{
    auto d = std::make_unique<TDrawItem>();
    d->SetShape(Ftool);
    d->Fpen = Fpen;
    d->Fbrush = Fbrush;
    d->Fdiagram = this;
    // The corners are sorted so that the size is never negative. From (30,10) to (10,40) this
    // gives left 10, top 10, width 20 and height 30.
    d->SetLeft(std::min(P.x, Q.x));
    d->SetTop(std::min(P.y, Q.y));
    d->SetWidth(std::abs(Q.x - P.x));
    d->SetHeight(std::abs(Q.y - P.y));
    // The sorted bounds no longer tell which diagonal was drawn, so a line also keeps its two end
    // points in order.
    if (Ftool == dtLine) {
        d->AddPolyLine(P);
        d->AddPolyLine(Q);
    }
    if (Ftool == dttext) {
        d->Text();
        // Drawing mode is left before the handler runs, since the handler fills in the text. If
        // the text stays empty, the item is dropped without being added.
        Fdrawmode = dmnone;
        if (OnEditText)
            OnEditText(this, d.get());
        if (d->Text().isEmpty()) {
            CancelDrawMode();
            Repaint();
            return;
        }
        // The size from the mouse is only provisional for text; it is measured again once the text
        // is known.
        Calcsize(*d);
    }
    d->SetSelected(true);
    AddDrawItem(std::move(d));
    SetDataChanged();
    CancelDrawMode();
    Repaint();
}

void TDiagramModel::DrawRelease(int X, int Y, Qt::KeyboardModifiers Shift)
{
    // WMxy does not change while drawing, so P is still the snapped press point and Q the release
    // point.
    const Tvertex P = WMxy;
    const Tvertex Q = SnapPoint(PixelToWorld(X, Y));
    if (TwoPointShape(Ftool)) {
        if (OrgPt == WorldToPixel(Q) && OverItem(X, Y) >= 0) {
            // A click on an item selects it instead of drawing.
            Fdrawmode = dmnone;
            ClickSelect(X, Y, Shift.testFlag(Qt::ShiftModifier));
            return;
        }
        // Text may start from a single click because its size comes from its content.
        if (Ftool != dttext && P == Q) {
            // Nothing to draw at a single point.
            Fdrawmode = dmnone;
            UpdateOverlay();
            return;
        }
        MakeShape(P, Q);
        return;
    }
    switch (Ftool) {
    case dtpoly:
        // A click on the first vertex closes the polygon. With fewer than three vertices nothing
        // is created, but the points are cleared all the same. Any other click falls through and
        // adds a vertex.
        if (Fpoints.Fsize > 0 && P == Fpoints.First()) {
            if (Fpoints.Fsize > 2) {
                NewDrawItem(dtpoly);
                SetDataChanged();
            }
            Fpoints.Clear();
            Fdrawmode = dmnone;
            Repaint();
            return;
        }
        [[fallthrough]];
    case dtpolyline:
    case dtBezier:
        // Pressing twice on one spot adds a single vertex, so a double click leaves no segment of
        // zero length.
        if (Fpoints.Fsize == 0 || Fpoints.Last() != P)
            Fpoints.AddVertex(P);
        if (Ftool == dtBezier)
            Repaint();
        UpdateOverlay();
        return;
    case dTSchNode: {
        int num = 1;
        // Finds the lowest free number among nodes that show theirs. The scan restarts after each
        // clash because an earlier node may hold the next number: with 2, 1, 3 in the list, num
        // goes from 1 to 2, 3 and then 4.
        for (bool clash = true; clash;) {
            clash = false;
            for (const auto &item : FItems)
                if (const auto *n = dynamic_cast<const TSchNode *>(item.get()); n && n->Shownum && n->NodeNum == num) {
                    ++num;
                    clash = true;
                    break;
                }
        }
        Selectall(false);
        auto n = std::make_unique<TSchNode>(this);
        n->SetPos(Q);
        n->NodeNum = num;
        n->Shownum = true;
        n->SetSelected(true);
        AddItem(std::move(n));
        // Only the mode is reset here and the tool is left as it is, so the next press can place
        // another node.
        Fdrawmode = dmnone;
        SetDataChanged();
        Repaint();
        return;
    }
    case dtchart: {
        auto c = std::make_unique<TSchemchart>(this);
        c->SetLeft(P.x);
        c->SetTop(P.y);
        c->SetWidth(Q.x - P.x);
        c->SetHeight(Q.y - P.y);
        AddItem(std::move(c));
        SetDataChanged();
        CancelDrawMode();
        Repaint();
        return;
    }
    default:
        Fdrawmode = dmnone;
        return;
    }
}

void TDiagramModel::FinishPolyShape()
{
    if (Fdrawmode != dmdrawing || (Ftool != dtpolyline && Ftool != dtBezier))
        return;
    // A polyline needs two points and a Bezier three. Shorter ones create nothing, yet the points
    // are cleared and the mode ends as usual.
    if (!(Ftool == dtBezier && Fpoints.Fsize < 3) && Fpoints.Fsize >= 2)
        NewDrawItem(Ftool);
    Fpoints.Clear();
    Fdrawmode = dmnone;
    SetDataChanged();
    Repaint();
}

// ---------------------------------------------------------------- double click and keys

void TDiagramModel::DblClick()
{
    std::vector<TCommonItem *> under;
    for (int i = 0; i < ItemCount(); ++i) {
        TCommonItem *item = FItems[std::size_t(i)].get();
        const auto *s = dynamic_cast<const Tsymbol *>(item);
        if ((s && OverText(*s, Mx, My)) || item->OverItem(Mx, My))
            under.push_back(item);
    }
    if (under.size() == 1) {
        Selectall(false);
        under.front()->SetSelected(true);
        if (OnDblClick) {
            FdblClick = true;
            OnDblClick(this);
        }
        CancelDrawMode();
        Repaint();
        return;
    }
    // Remembered before the selection is cleared, so that with several items under the cursor
    // another one gets its turn. If A and B overlap and A was the only one selected, B is chosen.
    TCommonItem *I = Selcount() == 1 ? SelFirstEx() : nullptr;
    Selectall(false);
    for (TCommonItem *item : under)
        if (item != I) {
            item->SetSelected(true);
            if (OnDblClick) {
                FdblClick = true;
                OnDblClick(this);
            }
            break;
        }
    if (Tconnection *w = OverConnection(Mx, My))
        w->selected = true;
    if (under.empty())
        FitView();
    else
        Repaint();
}

void TDiagramModel::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const bool keypad = Shift.testFlag(Qt::KeypadModifier);
    switch (Key) {
    case Qt::Key_Escape: CancelDrawMode(); break;
    case Qt::Key_Right: SetHcenter(Hcenter() + ViewWidth() / 20); break;
    case Qt::Key_Left: SetHcenter(Hcenter() - ViewWidth() / 20); break;
    case Qt::Key_Up: SetVcenter(Vcenter() - ViewHeight() / 20); break;
    case Qt::Key_Down: SetVcenter(Vcenter() + ViewHeight() / 20); break;
    // Plus and minus zoom only from the keypad; on the main keys they are ignored. On the keypad
    // they act like Page Up and Page Down.
    case Qt::Key_Plus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageUp:
        // A narrower view shows things larger. The opposite key multiplies by the same factor, so
        // a width of 300 goes to 200 and back to 300.
        SetViewWidth(ViewWidth() / 1.5);
        break;
    case Qt::Key_Minus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageDown:
        SetViewWidth(ViewWidth() * 1.5);
        break;
    case Qt::Key_Space:
        if (Fdrawmode == dmPlacing) {
            // Adding 3 modulo 4 is one quarter back without going below zero: 1 becomes 0, and 0
            // becomes 3.
            OutLine->Orientation = (OutLine->Orientation + 3) % 4;
            UpdateOverlay();
        } else if (Fdrawmode == dmpasting) {
            TurnPasteList(1, false);
        } else {
            RotateSelected();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishPolyShape(); break;
    case Qt::Key_Delete:
        // While points are being set, Delete takes back the last one but leaves at least one.
        // OrgPt moves to the new last point, so the preview starts there.
        if ((Fdrawmode == dmdrawing || Fdrawmode == dmconnecting) && Fpoints.Fsize > 1) {
            Fpoints.DeleteVertex(Fpoints.Fsize - 1);
            OrgPt = WorldToPixel(Fpoints.Last());
            Repaint();
            UpdateOverlay();
            return;
        }
        DeleteMultiItems();
        break;
    default: return;
    }
    Repaint();
}

void TDiagramModel::KeyPress(int Key)
{
    // The codes are control characters, numbered by the letter's place in the alphabet: 3 is
    // Ctrl+C and 26 is Ctrl+Z.
    switch (Key) {
    case 1: Selectall(true); break;
    case 3: CopyItems(); break;
    case 22: PasteItems(); break;
    case 24: CutItems(); break;
    case 25: Redo(); break;
    case 26: undo(); break;
    case 9: {
        BeginCompoundEdit();
        // Runs from the end so that a deletion does not shift items still to be visited. The index
        // is checked again in case the list has shrunk by more than one.
        for (int i = ItemCount() - 1; i >= 0; --i) {
            if (i >= ItemCount() || !FItems[std::size_t(i)]->selected())
                continue;
            TCommonItem *item = FItems[std::size_t(i)].get();
            if (const auto *s = dynamic_cast<const Tsymbol *>(item))
                for (const auto &pin : s->Nodes)
                    while (pin && FindConnection(pin.get()))
                        DeleteConnectionEx(FindConnection(pin.get()));
            DeleteItem(IndexOfItem(item));
        }
        EndCompoundEdit();
        SetDataChanged();
        break;
    }
    default: return;
    }
    Repaint();
}

bool TDiagramModel::MouseWheel(int Delta)
{
    // Toward the user (a negative turn) goes a quarter forward.
    const int q = Delta < 0 ? 1 : -1;
    if (Fdrawmode == dmPlacing) {
        // The added 4 keeps the sum from going negative, since % would then give a negative
        // result: 0 - 1 + 4 = 3.
        OutLine->Orientation = (OutLine->Orientation + q + 4) % 4;
        UpdateOverlay();
        return true;
    }
    if (Fdrawmode == dmpasting) {
        TurnPasteList(q, true);
        UpdateOverlay();
        return true;
    }
    // False tells the caller that the wheel was not used for turning here.
    return false;
}
