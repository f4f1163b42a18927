#include "layout/LayoutMouse.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <QPainter>
#include <Qt>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Tiny = 1e-6;

bool Same(const Tvertex &a, const Tvertex &b)
{
    return std::abs(a.x - b.x) < Tiny && std::abs(a.y - b.y) < Tiny;
}

double Round3(double v)
{
    return std::round(v * 1000) / 1000;
}

// The default track width of the layout's units.
constexpr double DefTrackWidth = 1;

} // namespace

// What a mode shows and does; a null handler does nothing there.
struct TLayoutMouse::TModeRow {
    Tdrawmode Mode;
    void (TLayoutMouse::*Press)(int, int);
    void (TLayoutMouse::*Move)(int, int);
    void (TLayoutMouse::*Release)(int, int);
    bool Hover; // hovering is evaluated after a move
};

const TLayoutMouse::TModeRow &TLayoutMouse::Row(Tdrawmode m)
{
    using M = TLayoutMouse;
    static const TModeRow rows[] = {
        {dmnone, &M::PressDragging, nullptr, &M::ReleaseDone, true},
        {dmdragging, &M::PressDragging, &M::MoveDragging, &M::ReleaseDragging, true},
        {dmdrawing, &M::PressDragging, &M::MoveDrawing, &M::ReleaseDrawing, false},
        {dmCPdragging, &M::PressDragging, nullptr, &M::ReleaseDragging, true},
        {dmPlacing, &M::PressDragging, &M::MovePlacing, &M::ReleasePlacing, false},
        {dmMeasure, &M::PressMeasure, &M::MoveMeasure, &M::ReleaseKeep, false},
        {dmgripping, &M::PressDragging, &M::MoveGripping, &M::ReleaseGripping, false},
        {dmselecting, &M::PressDragging, &M::MoveRubber, &M::ReleaseRubber, false},
        {DmplacingText, &M::PressDragging, &M::MovePlacing, &M::ReleaseText, false},
        {dmpasting, &M::PressDragging, &M::MovePlacing, &M::ReleasePasting, false},
        {dmPlacingPort, &M::PressDragging, &M::MovePlacing, &M::ReleasePort, false},
        {dmPlacingHole, &M::PressDragging, &M::MovePlacing, &M::ReleaseHole, false},
        {dmconnecting, &M::PressDragging, &M::MoveConnecting, &M::ReleaseConnecting, false},
        {dmselectzoom, &M::PressDragging, &M::MoveRubber, &M::ReleaseRubber, false},
    };
    static_assert(std::size(rows) == dmselectzoom + 1);
    return rows[m];
}

TLayoutMouse::TLayoutMouse(TLayout &layout) : FLayout(layout) {}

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

Tvertex TLayoutMouse::Snapped(int X, int Y) const
{
    return FLayout.GridSnapPoint(FLayout.PixelToWorld(QPoint(X, Y)));
}

static Tlayer *ActiveLayer(const TLayout &layout)
{
    if (!layout.Layers)
        return nullptr;
    return layout.Layers->ActiveLayer() ? layout.Layers->ActiveLayer() : layout.Layers->DefaultLayer;
}

// ---------------------------------------------------------------- modes

void TLayoutMouse::SetTool(TcellShape t)
{
    FTool = t;
    FCursor = t == ctnone ? TLayoutCursor::Arrow : TLayoutCursor::Cross;
}

void TLayoutMouse::NewShape(TcellShape t)
{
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
    T->SetLeft(Left);
    T->SetBottom(Bottom);
    FLayout.AddItem(std::move(T));
    CancelDrawMode();
    Repaint();
}

void TLayoutMouse::PlacePortFinish(std::unique_ptr<TlayoutPort> p, const Tvertex &Apos)
{
    p->Setpos(Apos);
    auto *port = static_cast<TlayoutPort *>(FLayout.AddItem(std::move(p)));
    int top = 0;
    for (int i = 0; i < FLayout.Count(); ++i)
        if (auto *q = dynamic_cast<TlayoutPort *>(FLayout.Item(i)); q && q != port)
            top = std::max(top, q->PortNum);
    port->PortNum = top + 1;
    port->Invalidate(true);
    FLayout.DoDataChanged();
    CancelDrawMode();
    FOutLine.reset();
    Repaint();
}

