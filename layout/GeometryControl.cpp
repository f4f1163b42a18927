#include "layout/GeometryControl.h"

#include "layout/CopyList.h"
#include "layout/GeometryUndo.h"
#include "ui/ClipboardPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

TgeometryEdit::TgeometryEdit(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    Model.OnDataChanged = [this] { emit DataChanged(); };
    Model.UndoBuffer = &FUndo;
    FUndo.OnUndoChanged = [this](TUndoBuffer *) { emit StateChanged(); };
}

TgeometryEdit::~TgeometryEdit()
{
    FUndo.OnUndoChanged = nullptr;
    Model.UndoBuffer = nullptr;
}

TGeometryView TgeometryEdit::View() const
{
    return TGeometryView::Of(Model, size());
}

// ---------------------------------------------------------------- view

void TgeometryEdit::SetViewWidth(double w)
{
    if (!(w > 0))
        return;
    Model.ViewWidth = w;
    Model.ViewHeight = View().ViewHeight;
    update();
}

void TgeometryEdit::SetViewHeight(double h)
{
    if (!(h > 0))
        return;
    const TGeometryView v = View();
    Model.ViewWidth = h * (double(v.Dwidth) / v.Dheight);
    Model.ViewHeight = h;
    update();
}

void TgeometryEdit::SetHcenter(double x)
{
    Model.Hcenter = x;
    update();
}

void TgeometryEdit::SetVcenter(double y)
{
    Model.Vcenter = y;
    update();
}

void TgeometryEdit::FitView()
{
    double a = 1.05 * Model.Worldwidth;
    const double c = 1.05 * Model.WorldHeight;
    const double r = double(std::max(1, width())) / std::max(1, height());
    if (a / r < c)
        a = r * c;
    // Centred, so that labels of ports on the left and bottom walls show whole.
    Model.ViewWidth = a;
    Model.Hcenter = Model.Worldwidth / 2;
    Model.Vcenter = Model.WorldHeight / 2;
    Model.ViewHeight = View().ViewHeight;
    update();
}

void TgeometryEdit::Zoomarea(const Tvertex &a, const Tvertex &b)
{
    const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    if (dx <= 0 || dy <= 0)
        return;
    Model.Hcenter = (a.x + b.x) / 2;
    Model.Vcenter = (a.y + b.y) / 2;
    if (dx / dy >= double(std::max(1, width())) / std::max(1, height()))
        SetViewWidth(dx);
    else
        SetViewHeight(dy);
}

void TgeometryEdit::resizeEvent(QResizeEvent *)
{
    if (FitPending && width() > 0 && height() > 0) {
        FitPending = false;
        FitView();
    }
    Model.ViewHeight = View().ViewHeight;
}

// ---------------------------------------------------------------- tools

void TgeometryEdit::NewShape(TgeometryTool T)
{
    Model.Selectall(false);
    Fpoints.Clear();
    Fdrawmode = dmnone;
    FZoomArmed = false;
    Ftool = T;
    Isvia = false;
    setCursor(Qt::CrossCursor);
    update();
}

void TgeometryEdit::PlacePort()
{
    Model.Selectall(false);
    Fpoints.Clear();
    Fdrawmode = dmplacePort;
    Ftool = gtnone;
    setCursor(Qt::PointingHandCursor);
    update();
}

void TgeometryEdit::PlaceVia()
{
    NewShape(gtvia);
    Isvia = true;
}

void TgeometryEdit::Selectzoom()
{
    CancelDrawMode();
    FZoomArmed = true;
    setCursor(Qt::CrossCursor);
}

void TgeometryEdit::CancelDrawMode()
{
    Fpoints.Clear();
    Fdrawmode = dmnone;
    Ftool = gtnone;
    FZoomArmed = false;
    Fpoly = nullptr;
    setCursor(Qt::ArrowCursor);
    update();
}

