// The layout editor's pointer gestures, one class each: no gesture (hover,
// a click that selects or starts one), moving the selection, drawing a
// shape, placing a footprint, a text, a port or a drill hole, measuring,
// dragging a grip, drawing a track between ports and dropping the paste
// list; the rubber band that selects or zooms is the editors' common one.
// TLayoutMouse hands the widget's events to the tool of its mode.

#include "layout/LayoutMouse.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPort.h"
#include "layout/PasteDropTool.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"
#include "ui/RubberBand.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Tiny = 1e-6;

bool Same(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) < Tiny && std::abs(a.y - b.y) < Tiny;
}

QPen Dotted()
{
    return QPen(Qt::darkGray, 1, Qt::DotLine);
}

// A white box of text lines beside the pointer.
void Label(QPainter &p, const QPoint &at, const QStringList &lines)
{
    const QFontMetrics fm = p.fontMetrics();
    int w = 0;
    for (const QString &s : lines)
        w = std::max(w, fm.horizontalAdvance(s));
    QRect box(at.x() + 20, at.y() - fm.height() * int(lines.size()), w + 4, fm.height() * int(lines.size()) + 4);
    // Kept in the window: below the pointer near the top, left of it near the right.
    if (box.top() < 0)
        box.moveTop(at.y() + 20);
    if (const QPaintDevice *d = p.device(); d && box.right() >= d->width())
        box.moveRight(at.x() - 20);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(box);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(box.left() + 2, box.top() + 2 + fm.ascent() + i * fm.height(), lines[i]);
}

// Outlines being placed join the layout's picture as it stands (where
// tests and printing read them) and are stroked over the window.
template <class TPaint>
void PaintIntoPicture(QPainter &p, TLayout &layout, TPaint paint)
{
    const std::size_t from = layout.Picture.Strokes.size();
    paint();
    TLayoutPicture added;
    added.Strokes.assign(layout.Picture.Strokes.begin() + std::ptrdiff_t(from), layout.Picture.Strokes.end());
    PaintLayoutPicture(p, added);
}

} // namespace

// What every gesture reaches: the mouse's shared state and the layout.
class TLayoutMouse::TTool : public TPointerTool {
public:
    explicit TTool(TLayoutMouse &mouse) : M(mouse), L(mouse.FLayout) {}

protected:
    QPolygon Pixels(const Tpolygon &poly) const
    {
        QPolygon out;
        for (int i = 0; i < poly.Fsize; ++i)
            out << L.WorldToPixel(poly.GetVertex(i));
        return out;
    }

    TLayoutMouse &M;
    TLayout &L;
};

// ---------------------------------------------------------------- no gesture

