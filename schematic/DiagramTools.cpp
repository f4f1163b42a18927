// The diagram's pointer gestures, one class each. A press picks the gesture
// from the cursor the last hover set (Start); then the tool of the mode under
// way takes the moves, the release, the keys that belong to it, the wheel and
// the feedback drawn over the sheet. The rubber band that selects or zooms
// is the editors' common one.
#include "schematic/DiagramTools.h"

#include "schematic/DiagramPainter.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"
#include "ui/RubberBand.h"

#include <QPainter>

#include <cmath>

using schem::Tsymbol;

namespace {

bool IsZero(const Tvertex &d) { return std::abs(d.x) <= kVertexTolerance && std::abs(d.y) <= kVertexTolerance; }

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

// What every gesture reaches: the tools' state and the model. A press is
// the same for every tool (Start); a release ends the gesture unless the
// tool says otherwise; Space turns the selection and M mirrors nothing
// unless the tool has its own use for them. The feedback is painted as the
// sheet is, as shapes of the diagram's painter.
class TDiagramTools::TTool : public TPointerTool {
public:
    explicit TTool(TDiagramTools &tools) : T(tools), FD(tools.FD) {}

    void Press(const TPointerEvent &e) override { T.Start(e); }
    void Release(const TPointerEvent &) override
    {
        FD.CancelDrawMode();
        FD.UpdateOverlay();
    }
    bool Key(int key, Qt::KeyboardModifiers) override
    {
        if (key == Qt::Key_Space) {
            FD.RotateSelected();
            return true;
        }
        return key == Qt::Key_M;
    }
    void PaintOverlay(QPainter &p) const final
    {
        const TDeviceTextMeasure measure(p.device());
        TDiagramPainter painter(FD, measure);
        Feedback(painter);
        StrokeDiagramPicture(p, painter.Picture);
    }

protected:
    // The gesture's feedback, added to the picture drawn over the sheet.
    virtual void Feedback(TDiagramPainter &) const {}
    // A wheel step toward the user turns what follows the pointer a quarter forward.
    static int Quarter(bool down) { return down ? 1 : -1; }
    // The pointer's world point, unsnapped, and the snapped step since the last one.
    Tvertex Raw(const TPointerEvent &e) const { return FD.PixelToWorld(e.X(), e.Y()); }
    Tvertex Step() const { return T.MMxy - T.WMxy; }
    void FollowPointer() { T.MovePt = FD.WorldToPixel(T.MMxy); }

    TDiagramTools &T;
    TDiagramModel &FD;
};

// ---------------------------------------------------------------- no gesture

// The hover finds grips, pins and selected items and sets the cursor;
// M mirrors the selection.
class TDiagramTools::TIdleTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        if (T.DiagramCursor() == dcZoomArea || T.Tool() != dtnone)
            return;
        T.SetDiagramCursor(dcArrow);
        FollowPointer();
        T.Hover(e.X(), e.Y());
    }
    // A pin under the press starts a wire even when no move came since the
    // last gesture left the arrow (a drag from the pin the last wire ended
    // on selected the part and dragged it off its wires). Anything else
    // keeps the arrow, so that a second click in place deselects.
    void Press(const TPointerEvent &e) override
    {
        if (T.DiagramCursor() == dcArrow && T.Tool() == dtnone) {
            T.Hover(e.X(), e.Y());
            if (T.DiagramCursor() != dcWire)
                T.SetDiagramCursor(dcArrow);
        }
        TTool::Press(e);
    }
    bool Key(int key, Qt::KeyboardModifiers mods) override
    {
        if (key != Qt::Key_M)
            return TTool::Key(key, mods);
        FD.ReflectSelected();
        return true;
    }
};

// ---------------------------------------------------------------- moving the selection

