// The diagram's pointer and keyboard state machine: each press, move and
// release acts on the model according to the mode under way and the cursor
// the last hover set.
#include "schematic/DiagramTools.h"

#include "schematic/DiagramModel.h"
#include "schematic/DiagramPainter.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"

#include <cmath>

using schem::Tsymbol;

namespace {

bool IsZero(const Tvertex &d) { return std::abs(d.x) <= kVertexTolerance && std::abs(d.y) <= kVertexTolerance; }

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

TDiagramTools::TDiagramTools(TDiagramModel &Diagram) : OutLine(std::make_unique<Tsymbol>(&Diagram)), FD(Diagram) {}

TDiagramTools::~TDiagramTools() = default;

void TDiagramTools::Reset()
{
    Fpoints.Clear();
    Fdrawmode = dmnone;
}

// ---------------------------------------------------------------- modes

void TDiagramTools::StartTune()
{
    FD.Selectall(false);
    Fdrawmode = dmtuning;
    FD.SetDiagramCursor(dcTune);
}

void TDiagramTools::SetProbeMode(bool Value)
{
    FD.CancelDrawMode();
    if (!Value)
        return;
    Fdrawmode = dmprobing;
    FD.SetDiagramCursor(dcProbe);
    Oitem = nullptr;
    FStartNodeX = nullptr;
    FProbeText.clear();
}

void TDiagramTools::NewShape(TDrawingTool T)
{
    FD.Selectall(false);
    Fpoints.Clear();
    Fdrawmode = dmnone;
    FD.SetTool(T);
    if (T == dTSchNode)
        FD.SetDiagramCursor(dcNodeTool);
}

void TDiagramTools::Placechart() { FD.SetTool(dtchart); }

void TDiagramTools::Selectzoom()
{
    FD.CancelDrawMode();
    FD.SetDiagramCursor(dcZoomArea);
}

// ---------------------------------------------------------------- press

void TDiagramTools::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    if (!FD.Active && FD.OnActivate)
        FD.OnActivate(&FD);
    WMxy = WMDxy = FD.SnapPoint(FD.PixelToWorld(X, Y));
    OrgPt = MovePt = FD.WorldToPixel(WMxy);
    FGripRecorded = false;
    FD.TakeFocus();
    const bool shift = Shift.testFlag(Qt::ShiftModifier);
    if (Button == Qt::LeftButton && shift && FD.DiagramCursor() == dcSizeAll) {
        FD.ClickSelect(X, Y, true);
    } else if (Button == Qt::LeftButton && FD.Tool() == dtnone && FD.DiagramCursor() == dcArrow) {
        if (!FD.ClickSelect(X, Y, shift)) {
            FD.SetTool(dtselect);
            Fdrawmode = dmselecting;
            return;
        }
        FD.SetDiagramCursor(dcSizeAll);
    }
    if (Button == Qt::RightButton) {
        if (Fdrawmode != dmnone || IsNumbered(FD.DiagramCursor())) {
            FD.CancelDrawMode();
            FD.Repaint();
            return;
        }
        // A part under the pointer that is not selected yet is selected alone
        // and gets its own menu, not the sheet's.
        if (TCommonItem *item = FD.DiagramCursor() == dcArrow ? FD.OverObject(X, Y) : nullptr;
            item && !item->selected()) {
            FD.Selectall(false);
            item->SetSelected(true);
            FD.SetDiagramCursor(dcSizeAll);
            FD.Repaint();
        }
        if (FD.DiagramCursor() == dcArrow && FD.PopupMenuAt(true, QPoint(X, Y)))
            return;
        if (FD.DiagramCursor() == dcSizeAll && FD.PopupMenuAt(false, QPoint(X, Y)))
            return;
    }
    if (FD.DiagramCursor() == dcSizeDiag) {
        int item = -1;
        int node = -1;
        if (FD.OverConnectionControlPoint(X, Y, item, node)) {
            FCPItem = item;
            FCPPoint = node;
            Fdrawmode = dmCPdragging;
            // The corner and the routing that follows come back with one undo.
            FD.UndoBuffer().Record<TMoveConnectionUndo>(FD, FD.GetConnection(item));
        } else {
            Fdrawmode = dmgripping;
        }
    }
    if (FD.DiagramCursor() == dcZoomArea) {
        Fdrawmode = dmselectzoom;
        MovePt = OrgPt;
        return;
    }
    if (Fdrawmode == dmtuning && FTuneItem && FD.OnTune)
        FD.OnTune(&FD, FTuneItem);
    if (FD.Tool() != dtnone && Fdrawmode == dmnone) {
        Fdrawmode = dmdrawing;
        if (FD.Tool() == dTSchNode)
            FD.UpdateOverlay();
    }
    if (Fdrawmode == dmnone && FD.DiagramCursor() == dcWire) {
        Fpoints.Clear();
        Fpoints.AddVertex(WMxy);
        Fpoints.AddVertex(WMxy);
        FStartNodeX = FDragNode;
        FD.SetTool(dtconnection);
        Fdrawmode = dmconnecting;
    }
    if (FD.DiagramCursor() == dcSizeAll)
        Fdrawmode = dmstartdragging;
}

