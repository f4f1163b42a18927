/*
 * Feeds Qt's mouse, key and wheel events into edits of the model's active layer and paints the
 * outcome. A press or move updates the snapped pointer before the gesture of the present mode gets
 * the event; that mode lives in Fdrawmode, Ftool and FZoomArmed, which CancelDrawMode puts back to
 * rest. Undo of a drag depends on order: KeepStates clones the items before they change,
 * RefusePortsOffTheirWalls may put them back, and RecordMoves turns the clones into undo records.
 * Copied items are kept in lists outside the control, as offsets that DropPaste adds to the drop
 * point.
 */
#include "layout/GeometryControl.h"

#include "layout/CopyList.h"
#include "layout/GeometryUndo.h"
#include "layout/PasteDropTool.h"
#include "platform/UserPrompt.h"
#include "ui/ClipboardPicture.h"
#include "ui/PaperUnits.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

TgeometryEdit::TgeometryEdit(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    MakeTools();
    Model.OnDataChanged = [this] { emit DataChanged(); };
    // The model only borrows the buffer that the control owns; the destructor cuts the link again.
    Model.UndoBuffer = &FUndo;
    FUndo.OnUndoChanged = [this](TUndoBuffer *) { emit StateChanged(); };
}

TgeometryEdit::~TgeometryEdit()
{
    // Members are destroyed in reverse order, so FUndo goes before Model. With both links cut
    // here, the model cannot reach a dead buffer during its own teardown, and the buffer cannot
    // emit from a control that is already being destroyed.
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
    // Written as a negated test so that NaN is refused along with zero and negative widths.
    if (!(w > 0))
        return;
    Model.ViewWidth = w;
    // The height is never chosen apart from the width: it is read back from a view built with the
    // new width and the control's size.
    Model.ViewHeight = View().ViewHeight;
    update();
}

void TgeometryEdit::SetViewHeight(double h)
{
    if (!(h > 0))
        return;
    const TGeometryView v = View();
    // Only the width is derived here, from the control's aspect: a height of 100 in a control of
    // 800 by 400 pixels gives a width of 200.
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
    // The box plus 5 percent has to fit both ways. A box of 100 by 100 in a control of 800 by 400
    // has r = 2; a width of 105 would show a height of only 52.5, so the width becomes 2 * 105 =
    // 210. The lower bound of 1 pixel keeps the ratio defined while the control has no size.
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
    // A band without width or height gives no scale and would divide by zero below, so the view
    // stays as it is.
    if (dx <= 0 || dy <= 0)
        return;
    Model.Hcenter = (a.x + b.x) / 2;
    Model.Vcenter = (a.y + b.y) / 2;
    // The side that fills the control sets the scale, so the whole rectangle stays visible. In a
    // control of 800 by 400 (aspect 2), 30 by 10 has ratio 3 and goes by its width; 10 by 10 has
    // ratio 1 and goes by its height, showing a width of 20.
    if (dx / dy >= double(std::max(1, width())) / std::max(1, height()))
        SetViewWidth(dx);
    else
        SetViewHeight(dy);
}

void TgeometryEdit::resizeEvent(QResizeEvent *)
{
    // The fit waits until both sides have pixels, and the flag drops first so that it happens
    // once; later resizes keep the user's view.
    if (FitPending && width() > 0 && height() > 0) {
        FitPending = false;
        FitView();
    }
    // A resize keeps the world width and lets the height follow the control's new shape.
    Model.ViewHeight = View().ViewHeight;
}

// ---------------------------------------------------------------- tools

void TgeometryEdit::NewShape(TgeometryTool T)
{
    // A new tool starts with nothing selected and no points left over from an unfinished polygon.
    // The mode stays dmnone: the tool alone says what the next press draws.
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
    // NewShape clears this flag, so it is set after the call.
    Isvia = true;
}