// A press on a selected item starts it (dmstartdragging); the first step
// records every move as one undo (dmdragging); the release ties the moved
// symbols' pins to what they now touch. Without the button held the hover
// goes on.
class TDiagramTools::TDragTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        FollowPointer();
        if (e.LeftHeld())
            MoveSelection(Raw(e), T.MMxy, Step());
        else
            T.Hover(e.X(), e.Y());
    }
    void Release(const TPointerEvent &e) override
    {
        if (T.Fdrawmode == dmdragging)
            EndDrag(FD.SnapPoint(Raw(e)));
        else
            TTool::Release(e);
    }

private:
    void MoveSelection(const Tvertex &R, const Tvertex &M, const Tvertex &D)
    {
        if (IsZero(D))
            return;
        T.SetDiagramCursor(dcSizeAll);
        if (T.Fdrawmode == dmstartdragging) {
            T.Fdrawmode = dmdragging;
            RecordMoves();
        }
        const Tvertex dR = R - T.WMxy;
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
        for (const auto &j : FD.Nodes()) {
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
        for (const auto &w : FD.Connections()) {
            if (!w->selected)
                continue;
            FD.FollowNodes(*w);
            for (int i = 1; i < w->Points.Fsize - 1; ++i) {
                const Tvertex v = w->Points.GetVertex(i);
                w->SetPoint(i, FD.SnapPair(v.x + dR.x, v.y + dR.y));
            }
        }
        T.WMxy = M;
        FD.Repaint();
    }

    // What the drag will move, and the wires that follow it, as one undo.
    void RecordMoves()
    {
        FD.BeginCompoundEdit();
        for (const auto &item : FD.Items()) {
            auto *s = dynamic_cast<Tsymbol *>(item.get());
            if (item->selected())
                FD.UndoBuffer().Record<TMoveItemUndo>(FD, item.get());
            else if (s && s->PRSelected)
                FD.UndoBuffer().Record<TMoveItemTextUndo>(FD, s);
        }
        for (const auto &j : FD.Nodes())
            if (j->selected())
                FD.UndoBuffer().Record<TMoveNodeUndo>(FD, j.get());
        for (const auto &w : FD.Connections()) {
            bool moves = w->selected;
            for (const TSchNode *n : {w->FStartNode, w->FEndNode})
                moves = moves || (n && n->Iparent && n->Iparent->selected());
            if (moves)
                FD.UndoBuffer().Record<TMoveConnectionUndo>(FD, w.get());
        }
    }

    void EndDrag(const Tvertex &P)
    {
        if (P == T.WMDxy) {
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
        T.Fdrawmode = dmnone;
        FD.Repaint();
        if (FD.DataChanged)
            FD.SetDataChanged();
    }
};

// ---------------------------------------------------------------- dragging a grip

// Grips 0 to 3 are the corners of a drawing item's box, which resize it;
// from 4 on they are its points, which move one by one.
class TDiagramTools::TGripTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        FollowPointer();
        MoveGrip(T.MMxy, Step());
    }
    void Release(const TPointerEvent &e) override
    {
        T.Fdrawmode = dmnone;
        TTool::Release(e);
    }

private:
    void MoveGrip(const Tvertex &M, const Tvertex &D)
    {
        auto *d = dynamic_cast<TDrawItem *>(T.FdragItem);
        if (!d || FD.IndexOfItem(d) < 0)
            return;
        if (IsZero(D))
            return;
        if (!T.FGripRecorded) {
            FD.UndoBuffer().Record<TMoveItemUndo>(FD, d);
            T.FGripRecorded = true;
        }
        if (T.FdragPoint >= 4) {
            const int k = T.FdragPoint - 4;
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
            const bool leftMoves = T.FdragPoint == 0 || T.FdragPoint == 2;
            const bool topMoves = T.FdragPoint == 0 || T.FdragPoint == 1;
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
        T.WMxy = M;
        FD.SetDataChanged();
        FD.Repaint();
    }
};

// ---------------------------------------------------------------- dragging a wire's corner