// ---------------------------------------------------------------- move

void TDiagramTools::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    const Tvertex R = FD.PixelToWorld(X, Y);
    const Tvertex M = FD.SnapPoint(R);
    MMxy = M;
    const Tvertex D = M - WMxy;
    if (FD.OnMouseMove)
        FD.OnMouseMove(&FD, M.x, M.y);
    if (FD.DiagramCursor() == dcZoomArea && Fdrawmode == dmnone)
        return;
    if (Fdrawmode == dmnone) {
        if (FD.Tool() != dtnone)
            return;
        FD.SetDiagramCursor(dcArrow);
    }
    switch (Fdrawmode) {
    case dmselecting:
    case dmselectzoom:
        MovePt = FD.WorldToPixel(R);
        FD.UpdateOverlay();
        return;
    case dmtuning: TuneHover(X, Y); return;
    case dmdrawing:
        MovePt = FD.WorldToPixel(M);
        FD.UpdateOverlay();
        return;
    case dmCPdragging:
        if (FCPItem >= 0 && FCPItem < FD.ConnectionCount()) {
            Tconnection *w = FD.GetConnection(FCPItem);
            if (FCPPoint > 0 && FCPPoint < w->Points.Fsize - 1)
                w->SetPoint(FCPPoint, M);
        }
        FD.UpdateOverlay();
        return;
    case dmconnecting:
        if (Fpoints.Fsize >= 3 && !IsZero(Fpoints.Last() - M)) {
            // The segment before the corner keeps its direction; the wire bends once at A.
            const int n = Fpoints.Fsize;
            Tvertex A = Fpoints.GetVertex(n - 2);
            const Tvertex B = Fpoints.GetVertex(n - 3);
            if (A.x != B.x && A.x != M.x)
                A.x = M.x;
            if (A.y != B.y && A.y != M.y)
                A.y = M.y;
            if (A == B) {
                if (A.x != M.x)
                    A.x = M.x;
                else
                    A.y = M.y;
            }
            Fpoints.SetVertex(n - 2, A);
            Fpoints.SetVertex(n - 1, M);
            FD.UpdateOverlay();
        }
        return;
    case dmprobing: ProbeAt(X, Y); return;
    default: break;
    }
    MovePt = FD.WorldToPixel(M);
    switch (Fdrawmode) {
    case dmPlacing:
    case DmplacingText:
        if (OutlineText && Fdrawmode == DmplacingText)
            OutlineText->SetPos(M);
        Oxy = M;
        FOutlineStart = false;
        FD.UpdateOverlay();
        return;
    case dmpasting:
        FOutlineStart = false;
        FD.UpdateOverlay();
        return;
    case dmgripping: MoveGrip(M, D); return;
    default: break;
    }
    if (Buttons.testFlag(Qt::LeftButton) && (Fdrawmode == dmstartdragging || Fdrawmode == dmdragging))
        MoveSelection(R, M, D);
    else
        Hover(X, Y);
}