void TgeometryEdit::Selectzoom()
{
    CancelDrawMode();
    // CancelDrawMode disarms the zoom as well, so arming has to follow it.
    FZoomArmed = true;
    setCursor(Qt::CrossCursor);
}

void TgeometryEdit::Measuremode()
{
    CancelDrawMode();
    Fdrawmode = dmMeasure;
    FMeasuring = false;
    setCursor(Qt::CrossCursor);
}

QStringList TgeometryEdit::MeasureLines() const
{
    // The numbers use the user's locale, the differences with up to 15 significant digits and the
    // distance with 5. From (0, 0) to (3, 4) the lines read 3, 4 and 5.
    if (!FMeasuring)
        return {};
    const QLocale l;
    // End minus start, as the layout editor measures: right and up are positive.
    const double dx = Mend.x - Mstart.x, dy = Mend.y - Mstart.y;
    return {QStringLiteral("dX=") + l.toString(dx, 'g', 15), QStringLiteral("dY=") + l.toString(dy, 'g', 15),
            QStringLiteral("d =") + l.toString(std::hypot(dx, dy), 'g', 5)};
}

void TgeometryEdit::CancelDrawMode()
{
    FMeasuring = false;
    Fpoints.Clear();
    Fdrawmode = dmnone;
    Ftool = gtnone;
    FZoomArmed = false;
    // Fpoly points into the layer's items without owning one, so it is dropped with the mode that
    // found it.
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
    // Two points enclose no area, so a shape that short is thrown away without touching the model.
    if (Fpoints.Fsize <= 2) {
        Fpoints.Clear();
        Fdrawmode = dmnone;
        update();
        return;
    }
    auto it = OutlineItem(Fpoints);
    // Enter can finish points while no tool is set; the item is then a plain polygon. Ftool is
    // left alone, so the next shape can be drawn with the same tool.
    it->Shape = Ftool == gtnone ? gtpoly : Ftool;
    it->Pen = Model.Pen;
    Model.AddDrawItem(std::move(it));
    Fpoints.Clear();
    Fdrawmode = dmnone;
    SignalDataChange();
    update();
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
    // The smallest area wins so that an item lying on top of or inside a larger one can still be
    // picked. With equal areas the earlier item in the layer's list stays, as the comparison is
    // strict.
    for (const auto &it : l->Items)
        if (it->OverItem(X, Y) && (!best || it->Garea() < best->Garea()))
            best = it.get();
    return best;
}

TEMport *TgeometryEdit::OverPort(const QPoint &p) const
{
    // A port detached from its item has no place to be hit. The label box is narrowed by one pixel
    // on each side.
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
    // The hover results are worked out afresh each time, because the pointers are borrowed from
    // the model and an item may have gone since the last call. Grips win over moving the
    // selection, and both win over port labels.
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
    // The label of a selected port of the active layer: a drag there sets its wall's de-embedding.
    FdragPort = nullptr;
    if (FHover == hvNone)
        for (const auto &port : Model.Ports)
            if (port->selected && port->Polygon && port->Layer == Model.Activelayer() && port->LabelBox.contains(px))
                FdragPort = port.get();
    if (FdragPort)
        FHover = hvPort;
    // The pointer shape follows the direction of the drag: planes of the left and right walls move
    // sideways, the others up and down. It is called only after FdragPort was found.
    const auto portCursor = [this] {
        return FdragPort->edge == em_left || FdragPort->edge == em_right ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    };
    // An active tool or mode has set its own cursor, which hovering must not replace.
    if (Ftool == gtnone && Fdrawmode == dmnone)
        setCursor(FHover == hvGrip   ? Qt::SizeBDiagCursor
                  : FHover == hvMove ? Qt::SizeAllCursor
                  : FHover == hvPort ? portCursor()
                                     : Qt::ArrowCursor);
}