void TLayoutMouse::PasteItems()
{
    CancelDrawMode();
    FOutlineStart = true;
    FCursor = TLayoutCursor::Cross;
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

// ---------------------------------------------------------------- press

void TLayoutMouse::MouseDown(TMouseButton button, bool shift, int X, int Y)
{
    if (FLayout.Readonly)
        return;
    WMxy = Snapped(X, Y);
    OrgPt = FLayout.WorldToPixel(WMxy);
    MovePt = OrgPt;
    MDxy = WMxy;
    FLeftHeld = button == TMouseButton::Left;
    if (FCursor == TLayoutCursor::Zoom) {
        SetMode(dmselectzoom);
        OrgPt = MovePt = QPoint(X, Y);
        return;
    }
    if (button == TMouseButton::Left && Fdrawmode == dmnone && (FCursor == TLayoutCursor::Arrow || shift)) {
        const std::vector<TlayoutItem *> sel = FLayout.SelectedItems(false);
        FPrevSingle = sel.size() == 1 ? sel.front() : nullptr;
        if (!ClickSelect(shift, X, Y)) {
            SetMode(dmselecting);
            OrgPt = MovePt = QPoint(X, Y);
            return;
        }
        FCursor = TLayoutCursor::Move;
    }
    if (button == TMouseButton::Right) {
        if (Fdrawmode != dmnone || int(FCursor) >= int(TLayoutCursor::Port)) {
            CancelDrawMode();
            Repaint();
        } else if (OnPopup && (FCursor == TLayoutCursor::Arrow || FCursor == TLayoutCursor::Move)) {
            OnPopup(FCursor == TLayoutCursor::Move, QPoint(X, Y));
        }
        return;
    }
    if (button != TMouseButton::Left)
        return;
    if (FCursor == TLayoutCursor::Grip && FdragItem) {
        SetMode(dmgripping);
        FLayout.UpdateItem(FdragItem);
    } else if (FTool != ctnone && Fdrawmode == dmnone) {
        SetMode(dmdrawing);
    } else if (Fdrawmode == dmnone && FCursor == TLayoutCursor::Port && FstartPort) {
        // A track starts at the port: start, elbow and the moving end.
        Fpoints.Clear();
        FTool = ctpath;
        const Tvertex s = FstartPort->Abspos();
        for (int i = 0; i < 3; ++i)
            Fpoints.AddVertex(s);
        SetMode(dmconnecting);
        Repaint();
    } else {
        (this->*Row(Fdrawmode).Press)(X, Y);
    }
}

void TLayoutMouse::PressMeasure(int, int)
{
    Mstart = Measxy;
    OrgPt = FLayout.WorldToPixel(Measxy);
    Fpoints.AddVertex(Measxy);
    MovePt = OrgPt;
    FMeasuring = true;
    Repaint();
}

void TLayoutMouse::PressDragging(int, int)
{
    if (FCursor != TLayoutCursor::Move)
        return;
    SetMode(dmdragging);
    FCursor = TLayoutCursor::Drag;
    FLayout.BeginUpdate();
    for (TlayoutItem *item : FLayout.SelectedItems(true)) {
        if (auto *port = dynamic_cast<TlayoutPort *>(item); port && FLayout.PortIndexOf(port) >= 0)
            FLayout.UpdateNode(port);
        else
            FLayout.UpdateItem(item);
    }
}

bool TLayoutMouse::ClickSelect(bool shift, int X, int Y)
{
    TlayoutItem *hit = FLayout.OverItem(X, Y);
    if (!hit) {
        if (FLayout.Selcount() > 0) {
            FLayout.Selectall(false);
            Repaint();
        }
        return false;
    }
    if (!shift)
        FLayout.Selectall(false);
    hit->Setselected(!hit->selected());
    Repaint();
    if (FLayout.OnStateChange)
        FLayout.OnStateChange();
    return true;
}

// ---------------------------------------------------------------- move

void TLayoutMouse::MouseMove(bool, bool leftHeld, int X, int Y)
{
    if (FLayout.Readonly)
        return;
    FLeftHeld = leftHeld;
    Measxy = FLayout.PixelToWorld(QPoint(X, Y));
    MMxy = FLayout.GridSnapPoint(Measxy);
    if (FCursor == TLayoutCursor::Zoom && Fdrawmode == dmnone)
        return;
    if (Fdrawmode == dmnone && FTool == ctnone)
        FCursor = TLayoutCursor::Arrow;
    const TModeRow &row = Row(Fdrawmode);
    if (row.Move)
        (this->*row.Move)(X, Y);
    if (Row(Fdrawmode).Hover)
        Hover(X, Y);
}

void TLayoutMouse::Hover(int X, int Y)
{
    if (Fdrawmode == dmdragging || FTool != ctnone)
        return; // the drag keeps its cursor, a tool's press draws
    bool port = false;
    FstartPort = nullptr;
    for (int i = 0; i < FLayout.Count(); ++i) {
        TlayoutItem *item = FLayout.Item(i);
        const int g = item->OverGrip(X, Y);
        if (g >= 0) {
            FdragItem = item;
            Fdragpoint = g;
            FCursor = TLayoutCursor::Grip;
            return;
        }
        if (auto *pi = dynamic_cast<TportedItem *>(item)) {
            if (TlayoutPort *p = pi->OverPort(X, Y)) {
                FstartPort = p;
                if (!p->Resolved) {
                    FCursor = TLayoutCursor::Port;
                    port = true;
                }
            }
        }
    }
    if (FLayout.OverSelectedItem(X, Y) && !port) {
        FCursor = TLayoutCursor::Move;
        return;
    }
    TlayoutItem *top = FLayout.OverItem(X, Y);
    if (top != HintItem) {
        HintItem = top;
        if (FLayout.OnOverItem)
            FLayout.OnOverItem(X, Y, top);
    }
}

void TLayoutMouse::MoveDrawing(int, int)
{
    MovePt = FLayout.WorldToPixel(MMxy);
    Repaint();
}

void TLayoutMouse::MoveRubber(int X, int Y)
{
    MovePt = QPoint(X, Y);
    Repaint();
}

void TLayoutMouse::MoveConnecting(int, int)
{
    const int n = Fpoints.Fsize;
    if (n < 3 || Same(Fpoints.Last(), MMxy))
        return;
    const Tvertex P = Fpoints.GetVertex(n - 3);
    Tvertex E = Fpoints.GetVertex(n - 2);
    MovePt = FLayout.WorldToPixel(MMxy);
    // Two axis-parallel legs from the last corner to the mouse.
    if (E.x != P.x && E.x != MMxy.x)
        E.x = MMxy.x;
    if (E.y != P.y && E.y != MMxy.y)
        E.y = MMxy.y;
    if (Same(E, P))
        E = E.x != MMxy.x ? Tvertex(MMxy.x, E.y) : Tvertex(E.x, MMxy.y);
    Fpoints.SetVertex(n - 2, E);
    Fpoints.SetVertex(n - 1, MMxy);
    Repaint();
}

void TLayoutMouse::MoveMeasure(int X, int Y)
{
    if (!FMeasuring)
        return;
    FVertexHit = false;
    for (int i = 0; i < FLayout.Count(); ++i) {
        Tvertex v;
        if (FLayout.Item(i)->OverVertex(X, Y, v)) {
            Measxy = v;
            FVertexHit = true;
            break;
        }
    }
    MovePt = FLayout.WorldToPixel(Measxy);
    Repaint();
}

void TLayoutMouse::MovePlacing(int, int)
{
    FOutlineStart = false;
    Oprev = MMxy;
    Repaint();
}

void TLayoutMouse::MoveGripping(int, int)
{
    const Tvertex d = MMxy - WMxy;
    if ((std::abs(d.x) < Tiny && std::abs(d.y) < Tiny) || !FdragItem)
        return;
    if (auto *s = dynamic_cast<TbasicShape *>(FdragItem)) {
        if (Fdragpoint < 4) {
            // Corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
            static const int sx[4] = {-1, -1, 1, 1};
            static const int sy[4] = {-1, 1, 1, -1};
            const double w = s->Width() == 0 ? Tiny : s->Width();
            const double h = s->Height() == 0 ? Tiny : s->Height();
            const double nw = w + sx[Fdragpoint] * d.x;
            const double nh = h + sy[Fdragpoint] * d.y;
            const double fx = nw / w, fy = nh / h;
            if (fx == 0 || fy == 0)
                return;
            s->SetWidth(nw);
            s->SetHeight(nh);
            s->pos = s->pos + Tvertex(d.x / 2, d.y / 2);
            if (s->Points.Fsize > 0)
                s->Points.Scale(Tvertex(fx, fy));
        } else if (s->Shape() == ctarc) {
            s->DragArcGrip(Fdragpoint - 4, d, MMxy);
        } else {
            const int i = Fdragpoint - 4;
            s->Setpoint(i, FLayout.GridSnapPoint(s->Getpoint(i) + d));
        }
        s->Invalidate(true);
    }
    WMxy = MMxy;
    Repaint();
    FLayout.DoDataChanged();
}

void TLayoutMouse::MoveDragging(int, int)
{
    if (!FLeftHeld)
        return;
    const Tvertex d = FLayout.GridSnapPoint(Measxy - WMxy);
    if (std::abs(d.x) < Tiny && std::abs(d.y) < Tiny)
        return;
    for (TlayoutItem *item : FLayout.SelectedItems(true)) {
        if (item->Locked)
            continue;
        if (auto *port = dynamic_cast<TlayoutPort *>(item); port && !port->Holder)
            port->Setpos(port->pos + d);
        else
            item->SetLeftBot(item->LeftBot() + d);
        item->Invalidate(true);
    }
    WMxy = MMxy;
    Repaint();
}

// ---------------------------------------------------------------- release

void TLayoutMouse::MouseUp(TMouseButton button, bool, int X, int Y)
{
    if (FLayout.Readonly)
        return;
    if (button != TMouseButton::Left && Fdrawmode != dmselecting && Fdrawmode != dmselectzoom)
        return;
    FLeftHeld = false;
    (this->*Row(Fdrawmode).Release)(X, Y);
}

void TLayoutMouse::ReleaseDone(int, int)
{
    CancelDrawMode();
}

void TLayoutMouse::ReleasePasting(int X, int Y)
{
    FLayout.DropPaste(Snapped(X, Y));
}

void TLayoutMouse::DblClick(int X, int Y)
{
    if (FLayout.Readonly)
        return;
    std::vector<TlayoutItem *> under;
    for (int i = 0; i < FLayout.Count(); ++i)
        if (FLayout.Item(i)->OverItem(X, Y))
            under.push_back(FLayout.Item(i));
    if (under.empty()) {
        FLayout.FitView();
        Repaint();
        return;
    }
    // Stacked items: the one after the item selected before, round again
    // at the end, so that repeated double-clicks reach every one.
    TlayoutItem *pick = under.front();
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

void TLayoutMouse::ReleaseDragging(int X, int Y)
{
    if (Fdrawmode == dmdragging) {
        // A press and release in one place moved nothing: no undo step.
        if (Same(Snapped(X, Y), MDxy))
            FLayout.UndoBuffer().DeleteCompound();
        else
            FLayout.EndUpdate();
    }
    SetMode(dmnone);
    FCursor = TLayoutCursor::Move;
    Repaint();
    FLayout.DoDataChanged();
}

void TLayoutMouse::DropOutline(Tlayer *layer)
{
    FOutLine->Setpos(Oprev);
    FOutLine->Layer = layer;
    FOutLine->Invalidate(true);
    FLayout.AddItem(std::move(FOutLine));
    CancelDrawMode();
    Repaint();
    FLayout.DoDataChanged();
}

void TLayoutMouse::ReleaseText(int, int)
{
    DropOutline(ActiveLayer(FLayout));
}

void TLayoutMouse::ReleasePort(int, int)
{
    std::unique_ptr<TlayoutPort> p(static_cast<TlayoutPort *>(FOutLine.release()));
    PlacePortFinish(std::move(p), Oprev);
}

void TLayoutMouse::ReleaseHole(int, int)
{
    DropOutline(FLayout.Layers ? FLayout.Layers->DrillLayer() : nullptr);
}

void TLayoutMouse::ReleasePlacing(int X, int Y)
{
    auto *f = dynamic_cast<TFootprint *>(FOutLine.get());
    if (!f)
        return;
    std::unique_ptr<TFootprint> copy(static_cast<TFootprint *>(f->Clone().release()));
    FLayout.AddFootPrint(std::move(copy), Snapped(X, Y));
    Repaint();
}

void TLayoutMouse::ReleaseConnecting(int X, int Y)
{
    FendPort = FLayout.PortAtPixel(X, Y);
    if (FendPort == FstartPort) {
        FendPort = nullptr;
        return;
    }
    if (!FendPort) {
        Fpoints.AddVertex(WMxy); // a corner
        return;
    }
    auto indexIn = [](const TlayoutPort *p) {
        const auto &ports = p->Holder->Ports;
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i].get() == p)
                return int(i);
        return -1;
    };
    Fpoints.SetVertex(Fpoints.Fsize - 1, FendPort->Abspos());
    auto t = std::make_unique<Ttrack>();
    t->Trackwidth = DefTrackWidth;
    t->Layer = ActiveLayer(FLayout);
    Fpoints.Orthagonol();
    t->Points = Fpoints.Copy();
    auto *track = static_cast<Ttrack *>(FLayout.AddItem(std::move(t)));
    if (FstartPort->Holder && FendPort->Holder)
        FLayout.AttachTrack(track, {FstartPort->Holder, FendPort->Holder, indexIn(FstartPort), indexIn(FendPort)});
    track->Invalidate(true);
    CancelDrawMode();
    Repaint();
    FLayout.DoDataChanged();
}