void TgeometryEdit::SetTool(TgeometryTool t)
{
    Ftool = t;
    setCursor(t == gtnone ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TgeometryEdit::SignalDataChange()
{
    Model.DataChange();
}

void TgeometryEdit::FinishPolyShape()
{
    if (Fpoints.Fsize <= 2) {
        Fpoints.Clear();
        Fdrawmode = dmnone;
        update();
        return;
    }
    auto it = OutlineItem(Fpoints);
    it->Shape = Ftool == gtnone ? gtpoly : Ftool;
    it->Pen = Model.Pen;
    Model.AddDrawItem(std::move(it));
    Fpoints.Clear();
    Fdrawmode = dmnone;
    SignalDataChange();
    update();
}

void TgeometryEdit::FinishToolShape(const Tvertex &end)
{
    auto it = std::make_unique<TPolyItem>();
    it->Shape = Ftool;
    it->Pen = Model.Pen;
    it->Left = std::min(WMxy.x, end.x);
    it->Top = std::max(WMxy.y, end.y);
    const double w = std::fabs(end.x - WMxy.x), h = std::fabs(end.y - WMxy.y);
    it->selected = true;
    if (Ftool == gtRectangle || Ftool == gtEllipse || Ftool == gtvia) {
        it->SetPoints(CornerBox(w, h));
        it->Invalidate();
        if (Ftool != gtvia)
            it->Shape = gtpoly;
    } else {
        it->SetWidth(w);
        it->SetHeight(h);
    }
    Model.AddDrawItem(std::move(it));
    CancelDrawMode();
    SignalDataChange();
}

// ---------------------------------------------------------------- selection

void TgeometryEdit::Selectall(bool value)
{
    Model.Selectall(value);
    update();
}

TPolyItem *TgeometryEdit::OverItem(int X, int Y) const
{
    TPolyItem *best = nullptr;
    const TgeomLayer *l = Model.ActiveLayer();
    if (!l)
        return nullptr;
    for (const auto &it : l->Items)
        if (it->OverItem(X, Y) && (!best || it->Garea() < best->Garea()))
            best = it.get();
    return best;
}

TEMport *TgeometryEdit::OverPort(const QPoint &p) const
{
    for (const auto &port : Model.Ports)
        if (port->Polygon && port->LabelBox.adjusted(1, 1, -1, -1).contains(p))
            return port.get();
    return nullptr;
}

void TgeometryEdit::DeleteMultiItems()
{
    Model.DeleteMultiItems();
    emit StateChanged();
    update();
}

// ---------------------------------------------------------------- mouse

void TgeometryEdit::SeekGrips(const QPoint &px)
{
    FdragItem = nullptr;
    FdragPoint = -1;
    FHover = hvNone;
    const TgeomLayer *l = Model.ActiveLayer();
    if (l) {
        for (const auto &it : l->Items)
            if (const int g = it->Overgrip(px.x(), px.y()); g >= 0) {
                FdragItem = it.get();
                FdragPoint = g;
                FHover = hvGrip;
                break;
            }
        if (FHover == hvNone)
            for (const auto &it : l->Items)
                if (it->selected && it->OverItem(px.x(), px.y())) {
                    FHover = hvMove;
                    break;
                }
    }
    if (Ftool == gtnone && Fdrawmode == dmnone)
        setCursor(FHover == hvGrip ? Qt::SizeBDiagCursor : FHover == hvMove ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TgeometryEdit::mousePressEvent(QMouseEvent *e)
{
    const QPoint px = e->position().toPoint();
    FLastPx = px;
    WMxy = Model.Snap(PixelToWorld(px));
    OrgPt = WorldToPixel(WMxy);
    MovePt = OrgPt;
    setFocus();
    if (FZoomArmed) {
        Fdrawmode = dmselectzoom;
        Ftool = gtselect;
        return;
    }
    if (e->button() == Qt::RightButton) {
        if (Fdrawmode != dmnone || Ftool != gtnone)
            CancelDrawMode();
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (Ftool == gtnone && Fdrawmode == dmnone && FHover == hvNone) {
        if (TPolyItem *it = OverItem(px.x(), px.y())) {
            if (!(e->modifiers() & Qt::ShiftModifier))
                Model.Selectall(false);
            it->selected = !it->selected;
            update();
            emit StateChanged();
            FHover = hvMove;
        } else if (!OverPort(px)) {
            Model.Selectall(false);
            Ftool = gtselect;
            Fdrawmode = dmselecting;
            update();
            return;
        }
    }
    if (FHover == hvGrip && Fdrawmode == dmnone && Ftool == gtnone) {
        Fdrawmode = dmgripping;
        if (FdragItem)
            KeepStates({FdragItem});
    } else if (Ftool != gtnone && Fdrawmode == dmnone) {
        Fdrawmode = dmdrawing;
    } else if (FHover == hvMove && Fdrawmode == dmnone) {
        Fdrawmode = dmdragging;
        std::vector<TPolyItem *> sel;
        if (const TgeomLayer *l = Model.ActiveLayer())
            for (const auto &it : l->Items)
                if (it->selected)
                    sel.push_back(it.get());
        KeepStates(sel);
    }
    FdblClick = false;
}

void TgeometryEdit::FindPortEdge(const Tvertex &snapped, const Tvertex &world)
{
    const TGeometryView v = View();
    const double ex = 5 * v.ViewWidth / v.Dwidth, ey = 5 * v.ViewHeight / v.Dheight;
    Fpoly = nullptr;
    Fsegment = -1;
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
                Fpoly = it.get();
                Fsegment = s;
            }
        }
    }
}

void TgeometryEdit::ResizeByCorner(TPolyItem &it, int corner, const Tvertex &to)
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

void TgeometryEdit::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint px = e->position().toPoint();
    FLastPx = px;
    const Tvertex world = PixelToWorld(px);
    MMxy = Model.Snap(world);
    emit MouseMoved(MMxy.x, MMxy.y);
    switch (Fdrawmode) {
    case dmplacePort:
        FindPortEdge(MMxy, world);
        update();
        return;
    case dmpasting:
        FpastePos = MMxy;
        update();
        return;
    case dmdrawing:
    case dmselecting:
    case dmselectzoom:
        MovePt = Fdrawmode == dmselecting || Fdrawmode == dmselectzoom ? px : WorldToPixel(MMxy);
        update();
        return;
    case dmgripping:
        if (FdragItem && FdragPoint >= 4) {
            const int i = FdragPoint - 4;
            const Tvertex d = MMxy - WMxy;
            if (i < FdragItem->PointCount() && (std::fabs(d.x) >= 1e-6 || std::fabs(d.y) >= 1e-6)) {
                Tpolygon p = FdragItem->Points().Copy();
                p.SetVertex(i, p.GetVertex(i) + d);
                FdragItem->SetPoints(p);
                FdragItem->CalcSize();
                WMxy = MMxy;
                SignalDataChange();
            }
        } else if (FdragItem && FdragPoint >= 0) {
            ResizeByCorner(*FdragItem, FdragPoint, MMxy);
            SignalDataChange();
        }
        update();
        return;
    case dmdragging:
        if (e->buttons() & Qt::LeftButton) {
            bool moved = false;
            if (TgeomLayer *l = Model.ActiveLayer())
                for (auto &it : l->Items)
                    if (it->selected) {
                        const Tvertex to = Model.Snap(Tvertex(it->Left, it->Top) + world - WMxy);
                        if (to.x != it->Left || to.y != it->Top) {
                            it->Left = to.x;
                            it->Top = to.y;
                            moved = true;
                        }
                    }
            if (moved) {
                Model.DataChanged = true;
                WMxy = MMxy;
                update();
            }
        }
        return;
    default:
        break;
    }
    if (Fdrawmode == dmnone && Ftool == gtnone)
        SeekGrips(px);
}

void TgeometryEdit::DropCollinearVertices(TPolyItem &it)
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
            Model.checkport(&it);
        }
    }
}