void TgeometryEdit::mousePressEvent(QMouseEvent *e)
{
    const QPoint px = e->position().toPoint();
    FLastPx = px;
    WMxy = Model.Snap(PixelToWorld(px));
    // The origin is the pixel of the snapped point, not the raw pointer, so a gesture starts on
    // the grid.
    OrgPt = WorldToPixel(WMxy);
    MovePt = OrgPt;
    setFocus();
    // An armed zoom takes the press before the buttons are told apart, so here a right press
    // starts the band and does not cancel.
    if (FZoomArmed) {
        StartBand(dmselectzoom);
        return;
    }
    if (e->button() == Qt::RightButton) {
        if (Fdrawmode != dmnone || Ftool != gtnone)
            CancelDrawMode();
        return;
    }
    if (e->button() == Qt::LeftButton)
        Gesture().Press(PointerEventOf(*e));
}

void TgeometryEdit::mouseMoveEvent(QMouseEvent *e)
{
    FLastPx = e->position().toPoint();
    // Listeners and the gesture both see this same snapped point, so it is set before either is
    // called.
    MMxy = Model.Snap(PixelToWorld(FLastPx));
    emit MouseMoved(MMxy.x, MMxy.y);
    Gesture().Move(PointerEventOf(*e));
}

void TgeometryEdit::mouseReleaseEvent(QMouseEvent *e)
{
    Gesture().Release(PointerEventOf(*e));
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
    // The earlier choice counts only when it was a single item. With A and B under the pointer and
    // A selected, the loop below skips A and takes B; the next double click skips B and takes A.
    if (Model.Selcount() == 1)
        for (const auto &it : l->Items)
            if (it->selected)
                was = it.get();
    Model.Selectall(false);
    // A lone item under the pointer is selected again even if it was selected before; with none
    // under it the selection ends up empty.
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
        // The modifiers must be Ctrl alone: Ctrl with Shift falls through to the gesture and the
        // switch below.
        for (const auto &[key, command] : keys)
            if (e->key() == key) {
                (this->*command)();
                emit StateChanged();
                update();
                return;
            }
    }
    // The running gesture has first claim on a key; one that it takes never reaches the view and
    // editing keys below.
    if (Gesture().Key(e->key(), e->modifiers())) {
        update();
        return;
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
        // SetViewWidth has already brought the height along, and View() is read anew here. In a
        // square control a view of 80 by 80 goes to 40 by 40 and then to 20 by 20.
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
        DeleteMultiItems();
        break;
    default:
        // Keys without a meaning here go to the base class, which lets the parent widget have
        // them.
        QWidget::keyPressEvent(e);
        return;
    }
    update();
}

// ---------------------------------------------------------------- painting

void TgeometryEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintGeometry(p, Model, View(), {});
    // Drawn last so that the gesture's marks lie over the geometry.
    Gesture().PaintOverlay(p);
}

void TgeometryEdit::Print(QPainter &p, QSize size, const QMargins &m)
{
    TGeometryPaintOptions o;
    o.Background = Qt::white;
    o.Grips = false;
    o.GridAndOrigin = false; // the editor's drawing aids stay on the screen
    o.Paper = true;
    o.PixelsPerInch = PaperUnitsPerInch;
    PaintGeometry(p, Model, SheetView(Model, size, m, o.PixelsPerInch), o);
    update(); // the hit tests read the last painting's pixels: the screen's again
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
    // The painter has to let go of the image before it is handed out.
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
        // A command that fails still gets a repaint before its error goes on to the caller;
        // StateChanged is emitted only on success.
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
    // Undo and redo can move the edges that ports sit on, so the port places are worked out again
    // before the repaint.
    Model.UpdatePortPlaces();
    update();
}

void TgeometryEdit::KeepStates(const std::vector<TPolyItem *> &items)
{
    // Each live item is paired with a clone of its present state. The edge numbers of all ports
    // are kept too, and the model's changed flag, so that a refused drag leaves no trace. The
    // items must outlive the pairs, which hold plain pointers to them.
    FstartStates.clear();
    for (TPolyItem *it : items)
        FstartStates.emplace_back(it, it->Clone());
    FstartSegments.clear();
    for (const auto &p : Model.Ports)
        FstartSegments.emplace_back(p.get(), p->Segment);
    FstartChanged = Model.DataChanged;
}

