/*
 * Holds a chart's curves, point markers, vertical markers and texts, and records changes to them
 * for undo. A deleted curve, point marker or text is moved out of its list and handed to an undo
 * record; when recording is not possible, the undo buffer is told of the item before it is
 * destroyed. undo and Redo run the records with Loading set, and the Take and Append functions
 * give those records access to the lists. SetDataChanged reports changes to the owner, and a
 * notice batch merges several reports into one.
 */
#include "charts/ChartModel.h"

#include "charts/ChartUndo.h"
#include "numeric/Errors.h"
#include "ui/AppCursors.h"
#include "ui/ChartColors.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace {
// Only addresses are compared and the item is never dereferenced, so a pointer to an object that
// is already gone may be looked up.
template <class T> int IndexIn(const std::vector<std::unique_ptr<T>> &list, const T *item)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item)
            return int(i);
    return -1;
}

template <class T> std::unique_ptr<T> TakeFrom(std::vector<std::unique_ptr<T>> &list, const T *item)
{
    const int i = IndexIn(list, item);
    if (i < 0)
        return nullptr;
    // The object is moved out before the erase, which would otherwise destroy it. An item that is
    // not in the list yields null and leaves the list as it is.
    std::unique_ptr<T> taken = std::move(list[std::size_t(i)]);
    list.erase(list.begin() + i);
    return taken;
}

// Being noreturn, it lets the accessors go straight on to the indexing after their range check.
[[noreturn]] void ListIndexError(int Aindex)
{
    throw ERangeError("List index out of bounds (" + std::to_string(Aindex) + ")");
}
} // namespace

TChartModel::TChartModel() : FUndoBuffer(std::make_unique<TUndoBuffer>(this)) {}

TChartModel::~TChartModel()
{
    // Records may own curves that markers still in the chart point at; they
    // go while the lists are intact.
    FUndoBuffer.reset();
}

// ---- Curves

TChartCurve *TChartModel::CurveAt(int Aindex) const
{
    if (Aindex < 0 || Aindex >= CurveCount())
        return nullptr;
    return FCurveList[std::size_t(Aindex)].get();
}

int TChartModel::IndexOfCurve(const TChartCurve *Acurve) const
{
    return IndexIn(FCurveList, Acurve);
}

void TChartModel::InsertCurve(std::unique_ptr<TChartCurve> Acurve)
{
    // The curve goes back to the position noted in FcurveNo, held to the present list: number 7
    // with 4 curves inserts at 4, the end. DeleteCurve writes that number.
    const int at = std::clamp(Acurve->FcurveNo, 0, CurveCount());
    FCurveList.insert(FCurveList.begin() + at, std::move(Acurve));
}

void TChartModel::EnableCurve(int Aindex, bool value)
{
    if (TChartCurve *c = CurveAt(Aindex))
        c->Enabled = value;
}

bool TChartModel::CurveEnabled(int Aindex) const
{
    const TChartCurve *c = CurveAt(Aindex);
    return c && c->Enabled;
}

void TChartModel::SetCurveInfo(int Aindex, const QString &Name, TColor Color)
{
    TChartCurve *c = CurveAt(Aindex);
    if (!c)
        return;
    c->Legend = Name;
    c->Color = Color;
    Repaint();
}

int TChartModel::FindCurveByName(const QString &name) const
{
    for (int i = 0; i < CurveCount(); ++i)
        if (SameName(FCurveList[std::size_t(i)]->Legend, name))
            return i;
    return -1;
}

void TChartModel::ClearCurves()
{
    for (auto &c : FCurveList)
        c->Clear();
}

void TChartModel::ClearCurveAt(int Curve)
{
    if (TChartCurve *c = CurveAt(Curve))
        c->Clear();
}

void TChartModel::FreeCurveMarkers(const TChartCurve *Acurve, bool Arecord)
{
    // Running from the end keeps the indexes still to be visited valid while entries are erased.
    for (int i = MarkerCount() - 1; i >= 0; --i) {
        if (FMarkerlist[std::size_t(i)]->Curve != Acurve)
            continue;
        std::unique_ptr<TChartMarker> m = std::move(FMarkerlist[std::size_t(i)]);
        FMarkerlist.erase(FMarkerlist.begin() + i);
        if (Arecord) {
            FUndoBuffer->Record<TDeleteMarkerUndo>(*this, std::move(m));
        } else if (FUndoBuffer) {
            // The buffer pointer is already null while the destructor's reset() destroys the
            // records, so a call made from there has to skip this. The marker is still alive here
            // and is destroyed at the end of the loop pass.
            FUndoBuffer->ItemFreed(m.get());
        }
    }
}