// The hover finds grips, unconnected ports and the item under the pointer;
// a press selects, or starts what the hover and the tool ask for: a grip
// drag, a shape, a track from a port, moving the selection, a rubber band;
// the right button opens the menu of the selection or of empty space.
class TLayoutMouse::TIdleTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &e) override
    {
        if (e.Button == Qt::LeftButton && (M.FCursor == TLayoutCursor::Arrow || e.Shift())) {
            const std::vector<TlayoutItem *> sel = L.SelectedItems(false);
            M.FPrevSingle = sel.size() == 1 ? sel.front() : nullptr;
            if (!ClickSelect(e)) {
                M.StartBand(dmselecting, e.Pixel);
                return;
            }
            M.FCursor = TLayoutCursor::Move;
        }
        if (e.Button == Qt::RightButton) {
            if (int(M.FCursor) >= int(TLayoutCursor::Port)) {
                M.CancelDrawMode();
                M.Repaint();
            } else if (M.OnPopup && (M.FCursor == TLayoutCursor::Arrow || M.FCursor == TLayoutCursor::Move)) {
                M.OnPopup(M.FCursor == TLayoutCursor::Move, e.Pixel);
            }
            return;
        }
        if (e.Button != Qt::LeftButton)
            return;
        if (M.FCursor == TLayoutCursor::Grip && M.FdragItem) {
            M.SetMode(dmgripping);
            L.UpdateItem(M.FdragItem);
        } else if (M.FTool != ctnone) {
            M.SetMode(dmdrawing);
        } else if (M.FCursor == TLayoutCursor::Port && M.FstartPort) {
            // A track starts at the port: start, elbow and the moving end.
            M.Fpoints.Clear();
            M.FTool = ctpath;
            const Tvertex s = M.FstartPort->Abspos();
            for (int i = 0; i < 3; ++i)
                M.Fpoints.AddVertex(s);
            M.SetMode(dmconnecting);
            M.Repaint();
        } else if (M.FCursor == TLayoutCursor::Move) {
            // Moving the selection, one undo step.
            M.SetMode(dmdragging);
            M.FCursor = TLayoutCursor::Drag;
            L.BeginUpdate();
            for (TlayoutItem *item : L.SelectedItems(true)) {
                if (auto *port = dynamic_cast<TlayoutPort *>(item); port && L.PortIndexOf(port) >= 0)
                    L.UpdateNode(port);
                else
                    L.UpdateItem(item);
            }
        }
    }

    void Move(const TPointerEvent &e) override
    {
        if (M.FCursor == TLayoutCursor::Zoom)
            return;
        if (M.FTool == ctnone) {
            M.FCursor = TLayoutCursor::Arrow;
            Hover(e.X(), e.Y());
        }
    }

    void Release(const TPointerEvent &) override { M.CancelDrawMode(); }

private:
    bool ClickSelect(const TPointerEvent &e)
    {
        TlayoutItem *hit = L.OverItem(e.X(), e.Y());
        if (!hit) {
            if (L.Selcount() > 0) {
                L.Selectall(false);
                M.Repaint();
            }
            return false;
        }
        if (!e.Shift())
            L.Selectall(false);
        hit->Setselected(!hit->selected());
        M.Repaint();
        if (L.OnStateChange)
            L.OnStateChange();
        return true;
    }

    void Hover(int X, int Y)
    {
        bool port = false;
        int nearest = 0;
        M.FstartPort = nullptr;
        for (int i = 0; i < L.Count(); ++i) {
            TlayoutItem *item = L.Item(i);
            const int g = item->OverGrip(X, Y);
            if (g >= 0) {
                M.FdragItem = item;
                M.Fdragpoint = g;
                M.FCursor = TLayoutCursor::Grip;
                return;
            }
            // A track starts from a port that is not resolved, or that a
            // connection still waits on (where two pads meet, a ratsnest
            // line may run on to a third); of several such under the
            // pointer, from the nearest.
            if (auto *pi = dynamic_cast<TportedItem *>(item)) {
                TlayoutPort *p = pi->OverPort(X, Y);
                if (!p)
                    continue;
                const QPoint at = L.WorldToPixel(p->Abspos());
                const int distance = std::max(std::abs(at.x() - X), std::abs(at.y() - Y));
                if (!p->Resolved || L.PortWaits(p)) {
                    if (!port || distance < nearest) {
                        M.FstartPort = p;
                        nearest = distance;
                    }
                    M.FCursor = TLayoutCursor::Port;
                    port = true;
                } else if (!port) {
                    M.FstartPort = p;
                }
            }
        }
        if (L.OverSelectedItem(X, Y) && !port) {
            M.FCursor = TLayoutCursor::Move;
            return;
        }
        TlayoutItem *top = L.OverItem(X, Y);
        if (top != M.HintItem) {
            M.HintItem = top;
            if (L.OnOverItem)
                L.OnOverItem(X, Y, top);
        }
    }
};

// ---------------------------------------------------------------- moving the selection