void TDiagramTools::Hover(int X, int Y)
{
    for (const auto &it : FD.Items()) {
        TCommonItem *item = it.get();
        if (auto *d = dynamic_cast<TDrawItem *>(item)) {
            const int g = d->Overgrip(X, Y);
            if (g != -1) {
                FdragItem = d;
                FdragPoint = g;
                FD.SetDiagramCursor(dcSizeDiag);
                return;
            }
            if (d->selected() && d->OverItem(X, Y)) {
                FD.SetDiagramCursor(dcSizeAll);
                return;
            }
        } else if (dynamic_cast<TtextBlock *>(item) || dynamic_cast<TSchNode *>(item)) {
            if (item->selected() && item->OverItem(X, Y)) {
                FD.SetDiagramCursor(dcSizeAll);
                return;
            }
        } else if (auto *s = dynamic_cast<Tsymbol *>(item)) {
            if (s->selected() && s->OverItem(X, Y))
                FD.SetDiagramCursor(dcSizeAll);
            if (TSchNode *pin = FD.Overnode(*s, X, Y); pin && !s->Isprobe) {
                FD.SetDiagramCursor(dcWire);
                FdragItem = s;
                FDragNode = pin;
            }
            if (s->PRSelected && FD.OverText(*s, X, Y))
                FD.SetDiagramCursor(dcSizeAll);
        } else if (item->selected() && item->OverItem(X, Y)) {
            FD.SetDiagramCursor(dcSizeAll);
        }
    }
    int w = -1;
    int v = -1;
    if (TSchNode *j = FD.OverFloatingNode(X, Y); j && j->selected())
        FD.SetDiagramCursor(dcSizeAll);
    else if (FD.OverConnectionControlPoint(X, Y, w, v))
        FD.SetDiagramCursor(dcSizeDiag);
}

void TDiagramTools::MoveSelection(const Tvertex &R, const Tvertex &M, const Tvertex &D)
{
    if (IsZero(D))
        return;
    FD.SetDiagramCursor(dcSizeAll);
    if (Fdrawmode == dmstartdragging) {
        Fdrawmode = dmdragging;
        FD.BeginCompoundEdit();
        for (const auto &item : FD.Items()) {
            auto *s = dynamic_cast<Tsymbol *>(item.get());
            if (item->selected())
                FD.UndoBuffer().Record<TMoveItemUndo>(FD, item.get());
            else if (s && s->PRSelected)
                FD.UndoBuffer().Record<TMoveItemTextUndo>(FD, s);
        }
        for (const auto &j : FD.Fnodes)
            if (j->selected())
                FD.UndoBuffer().Record<TMoveNodeUndo>(FD, j.get());
        for (const auto &w : FD.Fconnections) {
            bool moves = w->selected;
            for (const TSchNode *n : {w->FStartNode, w->FEndNode})
                moves = moves || (n && n->Iparent && n->Iparent->selected());
            if (moves)
                FD.UndoBuffer().Record<TMoveConnectionUndo>(FD, w.get());
        }
    }
    const Tvertex dR = R - WMxy;
    for (const auto &it : FD.Items()) {
        TCommonItem *item = it.get();
        if (auto *s = dynamic_cast<Tsymbol *>(item)) {
            if (s->selected()) {
                const Tvertex o = FD.SnapPair(s->Xorg + D.x, s->Yorg + D.y);
                s->Xorg = o.x;
                s->Yorg = o.y;
            } else if (s->PRSelected) {
                s->PRLeft += float(D.x);
                s->PRTop += float(D.y);
            }
            continue;
        }
        if (!item->selected())
            continue;
        const Tvertex from = item->GetPos();
        const Tvertex to = FD.SnapPair(from.x + dR.x, from.y + dR.y);
        item->SetLeft(to.x);
        item->SetTop(to.y);
        if (auto *d = dynamic_cast<TDrawItem *>(item); d && to != from) {
            d->Points.Translate(to - from);
            FD.SetDataChanged();
        } else if (dynamic_cast<TSchNode *>(item)) {
            FD.SetDataChanged();
        }
    }
    for (const auto &j : FD.Fnodes) {
        if (!j->selected())
            continue;
        const Tvertex from = j->GetPos();
        const Tvertex to = FD.SnapPair(from.x + dR.x, from.y + dR.y);
        j->SetPos(to);
        if (to != from) {
            FD.SetDataChanged();
            FD.OptimizeConnections(j.get());
        }
    }
    for (const auto &w : FD.Fconnections) {
        if (!w->selected)
            continue;
        FD.FollowNodes(*w);
        for (int i = 1; i < w->Points.Fsize - 1; ++i) {
            const Tvertex v = w->Points.GetVertex(i);
            w->SetPoint(i, FD.SnapPair(v.x + dR.x, v.y + dR.y));
        }
    }
    WMxy = M;
    FD.Repaint();
}