void TChartModel::DeleteCurve(int Aindex)
{
    if (!CurveAt(Aindex))
        return;
    // The compound makes the curve and its markers one step to undo.
    BeginCompound();
    std::unique_ptr<TChartCurve> c = std::move(FCurveList[std::size_t(Aindex)]);
    FCurveList.erase(FCurveList.begin() + Aindex);
    // Noted so that InsertCurve can put the curve back in its old place.
    c->FcurveNo = Aindex;
    const TChartCurve *gone = c.get();
    // Read once, so that the curve and its markers are treated alike: all recorded or all freed.
    const bool record = CanRecordUndo();
    if (record) {
        FUndoBuffer->Record<TDeleteCurveUndo>(*this, std::move(c));
    } else {
        // The markers go before the curve itself, so none is left pointing at a destroyed curve.
        // With recording on, the undo record owns the curve and the pointer stays usable for
        // finding the markers.
        FUndoBuffer->ItemFreed(gone);
        FreeCurveMarkers(gone, false);
        c.reset();
    }
    if (record)
        FreeCurveMarkers(gone, true);
    EndCompound();
    SetDataChanged();
}

void TChartModel::DeleteCurve(TChartCurve *Acurve)
{
    // A curve that is not in the list (one an undo record holds, say) is
    // left alone: taking it over again would free it twice.
    const int i = IndexOfCurve(Acurve);
    if (i >= 0)
        DeleteCurve(i);
}

void TChartModel::DeleteAllCurves()
{
    BeginCompound();
    // The count is taken once and the first curve is deleted that many times, as each deletion
    // moves the rest down.
    for (int n = CurveCount(); n > 0; --n)
        DeleteCurve(0);
    EndCompound();
}

void TChartModel::DeleteSelected()
{
    BeginCompound();
    // Backwards, because DeleteCurve shifts the curves after the deleted one.
    for (int i = CurveCount() - 1; i >= 0; --i)
        if (FCurveList[std::size_t(i)]->Selected)
            DeleteCurve(i);
    EndCompound();
    SetDataChanged();
}

void TChartModel::AddNewCurve(std::unique_ptr<TChartCurve> Acurve, Tshape (*NextShape)(Tshape))
{
    // The shape follows on from the last curve in the list, so it has to be read before the new
    // curve is appended.
    Acurve->MarkerType = FCurveList.empty() ? Ptriangle : NextShape(FCurveList.back()->MarkerType);
    Acurve->Enabled = true;
    Acurve->Fparent = this;
    // Ownership moves into the list on the next line; the undo record needs the plain pointer
    // afterwards.
    TChartCurve *added = Acurve.get();
    FCurveList.push_back(std::move(Acurve));
    if (CanRecordUndo())
        FUndoBuffer->Record<TAddCurveUndo>(*this, added);
}

// Returns Base if it is free, else Base with the first free number: with " (" and ")" a taken "A"
// becomes "A (1)". A positive limit ends the search, and the name with that number is returned
// even if it is taken. During a naming batch the returned name is also reserved, so the next call
// cannot give it out again.
QString TChartModel::UniqueName(const QString &Base, const QString &open, const QString &close, int limit) const
{
    if (!FNameIndex) {
        if (FindCurveByName(Base) < 0)
            return Base;
        for (int i = 1;; ++i) {
            const QString name = Base + open + QString::number(i) + close;
            if (FindCurveByName(name) < 0 || (limit > 0 && i >= limit))
                return name;
        }
    }
    // In a batch curves are only added, so a number found taken stays
    // taken: each base name's search goes on where its last one stopped.
    QString name = Base;
    if (FNameIndex->taken.contains(NameKey(Base))) {
        // The key holds the brackets too, as each pair has its own numbering; the null characters
        // keep different splits of the same text apart. The reference lets the loop store its
        // progress: after "A (3)" is given out, the next search starts at 3, finds it taken and
        // goes on to 4.
        int &i = FNameIndex->next[NameKey(Base) + QChar(0) + open + QChar(0) + close];
        for (i = std::max(i, 1);; ++i) {
            name = Base + open + QString::number(i) + close;
            if (!FNameIndex->taken.contains(NameKey(name)) || (limit > 0 && i >= limit))
                break;
        }
    }
    FNameIndex->taken.insert(NameKey(name));
    return name;
}