class TLayoutMouse::TDragTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        if (!e.LeftHeld())
            return;
        const Tvertex d = L.GridSnapPoint(M.Measxy - M.WMxy);
        if (std::abs(d.x) < Tiny && std::abs(d.y) < Tiny)
            return;
        for (TlayoutItem *item : L.SelectedItems(true)) {
            if (item->Locked)
                continue;
            if (auto *port = dynamic_cast<TlayoutPort *>(item); port && !port->Holder)
                port->Setpos(port->pos + d);
            else
                item->SetLeftBot(item->LeftBot() + d);
            item->Invalidate(true);
        }
        M.WMxy = M.MMxy;
        M.Repaint();
    }

    void Release(const TPointerEvent &e) override
    {
        if (M.Fdrawmode == dmdragging) {
            // A press and release in one place moved nothing: no undo step.
            if (Same(M.Snapped(e.Pixel), M.MDxy))
                L.UndoBuffer().DeleteCompound();
            else
                L.EndUpdate();
        }
        M.SetMode(dmnone);
        M.FCursor = TLayoutCursor::Move;
        M.Repaint();
        L.DoDataChanged();
    }
};

// ---------------------------------------------------------------- drawing a shape

// Rectangles, ellipses and arcs go from the press to the release; polygons
// and paths take a corner per click, a polygon ends on its first corner, a
// path on a second click in one place, either with Enter.
class TLayoutMouse::TDrawTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        M.MovePt = L.WorldToPixel(M.MMxy);
        M.Repaint();
    }

    void Release(const TPointerEvent &e) override
    {
        const TcellShape tool = M.FTool;
        Tpolygon &pts = M.Fpoints;
        const Tvertex at = M.WMxy;
        if (tool == ctPoly || tool == ctpath) {
            if (pts.Fsize == 0) {
                pts.AddVertex(at);
                return;
            }
            if (Same(pts.Last(), at)) {
                if (tool == ctpath) {
                    M.FinishPolyShape();
                    M.Repaint();
                }
                return;
            }
            if (tool == ctpath || !Same(pts.First(), at)) {
                pts.AddVertex(at);
                return;
            }
        }
        M.SetMode(dmnone);
        const Tvertex A = M.Snapped(e.Pixel);
        M.MovePt = L.WorldToPixel(A);
        const double w = std::abs(A.x - at.x), h = std::abs(A.y - at.y);
        switch (tool) {
        case ctarc: {
            // Drawn from the centre: a quarter from 0 degrees, where the
            // preview showed it whichever way the pointer went.
            auto s = std::make_unique<TbasicShape>(nullptr, ctarc);
            s->Layer = L.ActiveLayer();
            s->pos = at;
            s->SetWidth(2 * w);
            s->SetHeight(2 * h);
            s->SetStart(0);
            s->SetDelta(90);
            s->SetSize(1);
            if (w > 0 && h > 0)
                AddShape(std::move(s));
            break;
        }
        case ctRectangle:
        case ctEllipse: {
            auto s = std::make_unique<TbasicShape>(nullptr, tool);
            s->Layer = L.ActiveLayer();
            s->pos = Tvertex((A.x + at.x) / 2, (A.y + at.y) / 2);
            s->SetWidth(w);
            s->SetHeight(h);
            if (tool == ctRectangle)
                s->Points.Rect(w, h);
            else
                s->Points.Ellipse(w, h, 10);
            // A click without a drag draws nothing.
            if (w > 0 && h > 0)
                AddShape(std::move(s));
            break;
        }
        case ctPoly:
            if (pts.Fsize >= 3)
                M.FinishPolyShape();
            break;
        case ctpath:
            M.FinishPolyShape();
            break;
        default:
            break;
        }
        L.DoDataChanged();
        M.CancelDrawMode();
        M.Repaint();
    }

    // Enter ends a polygon or path; Delete takes back its last corner.
    bool Key(int key, Qt::KeyboardModifiers) override
    {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            M.FinishPolyShape();
            return true;
        }
        if (key != Qt::Key_Delete || M.Fpoints.Fsize <= 1)
            return false;
        M.Fpoints.DeleteVertex(M.Fpoints.Fsize - 1);
        M.OrgPt = L.WorldToPixel(M.Fpoints.Last());
        return true;
    }

    void PaintOverlay(QPainter &p) const override
    {
        p.setPen(Dotted());
        p.setBrush(Qt::NoBrush);
        const QPoint from = L.WorldToPixel(M.WMxy);
        const TcellShape tool = M.FTool;
        if (tool == ctRectangle) {
            p.drawRect(QRect(from, M.MovePt).normalized());
        } else if (tool == ctEllipse) {
            p.drawEllipse(QRect(from, M.MovePt).normalized());
        } else if (tool == ctarc) {
            Tpolygon a;
            a.Arc(2 * std::abs(M.MMxy.x - M.WMxy.x), 2 * std::abs(M.MMxy.y - M.WMxy.y), 0, 90, 0);
            a.Translate(M.WMxy);
            p.drawPolyline(Pixels(a));
        } else {
            if (M.Fpoints.Fsize >= 2)
                p.drawPolyline(Pixels(M.Fpoints));
            p.drawLine(M.OrgPt, M.MovePt);
        }
        Label(p, M.MovePt,
              {QStringLiteral("dx=") + M.Display(M.MMxy.x - M.WMxy.x),
               QStringLiteral("dy=") + M.Display(M.MMxy.y - M.WMxy.y)});
    }