void TLayoutMouse::AddShape(std::unique_ptr<TlayoutItem> s)
{
    s->Invalidate(true);
    s->Setselected(true);
    FLayout.AddItem(std::move(s));
}

void TLayoutMouse::ReleaseDrawing(int X, int Y)
{
    if (FTool == ctPoly || FTool == ctpath) {
        if (Fpoints.Fsize == 0) {
            Fpoints.AddVertex(WMxy);
            return;
        }
        if (Same(Fpoints.Last(), WMxy)) {
            if (FTool == ctpath) {
                FinishPolyShape();
                Repaint();
            }
            return;
        }
        if (FTool == ctpath || !Same(Fpoints.First(), WMxy)) {
            Fpoints.AddVertex(WMxy);
            return;
        }
    }
    SetMode(dmnone);
    const Tvertex A = Snapped(X, Y);
    MovePt = FLayout.WorldToPixel(A);
    const double w = std::abs(A.x - WMxy.x), h = std::abs(A.y - WMxy.y);
    switch (FTool) {
    case ctarc: {
        // Drawn from the centre: a quarter from 0 degrees.
        auto s = std::make_unique<TbasicShape>(nullptr, ctarc);
        s->Layer = ActiveLayer(FLayout);
        s->pos = Tvertex(std::min(A.x, WMxy.x), std::min(A.y, WMxy.y));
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
        auto s = std::make_unique<TbasicShape>(nullptr, FTool);
        s->Layer = ActiveLayer(FLayout);
        s->pos = Tvertex((A.x + WMxy.x) / 2, (A.y + WMxy.y) / 2);
        s->SetWidth(w);
        s->SetHeight(h);
        if (FTool == ctRectangle)
            s->Points.Rect(w, h);
        else
            s->Points.Ellipse(w, h, 10);
        // A click without a drag draws nothing.
        if (w > 0 && h > 0)
            AddShape(std::move(s));
        break;
    }
    case ctPoly:
        if (Fpoints.Fsize >= 3)
            FinishPolyShape();
        break;
    case ctpath:
        FinishPolyShape();
        break;
    default:
        break;
    }
    FLayout.DoDataChanged();
    CancelDrawMode();
    Repaint();
}