// The corner follows the pointer; the release routes the wire again.
class TDiagramTools::TCornerTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        if (Tconnection *w = Wire(); w && T.FCPPoint > 0 && T.FCPPoint < w->Points.Fsize - 1)
            w->SetPoint(T.FCPPoint, T.MMxy);
        FD.UpdateOverlay();
    }
    void Release(const TPointerEvent &) override
    {
        if (Tconnection *w = Wire())
            FD.OptimizeConnection(w);
        T.Fdrawmode = dmnone;
        FD.Repaint();
        FD.SetDataChanged();
    }
    void Feedback(TDiagramPainter &p) const override
    {
        if (Tconnection *w = Wire())
            p.PaintConnection(*w, Tvertex(), true);
    }

private:
    Tconnection *Wire() const
    {
        return T.FCPItem >= 0 && T.FCPItem < FD.ConnectionCount() ? FD.GetConnection(T.FCPItem) : nullptr;
    }
};

// ---------------------------------------------------------------- drawing

// The gestures that lay down points one by one (shapes and wires): Delete
// takes the last one back.
class TDiagramTools::TPointsTool : public TTool {
public:
    using TTool::TTool;

    bool Key(int key, Qt::KeyboardModifiers mods) override
    {
        if (key != Qt::Key_Delete || T.Fpoints.Fsize <= 1)
            return TTool::Key(key, mods);
        T.Fpoints.DeleteVertex(T.Fpoints.Fsize - 1);
        T.OrgPt = FD.WorldToPixel(T.Fpoints.Last());
        FD.Repaint();
        FD.UpdateOverlay();
        return true;
    }
    void Feedback(TDiagramPainter &p) const override { p.PaintRubberBand(T.Tool(), T.OrgPt, T.MovePt, T.Fpoints); }
};

// A shape of the drawing tool: two-point shapes from the press to the
// release, polylines and Bezier curves a point a release (Enter ends them,
// a polygon ends on its first point), a numbered node, a chart's box.
class TDiagramTools::TDrawTool final : public TPointsTool {
public:
    using TPointsTool::TPointsTool;

