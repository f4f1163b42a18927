#pragma once
// The model that the XY chart and the Smith chart controls share: the curve
// list, the current point and the selection, point markers, vertical
// markers, text annotations, the data-changed and loading flags, the events
// and the undo buffer. No widget code: a control derives from the model of
// its kind (TXYchartModel, TSmithChartModel) and from its widget class, and
// overrides Repaint and ApplyCursor.
//
// Ownership: the chart owns its curves, markers and texts. An item that an
// edit takes out while recording belongs to its undo record from then on;
// an item taken out without recording is freed at once, and the undo
// buffer is told first, so that no record keeps pointing at it.

#include "charts/ArbText.h"
#include "charts/ChartCurve.h"
#include "charts/ChartMarker.h"
#include "charts/MarkerLayout.h"
#include "numeric/Vorntypes.h"
#include "ui/Undo.h"

#include <QChar>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

class TChartModel : public TUndoOwner {
public:
    TChartModel();
    ~TChartModel() override;
    TChartModel(const TChartModel &) = delete;
    TChartModel &operator=(const TChartModel &) = delete;

    // Shows the chart again; the widget overrides it (the model draws nothing).
    void Repaint() override {}

    // ---- Curves
    int CurveCount() const { return int(FCurveList.size()); }
    // None outside 0 .. CurveCount() - 1.
    TChartCurve *CurveAt(int Aindex) const;
    // -1 when the curve is not in the list.
    int IndexOfCurve(const TChartCurve *Acurve) const;
    // Puts the curve back at its FcurveNo (clamped to the list): used by the
    // undo records; no record, no notification.
    void InsertCurve(std::unique_ptr<TChartCurve> Acurve);
    // Sets the curve's Enabled; an index outside the list is ignored.
    virtual void EnableCurve(int Aindex, bool value);
    bool CurveEnabled(int Aindex) const;
    // Sets Legend and Color without checking the name; repaints.
    void SetCurveInfo(int Aindex, const QString &Name, TColor Color);
    // The index of the first curve bearing name by this chart's comparison, -1 when none.
    int FindCurveByName(const QString &name) const;
    // While a naming batch is open (a file adding many curves at once), new
    // curves are named against a set of the names taken, built once, so that
    // n curves of one name take time linear in n, not cubic. Nothing may
    // rename or remove a curve meanwhile; TCurveNamingBatch opens and closes it.
    void BeginNamingBatch();
    void EndNamingBatch();
    // Empties every curve and keeps them in the list.
    void ClearCurves();
    // Empties the curve at that index when there is one.
    void ClearCurveAt(int Curve);
    // One compound step: the curve, then each of its point markers, last
    // first. Nothing for an index or a curve not in the list.
    void DeleteCurve(int Aindex);
    void DeleteCurve(TChartCurve *Acurve);
    void DeleteAllCurves();
    void DeleteSelected();

    // ---- Current point and selection
    int CPCurve = INT_MAX; // INT_MAX when none
    int CPIndex = 0;
    bool CPMatch = false;
    int LastCurve = INT_MAX;
    int LastIndex = INT_MAX;
    TChartCurve *SelectedCurveBase() const { return CurveAt(CPCurve); }
    // Every enabled curve's Selected := AOn; repaints.
    void Selectall(bool AOn);
    int Selcount() const;
    // The next selected curve after the Selfirst/SelNext cursor, none at the end.
    TChartCurve *SelNextCurve();
    // Toggles the current curve's Selected unless Shift is held; repaints when DOpaint.
    void SelectCurve(bool DOpaint);
    // The zoom-box cursor (application cursor number 5); the next drag draws a zoom box.
    void SelectZoom();
    // The application cursor number the control shows.
    int Cursor = 0;