// Takes a snapshot of the legends, which replaces a linear search per candidate by a set lookup.
// Curves renamed or deleted before EndNamingBatch are not noticed. The results agree with the
// unbatched search only while NameKey treats the same names as equal as SameName does.
void TChartModel::BeginNamingBatch()
{
    FNameIndex = std::make_unique<TNameIndex>();
    for (const auto &c : FCurveList)
        FNameIndex->taken.insert(NameKey(c->Legend));
}

void TChartModel::EndNamingBatch() { FNameIndex.reset(); }

// ---- Selection

void TChartModel::Selectall(bool AOn)
{
    for (auto &c : FCurveList)
        if (c->Enabled)
            c->Selected = AOn;
    Repaint();
}

int TChartModel::Selcount() const
{
    return int(std::count_if(FCurveList.begin(), FCurveList.end(), [](auto &c) { return c->Selected; }));
}

// Steps through the selected curves from the one after FselNo, which acts as the cursor; at -1 the
// walk is off. At the end the cursor stays put, so further calls return null again.
TChartCurve *TChartModel::SelNextCurve()
{
    if (Selcount() == 0 || FselNo == -1)
        return nullptr;
    for (int i = FselNo + 1; i < CurveCount(); ++i) {
        if (FCurveList[std::size_t(i)]->Selected) {
            FselNo = i;
            return FCurveList[std::size_t(i)].get();
        }
    }
    return nullptr;
}

void TChartModel::SelectCurve(bool DOpaint)
{
    TChartCurve *c = CurveAt(CPCurve);
    if (!c)
        return;
    // With Shift held the selection stays as it is. The keyboard is asked directly, since no event
    // is passed in.
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        c->Selected = !c->Selected;
    if (DOpaint)
        Repaint();
}

void TChartModel::SelectZoom()
{
    Cursor = crDraw;
    ApplyCursor();
}

// ---- Point markers

TChartMarker *TChartModel::MarkerItem(int Aindex) const
{
    if (Aindex < 0 || Aindex >= MarkerCount())
        ListIndexError(Aindex);
    return FMarkerlist[std::size_t(Aindex)].get();
}

void TChartModel::AppendNewMarker(std::unique_ptr<TChartMarker> Amarker, bool Arecord)
{
    TChartMarker *m = Amarker.get();
    FMarkerlist.push_back(std::move(Amarker));
    // Recorded after the append, so the marker is already in the list when its record is made.
    if (Arecord && CanRecordUndo())
        FUndoBuffer->Record<TAddMarkerUndo>(*this, m);
}

void TChartModel::DeleteMarker(int Aindex)
{
    if (Aindex < 0 || Aindex >= MarkerCount())
        return;
    // Taken out of the list first, so that the record can own the marker. Without recording, it
    // lives until the function returns, which keeps it valid for ItemFreed.
    std::unique_ptr<TChartMarker> m = std::move(FMarkerlist[std::size_t(Aindex)]);
    FMarkerlist.erase(FMarkerlist.begin() + Aindex);
    if (CanRecordUndo())
        FUndoBuffer->Record<TDeleteMarkerUndo>(*this, std::move(m));
    else
        FUndoBuffer->ItemFreed(m.get());
    SetDataChanged();
}

// Unlike DeleteMarker this leaves no undo record and sends no change notice. The buffer is told
// first, while the marker still exists.
void TChartModel::FreeMarker(int Aindex)
{
    if (Aindex < 0 || Aindex >= MarkerCount())
        return;
    FUndoBuffer->ItemFreed(FMarkerlist[std::size_t(Aindex)].get());
    FMarkerlist.erase(FMarkerlist.begin() + Aindex);
}

int TChartModel::MarkerAt(int X, int Y) const
{
    for (int i = 0; i < MarkerCount(); ++i) {
        const TChartMarker &m = *FMarkerlist[std::size_t(i)];
        // The border does not count as a hit: a box at 10 with width 50 takes X from 11 to 59. A
        // width of 0 means the box was not drawn. Where boxes overlap, the one earliest in the
        // list wins.
        if (m.Width > 0 && X > m.BoxLeft && X < m.BoxLeft + m.Width && Y > m.BoxTop && Y < m.BoxTop + m.Height)
            return i;
    }
    return -1;
}