    void Move(const TPointerEvent &) override
    {
        FollowPointer();
        FD.UpdateOverlay();
    }
    void Release(const TPointerEvent &e) override
    {
        const Tvertex P = T.WMxy;
        const Tvertex Q = FD.SnapPoint(Raw(e));
        if (TwoPointShape(T.Tool())) {
            if (T.OrgPt == FD.WorldToPixel(Q) && FD.OverItem(e.X(), e.Y()) >= 0) {
                // A click on an item selects it instead of drawing.
                T.Fdrawmode = dmnone;
                T.ClickSelect(e.X(), e.Y(), e.Shift());
                return;
            }
            if (T.Tool() != dttext && P == Q) {
                // Nothing to draw at a single point.
                T.Fdrawmode = dmnone;
                FD.UpdateOverlay();
                return;
            }
            MakeShape(P, Q);
            return;
        }
        switch (T.Tool()) {
        case dtpoly:
            if (T.Fpoints.Fsize > 0 && P == T.Fpoints.First()) {
                if (T.Fpoints.Fsize > 2) {
                    T.NewDrawItem(dtpoly);
                    FD.SetDataChanged();
                }
                T.Fpoints.Clear();
                T.Fdrawmode = dmnone;
                FD.Repaint();
                return;
            }
            [[fallthrough]];
        case dtpolyline:
        case dtBezier:
            if (T.Fpoints.Fsize == 0 || T.Fpoints.Last() != P)
                T.Fpoints.AddVertex(P);
            if (T.Tool() == dtBezier)
                FD.Repaint();
            FD.UpdateOverlay();
            return;
        case dTSchNode: PlaceNode(Q); return;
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
            T.Fdrawmode = dmnone;
            return;
        }
    }

private:
    void MakeShape(const Tvertex &P, const Tvertex &Q)
    {
        auto d = std::make_unique<TDrawItem>();
        d->SetShape(T.Tool());
        d->Fpen = FD.Fpen;
        d->Fbrush = FD.Fbrush;
        d->Fdiagram = &FD;
        d->SetLeft(std::min(P.x, Q.x));
        d->SetTop(std::min(P.y, Q.y));
        d->SetWidth(std::abs(Q.x - P.x));
        d->SetHeight(std::abs(Q.y - P.y));
        if (T.Tool() == dtLine) {
            d->AddPolyLine(P);
            d->AddPolyLine(Q);
        }
        if (T.Tool() == dttext) {
            d->Text();
            T.Fdrawmode = dmnone;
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

    // A node of the first number no shown node has.
    void PlaceNode(const Tvertex &Q)
    {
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
        T.Fdrawmode = dmnone;
        FD.SetDataChanged();
        FD.Repaint();
    }
};

// A wire from the pin pressed on: it bends once toward the pointer, a
// release lays a corner, and a release on a pin (or on another wire, which
// gets a junction) ends it.
class TDiagramTools::TWireTool final : public TPointsTool {
public:
    using TPointsTool::TPointsTool;

    void Move(const TPointerEvent &) override
    {
        Tpolygon &pts = T.Fpoints;
        const Tvertex M = T.MMxy;
        if (pts.Fsize < 3 || IsZero(pts.Last() - M))
            return;
        // The segment before the corner keeps its direction; the wire bends once at A.
        const int n = pts.Fsize;
        Tvertex A = pts.GetVertex(n - 2);
        const Tvertex B = pts.GetVertex(n - 3);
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
        pts.SetVertex(n - 2, A);
        pts.SetVertex(n - 1, M);
        FD.UpdateOverlay();
    }
    void Release(const TPointerEvent &e) override
    {
        const int X = e.X();
        const int Y = e.Y();
        T.Fpoints.AddVertex(T.WMxy);
        if (T.Fpoints.Fsize <= 1)
            return;
        Tsymbol *item = nullptr;
        TSchNode *pin = nullptr;
        if (FD.Overnodes(X, Y, item, pin, false) && item && !item->Isprobe) {
            if (Tconnection *w = FD.Newconnection(T.FStartNodeX, pin)) {
                w->SetPoints(T.Fpoints);
                FD.OptimizeConnection(w);
                FD.CancelDrawMode();
                FD.Repaint();
            }
            return;
        }
        Tconnection *hit = nullptr;
        int segment = -1;
        if (!T.FStartNodeX || !FD.OverConnections(X, Y, hit, segment))
            return;
        FD.BeginCompoundEdit();
        auto j = std::make_unique<TSchNode>(&FD);
        j->SetPos(FD.SnapPoint(FD.PixelToWorld(X, Y)));
        j->NodeNum = FD.NodeCount() + 1;
        TSchNode *junction = FD.AddNode(std::move(j));
        Tconnection *w = FD.Newconnection(T.FStartNodeX, junction);
        if (w)
            w->SetPoints(T.Fpoints);
        FD.UndoBuffer().Record<TMoveConnectionUndo>(FD, hit);
        FD.SplitConnection(hit, junction, segment);
        if (w)
            FD.OptimizeConnection(w);
        FD.EndCompoundEdit();
        FD.CancelDrawMode();
        FD.SetDataChanged();
        FD.Repaint();
    }
};

// ---------------------------------------------------------------- placing

// What follows the pointer until a release puts it down.
class TDiagramTools::TPlaceTool : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        FollowPointer();
        T.Oxy = T.MMxy;
        T.FOutlineStart = false;
        FD.UpdateOverlay();
    }
};