    // ---- Point markers
    int MarkerCount() const { return int(FMarkerlist.size()); }
    // Raises ERangeError "List index out of bounds (n)" outside the list.
    TChartMarker *MarkerItem(int Aindex) const;
    // Takes marker Aindex out (recorded, or freed); then SetDataChanged. Nothing outside the list.
    void DeleteMarker(int Aindex);
    // Takes marker Aindex out and frees it without an undo record (the mouse
    // code's removal of a marker clicked twice).
    void FreeMarker(int Aindex);
    // Frees every point marker without records and repaints as the kind
    // does; true when there were any.
    virtual bool Clearmarkerlist() = 0;
    // The first point marker whose readout box, as the last drawing pass
    // left it, holds (X, Y) strictly inside; -1 when none.
    int MarkerAt(int X, int Y) const;
    // The last drawing pass's placing of the drawn markers' boxes, in the
    // order of the markers drawn (the painter's record, for tests to read).
    TMarkerLayoutInput MarkerBoxesIn;
    std::vector<TMarkerBoxPlace> MarkerBoxesPlaced;

    // ---- Vertical markers
    int MarkerVcount() const { return int(FVmarkers.size()); }
    // A copy of marker Aindex; ERangeError outside the list.
    TVmarker GetVmarker(int Aindex) const;
    // Overwrites marker Aindex; no undo record. ERangeError outside the list.
    void setVmarker(int Aindex, const TVmarker &Value);
    // A marker at Xval with width 0, readout kind 0 and the next colour of
    // the vertical-marker table.
    void AddVmarker(double Xval);
    // Appends a copy of Amark.
    void AddVmarker(const TVmarker &Amark);
    // Nothing at or past the end.
    void DeleteVMarker(int Aindex);
    // Marker Aindex := Amarker (all fields), recorded as a move.
    void UpdateVMarker(int Aindex, const TVmarker &Amarker);
    static TColor VmarkerColor(int Aindex);

    // ---- Text annotations
    int TextCount() const { return int(TextList.size()); }
    TArbtext *GetText(int Aindex) const;
    // The last text whose box holds (X, Y), edges included; -1 when none.
    int TextAt(int X, int Y) const;
    // Appends a text with a TAddTextUndo record when recording.
    TArbtext *AddText(std::unique_ptr<TArbtext> T);
    // Takes annotation Aindex out (recorded, or freed); then SetDataChanged. Nothing outside the list.
    void DeleteText(int Aindex);
    // Starts placing a new annotation by mouse: the mouse code takes
    // PlacingText and appends it with AddText once it is placed.
    virtual void PlaceText(std::unique_ptr<TArbtext> T);
    std::unique_ptr<TArbtext> PlacingText;

    // ---- Index mode
    int IndexMode() const { return FIndexMode; }
    void SetIndexMode(int Value);

    // The comment lines the chart's files carry.
    QStringList Comments;

    // ---- Change notification and undo
    bool DataChanged = false;
    // Set while an undo or redo runs and while a reader fills the chart: no
    // undo records are made and compound brackets are ignored.
    bool Loading = false;
    virtual void SetDataChanged();
    // While a notice batch is open (a measurement adding a sweep's thousands
    // of points), SetDataChanged marks the data changed and holds its notice
    // back; the batch's end sends one OnDataChanged for them all, as each
    // notice refreshes the main window. TDataNoticeBatch opens and closes it.
    void BeginNoticeBatch();
    void EndNoticeBatch();
    TUndoBuffer *UndoBuffer() const { return FUndoBuffer.get(); }
    bool CanRecordUndo() const { return !Loading && !FUndoBuffer->InUndo(); }
    void BeginCompound();
    void EndCompound();
    void undo();
    void Redo();
    bool canundo() const { return FUndoBuffer->CanUndo(); }
    bool canredo() const { return FUndoBuffer->CanRedo(); }
    // A mouse gesture records its step at the press. Taking the gesture back
    // (Escape) undoes that step and forgets it, so the chart is as it was and
    // nothing is left to redo; a gesture that changed nothing forgets its
    // step without undoing it. Nothing unless Astep is the current record.
    void CancelStep(const TUndo *Astep);
    void ForgetStep(const TUndo *Astep);
    // Ctrl+Y (25) redoes, Ctrl+Z (26) undoes, each only when there is
    // something to redo or undo (else nothing happens, no event); any other
    // character goes to OnKeypress.
    void KeyPress(QChar Akey);

