// The geometry editor's pointer gestures, one class each: no gesture
// (hover, a click that selects or starts one), moving the selection,
// dragging a grip, drawing with a tool, placing a port on an edge,
// dropping the paste list (the planar editors' common drop), measuring, and
// the drag on a port's label that sets its wall's de-embedding; the rubber
// band that selects or zooms is the editors' common one. The control
// hands its window's events to the tool of its mode.

#include "layout/GeometryControl.h"

#include "layout/CopyList.h"
#include "layout/PasteDropTool.h"
#include "ui/RubberBand.h"
#include "layout/GeometrySetup.h"
#include "numeric/Errors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// What every gesture reaches: the control, its model and its gesture state.
class TgeometryEdit::TTool : public TPointerTool {
public:
    explicit TTool(TgeometryEdit &edit) : E(edit) {}
    // A press during a gesture only ends a double click's run.
    void Press(const TPointerEvent &) override { E.FdblClick = false; }

protected:
    TgeometryEdit &E;
};

// ---------------------------------------------------------------- no gesture

// The hover finds grips and selected items; a press selects the item under
// the pointer or starts the gesture that the hover and the tool ask for; a
// release over a port label selects the port.
class TgeometryEdit::TIdleTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &e) override
    {
        TGeometryModel &Model = E.Model;
        if (E.Ftool == gtnone && E.Fdrawmode == dmnone && E.FHover == hvNone) {
            if (TPolyItem *it = E.OverItem(e.X(), e.Y())) {
                if (!e.Shift())
                    Model.Selectall(false);
                it->selected = !it->selected;
                E.update();
                emit E.StateChanged();
                E.FHover = hvMove;
            } else if (!E.OverPort(e.Pixel)) {
                Model.Selectall(false);
                E.StartBand(dmselecting);
                E.update();
                return;
            }
        }
        // The port found by the last hover, if a key or an undo has not taken it since.
        const bool portThere = E.FdragPort && std::any_of(Model.Ports.begin(), Model.Ports.end(),
                                                          [&](const auto &p) { return p.get() == E.FdragPort; });
        if (E.FHover == hvPort && portThere && E.Fdrawmode == dmnone && E.Ftool == gtnone) {
            // The press goes on as the label's drag.
            E.Fdrawmode = dmembedding;
            E.Gesture().Press(e);
            return;
        }
        if (E.FHover == hvGrip && E.Fdrawmode == dmnone && E.Ftool == gtnone) {
            E.Fdrawmode = dmgripping;
            if (E.FdragItem)
                E.KeepStates({E.FdragItem});
        } else if (E.Ftool != gtnone && E.Fdrawmode == dmnone) {
            E.Fdrawmode = dmdrawing;
        } else if (E.FHover == hvMove && E.Fdrawmode == dmnone) {
            E.Fdrawmode = dmdragging;
            std::vector<TPolyItem *> sel;
            if (const TgeomLayer *l = Model.ActiveLayer())
                for (const auto &it : l->Items)
                    if (it->selected)
                        sel.push_back(it.get());
            E.KeepStates(sel);
        }
        E.FdblClick = false;
    }

    void Move(const TPointerEvent &e) override
    {
        if (E.Fdrawmode == dmnone && E.Ftool == gtnone)
            E.SeekGrips(e.Pixel);
    }

    void Release(const TPointerEvent &e) override
    {
        E.Fdrawmode = dmnone;
        E.Ftool = gtnone;
        if (TEMport *port = E.OverPort(e.Pixel)) {
            if (!e.Shift())
                E.Model.Selectall(false);
            port->selected = true;
            emit E.StateChanged();
        }
        E.update();
    }
};

// ---------------------------------------------------------------- moving the selection

class TgeometryEdit::TDragTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        if (!e.LeftHeld())
            return;
        const Tvertex world = E.PixelToWorld(e.Pixel);
        bool moved = false;
        if (TgeomLayer *l = E.Model.ActiveLayer())
            for (auto &it : l->Items)
                if (it->selected) {
                    const Tvertex to = E.Model.Snap(Tvertex(it->Left, it->Top) + world - E.WMxy);
                    if (to.x != it->Left || to.y != it->Top) {
                        it->Left = to.x;
                        it->Top = to.y;
                        moved = true;
                    }
                }
        if (moved) {
            E.Model.DataChanged = true;
            E.WMxy = E.MMxy;
            E.update();
        }
    }

    void Release(const TPointerEvent &) override
    {
        E.Fdrawmode = dmnone;
        if (E.RefusePortsOffTheirWalls())
            return;
        E.Model.UpdatePortPlaces();
        E.RecordMoves();
        E.update();
        if (E.Model.DataChanged)
            E.SignalDataChange();
    }
};