private:
    void AddShape(std::unique_ptr<TlayoutItem> s)
    {
        s->Invalidate(true);
        s->Setselected(true);
        L.AddItem(std::move(s));
    }
};

// ---------------------------------------------------------------- placing

// The outline follows the snapped pointer (shown from the first move); a
// click drops it or a copy of it.
class TLayoutMouse::TPlaceTool : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        M.FOutlineStart = false;
        M.Oprev = M.MMxy;
        M.Repaint();
    }

    void PaintOverlay(QPainter &p) const override
    {
        if (M.FOutLine && !M.FOutlineStart)
            PaintIntoPicture(p, L, [this] { M.FOutLine->Paint(M.Oprev, drw_outline, nullptr); });
    }

protected:
    // The outline joins the layout where it was shown last, on layer.
    void DropOutline(Tlayer *layer)
    {
        M.FOutLine->Setpos(M.Oprev);
        M.FOutLine->Layer = layer;
        M.FOutLine->Invalidate(true);
        L.AddItem(std::move(M.FOutLine));
        M.CancelDrawMode();
        M.Repaint();
        L.DoDataChanged();
    }

    // Turns the outline by degrees, kept within a turn.
    bool Turn(double by)
    {
        if (!M.FOutLine)
            return false;
        const double o = M.FOutLine->Orientation() + by;
        M.FOutLine->SetOrientation(o < 0 ? o + 360 : o >= 360 ? o - 360 : o);
        M.FOutLine->Invalidate(true);
        M.Repaint();
        return true;
    }
};

// A footprint of a cell: each click drops a copy; Space and the wheel turn it.
class TLayoutMouse::TFootprintTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Release(const TPointerEvent &e) override
    {
        auto *f = dynamic_cast<TFootprint *>(M.FOutLine.get());
        if (!f)
            return;
        std::unique_ptr<TFootprint> copy(static_cast<TFootprint *>(f->Clone().release()));
        L.AddFootPrint(std::move(copy), M.Snapped(e.Pixel));
        M.Repaint();
    }
    bool Wheel(bool down) override { return Turn(down ? 15 : -15); }
    bool Key(int key, Qt::KeyboardModifiers) override { return key == Qt::Key_Space && Turn(45); }
};

class TLayoutMouse::TTextTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Release(const TPointerEvent &) override { DropOutline(L.ActiveLayer()); }
    bool Wheel(bool down) override { return Turn(down ? 15 : -15); }
};

class TLayoutMouse::TPortTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Release(const TPointerEvent &) override
    {
        std::unique_ptr<TlayoutPort> p(static_cast<TlayoutPort *>(M.FOutLine.release()));
        p->Layer = L.ActiveLayer();
        M.PlacePortFinish(std::move(p), M.Oprev);
    }
    bool Key(int key, Qt::KeyboardModifiers) override { return key == Qt::Key_Space && Turn(45); }
};