bool TChartModel::FreeAllMarkers()
{
    const bool any = !FMarkerlist.empty();
    // The buffer hears of each marker before clear() destroys them all.
    for (auto &m : FMarkerlist)
        FUndoBuffer->ItemFreed(m.get());
    FMarkerlist.clear();
    return any;
}

// ---- Vertical markers

TVmarker TChartModel::GetVmarker(int Aindex) const
{
    if (Aindex < 0 || Aindex >= MarkerVcount())
        ListIndexError(Aindex);
    // This is a copy, so a change to it reaches the chart only through setVmarker or
    // UpdateVMarker.
    return FVmarkers[std::size_t(Aindex)];
}

// Replaces the marker without an undo step; UpdateVMarker is the variant that records one.
void TChartModel::setVmarker(int Aindex, const TVmarker &Value)
{
    if (Aindex < 0 || Aindex >= MarkerVcount())
        ListIndexError(Aindex);
    FVmarkers[std::size_t(Aindex)] = Value;
}

TColor TChartModel::VmarkerColor(int Aindex)
{
    static constexpr std::array<TColor, 13> table{clRed,    clGreen,  clBlue,   clFuchsia, clBlack,
                                                  clMaroon, clOlive,  clNavy,   clPurple,  clTeal,
                                                  clGray,   clSilver, clAqua};
    // The colours repeat after 13 markers: index 13 gives clRed again.
    return table[std::size_t(Aindex) % table.size()];
}

void TChartModel::AddVmarker(double Xval)
{
    TVmarker m;
    m.Value = Xval;
    m.Width = 0;
    m.ReadoutType = 0;
    // The count before the append is the new marker's index, which picks its colour.
    m.color = VmarkerColor(MarkerVcount());
    m.EnableReadouts = VmarkerReadouts();
    AddVmarker(m);
}

void TChartModel::AddVmarker(const TVmarker &Amark)
{
    TVmarker m = Amark;
    // Whatever number the caller's marker carried, it gets that of its new place at the end.
    m.Fno = MarkerVcount();
    FVmarkers.push_back(m);
    if (CanRecordUndo())
        FUndoBuffer->Record<TAddVMarkerUndo>(*this, m);
}

void TChartModel::DeleteVMarker(int Aindex)
{
    if (Aindex < 0 || Aindex >= MarkerVcount())
        return;
    // Recorded before the erase, while the reference to the list entry is still valid.
    if (CanRecordUndo())
        FUndoBuffer->Record<TDeleteVMarkerUndo>(*this, FVmarkers[std::size_t(Aindex)]);
    FVmarkers.erase(FVmarkers.begin() + Aindex);
}

void TChartModel::UpdateVMarker(int Aindex, const TVmarker &Amarker)
{
    if (Aindex < 0 || Aindex >= MarkerVcount())
        return;
    if (CanRecordUndo())
        FUndoBuffer->Record<TmoveVMarkerUndo>(*this, Aindex);
    FVmarkers[std::size_t(Aindex)] = Amarker;
}

// ---- Texts

TArbtext *TChartModel::GetText(int Aindex) const
{
    if (Aindex < 0 || Aindex >= TextCount())
        ListIndexError(Aindex);
    return TextList[std::size_t(Aindex)].get();
}

int TChartModel::TextAt(int X, int Y) const
{
    // Searched from the end, so where texts overlap the one added last is found.
    for (int i = TextCount() - 1; i >= 0; --i)
        if (TextList[std::size_t(i)]->OverText(X, Y))
            return i;
    return -1;
}

TArbtext *TChartModel::AddText(std::unique_ptr<TArbtext> T)
{
    TArbtext *t = T.get();
    TextList.push_back(std::move(T));
    if (CanRecordUndo())
        FUndoBuffer->Record<TAddTextUndo>(*this, t);
    return t;
}

void TChartModel::DeleteText(int Aindex)
{
    if (Aindex < 0 || Aindex >= TextCount())
        return;
    // As with markers, the text leaves the list before its record takes it over, or before it is
    // freed at the end of the function.
    std::unique_ptr<TArbtext> t = std::move(TextList[std::size_t(Aindex)]);
    TextList.erase(TextList.begin() + Aindex);
    if (CanRecordUndo())
        FUndoBuffer->Record<TDeleteTextUndo>(*this, std::move(t));
    else
        FUndoBuffer->ItemFreed(t.get());
    SetDataChanged();
}

void TChartModel::PlaceText(std::unique_ptr<TArbtext> T)
{
    PlacingText = std::move(T);
}

// ---- Index mode