// ---------------------------------------------------------------- dragging a grip

// Grips 0 to 3 are the corners of the item's box, which resize it; from 4
// on they are its vertices, which move one by one.
class TgeometryEdit::TGripTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        TPolyItem *item = E.FdragItem;
        if (item && E.FdragPoint >= 4) {
            const int i = E.FdragPoint - 4;
            const Tvertex d = E.MMxy - E.WMxy;
            if (i < item->PointCount() && (std::fabs(d.x) >= 1e-6 || std::fabs(d.y) >= 1e-6)) {
                Tpolygon p = item->Points().Copy();
                p.SetVertex(i, p.GetVertex(i) + d);
                item->SetPoints(p);
                item->CalcSize();
                E.WMxy = E.MMxy;
                E.SignalDataChange();
            }
        } else if (item && E.FdragPoint >= 0) {
            ResizeByCorner(*item, E.FdragPoint, E.MMxy);
            E.SignalDataChange();
        }
        E.update();
    }

    void Release(const TPointerEvent &) override
    {
        E.Fdrawmode = dmnone;
        if (E.FdragItem)
            DropCollinearVertices(*E.FdragItem);
        if (E.RefusePortsOffTheirWalls())
            return;
        E.RecordMoves();
        E.update();
    }

private:
    static void ResizeByCorner(TPolyItem &it, int corner, const Tvertex &to)
    {
        if (it.Width() == 0)
            it.SetWidth(1e-6);
        if (it.Height() == 0)
            it.SetHeight(1e-6);
        // The opposite corner stays; corners are 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
        const bool right = corner == 1 || corner == 3, bottom = corner == 2 || corner == 3;
        const double fixedX = right ? it.Left : it.Left + it.Width();
        const double fixedY = bottom ? it.Top : it.Top - it.Height();
        const double w = std::max(1e-6, right ? to.x - fixedX : fixedX - to.x);
        const double h = std::max(1e-6, bottom ? fixedY - to.y : to.y - fixedY);
        it.SetWidth(w);
        it.SetHeight(h);
        it.Left = right ? fixedX : fixedX - w;
        it.Top = bottom ? fixedY : fixedY + h;
    }

    // A vertex dragged into line with its neighbours goes.
    void DropCollinearVertices(TPolyItem &it) const
    {
        Tpolygon p = it.Points().Copy();
        for (int k = p.Fsize - 1; k >= 0 && p.Fsize > 3; --k) {
            const int n = p.Fsize;
            const Tvertex a = p.GetVertex((k + n - 1) % n), b = p.GetVertex(k), c = p.GetVertex((k + 1) % n);
            if ((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y)) {
                p.DeleteVertex(k);
                const double l = it.Left, t = it.Top;
                it.SetPoints(p);
                it.Left = l;
                it.Top = t;
                E.Model.checkport(&it);
            }
        }
    }
};

// ---------------------------------------------------------------- drawing with a tool

// A polygon takes a vertex per click and ends on its first vertex (or with
// Enter); the other tools draw from the press to the release.
class TgeometryEdit::TDrawTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &) override
    {
        E.MovePt = E.WorldToPixel(E.MMxy);
        E.update();
    }

    void Release(const TPointerEvent &e) override
    {
        if (E.Ftool != gtpoly) {
            FinishToolShape(E.Model.Snap(E.PixelToWorld(e.Pixel)));
            return;
        }
        Tpolygon &pts = E.Fpoints;
        const Tvertex at = E.WMxy;
        if (pts.Fsize == 0) {
            pts.AddVertex(at);
        } else if (std::fabs(at.x - pts.Last().x) <= 1e-6 && std::fabs(at.y - pts.Last().y) <= 1e-6) {
        } else if (std::fabs(at.x - pts.First().x) > 1e-6 || std::fabs(at.y - pts.First().y) > 1e-6) {
            pts.AddVertex(at);
        } else if (pts.Fsize < 3) {
            pts.Clear();
            E.Fdrawmode = dmnone;
        } else {
            E.FinishPolyShape();
        }
        E.update();
    }

    // Delete takes back the polygon's last vertex.
    bool Key(int key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_Delete || E.Fpoints.Fsize <= 1)
            return false;
        E.Fpoints.DeleteVertex(E.Fpoints.Fsize - 1);
        return true;
    }

    void PaintOverlay(QPainter &p) const override
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        const QRect band = QRect(E.OrgPt, E.MovePt).normalized();
        if (E.Ftool == gtEllipse) {
            p.drawEllipse(band);
        } else if (E.Ftool == gtpoly) {
            QPolygon line;
            for (int k = 0; k < E.Fpoints.Fsize; ++k)
                line << E.WorldToPixel(E.Fpoints.GetVertex(k));
            line << E.WorldToPixel(E.MMxy);
            p.drawPolyline(line);
        } else {
            p.drawRect(band);
        }
    }