bool TgeometryEdit::RefusePortsOffTheirWalls()
{
    // Only ports on the kept items are tested; one that was off its wall for another reason does
    // not block the drag.
    const bool off = std::ranges::any_of(Model.Ports, [this](const std::unique_ptr<TEMport> &p) {
        return std::ranges::any_of(FstartStates, [&p](const auto &s) { return s.first == p->Polygon; }) &&
               !Model.OnItsWall(*p);
    });
    if (!off)
        return false;
    for (auto &[item, before] : FstartStates) {
        *item = *before;
        item->Invalidate();
    }
    FstartStates.clear();
    // A kept pointer is compared with the model's ports by address before it is used, since the
    // port may have been removed since the press.
    for (const auto &start : FstartSegments)
        if (std::ranges::any_of(Model.Ports, [&start](const auto &p) { return p.get() == start.first; }))
            start.first->Segment = start.second;
    Model.UpdatePortPlaces();
    Model.DataChanged = FstartChanged;
    update();
    UserPrompt().Show(TPromptKind::Error, QStringLiteral("Operation cannot be applied to items connected to ports."));
    return true;
}

void TgeometryEdit::RecordMoves()
{
    // Compares the box and then each vertex exactly, so a press and release that moved nothing
    // leaves no undo record.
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
        // The scope closes the compound step here, so the records of all moved items undo
        // together.
        const TCompoundStep step(Model);
        for (auto &[item, before] : FstartStates)
            if (Model.Recording() && changed(*item, *before))
                FUndo.Record<TGeomMoveUndo>(item, std::move(before));
    }
    // The clones of changed items were moved into the records, so the pairs are of no further use.
    FstartStates.clear();
}

// ---------------------------------------------------------------- copy and paste

void TgeometryEdit::CopyItems()
{
    // The list is emptied even when nothing is selected, so a copy of nothing leaves nothing to
    // paste.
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
    // Snapping the mean keeps items that sat on the grid there when they are dropped at a snapped
    // pointer. Corners (10, 10) and (20, 10) on a grid of 5 have the mean (15, 10) and become the
    // offsets (-5, 0) and (5, 0).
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
    // No mouse event has come yet, so the global cursor gives the first position.
    FPaste->Start(Model.Snap(PixelToWorld(mapFromGlobal(QCursor::pos()))), true);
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
            // A clone goes into the model and the list keeps its own item, so the same copies can
            // be pasted again.
            auto it = c.Poly->Clone();
            it->Left += at.x;
            it->Top += at.y;
            // An item bound to a layer other than the active one goes in unselected.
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
    // The flag is true when the wheel turns towards the user. A gesture without use for the wheel
    // leaves the event to the base class.
    if (!Gesture().Wheel(e->angleDelta().y() < 0)) {
        QWidget::wheelEvent(e);
        return;
    }
    update();
}

void TgeometryEdit::CopySelectedToClipBoard()
{
    std::vector<std::unique_ptr<TPolyItem>> shown;
    TPextents box;
    for (const TCopiedItem &c : CopyList()) {
        if (!c.Poly)
            continue;
        // The picture is made from clones, so the layer set for the colour does not stick to the
        // copied items.
        shown.push_back(c.Poly->Clone());
        shown.back()->Layer = Model.ActiveLayer(); // its colour
        shown.back()->Invalidate();
        const TPextents e = shown.back()->Poly.Getextents();
        // The first item starts the box; merging it into the default box could draw in a point
        // that belongs to no item.
        if (shown.size() == 1)
            box = e;
        else
            box.Merge(e);
    }
    // A box without width or height cannot be scaled to the control, so no picture is put on the
    // clipboard.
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
    // grab() has the widget paint itself, so the grid, the grips and the gesture's marks are in
    // this picture.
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