void TLayoutMouse::FinishPolyShape()
{
    if (Fpoints.Fsize >= 2) {
        auto s = std::make_unique<TbasicShape>(nullptr, FTool);
        s->Layer = ActiveLayer(FLayout);
        const TPextents e = Fpoints.Getextents();
        const Tvertex c((e.Left + e.Right) / 2, (e.bot + e.top) / 2);
        s->Points = Fpoints.Copy();
        s->Points.Translate(Tvertex(-c.x, -c.y));
        s->pos = c;
        s->SetWidth(e.Right - e.Left);
        s->SetHeight(e.top - e.bot);
        if (FTool == ctpath)
            s->SetSize(DefTrackWidth);
        s->Invalidate(true);
        FLayout.AddItem(std::move(s));
    }
    CancelDrawMode();
    FLayout.DoDataChanged();
}

void TLayoutMouse::ReleaseGripping(int, int)
{
    SetMode(dmnone);
    if (auto *s = dynamic_cast<TbasicShape *>(FdragItem)) {
        if (s->Points.Fsize > 0)
            s->Points.Optimise(true);
        s->Invalidate(true);
    }
    CancelDrawMode();
    Repaint();
}

void TLayoutMouse::ReleaseRubber(int, int)
{
    if (OrgPt != MovePt) {
        if (Fdrawmode == dmselecting)
            SelectInRect();
        else
            ZoomArea();
    }
    CancelDrawMode();
    Repaint();
}