// A symbol of the library: each release places one; Space and the wheel
// turn it, M mirrors it.
class TDiagramTools::TPlaceSymbolTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Release(const TPointerEvent &e) override
    {
        const Tvertex at = FD.SnapPoint(Raw(e));
        FD.AddSymbol(T.OutLine->Copy(), at.x, at.y);
        FD.Repaint();
    }
    bool Key(int key, Qt::KeyboardModifiers mods) override
    {
        if (key == Qt::Key_Space)
            T.OutLine->Orientation = (T.OutLine->Orientation + 3) % 4;
        else if (key == Qt::Key_M)
            T.OutLine->Flipped = !T.OutLine->Flipped;
        else
            return TPlaceTool::Key(key, mods);
        FD.UpdateOverlay();
        return true;
    }
    bool Wheel(bool down) override
    {
        T.OutLine->Orientation = (T.OutLine->Orientation + Quarter(down) + 4) % 4;
        FD.UpdateOverlay();
        return true;
    }
    void Feedback(TDiagramPainter &p) const override
    {
        if (!T.FOutlineStart && T.OutLine)
            p.PaintSymbol(*T.OutLine, T.Oxy, pmOutline);
    }
};

// A text block: the release puts it down and ends the placing.
class TDiagramTools::TPlaceTextTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Move(const TPointerEvent &e) override
    {
        if (T.OutlineText)
            T.OutlineText->SetPos(T.MMxy);
        TPlaceTool::Move(e);
    }
    void Release(const TPointerEvent &) override
    {
        if (T.OutlineText)
            FD.AddItem(std::move(T.OutlineText));
        T.OutlineText.reset();
        FD.CancelDrawMode();
        FD.Repaint();
    }
    void Feedback(TDiagramPainter &p) const override
    {
        if (!T.FOutlineStart && T.OutlineText)
            p.PaintTextBlock(*T.OutlineText, T.Oxy, true);
    }
};

// The paste list follows the pointer; the release drops it there; Space
// and the wheel turn it.
class TDiagramTools::TPasteTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        FollowPointer();
        T.FOutlineStart = false;
        FD.UpdateOverlay();
    }
    void Release(const TPointerEvent &e) override { T.DropPaste(FD.SnapPoint(Raw(e))); }
    bool Key(int key, Qt::KeyboardModifiers mods) override
    {
        if (key != Qt::Key_Space)
            return TTool::Key(key, mods);
        T.PasteList.Turn(1, false);
        return true;
    }
    bool Wheel(bool down) override
    {
        T.PasteList.Turn(Quarter(down), true);
        FD.UpdateOverlay();
        return true;
    }
    void Feedback(TDiagramPainter &p) const override
    {
        if (T.FOutlineStart)
            return;
        T.Oxy = T.MMxy;
        p.PaintPasteList(T.PasteList, T.MMxy);
    }
};

// ---------------------------------------------------------------- probing and tuning

// The pin under the pointer and what the host says of it, in a label beside it.
class TDiagramTools::TProbeTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        const int X = e.X();
        const int Y = e.Y();
        Tsymbol *item = nullptr;
        TSchNode *node = nullptr;
        if (FD.Overnodes(X, Y, item, node, true)) {
            if (!T.FStartNodeX) {
                T.FStartNodeX = node;
                T.Oitem = item;
            }
            const int index = T.Oitem ? T.Oitem->NodeIndex(T.FStartNodeX) : -1;
            T.FProbeText = FD.OnProbeAction ? FD.OnProbeAction(&FD, T.Oitem, index >= 0 ? index + 1 : -1) : QString();
            T.FProbePos = QPoint(X + 33, Y + 10);
        } else {
            T.FStartNodeX = nullptr;
            T.Oitem = nullptr;
            T.FProbeText.clear();
        }
        FD.UpdateOverlay();
    }
    void Feedback(TDiagramPainter &p) const override { p.PaintProbe(T.FStartNodeX, T.FProbeText, T.FProbePos); }
};

// The hover marks what the host can tune (the cursor, and a red frame round
// it); a press tunes it (Start); a release does nothing.
class TDiagramTools::TTuneTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &e) override
    {
        // What is under the press itself, whether or not a move came first.
        Find(e.X(), e.Y());
        TTool::Press(e);
    }
    void Move(const TPointerEvent &e) override
    {
        TCommonItem *was = T.FTuneItem;
        Find(e.X(), e.Y());
        if (T.FTuneItem != was)
            FD.UpdateOverlay();
    }
    void Release(const TPointerEvent &) override {}
    void Feedback(TDiagramPainter &p) const override
    {
        if (T.FTuneItem && FD.IndexOfItem(T.FTuneItem) >= 0)
            p.PaintTuneMark(*T.FTuneItem);
    }