// A drill hole goes on the drill layer.
class TLayoutMouse::THoleTool final : public TPlaceTool {
public:
    using TPlaceTool::TPlaceTool;

    void Release(const TPointerEvent &) override { DropOutline(L.Layers ? L.Layers->DrillLayer() : nullptr); }
};

// ---------------------------------------------------------------- measuring

// Each click marks a point; the label gives the last segment to the
// pointer and the whole run. Both ends of a segment are caught alike: on a
// vertex or edge midpoint near the pointer (framed while the pointer is
// there), else on the grid.
class TLayoutMouse::TMeasureTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &e) override
    {
        Catch(e.Pixel);
        M.Mstart = M.Measxy;
        M.OrgPt = M.MovePt;
        M.Fpoints.AddVertex(M.Measxy);
        M.FMeasuring = true;
        M.Repaint();
    }

    void Move(const TPointerEvent &e) override
    {
        Catch(e.Pixel);
        M.Repaint();
    }

    void PaintOverlay(QPainter &p) const override
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        if (M.FVertexHit)
            p.drawRect(M.MovePt.x() - 3, M.MovePt.y() - 3, 7, 7);
        if (!M.FMeasuring)
            return;
        p.drawRect(M.OrgPt.x() - 3, M.OrgPt.y() - 3, 7, 7);
        p.setPen(Dotted());
        p.drawLine(M.OrgPt, M.MovePt);
        Label(p, M.MovePt, M.MeasureLabel());
    }

private:
    // Measxy and MovePt: the point the pixel catches.
    void Catch(const QPoint &pixel)
    {
        M.FVertexHit = false;
        M.Measxy = L.GridSnapPoint(L.PixelToWorld(pixel));
        for (int i = 0; i < L.Count(); ++i) {
            Tvertex v;
            if (L.Item(i)->OverVertex(pixel.x(), pixel.y(), v)) {
                M.Measxy = v;
                M.FVertexHit = true;
                break;
            }
        }
        M.MovePt = L.WorldToPixel(M.Measxy);
    }
};

// ---------------------------------------------------------------- dragging a grip

// Grips 0 to 3 are the corners of a shape's box (0 bottom-left, 1
// top-left, 2 top-right, 3 bottom-right), which resize it; from 4 on they
// are an arc's ends or a shape's corners, which move one by one.
class TLayoutMouse::TGripTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        const Tvertex d = M.MMxy - M.WMxy;
        if ((std::abs(d.x) < Tiny && std::abs(d.y) < Tiny) || !M.FdragItem)
            return;
        if (auto *s = dynamic_cast<TbasicShape *>(M.FdragItem)) {
            const int g = M.Fdragpoint;
            if (g < 4) {
                static const int sx[4] = {-1, -1, 1, 1};
                static const int sy[4] = {-1, 1, 1, -1};
                const double w = s->Width() == 0 ? Tiny : s->Width();
                const double h = s->Height() == 0 ? Tiny : s->Height();
                const double nw = w + sx[g] * d.x;
                const double nh = h + sy[g] * d.y;
                const double fx = nw / w, fy = nh / h;
                if (fx == 0 || fy == 0)
                    return;
                s->SetWidth(nw);
                s->SetHeight(nh);
                s->pos = s->pos + Tvertex(d.x / 2, d.y / 2);
                if (s->Points.Fsize > 0)
                    s->Points.Scale(Tvertex(fx, fy));
            } else if (s->Shape() == ctarc) {
                s->DragArcGrip(g - 4, d, M.MMxy);
            } else {
                s->Setpoint(g - 4, L.GridSnapPoint(s->Getpoint(g - 4) + d));
            }
            s->Invalidate(true);
        }
        M.WMxy = M.MMxy;
        M.Repaint();
        L.DoDataChanged();
    }

    void Release(const TPointerEvent &) override
    {
        M.SetMode(dmnone);
        if (auto *s = dynamic_cast<TbasicShape *>(M.FdragItem)) {
            if (s->Points.Fsize > 0)
                s->Points.Optimise(true);
            s->Invalidate(true);
        }
        M.CancelDrawMode();
        M.Repaint();
    }
};