void TLayoutMouse::SelectInRect()
{
    const Tvertex a = FLayout.PixelToWorld(OrgPt), b = FLayout.PixelToWorld(MovePt);
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
    const double bo = std::min(a.y, b.y), t = std::max(a.y, b.y);
    for (int i = 0; i < FLayout.Count(); ++i) {
        TlayoutItem *item = FLayout.Item(i);
        const TPextents e = item->GetExtents();
        const bool inside = e.Left >= l && e.Right <= r && e.bot >= bo && e.top <= t;
        item->Setselected(inside && !(item->Layer && !item->Layer->visible));
        if (FLayout.OnStateChange)
            FLayout.OnStateChange();
    }
}

void TLayoutMouse::ZoomArea()
{
    const Tvertex a = FLayout.PixelToWorld(OrgPt), b = FLayout.PixelToWorld(MovePt);
    FLayout.SetOrigin(Tvertex((a.x + b.x) / 2, (a.y + b.y) / 2));
    const double w = std::abs(a.x - b.x), h = std::abs(a.y - b.y);
    if (w > 0 && w / h >= FLayout.ViewWidth() / FLayout.ViewHeight())
        FLayout.SetViewWidth(w);
    else if (h > 0)
        FLayout.SetViewHeight(h);
}

// ---------------------------------------------------------------- wheel and keys