private:
    void Find(int X, int Y)
    {
        T.FTuneItem = nullptr;
        T.SetDiagramCursor(dcTune);
        if (!FD.OnPropHighlight)
            return;
        int line = 0;
        if (Tsymbol *s = FD.OverProperty(X, Y, line); s && FD.OnPropHighlight(s, line))
            T.FTuneItem = s;
        else if (TCommonItem *o = FD.OverObject(X, Y); o && FD.OnPropHighlight(o, 0))
            T.FTuneItem = o;
        if (T.FTuneItem)
            T.SetDiagramCursor(dcTunable);
    }
};

// ---------------------------------------------------------------- the tools

TDiagramTools::TDiagramTools(TDiagramModel &Diagram) : OutLine(std::make_unique<Tsymbol>(&Diagram)), FD(Diagram)
{
    MakeTools();
    FD.SetEditor(this);
}

TDiagramTools::~TDiagramTools() { FD.SetEditor(nullptr); }

void TDiagramTools::MakeTools()
{
    FTools.Put(dmnone, std::make_unique<TIdleTool>(*this));
    FTools.Put(dmstartdragging, std::make_unique<TDragTool>(*this));
    FTools.Put(dmdragging, std::make_unique<TDragTool>(*this));
    FTools.Put(dmconnecting, std::make_unique<TWireTool>(*this));
    FTools.Put(dmdrawing, std::make_unique<TDrawTool>(*this));
    FTools.Put(dmCPdragging, std::make_unique<TCornerTool>(*this));
    FTools.Put(dmPlacing, std::make_unique<TPlaceSymbolTool>(*this));
    FTools.Put(dmgripping, std::make_unique<TGripTool>(*this));
    FTools.Put(DmplacingText, std::make_unique<TPlaceTextTool>(*this));
    FTools.Put(dmpasting, std::make_unique<TPasteTool>(*this));
    FTools.Put(dmprobing, std::make_unique<TProbeTool>(*this));
    FTools.Put(dmtuning, std::make_unique<TTuneTool>(*this));
    // The band selects what lies inside it or shows it; a band that did not
    // move only ends the gesture.
    const auto band = [this](bool zoom) {
        return std::make_unique<TRubberBandTool>(
            [this] { FD.UpdateOverlay(); },
            [this, zoom](const QPoint &from, const QPoint &to) {
                if (zoom)
                    FD.Zoomarea(from, to);
                else
                    FD.SelectInRect(from, to);
                FD.Repaint();
            },
            [this] { FD.CancelDrawMode(); });
    };
    FSelectBand = FTools.Put(dmselecting, band(false));
    FZoomBand = FTools.Put(dmselectzoom, band(true));
}

void TDiagramTools::StartBand(Tdrawmode m)
{
    Fdrawmode = m;
    (m == dmselecting ? FSelectBand : FZoomBand)->Start(OrgPt);
}

void TDiagramTools::Cleared() { PasteList.Clear(); }

void TDiagramTools::Reset()
{
    Fpoints.Clear();
    Fdrawmode = dmnone;
}

void TDiagramTools::EndGesture()
{
    Reset();
    SetTool(dtnone);
    SetDiagramCursor(dcArrow);
}

void TDiagramTools::SetTool(TDrawingTool t)
{
    Ftool = t;
    SetDiagramCursor(t == dtnone ? dcArrow : dcCross);
}

void TDiagramTools::SetDiagramCursor(TDiagramCursor c)
{
    if (c == FCursor)
        return;
    FCursor = c;
    if (OnCursorChanged)
        OnCursorChanged();
}