private:
    // The shape from the press to end joins the model, selected.
    void FinishToolShape(const Tvertex &end)
    {
        const TgeometryTool tool = E.Ftool;
        const Tvertex start = E.WMxy;
        const double w = std::fabs(end.x - start.x), h = std::fabs(end.y - start.y);
        std::unique_ptr<TPolyItem> it;
        if (tool == gtEllipse) {
            // The outline drawn, 36 points as a layout's ellipse arrives: its
            // box would hold more metal than the ellipse shown.
            it = OutlineItem(EllipseOutline((start + end) / Tvertex(2), w, h));
            it->Invalidate();
        } else {
            it = std::make_unique<TPolyItem>();
            it->Shape = tool;
            it->Left = std::min(start.x, end.x);
            it->Top = std::max(start.y, end.y);
            if (tool == gtRectangle || tool == gtvia) {
                it->SetPoints(CornerBox(w, h));
                it->Invalidate();
                if (tool != gtvia)
                    it->Shape = gtpoly;
            } else {
                it->SetWidth(w);
                it->SetHeight(h);
            }
        }
        it->Pen = E.Model.Pen;
        it->selected = true;
        E.Model.AddDrawItem(std::move(it));
        E.CancelDrawMode();
        E.SignalDataChange();
    }
};

// ---------------------------------------------------------------- placing a port

// The pointer near a wall of the box finds an item edge on it; a release
// there places the next port on that edge.
class TgeometryEdit::TPortTool final : public TTool {
public:
    using TTool::TTool;

    void Move(const TPointerEvent &e) override
    {
        FindPortEdge(E.MMxy, E.PixelToWorld(e.Pixel));
        E.update();
    }

    void Release(const TPointerEvent &e) override
    {
        if (!E.Fpoly)
            return;
        TGeometryModel &Model = E.Model;
        const Tvertex end = Model.Snap(E.PixelToWorld(e.Pixel));
        auto port = std::make_unique<TEMport>();
        port->Polygon = E.Fpoly;
        port->Segment = E.Fsegment;
        port->Layer = Model.Activelayer();
        port->edge = em_left;
        if (end.y == 0)
            port->edge = em_bot;
        if (end.x == Model.Worldwidth)
            port->edge = em_right;
        if (end.y == Model.WorldHeight)
            port->edge = em_top;
        port->Number = Model.PortCount() + 1;
        Model.AddPort(std::move(port));
        E.CancelDrawMode();
    }

    void PaintOverlay(QPainter &p) const override
    {
        if (!E.Fpoly)
            return;
        const int n = E.Fpoly->PointCount();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xFF, 0x00, 0xFF), 3));
        p.drawLine(E.WorldToPixel(E.Fpoly->GetAbspoint(E.Fsegment)),
                   E.WorldToPixel(E.Fpoly->GetAbspoint((E.Fsegment + 1) % n)));
    }

private:
    void FindPortEdge(const Tvertex &snapped, const Tvertex &world)
    {
        const TGeometryModel &Model = E.Model;
        const TGeometryView v = E.View();
        const double ex = 5 * v.ViewWidth / v.Dwidth, ey = 5 * v.ViewHeight / v.Dheight;
        E.Fpoly = nullptr;
        E.Fsegment = -1;
        const bool nearWall = world.x < ex || std::fabs(world.x - Model.Worldwidth) < ex || world.y < ey ||
                              world.y > Model.WorldHeight - ey;
        const TgeomLayer *l = Model.ActiveLayer();
        if (!nearWall || !l)
            return;
        for (const auto &it : l->Items) {
            const int n = it->PointCount();
            for (int s = 0; s < n; ++s) {
                const Tvertex a = it->GetAbspoint(s), b = it->GetAbspoint((s + 1) % n);
                const bool vertical = a.x == b.x && snapped.x == a.x && snapped.y > std::min(a.y, b.y) &&
                                      snapped.y < std::max(a.y, b.y);
                const bool horizontal = a.y == b.y && snapped.y == a.y && snapped.x > std::min(a.x, b.x) &&
                                        snapped.x < std::max(a.x, b.x);
                if (vertical || horizontal) {
                    E.Fpoly = it.get();
                    E.Fsegment = s;
                }
            }
        }
    }
};

