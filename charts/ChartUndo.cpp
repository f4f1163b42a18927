/*
 * Carries out undo and redo for the items of a chart. For curves, point markers and texts added or
 * deleted, the kinds pass ownership between the model and the record. A move record clones its
 * item when constructed, so it must be made before the edit; its first undo clones the edited
 * state for redo. Both states are written into the live item, which keeps its address. Vertical
 * markers are found by number or list position instead of by pointer.
 */
#include "charts/ChartUndo.h"

#include "charts/ChartModel.h"

#include <utility>

// ---- Curves

std::unique_ptr<TChartCurve> TCurveUndoKind::Take(TChartModel &M, TChartCurve *I)
{
    return M.TakeCurve(I);
}

void TCurveUndoKind::Put(TChartModel &M, std::unique_ptr<TChartCurve> I)
{
    M.AppendCurve(std::move(I));
}

void TCurveUndoKind::Restore(TChartModel &M, std::unique_ptr<TChartCurve> &I)
{
    M.InsertCurve(std::move(I));
}

std::unique_ptr<TChartCurve> TCurveUndoKind::Retake(TChartModel &M, TChartCurve *I)
{
    // Looked up now, as the index may have changed since the curve was added. It has to be stored
    // before the curve leaves the list; a curve not in the list gives null.
    const int index = M.IndexOfCurve(I);
    if (index < 0)
        return nullptr;
    I->FcurveNo = index;
    return M.TakeCurve(I);
}

void TCurveUndoKind::Freed(TChartModel &M, TChartCurve *I)
{
    M.CurveFreed(I);
}

TMoveCurveUndo::TMoveCurveUndo(TChartModel &Achart, TChartCurve *AItem)
    : TChartUndo(Achart), FitemOrig(AItem->CloneCurve()), Fitem(AItem)
{
}

void TMoveCurveUndo::Undo()
{
    // Only the first undo takes this clone; later ones find the same edited state already kept.
    if (!FItemRedo)
        FItemRedo = Fitem->CloneCurve();
    // Restore and not Assign: for a Tcurve, Assign would clear the link to its limit.
    Fitem->Restore(*FitemOrig);
}

void TMoveCurveUndo::Redo()
{
    if (FItemRedo)
        Fitem->Restore(*FItemRedo);
}

// ---- Point markers

namespace {
bool MarkerRefers(const TChartMarker *m, const void *Item)
{
    return m && (Item == m || Item == m->Curve);
}
} // namespace

std::unique_ptr<TChartMarker> TMarkerUndoKind::Take(TChartModel &M, TChartMarker *I)
{
    return M.TakeMarker(I);
}

void TMarkerUndoKind::Put(TChartModel &M, std::unique_ptr<TChartMarker> I)
{
    M.AppendMarker(std::move(I));
}

bool TMarkerUndoKind::Refers(const TChartMarker *I, const void *P)
{
    return MarkerRefers(I, P);
}

TmoveMarkerUndo::TmoveMarkerUndo(TChartModel &Achart, TChartMarker *AItem)
    : TChartUndo(Achart), FitemOrig(AItem->CloneMarker()), Fitem(AItem)
{
}

void TmoveMarkerUndo::Undo()
{
    if (!FItemRedo)
        FItemRedo = Fitem->CloneMarker();
    Fitem->Assign(*FitemOrig);
}

void TmoveMarkerUndo::Redo()
{
    if (FItemRedo)
        Fitem->Assign(*FItemRedo);
}

bool TmoveMarkerUndo::RefersTo(const void *Item) const
{
    // A clone may name another curve than the live marker does, so all three are asked. FItemRedo
    // is null until the first undo, which MarkerRefers answers with false.
    return MarkerRefers(Fitem, Item) || MarkerRefers(FitemOrig.get(), Item) ||
           MarkerRefers(FItemRedo.get(), Item);
}

// ---- Texts

std::unique_ptr<TArbtext> TTextUndoKind::Take(TChartModel &M, TArbtext *I)
{
    return M.TakeText(I);
}

void TTextUndoKind::Put(TChartModel &M, std::unique_ptr<TArbtext> I)
{
    M.AppendText(std::move(I));
}

TmoveTextUndo::TmoveTextUndo(TChartModel &Achart, TArbtext *AItem)
    : TChartUndo(Achart), FitemOrig(AItem->clone()), Fitem(AItem)
{
}

void TmoveTextUndo::Undo()
{
    if (!FItemRedo)
        FItemRedo = Fitem->clone();
    Fitem->Assign(*FitemOrig);
}

void TmoveTextUndo::Redo()
{
    if (FItemRedo)
        Fitem->Assign(*FItemRedo);
}

// ---- Vertical markers

void TAddVMarkerUndo::Undo()
{
    // The copy's Fno identifies the marker, so the record needs no list position.
    Fchart.DeleteVMarker(Fitem.Fno);
}

void TAddVMarkerUndo::Redo()
{
    Fchart.AddVmarker(Fitem);
}

void TDeleteVMarkerUndo::Undo()
{
    Fchart.AddVmarker(Fitem);
}

void TDeleteVMarkerUndo::Redo()
{
    Fchart.DeleteVMarker(Fitem.Fno);
}

TmoveVMarkerUndo::TmoveVMarkerUndo(TChartModel &Achart, int AItem)
    : TChartUndo(Achart), Fpos(AItem), FitemOrig(Achart.GetVmarker(AItem))
{
}

void TmoveVMarkerUndo::Undo()
{
    // The list may be shorter than when the record was made; the step then does nothing.
    if (Fpos < 0 || Fpos >= Fchart.MarkerVcount())
        return;
    TVmarker m = Fchart.GetVmarker(Fpos);
    // Saved afresh at each undo. Just the value and the colour go back, so other fields keep their
    // current content.
    FItemRedo = m;
    m.Value = FitemOrig.Value;
    m.color = FitemOrig.color;
    Fchart.setVmarker(Fpos, m);
}

void TmoveVMarkerUndo::Redo()
{
    if (Fpos < 0 || Fpos >= Fchart.MarkerVcount())
        return;
    TVmarker m = Fchart.GetVmarker(Fpos);
    // FItemRedo is filled by Undo, so a redo has to follow one.
    m.Value = FItemRedo.Value;
    m.color = FItemRedo.color;
    Fchart.setVmarker(Fpos, m);
}
