#pragma once
// The chart's undo record kinds: curves, point markers and texts added,
// deleted or edited, and vertical markers added, deleted or moved. They work
// on any TChartModel, so the XY and the Smith chart share them.
//
// Ownership: an add or delete record owns its item exactly while the item is
// out of the chart (Fowned holds it then, Fitem always points at it); it
// takes the item over when its edit or its Undo/Redo takes the item out of
// the chart, and gives it up when the item goes back in. A move record owns
// its two clones and never the live item. Vertical-marker records hold
// plain copies.

#include "charts/ArbText.h"
#include "charts/ChartCurve.h"
#include "charts/ChartMarker.h"
#include "charts/Undo.h"
#include "numeric/Vorntypes.h"

#include <memory>

class TChartModel;

class TChartUndo : public TUndo {
public:
    explicit TChartUndo(TChartModel &Achart) : Fchart(Achart) {}

protected:
    TChartModel &Fchart;
};

class TAddCurveUndo final : public TChartUndo {
public:
    TAddCurveUndo(TChartModel &Achart, TChartCurve *AItem) : TChartUndo(Achart), Fitem(AItem) {}
    ~TAddCurveUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TChartCurve *Fitem;
    std::unique_ptr<TChartCurve> Fowned;
};

class TDeleteCurveUndo final : public TChartUndo {
public:
    // Takes over the removed curve, whose FcurveNo holds its former index.
    TDeleteCurveUndo(TChartModel &Achart, std::unique_ptr<TChartCurve> AItem);
    ~TDeleteCurveUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TChartCurve *Fitem;
    std::unique_ptr<TChartCurve> Fowned;
};

class TMoveCurveUndo final : public TChartUndo {
public:
    TMoveCurveUndo(TChartModel &Achart, TChartCurve *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    std::unique_ptr<TChartCurve> FitemOrig;
    std::unique_ptr<TChartCurve> FItemRedo;
    TChartCurve *Fitem;
};

class TAddMarkerUndo final : public TChartUndo {
public:
    TAddMarkerUndo(TChartModel &Achart, TChartMarker *AItem) : TChartUndo(Achart), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TChartMarker *Fitem;
    std::unique_ptr<TChartMarker> Fowned;
};

class TDeleteMarkerUndo final : public TChartUndo {
public:
    TDeleteMarkerUndo(TChartModel &Achart, std::unique_ptr<TChartMarker> AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TChartMarker *Fitem;
    std::unique_ptr<TChartMarker> Fowned;
};

class TmoveMarkerUndo final : public TChartUndo {
public:
    TmoveMarkerUndo(TChartModel &Achart, TChartMarker *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    std::unique_ptr<TChartMarker> FitemOrig;
    std::unique_ptr<TChartMarker> FItemRedo;
    TChartMarker *Fitem;
};

class TAddTextUndo final : public TChartUndo {
public:
    TAddTextUndo(TChartModel &Achart, TArbtext *AItem) : TChartUndo(Achart), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TArbtext *Fitem;
    std::unique_ptr<TArbtext> Fowned;
};

class TDeleteTextUndo final : public TChartUndo {
public:
    TDeleteTextUndo(TChartModel &Achart, std::unique_ptr<TArbtext> AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TArbtext *Fitem;
    std::unique_ptr<TArbtext> Fowned;
};

class TmoveTextUndo final : public TChartUndo {
public:
    TmoveTextUndo(TChartModel &Achart, TArbtext *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    std::unique_ptr<TArbtext> FitemOrig;
    std::unique_ptr<TArbtext> FItemRedo;
    TArbtext *Fitem;
};

class TAddVMarkerUndo final : public TChartUndo {
public:
    TAddVMarkerUndo(TChartModel &Achart, const TVmarker &AItem) : TChartUndo(Achart), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;

private:
    TVmarker Fitem;
};

class TDeleteVMarkerUndo final : public TChartUndo {
public:
    TDeleteVMarkerUndo(TChartModel &Achart, const TVmarker &AItem) : TChartUndo(Achart), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;

private:
    TVmarker Fitem;
};

class TmoveVMarkerUndo final : public TChartUndo {
public:
    // AItem: the marker's position in the chart's vertical-marker list.
    TmoveVMarkerUndo(TChartModel &Achart, int AItem);
    void Undo() override;
    void Redo() override;

private:
    int Fpos;
    TVmarker FitemOrig;
    TVmarker FItemRedo;
};