void TLayoutMouse::TurnPaste(double angle, const Tvertex &c)
{
    for (const TCopiedItem &p : PasteList())
        if (p.Item)
            p.Item->DoRotate(angle, c);
    Repaint();
}

bool TLayoutMouse::Wheel(bool down)
{
    if (Fdrawmode == dmpasting) {
        // About the paste point, which is the copies' own origin.
        TurnPaste(down ? 15 : -15, Tvertex(0, 0));
        return true;
    }
    if ((Fdrawmode != dmPlacing && Fdrawmode != DmplacingText) || !FOutLine)
        return false;
    const double o = FOutLine->Orientation() + (down ? 15 : -15);
    FOutLine->SetOrientation(o < 0 ? o + 360 : o >= 360 ? o - 360 : o);
    FOutLine->Invalidate(true);
    Repaint();
    return true;
}

bool TLayoutMouse::KeyDown(int key, bool ctrl, bool keypad)
{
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
            if (sel.empty())
                break;
            const Tvertex d(sx * FLayout.GridSize, sy * FLayout.GridSize);
            FLayout.BeginUpdate();
            for (TlayoutItem *item : sel) {
                if (item->Locked)
                    continue;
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
            FLayout.SetOrigin(FLayout.Origin() +
                              Tvertex(sx * FLayout.ViewWidth() / 20, sy * FLayout.ViewHeight() / 20));
        }
        break;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        FLayout.Zoom(key == Qt::Key_PageUp ? 1 / 1.5 : 1.5);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        FLayout.Zoom(key == Qt::Key_Plus ? 1 / 1.5 : 1.5);
        break;
    case Qt::Key_Space:
        if ((Fdrawmode == dmPlacing || Fdrawmode == dmPlacingPort) && FOutLine) {
            double o = FOutLine->Orientation() + 45;
            if (o >= 360)
                o -= 360;
            FOutLine->SetOrientation(o);
            FOutLine->Invalidate(true);
            Repaint();
            return true;
        }
        if (Fdrawmode == dmpasting) {
            // About the centre of the copies' common box.
            TPextents box;
            if (CopiedExtents(PasteList(), box))
                TurnPaste(90, Tvertex((box.Left + box.Right) / 2, (box.bot + box.top) / 2));
            return true;
        }
        return false;
    case Qt::Key_R:
        if (ctrl)
            return false;
        FLayout.RotateSelected();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Fdrawmode != dmdrawing)
            return false;
        FinishPolyShape();
        break;
    case Qt::Key_Delete:
        if (Fdrawmode == dmdrawing && Fpoints.Fsize > 1) {
            Fpoints.DeleteVertex(Fpoints.Fsize - 1);
            OrgPt = FLayout.WorldToPixel(Fpoints.Last());
        } else {
            FLayout.DeleteSelected();
            FLayout.DoDataChanged();
        }
        break;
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
    return QString::number(Round3(v / FLayout.DisplayToWorld()));
}

