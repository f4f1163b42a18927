// The diagram editor's modes, what starts them (placing, pasting, the
// drawing tools, tune and probe mode), and the window's events and keys
// handed to the tool of the mode under way (DiagramTools.cpp).
#include "schematic/DiagramTools.h"

#include "schematic/DiagramUndo.h"
#include "schematic/SymbolLibrary.h"

using schem::Tsymbol;

// ---------------------------------------------------------------- modes

void TDiagramTools::StartTune()
{
    // The mode starts with nothing selected and no FTuneItem. Start calls OnTune only when
    // FTuneItem is set, so a press before a symbol has been picked tunes nothing.
    FD.Selectall(false);
    Fdrawmode = dmtuning;
    FTuneItem = nullptr;
    SetDiagramCursor(dcTune);
    if (FD.OnStateChange)
        FD.OnStateChange(&FD);
}

void TDiagramTools::SetProbeMode(bool Value)
{
    // Ends whatever mode is under way, whether probing is switched on or off. Switching off
    // therefore also ends a mode other than probing.
    FD.CancelDrawMode();
    if (!Value)
        return;
    Fdrawmode = dmprobing;
    SetDiagramCursor(dcProbe);
    Oitem = nullptr;
    FStartNodeX = nullptr;
    FProbeText.clear();
}

void TDiagramTools::NewShape(TDrawingTool T)
{
    FD.Selectall(false);
    Fpoints.Clear();
    // A chosen tool together with dmnone is what makes Start enter dmdrawing on the next press.
    // With another mode left standing, that press would not begin the shape.
    Fdrawmode = dmnone;
    SetTool(T);
    if (T == dTSchNode)
        SetDiagramCursor(dcNodeTool);
}

void TDiagramTools::Placechart() { SetTool(dtchart); }

void TDiagramTools::Selectzoom()
{
    FD.CancelDrawMode();
    // Until the next press the cursor alone carries the zoom request: Start sees dcZoomArea and
    // opens the band in dmselectzoom. Setting another cursor in between drops the request.
    SetDiagramCursor(dcZoomArea);
}

void TDiagramTools::FinishPolyShape()
{
    // Return and Enter lead here from KeyDown in whatever mode is under way, so anything but an
    // open polyline or Bezier is left alone.
    if (Fdrawmode != dmdrawing || (Tool() != dtpolyline && Tool() != dtBezier))
        return;
    // A polyline needs two points and a Bezier three. With two points the polyline becomes an
    // item, while the Bezier is dropped and only its points are cleared.
    if (!(Tool() == dtBezier && Fpoints.Fsize < 3) && Fpoints.Fsize >= 2)
        NewDrawItem(Tool());
    Fpoints.Clear();
    Fdrawmode = dmnone;
    FD.SetDataChanged();
    FD.Repaint();
}

// ---------------------------------------------------------------- placing and pasting

void TDiagramTools::PlaceItem(const QString &Nm, TLibItem *L)
{
    // Without a definition nothing changes, and the mode under way goes on.
    if (!L)
        return;
    Fpoints.Clear();
    // OutLine only borrows the definition: the field is set directly, not through TakeLibItem, so
    // no reference is counted and L must outlive the placing.
    OutLine->FLibItem = L;
    OutLine->Isprobe = L->Name().compare(QLatin1String("CPROBE"), Qt::CaseInsensitive) == 0;
    OutLine->SetWidth(L->Width());
    OutLine->SetHeight(L->Height());
    OutLine->Name = Nm;
    OutLine->Orientation = 0;
    SetTool(dtnone);
    Fdrawmode = dmPlacing;
    FOutlineStart = true;
    SetDiagramCursor(dcCross);
}

void TDiagramTools::PlaceTextBlock(std::unique_ptr<TtextBlock> T)
{
    Fpoints.Clear();
    // The block gets its diagram before the move, because T is empty once OutlineText owns it.
    T->Fdiagram = &FD;
    OutlineText = std::move(T);
    SetTool(dtnone);
    Fdrawmode = DmplacingText;
    FOutlineStart = true;
    SetDiagramCursor(dcCross);
}

