#pragma once
// The chart's undo record kinds: curves, point markers and texts added,
// deleted or edited, and vertical markers added, deleted or moved. They work
// on any TChartModel, so the XY and the Smith chart share them.
//
// The add and delete records of curves, point markers and texts are the
// editing kit's templates (ui/ListUndo.h), which say who owns the item when.
// A move record owns its two clones and never the live item. Vertical-marker
// records hold plain copies.

#include "charts/ArbText.h"
#include "charts/ChartCurve.h"
#include "charts/ChartMarker.h"
#include "numeric/Vorntypes.h"
#include "ui/ListUndo.h"
#include "ui/Undo.h"

#include <memory>

class TChartModel;

class TChartUndo : public TUndo {
public:
    explicit TChartUndo(TChartModel &Achart) : Fchart(Achart) {}

protected:
    TChartModel &Fchart;
};

// The kinds of item a chart's add and delete records hold (ui/ListUndo.h).
struct TCurveUndoKind {
    using Model = TChartModel;
    using Item = TChartCurve;
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
    // Back at its former index (FcurveNo).
    static void Restore(Model &M, std::unique_ptr<Item> &I);
    // Notes the curve's index in FcurveNo before taking it out again.
    static std::unique_ptr<Item> Retake(Model &M, Item *I);
    // Its markers go with it.
    static void Freed(Model &M, Item *I);
};

struct TMarkerUndoKind {
    using Model = TChartModel;
    using Item = TChartMarker;
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
    // The marker, or the curve it sits on.
    static bool Refers(const Item *I, const void *P);
};

struct TTextUndoKind {
    using Model = TChartModel;
    using Item = TArbtext;
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
};

// TDeleteCurveUndo takes over the removed curve, whose FcurveNo holds its former index.
using TAddCurveUndo = TAddUndo<TCurveUndoKind>;
using TDeleteCurveUndo = TDeleteUndo<TCurveUndoKind>;
using TAddMarkerUndo = TAddUndo<TMarkerUndoKind>;
using TDeleteMarkerUndo = TDeleteUndo<TMarkerUndoKind>;
using TAddTextUndo = TAddUndo<TTextUndoKind>;
using TDeleteTextUndo = TDeleteUndo<TTextUndoKind>;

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