QStringList TLayoutMouse::MeasureLabel() const
{
    if (Fdrawmode != dmMeasure || !FMeasuring)
        return {};
    const double dx = Measxy.x - Mstart.x, dy = Measxy.y - Mstart.y;
    double tot = std::hypot(dx, dy);
    for (int i = 1; i < Fpoints.Fsize; ++i) {
        const Tvertex s = Fpoints.GetVertex(i) - Fpoints.GetVertex(i - 1);
        tot += std::hypot(s.x, s.y);
    }
    return {QStringLiteral("dx=") + Display(dx), QStringLiteral("dy=") + Display(dy),
            QStringLiteral("d =") + Display(std::hypot(dx, dy)), QStringLiteral("Tot=") + Display(tot)};
}

static void Label(QPainter &p, const QPoint &at, const QStringList &lines)
{
    const QFontMetrics fm = p.fontMetrics();
    int w = 0;
    for (const QString &s : lines)
        w = std::max(w, fm.horizontalAdvance(s));
    const QRect box(at.x() + 20, at.y() - fm.height() * int(lines.size()), w + 4, fm.height() * int(lines.size()) + 4);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(box);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(box.left() + 2, box.top() + 2 + fm.ascent() + i * fm.height(), lines[i]);
}

void TLayoutMouse::PaintOverlay(QPainter &p) const
{
    QPen dotted(Qt::darkGray, 1, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    auto pixels = [this](const Tpolygon &poly) {
        QPolygon out;
        for (int i = 0; i < poly.Fsize; ++i)
            out << FLayout.WorldToPixel(poly.GetVertex(i));
        return out;
    };
    switch (Fdrawmode) {
    case dmselecting:
    case dmselectzoom:
        p.drawRect(QRect(OrgPt, MovePt).normalized());
        break;
    case dmconnecting:
        p.drawPolyline(pixels(Fpoints));
        break;
    case dmdrawing: {
        const QPoint from = FLayout.WorldToPixel(WMxy);
        if (FTool == ctRectangle)
            p.drawRect(QRect(from, MovePt).normalized());
        else if (FTool == ctEllipse)
            p.drawEllipse(QRect(from, MovePt).normalized());
        else if (FTool == ctarc) {
            Tpolygon a;
            a.Arc(2 * std::abs(MMxy.x - WMxy.x), 2 * std::abs(MMxy.y - WMxy.y), 0, 90, 0);
            a.Translate(WMxy);
            p.drawPolyline(pixels(a));
        } else {
            if (Fpoints.Fsize >= 2)
                p.drawPolyline(pixels(Fpoints));
            p.drawLine(OrgPt, MovePt);
        }
        Label(p, MovePt, {QStringLiteral("dx=") + Display(MMxy.x - WMxy.x), QStringLiteral("dy=") + Display(MMxy.y - WMxy.y)});
        break;
    }
    case dmMeasure:
        if (FMeasuring) {
            p.setPen(Qt::black);
            p.drawRect(OrgPt.x() - 3, OrgPt.y() - 3, 7, 7);
            if (FVertexHit)
                p.drawRect(MovePt.x() - 3, MovePt.y() - 3, 7, 7);
            p.setPen(dotted);
            p.drawLine(OrgPt, MovePt);
            Label(p, MovePt, MeasureLabel());
        }
        break;
    default:
        break;
    }
}

void TLayoutMouse::PaintOutline()
{
    const bool placing = Fdrawmode == dmPlacing || Fdrawmode == DmplacingText || Fdrawmode == dmPlacingPort ||
                         Fdrawmode == dmPlacingHole;
    if (placing && FOutLine && !FOutlineStart)
        FOutLine->Paint(Oprev, drw_outline, nullptr);
    if (Fdrawmode == dmpasting && !FOutlineStart)
        for (const TCopiedItem &p : PasteList())
            if (p.Item)
                p.Item->Paint(Oprev, drw_outline, p.Item->Layer); // a shape paints on its layer only
}

TLayoutMouse &TLayout::Mouse()
{
    if (!FMouse)
        FMouse = std::make_unique<TLayoutMouse>(*this);
    return *FMouse;
}