void TDiagramTools::PasteItems()
{
    Fpoints.Clear();
    SetTool(dtnone);
    FOutlineStart = true;
    // The paste list is emptied and filled with clones, so turning or dropping what is pasted
    // leaves the copy buffer as it was and the same content can be pasted again.
    PasteList.Clear();
    for (const auto &item : CopyBuffer().Items)
        PasteList.Items.push_back(item->Clone());
    for (const auto &w : CopyBuffer().Wires)
        PasteList.Wires.push_back(w->Copy());
    Fdrawmode = dmpasting;
    SetDiagramCursor(dcCross);
}

void TDiagramTools::DropPaste(const Tvertex &P)
{
    // A failed paste must not leave the editor in paste mode. The mode is ended and the sheet
    // repainted, then the exception goes on to the caller.
    try {
        FD.PasteObjects(PasteList, P);
    } catch (...) {
        FD.CancelDrawMode();
        FD.Repaint();
        throw;
    }
    FD.CancelDrawMode();
    PasteList.Clear();
    FD.Repaint();
}

TDrawItem *TDiagramTools::NewDrawItem(TDrawingTool shape)
{
    auto d = std::make_unique<TDrawItem>();
    d->SetShape(shape);
    d->Fpen = FD.Fpen;
    d->Fbrush = FD.Fbrush;
    d->Fdiagram = &FD;
    // The points are copied in drawing order, and CalcSize comes after the loop because the size
    // depends on all of them. Fpoints itself stays filled; FinishPolyShape clears it afterwards.
    for (int i = 0; i < Fpoints.Fsize; ++i)
        d->AddPolyLine(Fpoints.GetVertex(i));
    d->CalcSize();
    d->SetSelected(true);
    return FD.AddDrawItem(std::move(d));
}

// ---------------------------------------------------------------- events

void TDiagramTools::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The guard lives until the handler returns, so it spans the tool's work as well as the code
    // here.
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    if (!FD.Active && FD.OnActivate)
        FD.OnActivate(&FD);
    // The snapped world point is kept as the press position. OrgPt and MovePt are its pixel
    // position, not the raw pointer position, and start out equal; ClickSelect takes a press as a
    // click only while they still are.
    WMxy = WMDxy = FD.SnapPoint(FD.PixelToWorld(X, Y));
    OrgPt = MovePt = FD.WorldToPixel(WMxy);
    FGripRecorded = false;
    FD.TakeFocus();
    Current().Press({QPoint(X, Y), Button, Button, Shift});
}

void TDiagramTools::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    // The snapped position is stored and reported before the tool runs, so a listener is told of
    // the move in every mode.
    MMxy = FD.SnapPoint(FD.PixelToWorld(X, Y));
    if (FD.OnMouseMove)
        FD.OnMouseMove(&FD, MMxy.x, MMxy.y);
    Current().Move({QPoint(X, Y), Qt::NoButton, Buttons, Shift});
}

void TDiagramTools::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    if (FD.Readonly)
        return;
    // The release position is kept because DblClick gets no coordinates and tests for items at Mx,
    // My.
    Mx = X;
    My = Y;
    Current().Release({QPoint(X, Y), Button, Qt::NoButton, Shift});
}

bool TDiagramTools::MouseWheel(int Delta)
{
    const TDiagramModel::TGeometryEdit edit(FD);
    // A negative turn is toward the user.
    return Current().Wheel(Delta < 0);
}

void TDiagramTools::PaintOverlay(QPainter &p) const { Current().PaintOverlay(p); }