void TDiagramTools::MoveGrip(const Tvertex &M, const Tvertex &D)
{
    auto *d = dynamic_cast<TDrawItem *>(FdragItem);
    if (!d || FD.IndexOfItem(d) < 0)
        return;
    if (IsZero(D))
        return;
    if (!FGripRecorded) {
        FD.UndoBuffer().Record<TMoveItemUndo>(FD, d);
        FGripRecorded = true;
    }
    if (FdragPoint >= 4) {
        const int k = FdragPoint - 4;
        if (k < d->Points.Fsize) {
            const Tvertex v = d->Points.GetVertex(k) + D;
            d->Points.SetVertex(k, FD.SnapPair(v.x, v.y));
            d->CalcSize();
        }
    } else {
        if (d->Width() == 0)
            d->SetWidth(1e-6);
        if (d->Height() == 0)
            d->SetHeight(1e-6);
        const double l = d->Left();
        const double t = d->Top();
        const double w = d->Width();
        const double h = d->Height();
        const bool leftMoves = FdragPoint == 0 || FdragPoint == 2;
        const bool topMoves = FdragPoint == 0 || FdragPoint == 1;
        const double dx = leftMoves ? l - M.x : M.x - (l + w);
        const double dy = topMoves ? t - M.y : M.y - (t + h);
        d->SetWidth(w + dx);
        d->SetHeight(h + dy);
        if (d->Points.Fsize > 0) {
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
    WMxy = M;
    FD.SetDataChanged();
    FD.Repaint();
}

void TDiagramTools::TuneHover(int X, int Y)
{
    if (!FD.OnPropHighlight)
        return;
    int line = 0;
    if (Tsymbol *s = FD.OverProperty(X, Y, line); s && FD.OnPropHighlight(s, line)) {
        FD.SetDiagramCursor(dcTunable);
        FTuneItem = s;
    } else if (TCommonItem *o = FD.OverObject(X, Y); o && FD.OnPropHighlight(o, 0)) {
        FD.SetDiagramCursor(dcTunable);
        FTuneItem = o;
    } else {
        FD.SetDiagramCursor(dcTune);
        FTuneItem = nullptr;
    }
}

void TDiagramTools::ProbeAt(int X, int Y)
{
    Tsymbol *item = nullptr;
    TSchNode *node = nullptr;
    if (FD.Overnodes(X, Y, item, node, true)) {
        if (!FStartNodeX) {
            FStartNodeX = node;
            Oitem = item;
        }
        const int index = Oitem ? Oitem->NodeIndex(FStartNodeX) : -1;
        FProbeText = FD.OnProbeAction ? FD.OnProbeAction(&FD, Oitem, index >= 0 ? index + 1 : -1) : QString();
        FProbePos = QPoint(X + 33, Y + 10);
    } else {
        FStartNodeX = nullptr;
        Oitem = nullptr;
        FProbeText.clear();
    }
    FD.UpdateOverlay();
}

// ---------------------------------------------------------------- release

void TDiagramTools::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    Mx = X;
    My = Y;
    const Tvertex P = FD.PixelToWorld(X, Y);
    switch (Fdrawmode) {
    case dmtuning: return;
    case dmdragging: EndDrag(FD.SnapPoint(P)); return;
    case dmCPdragging:
        if (FCPItem >= 0 && FCPItem < FD.ConnectionCount())
            FD.OptimizeConnection(FD.GetConnection(FCPItem));
        Fdrawmode = dmnone;
        FD.Repaint();
        FD.SetDataChanged();
        return;
    case DmplacingText:
        if (OutlineText)
            FD.AddItem(std::move(OutlineText));
        OutlineText.reset();
        FD.CancelDrawMode();
        FD.Repaint();
        return;
    case dmPlacing: {
        const Tvertex at = FD.SnapPoint(P);
        FD.AddSymbol(OutLine->Copy(), at.x, at.y);
        FD.Repaint();
        return;
    }
    case dmpasting: FD.DropPaste(FD.SnapPoint(P)); return;
    case dmconnecting: ConnectRelease(X, Y); return;
    case dmdrawing: DrawRelease(X, Y, Shift); return;
    default: break;
    }
    if (Fdrawmode == dmgripping)
        Fdrawmode = dmnone;
    if ((Fdrawmode == dmselecting || Fdrawmode == dmselectzoom) && OrgPt != MovePt) {
        if (Fdrawmode == dmselecting)
            FD.SelectInRect();
        else
            FD.Zoomarea();
        FD.CancelDrawMode();
        FD.Repaint();
        return;
    }
    FD.CancelDrawMode();
    FD.UpdateOverlay();
}

void TDiagramTools::EndDrag(const Tvertex &P)
{
    if (P == WMDxy) {
        // Back where it started: nothing to undo.
        FD.DiscardCompoundEdit();
    } else {
        for (const auto &it : FD.Items()) {
            auto *s = dynamic_cast<Tsymbol *>(it.get());
            if (!s || !s->selected())
                continue;
            if (s->Isprobe) {
                if (s->NodeCount() > 0 && s->Nodes[0]) {
                    TSchNode &pin = *s->Nodes[0];
                    const QPoint p = FD.NodePixelPos(pin);
                    const Tconnection *w = FD.OverConnection(p.x(), p.y());
                    pin.Name = w ? w->Name : QString();
                    pin.NodeNum = w ? w->NodeNo() : 0;
                }
                if (FD.OnVProbemoved)
                    FD.OnVProbemoved(s);
                continue;
            }
            FD.SetDataChanged();
            for (const auto &pin : s->Nodes)
                if (pin)
                    FD.OptimizeConnections(pin.get());
            for (const auto &pin : s->Nodes)
                if (pin)
                    if (TSchNode *other = FD.PinAt(FD.NodePixelPos(*pin), s, true))
                        FD.Newconnection(other, pin.get());
        }
        FD.EndCompoundEdit();
    }
    Fdrawmode = dmnone;
    FD.Repaint();
    if (FD.DataChanged)
        FD.SetDataChanged();
}

void TDiagramTools::ConnectRelease(int X, int Y)
{
    Fpoints.AddVertex(WMxy);
    if (Fpoints.Fsize <= 1)
        return;
    Tsymbol *item = nullptr;
    TSchNode *pin = nullptr;
    if (FD.Overnodes(X, Y, item, pin, false) && item && !item->Isprobe) {
        if (Tconnection *w = FD.Newconnection(FStartNodeX, pin)) {
            w->SetPoints(Fpoints);
            FD.OptimizeConnection(w);
            FD.CancelDrawMode();
            FD.Repaint();
        }
        return;
    }
    Tconnection *hit = nullptr;
    int segment = -1;
    if (!FStartNodeX || !FD.OverConnections(X, Y, hit, segment))
        return;
    FD.BeginCompoundEdit();
    auto j = std::make_unique<TSchNode>(&FD);
    j->SetPos(FD.SnapPoint(FD.PixelToWorld(X, Y)));
    j->NodeNum = FD.NodeCount() + 1;
    TSchNode *junction = FD.AddNode(std::move(j));
    Tconnection *w = FD.Newconnection(FStartNodeX, junction);
    if (w)
        w->SetPoints(Fpoints);
    FD.UndoBuffer().Record<TMoveConnectionUndo>(FD, hit);
    FD.SplitConnection(hit, junction, segment);
    if (w)
        FD.OptimizeConnection(w);
    FD.EndCompoundEdit();
    FD.CancelDrawMode();
    FD.SetDataChanged();
    FD.Repaint();
}

TDrawItem *TDiagramTools::NewDrawItem(TDrawingTool shape)
{
    auto d = std::make_unique<TDrawItem>();
    d->SetShape(shape);
    d->Fpen = FD.Fpen;
    d->Fbrush = FD.Fbrush;
    d->Fdiagram = &FD;
    for (int i = 0; i < Fpoints.Fsize; ++i)
        d->AddPolyLine(Fpoints.GetVertex(i));
    d->CalcSize();
    d->SetSelected(true);
    return FD.AddDrawItem(std::move(d));
}

void TDiagramTools::MakeShape(const Tvertex &P, const Tvertex &Q)
{
    auto d = std::make_unique<TDrawItem>();
    d->SetShape(FD.Tool());
    d->Fpen = FD.Fpen;
    d->Fbrush = FD.Fbrush;
    d->Fdiagram = &FD;
    d->SetLeft(std::min(P.x, Q.x));
    d->SetTop(std::min(P.y, Q.y));
    d->SetWidth(std::abs(Q.x - P.x));
    d->SetHeight(std::abs(Q.y - P.y));
    if (FD.Tool() == dtLine) {
        d->AddPolyLine(P);
        d->AddPolyLine(Q);
    }
    if (FD.Tool() == dttext) {
        d->Text();
        Fdrawmode = dmnone;
        if (FD.OnEditText)
            FD.OnEditText(&FD, d.get());
        if (d->Text().isEmpty()) {
            FD.CancelDrawMode();
            FD.Repaint();
            return;
        }
        FD.Calcsize(*d);
    }
    d->SetSelected(true);
    FD.AddDrawItem(std::move(d));
    FD.SetDataChanged();
    FD.CancelDrawMode();
    FD.Repaint();
}

void TDiagramTools::DrawRelease(int X, int Y, Qt::KeyboardModifiers Shift)
{
    const Tvertex P = WMxy;
    const Tvertex Q = FD.SnapPoint(FD.PixelToWorld(X, Y));
    if (TwoPointShape(FD.Tool())) {
        if (OrgPt == FD.WorldToPixel(Q) && FD.OverItem(X, Y) >= 0) {
            // A click on an item selects it instead of drawing.
            Fdrawmode = dmnone;
            FD.ClickSelect(X, Y, Shift.testFlag(Qt::ShiftModifier));
            return;
        }
        if (FD.Tool() != dttext && P == Q) {
            // Nothing to draw at a single point.
            Fdrawmode = dmnone;
            FD.UpdateOverlay();
            return;
        }
        MakeShape(P, Q);
        return;
    }
    switch (FD.Tool()) {
    case dtpoly:
        if (Fpoints.Fsize > 0 && P == Fpoints.First()) {
            if (Fpoints.Fsize > 2) {
                NewDrawItem(dtpoly);
                FD.SetDataChanged();
            }
            Fpoints.Clear();
            Fdrawmode = dmnone;
            FD.Repaint();
            return;
        }
        [[fallthrough]];
    case dtpolyline:
    case dtBezier:
        if (Fpoints.Fsize == 0 || Fpoints.Last() != P)
            Fpoints.AddVertex(P);
        if (FD.Tool() == dtBezier)
            FD.Repaint();
        FD.UpdateOverlay();
        return;
    case dTSchNode: {
        int num = 1;
        for (bool clash = true; clash;) {
            clash = false;
            for (const auto &item : FD.Items())
                if (const auto *n = dynamic_cast<const TSchNode *>(item.get()); n && n->Shownum && n->NodeNum == num) {
                    ++num;
                    clash = true;
                    break;
                }
        }
        FD.Selectall(false);
        auto n = std::make_unique<TSchNode>(&FD);
        n->SetPos(Q);
        n->NodeNum = num;
        n->Shownum = true;
        n->SetSelected(true);
        FD.AddItem(std::move(n));
        Fdrawmode = dmnone;
        FD.SetDataChanged();
        FD.Repaint();
        return;
    }
    case dtchart: {
        auto c = std::make_unique<TSchemchart>(&FD);
        c->SetLeft(P.x);
        c->SetTop(P.y);
        c->SetWidth(Q.x - P.x);
        c->SetHeight(Q.y - P.y);
        FD.AddItem(std::move(c));
        FD.SetDataChanged();
        FD.CancelDrawMode();
        FD.Repaint();
        return;
    }
    default:
        Fdrawmode = dmnone;
        return;
    }
}

void TDiagramTools::FinishPolyShape()
{
    if (Fdrawmode != dmdrawing || (FD.Tool() != dtpolyline && FD.Tool() != dtBezier))
        return;
    if (!(FD.Tool() == dtBezier && Fpoints.Fsize < 3) && Fpoints.Fsize >= 2)
        NewDrawItem(FD.Tool());
    Fpoints.Clear();
    Fdrawmode = dmnone;
    FD.SetDataChanged();
    FD.Repaint();
}

// ---------------------------------------------------------------- double click and keys

void TDiagramTools::DblClick()
{
    const TDiagramModel::TGeometryEdit edit(FD);
    std::vector<TCommonItem *> under;
    for (int i = 0; i < FD.ItemCount(); ++i) {
        TCommonItem *item = FD.Items()[std::size_t(i)].get();
        const auto *s = dynamic_cast<const Tsymbol *>(item);
        if ((s && FD.OverText(*s, Mx, My)) || item->OverItem(Mx, My))
            under.push_back(item);
    }
    if (under.size() == 1) {
        FD.Selectall(false);
        under.front()->SetSelected(true);
        if (FD.OnDblClick) {
            FdblClick = true;
            FD.OnDblClick(&FD);
        }
        FD.CancelDrawMode();
        FD.Repaint();
        return;
    }
    TCommonItem *I = FD.Selcount() == 1 ? FD.SelFirstEx() : nullptr;
    FD.Selectall(false);
    for (TCommonItem *item : under)
        if (item != I) {
            item->SetSelected(true);
            if (FD.OnDblClick) {
                FdblClick = true;
                FD.OnDblClick(&FD);
            }
            break;
        }
    if (Tconnection *w = FD.OverConnection(Mx, My))
        w->selected = true;
    if (under.empty())
        FD.FitView();
    else
        FD.Repaint();
}

void TDiagramTools::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    const bool keypad = Shift.testFlag(Qt::KeypadModifier);
    switch (Key) {
    case Qt::Key_Escape: FD.CancelDrawMode(); break;
    case Qt::Key_Right: FD.SetHcenter(FD.Hcenter() + FD.ViewWidth() / 20); break;
    case Qt::Key_Left: FD.SetHcenter(FD.Hcenter() - FD.ViewWidth() / 20); break;
    case Qt::Key_Up: FD.SetVcenter(FD.Vcenter() - FD.ViewHeight() / 20); break;
    case Qt::Key_Down: FD.SetVcenter(FD.Vcenter() + FD.ViewHeight() / 20); break;
    case Qt::Key_Plus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageUp:
        FD.SetViewWidth(FD.ViewWidth() / 1.5);
        break;
    case Qt::Key_Minus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageDown:
        FD.SetViewWidth(FD.ViewWidth() * 1.5);
        break;
    case Qt::Key_Space:
        if (Fdrawmode == dmPlacing) {
            OutLine->Orientation = (OutLine->Orientation + 3) % 4;
            FD.UpdateOverlay();
        } else if (Fdrawmode == dmpasting) {
            FD.TurnPasteList(1, false);
        } else {
            FD.RotateSelected();
        }
        return;
    case Qt::Key_M:
        // Mirrors as Space turns: what is being placed, or the selected symbol.
        if (Shift & (Qt::ControlModifier | Qt::AltModifier))
            return;
        if (Fdrawmode == dmPlacing) {
            OutLine->Flipped = !OutLine->Flipped;
            FD.UpdateOverlay();
        } else if (Fdrawmode == dmnone) {
            FD.ReflectSelected();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishPolyShape(); break;
    case Qt::Key_Delete:
        if ((Fdrawmode == dmdrawing || Fdrawmode == dmconnecting) && Fpoints.Fsize > 1) {
            Fpoints.DeleteVertex(Fpoints.Fsize - 1);
            OrgPt = FD.WorldToPixel(Fpoints.Last());
            FD.Repaint();
            FD.UpdateOverlay();
            return;
        }
        FD.DeleteMultiItems();
        break;
    default: return;
    }
    FD.Repaint();
}

void TDiagramTools::KeyPress(int Key)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    switch (Key) {
    case 1: FD.Selectall(true); break;
    case 3: FD.CopyItems(); break;
    case 22: FD.PasteItems(); break;
    case 24: FD.CutItems(); break;
    case 25: FD.Redo(); break;
    case 26: FD.undo(); break;
    case 9: {
        FD.BeginCompoundEdit();
        for (int i = FD.ItemCount() - 1; i >= 0; --i) {
            if (i >= FD.ItemCount() || !FD.Items()[std::size_t(i)]->selected())
                continue;
            TCommonItem *item = FD.Items()[std::size_t(i)].get();
            if (const auto *s = dynamic_cast<const Tsymbol *>(item))
                for (const auto &pin : s->Nodes)
                    while (pin && FD.FindConnection(pin.get()))
                        FD.DeleteConnectionEx(FD.FindConnection(pin.get()));
            FD.DeleteItem(FD.IndexOfItem(item));
        }
        FD.EndCompoundEdit();
        FD.SetDataChanged();
        break;
    }
    default: return;
    }
    FD.Repaint();
}

bool TDiagramTools::MouseWheel(int Delta)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    // Toward the user (a negative turn) goes a quarter forward.
    const int q = Delta < 0 ? 1 : -1;
    if (Fdrawmode == dmPlacing) {
        OutLine->Orientation = (OutLine->Orientation + q + 4) % 4;
        FD.UpdateOverlay();
        return true;
    }
    if (Fdrawmode == dmpasting) {
        FD.TurnPasteList(q, true);
        FD.UpdateOverlay();
        return true;
    }
    return false;
}