void TChartModel::SetIndexMode(int Value)
{
    FIndexMode = Value;
    Repaint();
}

// ---- Change notification and undo

void TChartModel::SetDataChanged()
{
    // The flag is set at once even within a batch; only the call to the owner is put off.
    DataChanged = true;
    if (!HoldNotice() && OnDataChanged)
        OnDataChanged(this);
}

// True while a batch is open, and then the notice is noted as owed.
bool TChartModel::HoldNotice()
{
    if (FNoticeBatches == 0)
        return false;
    FNoticeHeld = true;
    return true;
}

void TChartModel::BeginNoticeBatch() { ++FNoticeBatches; }

void TChartModel::EndNoticeBatch()
{
    // Only the outermost end sends a notice, and only if one was held. At depth 2 the first end
    // returns with the flag untouched; the second clears it and reports once, however many changes
    // there were.
    if (--FNoticeBatches > 0 || !std::exchange(FNoticeHeld, false))
        return;
    SetDataChanged();
}

// Does nothing while Loading is set, as it is during undo and Redo. Loading must not change
// between the two calls of a pair, or the buffer would see one without the other.
void TChartModel::BeginCompound()
{
    if (!Loading)
        FUndoBuffer->BeginCompound();
}

void TChartModel::EndCompound()
{
    if (!Loading)
        FUndoBuffer->EndCompound();
}

void TChartModel::undo()
{
    Loading = true;
    try {
        FUndoBuffer->Undo();
    } catch (...) {
        // An exception must not leave Loading set, since later compounds would then be skipped. No
        // change notice is sent in this case.
        Loading = false;
        throw;
    }
    Loading = false;
    SetDataChanged();
}

void TChartModel::Redo()
{
    Loading = true;
    try {
        FUndoBuffer->Redo();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    SetDataChanged();
}

// Acts only while the given step is the current one, so a step recorded since is not undone by
// mistake. The record is then dropped as well, which keeps Redo from bringing a cancelled gesture
// back.
void TChartModel::CancelStep(const TUndo *Astep)
{
    if (!Astep || FUndoBuffer->Current() != Astep)
        return;
    undo();
    ForgetLast();
}

// Drops the record without undoing it, which suits a step that changed nothing. It has to be the
// current one with no undone steps after it.
void TChartModel::ForgetStep(const TUndo *Astep)
{
    if (Astep && FUndoBuffer->Current() == Astep && FUndoBuffer->Ptr() == FUndoBuffer->Count() - 1)
        FUndoBuffer->Delete();
}

void TChartModel::ForgetLast()
{
    // The undone step is the one record after the cursor.
    if (FUndoBuffer->Ptr() == FUndoBuffer->Count() - 2)
        FUndoBuffer->Delete();
}

void TChartModel::KeyPress(QChar Akey)
{
    // Control characters 25 and 26 are what Ctrl+Y and Ctrl+Z produce. They are used up here even
    // when there is nothing to redo or undo, and do not reach OnKeypress.
    if (Akey.unicode() == 25) {
        if (canredo())
            Redo();
    } else if (Akey.unicode() == 26) {
        if (canundo())
            undo();
    } else if (OnKeypress)
        OnKeypress(this, Akey);
}

// ---- List access for the undo records

std::unique_ptr<TChartCurve> TChartModel::TakeCurve(TChartCurve *Acurve)
{
    return TakeFrom(FCurveList, Acurve);
}

// Adds at the end regardless of FcurveNo; InsertCurve is the one that honours it.
void TChartModel::AppendCurve(std::unique_ptr<TChartCurve> Acurve)
{
    FCurveList.push_back(std::move(Acurve));
}

std::unique_ptr<TChartMarker> TChartModel::TakeMarker(TChartMarker *Amarker)
{
    return TakeFrom(FMarkerlist, Amarker);
}

void TChartModel::AppendMarker(std::unique_ptr<TChartMarker> Amarker)
{
    FMarkerlist.push_back(std::move(Amarker));
}

std::unique_ptr<TArbtext> TChartModel::TakeText(TArbtext *Atext)
{
    return TakeFrom(TextList, Atext);
}

void TChartModel::AppendText(std::unique_ptr<TArbtext> Atext)
{
    TextList.push_back(std::move(Atext));
}

// Removes the markers of a curve about to go, without recording them, so that none keeps pointing
// at it.
void TChartModel::CurveFreed(const TChartCurve *Acurve)
{
    FreeCurveMarkers(Acurve, false);
}