void TgeometryEdit::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint px = e->position().toPoint();
    const Tvertex end = Model.Snap(PixelToWorld(px));
    switch (Fdrawmode) {
    case dmdragging:
        Fdrawmode = dmnone;
        RecordMoves();
        update();
        if (Model.DataChanged)
            SignalDataChange();
        return;
    case dmpasting:
        if (e->button() == Qt::LeftButton)
            DropPaste(end);
        return;
    case dmplacePort:
        if (Fpoly) {
            auto port = std::make_unique<TEMport>();
            port->Polygon = Fpoly;
            port->Segment = Fsegment;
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
            CancelDrawMode();
        }
        return;
    case dmdrawing:
        if (Ftool == gtpoly) {
            if (Fpoints.Fsize == 0) {
                Fpoints.AddVertex(WMxy);
            } else if (std::fabs(WMxy.x - Fpoints.Last().x) <= 1e-6 && std::fabs(WMxy.y - Fpoints.Last().y) <= 1e-6) {
            } else if (std::fabs(WMxy.x - Fpoints.First().x) > 1e-6 || std::fabs(WMxy.y - Fpoints.First().y) > 1e-6) {
                Fpoints.AddVertex(WMxy);
            } else if (Fpoints.Fsize < 3) {
                Fpoints.Clear();
                Fdrawmode = dmnone;
            } else {
                FinishPolyShape();
            }
            update();
        } else {
            FinishToolShape(end);
        }
        return;
    case dmgripping:
        Fdrawmode = dmnone;
        if (FdragItem)
            DropCollinearVertices(*FdragItem);
        RecordMoves();
        update();
        return;
    case dmselecting:
    case dmselectzoom:
        if (px != OrgPt) {
            const Tvertex a = PixelToWorld(OrgPt), b = PixelToWorld(px);
            if (Fdrawmode == dmselecting) {
                const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
                const double t = std::max(a.y, b.y), bo = std::min(a.y, b.y);
                bool any = false;
                if (TgeomLayer *layer = Model.ActiveLayer())
                    for (auto &it : layer->Items) {
                        it->selected = it->Left >= l && it->Left + it->Width() <= r && it->Top <= t &&
                                       it->Top - it->Height() >= bo;
                        any = any || it->selected;
                    }
                if (any)
                    emit StateChanged();
            } else {
                Zoomarea(a, b);
            }
        }
        CancelDrawMode();
        return;
    default:
        break;
    }
    Fdrawmode = dmnone;
    Ftool = gtnone;
    if (TEMport *port = OverPort(px)) {
        if (!(e->modifiers() & Qt::ShiftModifier))
            Model.Selectall(false);
        port->selected = true;
        emit StateChanged();
    }
    update();
}

void TgeometryEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint px = e->position().toPoint();
    const TgeomLayer *l = Model.ActiveLayer();
    if (!l)
        return;
    std::vector<TPolyItem *> under;
    for (const auto &it : l->Items)
        if (it->OverItem(px.x(), px.y()))
            under.push_back(it.get());
    // Repeated double clicks cycle through stacked items.
    TPolyItem *was = nullptr;
    if (Model.Selcount() == 1)
        for (const auto &it : l->Items)
            if (it->selected)
                was = it.get();
    Model.Selectall(false);
    for (TPolyItem *it : under)
        if (it != was || under.size() == 1) {
            it->selected = true;
            break;
        }
    FdblClick = true;
    emit StateChanged();
    update();
}

void TgeometryEdit::keyPressEvent(QKeyEvent *e)
{
    // Undo, redo (Ctrl+Y), copy, cut and paste. In a window whose Edit menu
    // has these keys the menu takes them first, to the same effect.
    if (e->modifiers() == Qt::ControlModifier) {
        using TCommand = void (TgeometryEdit::*)();
        static const std::pair<int, TCommand> keys[] = {
            {Qt::Key_Z, &TgeometryEdit::undo},      {Qt::Key_Y, &TgeometryEdit::Redo},
            {Qt::Key_C, &TgeometryEdit::CopyItems}, {Qt::Key_X, &TgeometryEdit::CutItems},
            {Qt::Key_V, &TgeometryEdit::PasteItems},
        };
        for (const auto &[key, command] : keys)
            if (e->key() == key) {
                (this->*command)();
                emit StateChanged();
                update();
                return;
            }
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        CancelDrawMode();
        break;
    case Qt::Key_Right:
        SetHcenter(Model.Hcenter + Model.ViewWidth / 40);
        break;
    case Qt::Key_Left:
        SetHcenter(Model.Hcenter - Model.ViewWidth / 40);
        break;
    case Qt::Key_Up:
        SetVcenter(Model.Vcenter + View().ViewHeight / 40);
        break;
    case Qt::Key_Down:
        SetVcenter(Model.Vcenter - View().ViewHeight / 40);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Plus:
        // Width, then height: the view shrinks twice.
        SetViewWidth(Model.ViewWidth / 2);
        SetViewHeight(View().ViewHeight / 2);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Minus:
        SetViewWidth(Model.ViewWidth * 2);
        SetViewHeight(View().ViewHeight * 2);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FinishPolyShape();
        break;
    case Qt::Key_Delete:
        if (Fdrawmode == dmdrawing && Fpoints.Fsize > 1)
            Fpoints.DeleteVertex(Fpoints.Fsize - 1);
        else
            DeleteMultiItems();
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    update();
}

// ---------------------------------------------------------------- painting

void TgeometryEdit::PaintRubber(QPainter &p) const
{
    p.setBrush(Qt::NoBrush);
    if (Fdrawmode == dmplacePort && Fpoly) {
        const int n = Fpoly->PointCount();
        p.setPen(QPen(QColor(0xFF, 0x00, 0xFF), 3));
        p.drawLine(WorldToPixel(Fpoly->GetAbspoint(Fsegment)), WorldToPixel(Fpoly->GetAbspoint((Fsegment + 1) % n)));
        return;
    }
    const QRect band = QRect(OrgPt, MovePt).normalized();
    if (Fdrawmode == dmselecting || Fdrawmode == dmselectzoom) {
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawRect(band);
    } else if (Fdrawmode == dmdrawing) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        if (Ftool == gtEllipse)
            p.drawEllipse(band);
        else if (Ftool == gtpoly) {
            QPolygon line;
            for (int k = 0; k < Fpoints.Fsize; ++k)
                line << WorldToPixel(Fpoints.GetVertex(k));
            line << WorldToPixel(MMxy);
            p.drawPolyline(line);
        } else
            p.drawRect(band);
    }
}

void TgeometryEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintGeometry(p, Model, View(), {});
    PaintRubber(p);
    if (Fdrawmode == dmpasting)
        PaintPasteOutlines(p);
}

QImage TgeometryEdit::GetBitmap(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    TGeometryPaintOptions o;
    o.Background = Qt::white;
    o.Grips = false;
    o.GridAndOrigin = false;
    PaintGeometry(p, Model, TGeometryView::Of(Model, size), o);
    p.end();
    // Painting placed the items for that picture: put them back for the screen.
    update();
    return img;
}

// ---------------------------------------------------------------- commands and undo

void TgeometryEdit::RunCommand(void (*command)(TGeometryModel &))
{
    try {
        command(Model);
    } catch (...) {
        update();
        throw;
    }
    emit StateChanged();
    update();
}

void TgeometryEdit::undo()
{
    if (FUndo.CanUndo()) {
        FUndo.Undo();
        Model.DataChange();
    }
}

void TgeometryEdit::Redo()
{
    if (FUndo.CanRedo()) {
        FUndo.Redo();
        Model.DataChange();
    }
}

void TgeometryEdit::Repaint()
{
    Model.UpdatePortPlaces();
    update();
}

void TgeometryEdit::KeepStates(const std::vector<TPolyItem *> &items)
{
    FstartStates.clear();
    for (TPolyItem *it : items)
        FstartStates.emplace_back(it, it->Clone());
}

void TgeometryEdit::RecordMoves()
{
    const auto changed = [](const TPolyItem &a, const TPolyItem &b) {
        if (a.Left != b.Left || a.Top != b.Top || a.Width() != b.Width() || a.Height() != b.Height() ||
            a.PointCount() != b.PointCount())
            return true;
        for (int k = 0; k < a.PointCount(); ++k)
            if (a.Points().GetVertex(k) != b.Points().GetVertex(k))
                return true;
        return false;
    };
    {
        const TCompoundStep step(Model);
        for (auto &[item, before] : FstartStates)
            if (Model.Recording() && changed(*item, *before))
                FUndo.Record<TGeomMoveUndo>(item, std::move(before));
    }
    FstartStates.clear();
}

// ---------------------------------------------------------------- copy and paste

void TgeometryEdit::CopyItems()
{
    CopyList().clear();
    std::vector<TPolyItem *> copies;
    if (const TgeomLayer *l = Model.ActiveLayer())
        for (int k = l->count() - 1; k >= 0; --k)
            if (const TPolyItem *it = l->Getitem(k); it->selected)
                copies.push_back(AddCopy(*it));
    if (copies.empty())
        return;
    Tvertex mean;
    for (const TPolyItem *c : copies)
        mean += Tvertex(c->Left, c->Top);
    mean = Model.Snap(Tvertex(mean.x / double(copies.size()), mean.y / double(copies.size())));
    for (TPolyItem *c : copies) {
        c->Left -= mean.x;
        c->Top -= mean.y;
        c->selected = false;
    }
    CopySelectedToClipBoard();
}