// ---------------------------------------------------------------- a track between ports

namespace {

// A track ends where it first reaches its port (the last point of its
// squared centre line): where an earlier leg runs within half the track's
// width of the port (the click before the last fell past it), the line is
// cut there and turns square onto the port, leaving no stub beyond it.
void EndAtPort(Tpolygon &pts, double halfWidth)
{
    const Tvertex port = pts.Last();
    for (int k = 0; k + 2 < pts.Fsize; ++k) {
        const Tvertex a = pts.GetVertex(k), b = pts.GetVertex(k + 1);
        const bool flat = std::abs(a.y - b.y) <= 1e-9, upright = std::abs(a.x - b.x) <= 1e-9;
        if (flat == upright)
            continue;
        const Tvertex foot = flat ? Tvertex(port.x, a.y) : Tvertex(a.x, port.y);
        const double along = flat ? port.x : port.y, lo = flat ? std::min(a.x, b.x) : std::min(a.y, b.y),
                     hi = flat ? std::max(a.x, b.x) : std::max(a.y, b.y);
        const double off = flat ? std::abs(port.y - a.y) : std::abs(port.x - a.x);
        if (along < lo - 1e-9 || along > hi + 1e-9 || off > halfWidth + 1e-9)
            continue;
        Tpolygon cut;
        for (int i = 0; i <= k; ++i)
            cut.AddVertex(pts.GetVertex(i));
        for (const Tvertex &v : {foot, port})
            if (VertexDistance(cut.Last(), v) > 1e-9)
                cut.AddVertex(v);
        pts = std::move(cut);
        return;
    }
}

} // namespace

// From the port pressed, two axis-parallel legs follow the pointer; a click
// on empty space makes a corner, a click on another port ends the track
// there and ties it to both ports' items.
class TLayoutMouse::TConnectTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        Tpolygon &pts = M.Fpoints;
        const Tvertex to = M.MMxy;
        const int n = pts.Fsize;
        if (n < 3 || Same(pts.Last(), to))
            return;
        const Tvertex P = pts.GetVertex(n - 3);
        Tvertex E = pts.GetVertex(n - 2);
        M.MovePt = L.WorldToPixel(to);
        if (E.x != P.x && E.x != to.x)
            E.x = to.x;
        if (E.y != P.y && E.y != to.y)
            E.y = to.y;
        if (Same(E, P))
            E = E.x != to.x ? Tvertex(to.x, E.y) : Tvertex(E.x, to.y);
        pts.SetVertex(n - 2, E);
        pts.SetVertex(n - 1, to);
        M.Repaint();
    }

    void Release(const TPointerEvent &e) override
    {
        M.FendPort = L.PortAtPixel(e.X(), e.Y());
        if (M.FendPort == M.FstartPort) {
            M.FendPort = nullptr;
            return;
        }
        if (!M.FendPort) {
            M.Fpoints.AddVertex(M.WMxy); // a corner
            return;
        }
        auto indexIn = [](const TlayoutPort *p) {
            const auto &ports = p->Holder->Ports;
            for (std::size_t i = 0; i < ports.size(); ++i)
                if (ports[i].get() == p)
                    return int(i);
            return -1;
        };
        TlayoutPort *from = M.FstartPort, *to = M.FendPort;
        M.Fpoints.SetVertex(M.Fpoints.Fsize - 1, to->Abspos());
        auto t = std::make_unique<Ttrack>();
        t->Trackwidth = DefTrackWidth;
        t->Layer = L.ActiveLayer();
        M.Fpoints.Orthagonol();
        t->Points = M.Fpoints.Copy();
        auto *track = static_cast<Ttrack *>(L.AddItem(std::move(t)));
        if (from->Holder && to->Holder)
            L.AttachTrack(track, {from->Holder, to->Holder, indexIn(from), indexIn(to)});
        track->Invalidate(true); // square legs
        EndAtPort(track->Points, track->Trackwidth / 2);
        track->Invalidate(true);
        M.CancelDrawMode();
        M.Repaint();
        L.DoDataChanged();
    }

    void PaintOverlay(QPainter &p) const override
    {
        p.setPen(Dotted());
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(Pixels(M.Fpoints));
    }
};