    // ---- Events
    std::function<void(TChartModel *Sender, int Curve, const QString &name, TColor col)> OnCurveChanged;
    std::function<void(TChartModel *Sender)> OnDataChanged;
    std::function<void(TChartModel *Sender, int Aitem)> OnDblclick;
    std::function<void(TChartModel *Sender, QChar Akey)> OnKeypress;

    // ---- List access for the undo records: nothing is recorded or notified.
    std::unique_ptr<TChartCurve> TakeCurve(TChartCurve *Acurve);
    void AppendCurve(std::unique_ptr<TChartCurve> Acurve);
    std::unique_ptr<TChartMarker> TakeMarker(TChartMarker *Amarker);
    void AppendMarker(std::unique_ptr<TChartMarker> Amarker);
    std::unique_ptr<TArbtext> TakeText(TArbtext *Atext);
    void AppendText(std::unique_ptr<TArbtext> Atext);
    // An undo record is about to free a curve it owned: point markers still
    // in the chart that point at it go too.
    void CurveFreed(const TChartCurve *Acurve);

protected:
    // Whether two curve names are the same for this chart's naming rule.
    virtual bool SameName(const QString &a, const QString &b) const = 0;
    // The name as that rule compares it: equal keys, same names.
    virtual QString NameKey(const QString &name) const = 0;
    // Whether a new vertical marker shows its readouts.
    virtual bool VmarkerReadouts() const = 0;
    // Shows the application cursor number Cursor; the widget overrides it.
    virtual void ApplyCursor() {}
    // Appends a new curve, gives it the symbol after the previous last
    // curve's (by NextShape), enables it and records the addition.
    void AddNewCurve(std::unique_ptr<TChartCurve> Acurve, Tshape (*NextShape)(Tshape));
    // The first of Base, Base + open + i + close for i = 1, 2, ... that no
    // curve bears; with a limit, i stops there and that name is used anyway.
    QString UniqueName(const QString &Base, const QString &open, const QString &close, int limit) const;
    // Appends a marker with a TAddMarkerUndo record when Arecord and recording.
    void AppendNewMarker(std::unique_ptr<TChartMarker> Amarker, bool Arecord);
    // Frees every marker without records; true when there were any.
    bool FreeAllMarkers();
    // True inside a notice batch, which then sends the notice at its end.
    bool HoldNotice();

    std::vector<std::unique_ptr<TChartCurve>> FCurveList;
    std::vector<std::unique_ptr<TChartMarker>> FMarkerlist;
    std::vector<std::unique_ptr<TArbtext>> TextList;
    std::vector<TVmarker> FVmarkers;
    int FselNo = -1;
    int FIndexMode = -1;
    // Freed first (in the destructor), before the items its records may point at.
    std::unique_ptr<TUndoBuffer> FUndoBuffer;

private:
    void ForgetLast();
    void FreeCurveMarkers(const TChartCurve *Acurve, bool Arecord);

    // The names taken during a naming batch, and per base name the first
    // number not yet known to be taken.
    struct TNameIndex {
        QSet<QString> taken;
        QHash<QString, int> next;
    };
    mutable std::unique_ptr<TNameIndex> FNameIndex;
    int FNoticeBatches = 0;
    bool FNoticeHeld = false;
};

// Opens a naming batch on a chart for the life of the scope.
class TCurveNamingBatch {
public:
    explicit TCurveNamingBatch(TChartModel &chart) : FChart(chart) { FChart.BeginNamingBatch(); }
    ~TCurveNamingBatch() { FChart.EndNamingBatch(); }
    TCurveNamingBatch(const TCurveNamingBatch &) = delete;
    TCurveNamingBatch &operator=(const TCurveNamingBatch &) = delete;

private:
    TChartModel &FChart;
};

// Opens a notice batch on a chart for the life of the scope.
class TDataNoticeBatch {
public:
    explicit TDataNoticeBatch(TChartModel &chart) : FChart(chart) { FChart.BeginNoticeBatch(); }
    ~TDataNoticeBatch() { FChart.EndNoticeBatch(); }
    TDataNoticeBatch(const TDataNoticeBatch &) = delete;
    TDataNoticeBatch &operator=(const TDataNoticeBatch &) = delete;

private:
    TChartModel &FChart;
};