void TDiagramTools::Start(const TPointerEvent &e)
{
    const int X = e.X();
    const int Y = e.Y();
    const Qt::MouseButton Button = e.Button;
    const bool shift = e.Shift();
    // The cursor, set earlier by Hover, tells what lies under the pointer, and the tests below run
    // in order, each able to change what the next one sees. A shift press on something movable
    // goes to ClickSelect with Shift set; if the cursor is still dcSizeAll at the end, a drag
    // starts too.
    if (Button == Qt::LeftButton && shift && DiagramCursor() == dcSizeAll) {
        ClickSelect(X, Y, true);
    } else if (Button == Qt::LeftButton && Tool() == dtnone && DiagramCursor() == dcArrow) {
        // A press on empty sheet opens a selection band and ends here. A press on an item falls
        // through with the move cursor, so one press both selects and starts the drag.
        if (!ClickSelect(X, Y, shift)) {
            SetTool(dtselect);
            StartBand(dmselecting);
            return;
        }
        SetDiagramCursor(dcSizeAll);
    }
    if (Button == Qt::RightButton && RightPress(X, Y))
        return;
    if (DiagramCursor() == dcSizeDiag) {
        int item = -1;
        int node = -1;
        // The diagonal cursor serves wire corners and item grips alike. The corner test decides: a
        // hit drags that corner, anything else grips the item Hover stored.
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
    if (DiagramCursor() == dcZoomArea) {
        StartBand(dmselectzoom);
        return;
    }
    if (Fdrawmode == dmtuning && FTuneItem && FD.OnTune)
        FD.OnTune(&FD, FTuneItem);
    // This runs before the wire test below, so a press with a tool chosen sets dmdrawing and can
    // no longer start a wire.
    if (Tool() != dtnone && Fdrawmode == dmnone) {
        Fdrawmode = dmdrawing;
        if (Tool() == dTSchNode)
            FD.UpdateOverlay();
    }
    if (Fdrawmode == dmnone && DiagramCursor() == dcWire) {
        Fpoints.Clear();
        // The press point goes in twice because a wire has at least two vertices, so it begins
        // with no length. FDragNode, the pin Hover found, becomes its start node.
        Fpoints.AddVertex(WMxy);
        Fpoints.AddVertex(WMxy);
        FStartNodeX = FDragNode;
        SetTool(dtconnection);
        Fdrawmode = dmconnecting;
    }
    if (DiagramCursor() == dcSizeAll)
        Fdrawmode = dmstartdragging;
}

bool TDiagramTools::RightPress(int X, int Y)
{
    // The first right press only ends the mode or special cursor; a menu takes another press. The
    // true result makes Start stop there.
    if (Fdrawmode != dmnone || DiagramCursorSlot(DiagramCursor()) != 0) {
        FD.CancelDrawMode();
        FD.Repaint();
        return true;
    }
    // A part under the pointer that is not selected yet is selected alone
    // and gets its own menu, not the sheet's.
    if (TCommonItem *item = DiagramCursor() == dcArrow ? FD.OverObject(X, Y) : nullptr;
        item && !item->selected()) {
        FD.Selectall(false);
        item->SetSelected(true);
        SetDiagramCursor(dcSizeAll);
        FD.Repaint();
    }
    // The first argument tells the sheet's menu (true) from the selection's (false). If no menu
    // takes the press, false is returned and Start goes on with it.
    if (DiagramCursor() == dcArrow && FD.PopupMenuAt(true, QPoint(X, Y)))
        return true;
    return DiagramCursor() == dcSizeAll && FD.PopupMenuAt(false, QPoint(X, Y));
}

// Only a press that has not moved selects (a band or a drawn shape ends in
// another place).
bool TDiagramTools::ClickSelect(int X, int Y, bool Shift) { return OrgPt == MovePt && FD.ClickSelect(X, Y, Shift); }

void TDiagramTools::Hover(int X, int Y)
{
    // Sets the cursor only where something is hit and otherwise leaves it, so the caller has to
    // choose the default. A grip, or a selected drawing item, text block or node item, ends the
    // search at once. Symbols let it go on, so a later item can replace their cursor.
    for (const auto &it : FD.Items()) {
        TCommonItem *item = it.get();
        if (auto *d = dynamic_cast<TDrawItem *>(item)) {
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
            // A pin is tested after the body and wins over it, so a wire can start from a selected
            // symbol. Probes are left out, as no wire starts at them. The selected property text
            // is tested last and wins over both.
            if (TSchNode *pin = FD.Overnode(*s, X, Y); pin && !s->Isprobe) {
                SetDiagramCursor(dcWire);
                FdragItem = s;
                FDragNode = pin;
            }
            if (s->PRSelected && FD.OverText(*s, X, Y))
                SetDiagramCursor(dcSizeAll);
        } else if (item->selected() && item->OverItem(X, Y)) {
            SetDiagramCursor(dcSizeAll);
        }
    }
    int w = -1;
    int v = -1;
    // Junctions and wire corners are not in the item loop. Tested after it, they override what a
    // symbol has set.
    if (TSchNode *j = FD.OverFloatingNode(X, Y); j && j->selected())
        SetDiagramCursor(dcSizeAll);
    else if (FD.OverConnectionControlPoint(X, Y, w, v))
        SetDiagramCursor(dcSizeDiag);
}

// ---------------------------------------------------------------- double click and keys

void TDiagramTools::DblClick()
{
    const TDiagramModel::TGeometryEdit edit(FD);
    std::vector<TCommonItem *> under;
    for (int i = 0; i < FD.ItemCount(); ++i) {
        TCommonItem *item = FD.Items()[std::size_t(i)].get();
        const auto *s = dynamic_cast<const Tsymbol *>(item);
        // A symbol also counts as hit through its property text, which may lie outside its box.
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
    // Read before Selectall clears it. With items stacked, the one selected alone is skipped: for
    // A and B under the pointer and A selected, B is chosen, so a buried item can be reached.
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
    // Only items count here, so a double click on a wire with no item under it selects the wire
    // and also fits the view.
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
    // An arrow key moves the view centre by a twentieth of the visible size, so the step shrinks
    // as the view zooms in: 20 units at a width of 400, 5 at 100.
    case Qt::Key_Right: FD.SetHcenter(FD.Hcenter() + FD.ViewWidth() / 20); break;
    case Qt::Key_Left: FD.SetHcenter(FD.Hcenter() - FD.ViewWidth() / 20); break;
    case Qt::Key_Up: FD.SetVcenter(FD.Vcenter() - FD.ViewHeight() / 20); break;
    case Qt::Key_Down: FD.SetVcenter(FD.Vcenter() + FD.ViewHeight() / 20); break;
    case Qt::Key_Plus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageUp:
        // A narrower view shows less of the sheet and so zooms in; from 300 the width goes to 200,
        // and PageDown brings it back to 300.
        FD.SetViewWidth(FD.ViewWidth() / 1.5);
        break;
    case Qt::Key_Minus:
        if (!keypad)
            return;
        [[fallthrough]];
    case Qt::Key_PageDown:
        FD.SetViewWidth(FD.ViewWidth() * 1.5);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishPolyShape(); break;
    case Qt::Key_M:
        // Mirrors as Space turns: what is being placed, or the selected symbol.
        if (Shift & (Qt::ControlModifier | Qt::AltModifier))
            return;
        [[fallthrough]];
    case Qt::Key_Space:
        // Turns what is being placed or pasted, else the selection.
        Current().Key(Key, Shift);
        return;
    case Qt::Key_Delete:
        // The last point of a shape or wire being drawn, else the selection.
        if (Current().Key(Key, Shift))
            return;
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
    case 22: PasteItems(); break;
    case 24: FD.CutItems(); break;
    case 25: FD.Redo(); break;
    case 26: FD.undo(); break;
    case 9: {
        // The wires and items removed below form one compound edit.
        FD.BeginCompoundEdit();
        // Runs from the end so that removals do not shift items still to be visited. The range is
        // tested again on each pass, since a deletion may take away more than one item.
        for (int i = FD.ItemCount() - 1; i >= 0; --i) {
            if (i >= FD.ItemCount() || !FD.Items()[std::size_t(i)]->selected())
                continue;
            TCommonItem *item = FD.Items()[std::size_t(i)].get();
            if (const auto *s = dynamic_cast<const Tsymbol *>(item))
                for (const auto &pin : s->Nodes)
                    while (pin && FD.FindConnection(pin.get()))
                        FD.DeleteConnectionEx(FD.FindConnection(pin.get()));
            // The index is looked up afresh, since removing the wires may have changed the item
            // list since i was read.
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
