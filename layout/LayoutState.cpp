/*
 * Turns a layout into keyword lines and puts such lines back onto a layout. Write goes straight
 * from layout to text, while Read only stores what it parses in the F members, so the lines may
 * come in any order. PutCells and then PutItems, with the schematic linked in between, hand the
 * stored data to the layout. Tracks and links name their ends by designator or by place among the
 * loose footprints, so PutItems needs the loose items back before it can join a track.
 */
#include "layout/LayoutState.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/KeywordText.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/Track.h"
#include "schematic/DiagramItems.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Places are written to the last bit, as the shortest text that reads
// back: a track folding back on itself keeps its outline only while its
// points stay exactly in line.
QString ExactText(double v)
{
    return FloatToStrC(v);
}

QString VertexText(const Tvertex &v)
{
    return ExactText(v.x) + "," + ExactText(v.y);
}

// The footprints that stand for symbols, by designator.
std::map<QString, TlayoutItem *> SymbolFootprints(const TLayout &layout)
{
    // Of two footprints with the same designator, emplace keeps the one earlier in the layout's
    // list. Tracks are passed over even when they carry a symbol, so a lookup here cannot yield
    // one.
    std::map<QString, TlayoutItem *> out;
    for (int i = 0; i < layout.Count(); ++i) {
        TlayoutItem *item = layout.Item(i);
        if (item->Symbol && !dynamic_cast<Ttrack *>(item))
            out.emplace(static_cast<const schem::Tsymbol *>(item->Symbol)->RefDesig(), item);
    }
    return out;
}

// The loose footprints (cells placed by hand), in list order.
std::vector<TFootprint *> LooseFootprints(const TLayout &layout, int from = 0)
{
    // The place in this vector is the number in an "L:" reference. Write counts from the start of
    // the layout, PutItems from the first item it has just added, so both number the same
    // footprints as long as their order is kept.
    std::vector<TFootprint *> out;
    for (int i = from; i < layout.Count(); ++i)
        if (auto *f = dynamic_cast<TFootprint *>(layout.Item(i)); f && !f->Symbol && f->Cell())
            out.push_back(f);
    return out;
}

// A symbol wins over the loose list, and the third loose footprint gives "L:2". The text is empty
// for no item and for one that has no symbol and is not in the list.
QString EndRef(const TportedItem *item, const std::vector<TFootprint *> &loose)
{
    if (!item)
        return {};
    if (item->Symbol)
        return "S:" + static_cast<const schem::Tsymbol *>(item->Symbol)->RefDesig();
    for (std::size_t k = 0; k < loose.size(); ++k)
        if (loose[k] == item)
            return "L:" + QString::number(k);
    return {};
}

} // namespace

// These four are defaulted here and not in the header, because the header only declares Tcell and
// a unique_ptr needs the complete type to destroy it.
TLayoutState::TLayoutState() = default;
TLayoutState::~TLayoutState() = default;
TLayoutState::TLayoutState(TLayoutState &&) noexcept = default;
TLayoutState &TLayoutState::operator=(TLayoutState &&) noexcept = default;

// A view or grid line counts as content whatever its values, but an active layer with an empty
// name does not.
bool TLayoutState::Empty() const
{
    return FCells.empty() && FPlaced.empty() && !FLoose && FTracks.empty() && FLinks.empty() &&
           FActiveLayer.isEmpty() && !FHasView && !FHasGrid;
}