// ---------------------------------------------------------------- pasting

// The editors' paste drop; the wheel turns the copies about the paste
// point (their own origin), Space by a quarter about their common box.
class TLayoutMouse::TPasteTool final : public TPasteDropTool {
public:
    explicit TPasteTool(TLayoutMouse &mouse) : M(mouse) {}

    bool Wheel(bool down) override
    {
        M.TurnPaste(down ? 15 : -15, Tvertex(0, 0));
        return true;
    }

    bool Key(int key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_Space)
            return false;
        TPextents box;
        if (CopiedExtents(PasteList(), box))
            M.TurnPaste(90, Tvertex((box.Left + box.Right) / 2, (box.bot + box.top) / 2));
        return true;
    }

protected:
    Tvertex Snap(const QPoint &pixel) const override { return M.Snapped(pixel); }
    void Drop(const Tvertex &at) override { M.FLayout.DropPaste(at); }
    void Repaint() override { M.Repaint(); }
    void PaintCopies(QPainter &p, const Tvertex &at) const override
    {
        PaintIntoPicture(p, M.FLayout, [&at] {
            for (const TCopiedItem &c : PasteList())
                if (c.Item)
                    c.Item->Paint(at, drw_outline, c.Item->Layer); // a shape paints on its layer only
        });
    }

private:
    TLayoutMouse &M;
};

// ---------------------------------------------------------------- the tools by mode

void TLayoutMouse::MakeTools()
{
    auto band = [this](Tdrawmode m) {
        auto finish = [this, m](const QPoint &from, const QPoint &to) {
            if (m == dmselecting)
                SelectInRect(from, to);
            else
                ZoomArea(from, to);
        };
        return std::make_unique<TRubberBandTool>([this] { Repaint(); }, finish, [this] { CancelDrawMode(); });
    };
    FTools.Put(dmnone, std::make_unique<TIdleTool>(*this));
    FTools.Put(dmdragging, std::make_unique<TDragTool>(*this));
    FTools.Put(dmCPdragging, std::make_unique<TDragTool>(*this));
    FTools.Put(dmdrawing, std::make_unique<TDrawTool>(*this));
    FTools.Put(dmPlacing, std::make_unique<TFootprintTool>(*this));
    FTools.Put(dmMeasure, std::make_unique<TMeasureTool>(*this));
    FTools.Put(dmgripping, std::make_unique<TGripTool>(*this));
    FSelectBand = FTools.Put(dmselecting, band(dmselecting));
    FTools.Put(DmplacingText, std::make_unique<TTextTool>(*this));
    FPaste = FTools.Put(dmpasting, std::make_unique<TPasteTool>(*this));
    FTools.Put(dmPlacingPort, std::make_unique<TPortTool>(*this));
    FTools.Put(dmPlacingHole, std::make_unique<THoleTool>(*this));
    FTools.Put(dmconnecting, std::make_unique<TConnectTool>(*this));
    FZoomBand = FTools.Put(dmselectzoom, band(dmselectzoom));
}

TPointerTool &TLayoutMouse::Gesture() const
{
    return FTools[Fdrawmode];
}

void TLayoutMouse::StartBand(Tdrawmode m, const QPoint &at)
{
    SetMode(m);
    (m == dmselecting ? FSelectBand : FZoomBand)->Start(at);
}