void TgeometryEdit::CutItems()
{
    CopyItems();
    DeleteMultiItems();
}

void TgeometryEdit::PasteItems()
{
    BuildPasteList(Model);
    if (PasteList().empty()) // nothing copied that a geometry can take
        return;
    Fpoints.Clear();
    Ftool = gtnone;
    Fdrawmode = dmpasting;
    setCursor(Qt::CrossCursor);
    FpastePos = Model.Snap(PixelToWorld(mapFromGlobal(QCursor::pos())));
    for (TCopiedItem &c : PasteList())
        c.Poly->Invalidate();
    update();
}

void TgeometryEdit::DropPaste(const Tvertex &at)
{
    Model.Selectall(false);
    {
        const TCompoundStep step(Model);
        for (const TCopiedItem &c : PasteList()) {
            auto it = c.Poly->Clone();
            it->Left += at.x;
            it->Top += at.y;
            it->selected = it->Layer == nullptr || it->Layer == Model.ActiveLayer();
            it->Invalidate();
            Model.AddDrawItem(std::move(it));
        }
    }
    CancelDrawMode();
    SignalDataChange();
    emit StateChanged();
}

void TgeometryEdit::wheelEvent(QWheelEvent *e)
{
    if (Fdrawmode != dmpasting || PasteList().empty()) {
        QWidget::wheelEvent(e);
        return;
    }
    const double angle = e->angleDelta().y() < 0 ? 15 : -15;
    TPextents box;
    bool first = true;
    for (const TCopiedItem &c : PasteList()) {
        const TPextents b{c.Poly->Left, c.Poly->Top - c.Poly->Height(), c.Poly->Left + c.Poly->Width(), c.Poly->Top};
        if (first)
            box = b;
        else
            box.Merge(b);
        first = false;
    }
    const Tvertex centre((box.Left + box.Right) / 2, (box.bot + box.top) / 2);
    for (TCopiedItem &c : PasteList())
        c.Poly->DoRotate(angle, centre);
    update();
}

void TgeometryEdit::PaintPasteOutlines(QPainter &p) const
{
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (const TCopiedItem &c : PasteList()) {
        QPolygon px;
        for (int k = 0; k < c.Poly->Poly.Fsize; ++k)
            px << WorldToPixel(c.Poly->Poly.GetVertex(k) + FpastePos);
        p.drawPolygon(px);
    }
}

void TgeometryEdit::CopySelectedToClipBoard()
{
    std::vector<std::unique_ptr<TPolyItem>> shown;
    TPextents box;
    for (const TCopiedItem &c : CopyList()) {
        if (!c.Poly)
            continue;
        shown.push_back(c.Poly->Clone());
        shown.back()->Layer = Model.ActiveLayer(); // its colour
        shown.back()->Invalidate();
        const TPextents e = shown.back()->Poly.Getextents();
        if (shown.size() == 1)
            box = e;
        else
            box.Merge(e);
    }
    if (shown.empty() || box.Right - box.Left <= 0 || box.top - box.bot <= 0)
        return;
    std::vector<TPolyItem *> items;
    for (auto &it : shown)
        items.push_back(it.get());
    const TGeometryView v = FitBox(box, size());
    PutPictureOnClipboard(size(), [&](QPainter &p) { PaintItems(p, items, v); });
}

void TgeometryEdit::CopyToBitMap(QImage &bitmap)
{
    const QImage shown = grab().toImage();
    QPainter p(&bitmap);
    p.drawImage(bitmap.rect(), shown);
}

void TgeometryEdit::CopyToClipBoard()
{
    PutPictureOnClipboard(size(), [this](QPainter &p) {
        TGeometryPaintOptions o;
        o.Background = Qt::white;
        o.Grips = false;
        o.GridAndOrigin = false;
        PaintGeometry(p, Model, TGeometryView::Of(Model, size()), o);
    });
    // Painting placed the items for that picture: put them back for the screen.
    update();
}