// The fields of a line are told apart by position alone, so a change to the order here must be
// matched in Read.
void TLayoutState::Write(const TLayout &layout, QStringList &F, const QString &id)
{
    layout.WriteCells(F, id);
    for (int i = 0; i < layout.Count(); ++i) {
        const TlayoutItem *item = layout.Item(i);
        // Footprints without a symbol go out with the loose items below, and tracks have blocks of
        // their own.
        if (!item->Symbol || dynamic_cast<const Ttrack *>(item))
            continue;
        const auto *s = static_cast<const schem::Tsymbol *>(item->Symbol);
        F << id + "Placed=" + QuoteString(s->RefDesig()) + "," + VertexText(item->pos) + "," +
                 ExactText(item->Orientation()) + "," + BoolText(item->Xflipped()) + "," + BoolText(item->YFlipped()) +
                 "," + BoolText(item->Locked);
    }
    if (const std::unique_ptr<Tcell> loose = layout.LooseItems();
        loose->ItemCount() > 0 || !loose->Ports.empty()) {
        QStringList cell;
        loose->Write(cell, id);
        // The block begins with the cell's own heading. Replacing that line lets Read tell the
        // loose items from the layout's cells, though Tcell reads both.
        cell.front() = id + "Items=";
        F << cell;
    }
    // Built once, so that tracks and links number the loose footprints alike.
    const std::vector<TFootprint *> looseFootprints = LooseFootprints(layout);
    for (int i = 0; i < layout.Count(); ++i) {
        const auto *t = dynamic_cast<const Ttrack *>(layout.Item(i));
        if (!t)
            continue;
        // An end with no reference is written as empty text and reads back as a free end.
        F << id + "Track=" + QuoteString(EndRef(t->StartItem, looseFootprints)) + "," + QString::number(t->StartNum) +
                 "," + QuoteString(EndRef(t->EndItem, looseFootprints)) + "," + QString::number(t->EndNum) + "," +
                 ExactText(t->Trackwidth) + "," + QString::number(int(t->JointType)) + "," +
                 QuoteString(t->Layer ? t->Layer->Name : QString()) + "," + VertexText(t->pos);
        for (int k = 0; k < t->Points.Fsize; ++k)
            F << id + "  Point=" + VertexText(t->Points.GetVertex(k));
        // Read gathers points until it meets this line, so it is needed even for a track without
        // points.
        F << id + "End";
    }
    // The connections no track realises, paired as they are: linking again
    // from the nets alone could pair them otherwise (a part met pad to pad
    // would show a ratsnest to the far end of its net).
    for (int i = 0; i < layout.ConnectionCount(); ++i) {
        const TLOconnection *c = layout.Connection(i);
        // A link is only of use with both ends named, so one with an empty reference is dropped,
        // as is a connection that a track already realises.
        const QString start = EndRef(c->StartItem, looseFootprints), end = EndRef(c->EndItem, looseFootprints);
        if (c->Track || start.isEmpty() || end.isEmpty())
            continue;
        F << id + "Link=" + QuoteString(start) + "," + QString::number(c->StartNum) + "," + QuoteString(end) + "," +
                 QString::number(c->EndNum);
    }
    if (const Tlayer *active = layout.Layers ? layout.Layers->ActiveLayer() : nullptr)
        F << id + "ActiveLayer=" + QuoteString(active->Name);
    // View and grid are written without condition, so even a bare layout gives a state that is not
    // Empty once read.
    F << id + "View=" + VertexText(layout.Origin()) + "," + ExactText(layout.ViewWidth());
    F << id + "Grid=" + ExactText(layout.GridSize) + "," + BoolText(layout.GridSnap) + "," + BoolText(layout.ShowGrid);
}