// ---------------------------------------------------------------- pasting

// The editors' paste drop; the wheel turns the copies about their common box.
class TgeometryEdit::TPasteTool final : public TPasteDropTool {
public:
    explicit TPasteTool(TgeometryEdit &edit) : E(edit) {}

    bool Wheel(bool down) override
    {
        if (PasteList().empty())
            return false;
        TPextents box;
        bool first = true;
        for (const TCopiedItem &c : PasteList()) {
            const TPextents b{c.Poly->Left, c.Poly->Top - c.Poly->Height(), c.Poly->Left + c.Poly->Width(),
                              c.Poly->Top};
            if (first)
                box = b;
            else
                box.Merge(b);
            first = false;
        }
        const Tvertex centre((box.Left + box.Right) / 2, (box.bot + box.top) / 2);
        for (TCopiedItem &c : PasteList())
            c.Poly->DoRotate(down ? 15 : -15, centre);
        return true;
    }

protected:
    Tvertex Snap(const QPoint &pixel) const override { return E.Model.Snap(E.PixelToWorld(pixel)); }
    void Drop(const Tvertex &at) override { E.DropPaste(at); }
    void Repaint() override { E.update(); }
    void PaintCopies(QPainter &p, const Tvertex &at) const override
    {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        for (const TCopiedItem &c : PasteList()) {
            QPolygon px;
            for (int k = 0; k < c.Poly->Poly.Fsize; ++k)
                px << E.WorldToPixel(c.Poly->Poly.GetVertex(k) + at);
            p.drawPolygon(px);
        }
    }

private:
    TgeometryEdit &E;
};

// ---------------------------------------------------------------- measuring

// A press sets the start, the pointer the end; each is caught on an item's
// vertex within 5 pixels (on any visible layer), else taken as it lies,
// off the grid. The mode stays until cancelled.
class TgeometryEdit::TMeasureTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &e) override
    {
        if (e.Button != Qt::LeftButton)
            return;
        E.Mstart = Catch(e.Pixel, FStartCaught);
        E.Mend = E.Mstart;
        FEndCaught = FStartCaught;
        E.FMeasuring = true;
        E.update();
    }

    void Move(const TPointerEvent &e) override
    {
        const Tvertex at = Catch(e.Pixel, FEndCaught);
        if (FEndCaught)
            emit E.MouseMoved(at.x, at.y);
        if (E.FMeasuring)
            E.Mend = at;
        else
            FHover = at;
        E.update();
    }

    void Release(const TPointerEvent &) override { E.update(); }

    void PaintOverlay(QPainter &p) const override
    {
        const auto mark = [&p](const QPoint &c, bool filled) {
            p.setPen(Qt::black);
            p.setBrush(filled ? QBrush(Qt::red) : QBrush(Qt::NoBrush));
            p.drawRect(QRect(c - QPoint(3, 3), QSize(7, 7)));
        };
        if (!E.FMeasuring) {
            if (FEndCaught)
                mark(E.WorldToPixel(FHover), true);
            return;
        }
        const QPoint a = E.WorldToPixel(E.Mstart), b = E.WorldToPixel(E.Mend);
        mark(a, FStartCaught);
        if (FEndCaught)
            mark(b, true);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(a, b);
        const QStringList lines = E.MeasureLines();
        const QFontMetrics fm = p.fontMetrics();
        int w = 0;
        for (const QString &l : lines)
            w = std::max(w, fm.horizontalAdvance(l));
        const QRect box(b.x() + 20, b.y() - fm.height() * int(lines.size()) - 6, w + 8, fm.height() * int(lines.size()) + 6);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.drawText(box.adjusted(4, 3, -4, -3), Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
    }

private:
    Tvertex Catch(const QPoint &px, bool &caught) const
    {
        caught = false;
        for (const auto &l : E.Model.Layers)
            if (l->visible)
                for (const auto &it : l->Items) {
                    Tvertex v;
                    if (it->Oververtex(px.x(), px.y(), v)) {
                        caught = true;
                        return v;
                    }
                }
        return E.PixelToWorld(px);
    }

    bool FStartCaught = false, FEndCaught = false;
    Tvertex FHover;
};

