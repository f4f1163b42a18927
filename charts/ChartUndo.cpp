#include "charts/ChartUndo.h"

#include "charts/ChartModel.h"

#include <utility>

// ---- Curves

TAddCurveUndo::~TAddCurveUndo()
{
    if (Fowned)
        Fchart.CurveFreed(Fitem);
}

void TAddCurveUndo::Undo()
{
    if (!Fowned)
        Fowned = Fchart.TakeCurve(Fitem);
}

void TAddCurveUndo::Redo()
{
    if (Fowned)
        Fchart.AppendCurve(std::move(Fowned));
}

TDeleteCurveUndo::TDeleteCurveUndo(TChartModel &Achart, std::unique_ptr<TChartCurve> AItem)
    : TChartUndo(Achart), Fitem(AItem.get()), Fowned(std::move(AItem))
{
}

TDeleteCurveUndo::~TDeleteCurveUndo()
{
    if (Fowned)
        Fchart.CurveFreed(Fitem);
}

void TDeleteCurveUndo::Undo()
{
    if (Fowned)
        Fchart.InsertCurve(std::move(Fowned));
}

void TDeleteCurveUndo::Redo()
{
    if (Fowned)
        return;
    const int index = Fchart.IndexOfCurve(Fitem);
    if (index < 0)
        return;
    Fitem->FcurveNo = index;
    Fowned = Fchart.TakeCurve(Fitem);
}

TMoveCurveUndo::TMoveCurveUndo(TChartModel &Achart, TChartCurve *AItem)
    : TChartUndo(Achart), FitemOrig(AItem->CloneCurve()), Fitem(AItem)
{
}

void TMoveCurveUndo::Undo()
{
    if (!FItemRedo)
        FItemRedo = Fitem->CloneCurve();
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

void TAddMarkerUndo::Undo()
{
    if (!Fowned)
        Fowned = Fchart.TakeMarker(Fitem);
}

void TAddMarkerUndo::Redo()
{
    if (Fowned)
        Fchart.AppendMarker(std::move(Fowned));
}

bool TAddMarkerUndo::RefersTo(const void *Item) const
{
    return MarkerRefers(Fitem, Item);
}

TDeleteMarkerUndo::TDeleteMarkerUndo(TChartModel &Achart, std::unique_ptr<TChartMarker> AItem)
    : TChartUndo(Achart), Fitem(AItem.get()), Fowned(std::move(AItem))
{
}

void TDeleteMarkerUndo::Undo()
{
    if (Fowned)
        Fchart.AppendMarker(std::move(Fowned));
}

void TDeleteMarkerUndo::Redo()
{
    if (!Fowned)
        Fowned = Fchart.TakeMarker(Fitem);
}

bool TDeleteMarkerUndo::RefersTo(const void *Item) const
{
    return MarkerRefers(Fitem, Item);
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
    return MarkerRefers(Fitem, Item) || MarkerRefers(FitemOrig.get(), Item) ||
           MarkerRefers(FItemRedo.get(), Item);
}

// ---- Texts

void TAddTextUndo::Undo()
{
    if (!Fowned)
        Fowned = Fchart.TakeText(Fitem);
}

void TAddTextUndo::Redo()
{
    if (Fowned)
        Fchart.AppendText(std::move(Fowned));
}

TDeleteTextUndo::TDeleteTextUndo(TChartModel &Achart, std::unique_ptr<TArbtext> AItem)
    : TChartUndo(Achart), Fitem(AItem.get()), Fowned(std::move(AItem))
{
}

void TDeleteTextUndo::Undo()
{
    if (Fowned)
        Fchart.AppendText(std::move(Fowned));
}

void TDeleteTextUndo::Redo()
{
    if (!Fowned)
        Fowned = Fchart.TakeText(Fitem);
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
    if (Fpos < 0 || Fpos >= Fchart.MarkerVcount())
        return;
    TVmarker m = Fchart.GetVmarker(Fpos);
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
    m.Value = FItemRedo.Value;
    m.color = FItemRedo.color;
    Fchart.setVmarker(Fpos, m);
}