bool TLayoutState::Read(TFileParser &F, TLayerStack *stack)
{
    const QString nm = F.nm;
    if (nm == u"CELL") {
        auto cell = std::make_unique<Tcell>();
        cell->Read(F, stack);
        FCells.push_back(std::move(cell));
    } else if (nm == u"PLACED") {
        TPlaced p;
        p.Designator = F.GetString();
        p.Pos = F.GetVertex();
        p.Orientation = F.GetFloat();
        p.Xflipped = F.GetBool();
        p.Yflipped = F.GetBool();
        p.Locked = F.GetBool();
        FPlaced.push_back(p);
    } else if (nm == u"ITEMS") {
        // A second block of loose items would replace the first, whereas cells, placements, tracks
        // and links add up.
        FLoose = std::make_unique<Tcell>();
        FLoose->Read(F, stack);
    } else if (nm == u"TRACK") {
        TTrackLine t;
        t.Start = F.GetString();
        t.StartNum = F.GetInt();
        t.End = F.GetString();
        t.EndNum = F.GetInt();
        t.Width = F.GetFloat();
        t.Joint = F.GetInt();
        t.Layer = F.GetString();
        t.Pos = F.GetVertex();
        // PutItems casts this number to the joint type unchecked, so the range is enforced here,
        // before the points are read.
        if (t.Joint < pjt_none || t.Joint > pjt_miter)
            RaiseReadError(F.ln, QStringLiteral("Unknown track joint %1").arg(t.Joint));
        // Keywords other than a point are skipped up to the end of the block.
        for (;;) {
            const QString k = NextBlockLine(F, QStringLiteral("End"), QStringLiteral("track"));
            if (k == u"END")
                break;
            if (k == u"POINT")
                t.Points.AddVertex(F.GetVertex());
        }
        FTracks.push_back(std::move(t));
    } else if (nm == u"LINK") {
        TLinkLine l;
        l.Start = F.GetString();
        l.StartNum = F.GetInt();
        l.End = F.GetString();
        l.EndNum = F.GetInt();
        FLinks.push_back(l);
    } else if (nm == u"ACTIVELAYER") {
        FActiveLayer = F.GetString();
    } else if (nm == u"VIEW") {
        // The numbers are stored as they come; PutItems decides whether the view can be used.
        FOrigin = F.GetVertex();
        FViewWidth = F.GetFloat();
        FHasView = true;
    } else if (nm == u"GRID") {
        FGridSize = F.GetFloat();
        FGridSnap = F.GetBool();
        FShowGrid = F.GetBool();
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // steps; isfinite then refuses infinity.
        if (!(FGridSize > 0) || !std::isfinite(FGridSize))
            RaiseReadError(F.ln, QStringLiteral("The grid needs a step above 0"));
        FHasGrid = true;
    } else {
        return false;
    }
    return true;
}

void TLayoutState::PutCells(TLayout &layout)
{
    // A name the layout can already find keeps its present cell, and the one read is discarded by
    // the clear below. The others change owner, so a second call has nothing to add.
    for (auto &cell : FCells)
        if (!layout.FindCell(cell->Name()))
            layout.Cells.push_back(std::move(cell));
    FCells.clear();
    layout.ResolveCells();
}

// Works in two passes: trackless connections that were not read are deleted, then links still
// lacking are added. If linking paired A with C and the lines say A with B, A-C goes and A-B
// comes.
void TLayoutState::PutLinks(TLayout &layout, const std::function<TportedItem *(const QString &)> &end)
{
    // Without link lines the pairing made by linking stands.
    if (FLinks.empty())
        return;
    std::vector<std::pair<TlayoutPort *, TlayoutPort *>> wanted;
    for (const TLinkLine &l : FLinks) {
        TportedItem *s = end(l.Start), *e = end(l.End);
        // Both ends must lead to a port, and to two different ones, or the link is dropped without
        // a report.
        TlayoutPort *a = s ? s->Port(l.StartNum) : nullptr, *b = e ? e->Port(l.EndNum) : nullptr;
        if (a && b && a != b)
            wanted.emplace_back(a, b);
    }
    FLinks.clear();
    // A connection has no direction here: A to B matches B to A.
    const auto isWanted = [&wanted](const TLOconnection *c) {
        return std::ranges::any_of(wanted, [c](const auto &w) {
            return (w.first == c->StartPort() && w.second == c->Endport()) ||
                   (w.first == c->Endport() && w.second == c->StartPort());
        });
    };
    // Runs backwards so that a deletion does not shift the indices still to be visited.
    for (int i = layout.ConnectionCount() - 1; i >= 0; --i)
        if (TLOconnection *c = layout.Connection(i); !c->Track && !isWanted(c))
            layout.DeleteConnection(c);
    // A pair that is already connected, by a track for instance, is not connected twice.
    for (const auto &[a, b] : wanted)
        if (!layout.FindConnection(a, b))
            layout.AddConnection(a->Holder, a->Holder->NodeIndex(a), b->Holder, b->Holder->NodeIndex(b));
}