// ---------------------------------------------------------------- de-embedding by a port label

// The label of a selected port dragged into the box sets its wall's
// de-embedding length to the snapped pointer's distance from the wall; the
// release makes it one undo step of the set-up.
class TgeometryEdit::TEmbedTool final : public TTool {
public:
    using TTool::TTool;

    void Press(const TPointerEvent &) override
    {
        FPort = E.FdragPort;
        FStart = E.Model.DeembedPlanes;
    }

    void Move(const TPointerEvent &) override
    {
        if (!FPort)
            return;
        const TGeometryModel &m = E.Model;
        const Tvertex at = E.MMxy;
        double d = 0;
        switch (FPort->edge) {
        case em_left: d = at.x; break;
        case em_bot: d = at.y; break;
        case em_right: d = m.Worldwidth - at.x; break;
        case em_top: d = m.WorldHeight - at.y; break;
        }
        E.Model.DeembedPlanes[std::size_t(FPort->edge)] = std::max(0.0, d);
        E.update();
    }

    void Release(const TPointerEvent &) override
    {
        TGeometryModel &m = E.Model;
        TGeometrySetup s = SetupOf(m);
        m.DeembedPlanes = FStart;
        E.Fdrawmode = dmnone;
        FPort = nullptr;
        try {
            ApplySetup(m, s);
        } catch (const ETrellinError &) {
            // A length that meets the opposite wall's is not taken: the planes stay as they were.
        }
        emit E.StateChanged();
        E.update();
    }

private:
    TEMport *FPort = nullptr;
    std::array<double, 4> FStart{};
};

// ---------------------------------------------------------------- the tools by mode

void TgeometryEdit::MakeTools()
{
    // Modes without a gesture of their own behave as no gesture.
    const auto idle = [this] { return std::make_unique<TIdleTool>(*this); };
    FTools.Put(dmnone, idle());
    FTools.Put(dmdragging, std::make_unique<TDragTool>(*this));
    FTools.Put(dmdrawing, std::make_unique<TDrawTool>(*this));
    FTools.Put(dmgripping, std::make_unique<TGripTool>(*this));
    auto band = [this](bool zoom) {
        // The band selects the active layer's items wholly inside it, or zooms onto it.
        auto finish = [this, zoom](const QPoint &from, const QPoint &to) {
            const Tvertex a = PixelToWorld(from), b = PixelToWorld(to);
            if (zoom)
                Zoomarea(a, b);
            else
                SelectInside(a, b);
        };
        return std::make_unique<TRubberBandTool>([this] { update(); }, finish, [this] { CancelDrawMode(); });
    };
    FSelectBand = FTools.Put(dmselecting, band(false));
    FPaste = FTools.Put(dmpasting, std::make_unique<TPasteTool>(*this));
    FTools.Put(dmplacePort, std::make_unique<TPortTool>(*this));
    FTools.Put(dmMeasure, std::make_unique<TMeasureTool>(*this));
    FTools.Put(dmembedding, std::make_unique<TEmbedTool>(*this));
    FZoomBand = FTools.Put(dmselectzoom, band(true));
}

void TgeometryEdit::StartBand(Tdrawmode m)
{
    Ftool = gtselect;
    Fdrawmode = m;
    (m == dmselecting ? FSelectBand : FZoomBand)->Start(OrgPt);
}

void TgeometryEdit::SelectInside(const Tvertex &a, const Tvertex &b)
{
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
    const double t = std::max(a.y, b.y), bo = std::min(a.y, b.y);
    bool any = false;
    if (TgeomLayer *layer = Model.ActiveLayer())
        for (auto &it : layer->Items) {
            it->selected = it->Left >= l && it->Left + it->Width() <= r && it->Top <= t && it->Top - it->Height() >= bo;
            any = any || it->selected;
        }
    if (any)
        emit StateChanged();
}

TPointerTool &TgeometryEdit::Gesture() const
{
    return FTools[Fdrawmode];
}

Tvertex TgeometryEdit::PastePosition() const
{
    return FPaste->At();
}