QStringList TLayoutState::PutItems(TLayout &layout)
{
    QStringList missed;
    // Loading stays set through all the steps and gets the caller's value back at the end.
    const bool wasLoading = layout.Loading;
    layout.Loading = true;
    const std::map<QString, TlayoutItem *> bySymbol = SymbolFootprints(layout);
    for (const TPlaced &p : FPlaced) {
        const auto it = bySymbol.find(p.Designator);
        // A designator without a footprint is reported by name and the rest carry on.
        if (it == bySymbol.end()) {
            missed << p.Designator;
            continue;
        }
        TlayoutItem *item = it->second;
        item->SetOrientation(p.Orientation);
        item->SetXflipped(p.Xflipped);
        item->SetYFlipped(p.Yflipped);
        item->Setpos(p.Pos);
        item->Locked = p.Locked;
        item->Invalidate(true);
    }
    // Taken before the loose items are added, so "L:0" means the first footprint that comes out of
    // the stored cell and not one the layout held before.
    const int first = layout.Count();
    if (FLoose)
        layout.ExplodeCell(FLoose.get()); // sets and clears Loading itself
    layout.Loading = true;
    const std::vector<TFootprint *> loose = LooseFootprints(layout, first);
    // The reverse of EndRef: "S:R1" is looked up as R1 and "L:3" as index 3. Unknown designators,
    // indices out of range and empty text give null.
    const auto end = [&](const QString &ref) -> TportedItem * {
        if (ref.startsWith(u"S:")) {
            const auto it = bySymbol.find(ref.mid(2));
            return it == bySymbol.end() ? nullptr : dynamic_cast<TportedItem *>(it->second);
        }
        if (ref.startsWith(u"L:")) {
            const int k = ref.mid(2).toInt();
            return k >= 0 && k < int(loose.size()) ? loose[std::size_t(k)] : nullptr;
        }
        return nullptr;
    };
    for (TTrackLine &line : FTracks) {
        TTrackEnds ends{end(line.Start), end(line.End), line.StartNum, line.EndNum};
        // A port number the footprint does not have (its cell changed) leaves that end free.
        if (ends.StartItem && !ends.StartItem->Port(ends.StartNum))
            ends.StartItem = nullptr;
        if (ends.EndItem && !ends.EndItem->Port(ends.EndNum))
            ends.EndItem = nullptr;
        // Empty text means the end was free when written, so only a named end that was not found
        // is reported. The track is still added, with that end free. With R7 gone, "S:R1" and
        // "S:R7" give "a track from R1 to R7".
        if ((!line.Start.isEmpty() && !ends.StartItem) || (!line.End.isEmpty() && !ends.EndItem))
            missed << QStringLiteral("a track from %1 to %2").arg(line.Start.mid(2), line.End.mid(2));
        auto t = std::make_unique<Ttrack>(&layout);
        t->Trackwidth = line.Width;
        t->JointType = TpathJointType(line.Joint);
        t->Layer = layout.Layers ? layout.Layers->FindLayerEx(line.Layer) : nullptr;
        t->pos = line.Pos;
        t->Points = line.Points.Copy();
        // The layout takes over ownership in AddItem, so the plain pointer is kept for attaching
        // afterwards.
        Ttrack *placed = t.get();
        layout.AddItem(std::move(t));
        if (ends.Any())
            layout.AttachTrack(placed, ends);
        placed->Invalidate(true);
    }
    FTracks.clear();
    // Comes after the tracks, so that connections they realise are known by then and left alone.
    PutLinks(layout, end);
    if (!FActiveLayer.isEmpty())
        layout.SetActiveLayer(FActiveLayer); // a layer the stack lost leaves the one drawn on
    // A view of no width (a broken line) leaves the fitted view.
    if (FHasView && FViewWidth > 0 && std::isfinite(FViewWidth) && std::isfinite(FOrigin.x) &&
        std::isfinite(FOrigin.y)) {
        layout.SetViewWidth(FViewWidth);
        layout.SetOrigin(FOrigin);
    }
    if (FHasGrid) {
        layout.GridSize = FGridSize;
        layout.GridChosen = true; // the step the user had
        layout.GridSnap = FGridSnap;
        layout.ShowGrid = FShowGrid;
    }
    layout.Loading = wasLoading;
    // Putting the state back does not count as a change to the layout.
    layout.DataChanged = false;
    return missed;
}
