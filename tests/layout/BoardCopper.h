#pragma once
// The copper a board house takes from a schematic's layout on the top of
// the board, each piece with its nets as the schematic's wires make them
// (every ground one net): the pads of the footprints (their cells'
// polygons on TopCopper), the metal of the transmission lines (drawn on
// Board, the substrate they lie on), the tracks and the shapes drawn on
// TopCopper (no net of their own). And the pieces of two nets that touch,
// directly or through copper of no net: a short on the board.

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LineFootprints.h"
#include "layout/Track.h"
#include "numeric/PolyUtils.h"
#include "schematic/DiagramModel.h"
#include "schematic/SymbolLibrary.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TBoardPiece {
    std::string Name; // "C2 pad 1", "track L1.2-C2.1", "TL1 metal", "shape"
    Tpolygon Outline; // world
    std::vector<const TSchNode *> Nets; // none for copper of no net
    bool Marked = false; // the layout marks it (CopperMarks)
};

inline std::string DesignatorOf(const TportedItem *item)
{
    const auto *s = item ? static_cast<const schem::Tsymbol *>(item->Symbol) : nullptr;
    return s ? s->RefDesig().toStdString() : std::string("?");
}

// The net of a pin or junction as the sheet's wires join them: one node
// of the net stands for it. Every ground is one net.
inline std::function<const TSchNode *(const TSchNode *)> SheetNets(const TDiagramModel &D)
{
    auto up = std::make_shared<std::map<const TSchNode *, const TSchNode *>>();
    const auto root = [up](const TSchNode *n) {
        for (auto it = up->find(n); it != up->end() && it->second != n; it = up->find(n))
            n = it->second;
        return n;
    };
    const auto join = [up, root](const TSchNode *a, const TSchNode *b) {
        if (root(a) != root(b))
            (*up)[root(a)] = root(b);
    };
    for (int i = 0; i < D.ConnectionCount(); ++i)
        join(D.GetConnection(i)->StartNode(), D.GetConnection(i)->EndNode());
    const TSchNode *ground = nullptr;
    for (int i = 0; i < D.ItemCount(); ++i)
        if (const auto *s = dynamic_cast<const schem::Tsymbol *>(D.GetItem(i));
            s && s->FLibItem && s->FLibItem->Name().compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0) {
            if (ground)
                join(s->Nodes.front().get(), ground);
            ground = s->Nodes.front().get();
        }
    return root;
}

// The nets of the ports of item lying on the outline.
inline std::vector<const TSchNode *> NetsOn(const Tpolygon &outline, const TportedItem &item,
                                            const std::function<const TSchNode *(const TportedItem *, int)> &netOf)
{
    std::vector<const TSchNode *> nets;
    for (int k = 0; k < item.Count(); ++k) {
        Tpolygon at;
        at.AddVertex(item.GetPortPos(k));
        if (const TSchNode *n = netOf(&item, k); n && PolygonGap(outline, at) <= 1e-6 &&
                                                std::ranges::find(nets, n) == nets.end())
            nets.push_back(n);
    }
    return nets;
}

inline std::vector<TBoardPiece> BoardCopper(const TDiagramModel &D, const TLayout &L)
{
    const QString top = QStringLiteral("TopCopper");
    const auto root = SheetNets(D);
    const std::function<const TSchNode *(const TportedItem *, int)> netOf = [&](const TportedItem *fp, int port) -> const TSchNode * {
        const auto *s = fp ? static_cast<const schem::Tsymbol *>(fp->Symbol) : nullptr;
        return s && port >= 0 && port < s->NodeCount() ? root(s->Nodes[std::size_t(port)].get()) : nullptr;
    };
    std::vector<std::pair<const TlayoutItem *, int>> marked;
    for (const TCopperMark &m : L.CopperMarks())
        marked.emplace_back(m.Item, m.Index);
    const auto isMarked = [&marked](const TlayoutItem *item, int k) {
        return std::ranges::find(marked, std::pair(item, k)) != marked.end();
    };
    std::vector<TBoardPiece> pieces;
    for (int i = 0; i < L.Count(); ++i) {
        const TlayoutItem *item = L.Item(i);
        if (item->Disabled())
            continue;
        if (const auto *t = dynamic_cast<const Ttrack *>(item)) {
            if (t->Layer && t->Layer->Name == top && t->StartPort()) {
                TBoardPiece piece{"track " + DesignatorOf(t->StartItem) + "." + std::to_string(t->StartNum + 1) + "-" +
                                      DesignatorOf(t->EndItem) + "." + std::to_string(t->EndNum + 1),
                                  t->GetAbsPoly(), {netOf(t->StartItem, t->StartNum)}, isMarked(t, 0)};
                if (const TSchNode *end = netOf(t->EndItem, t->EndNum); end != piece.Nets.front())
                    piece.Nets.push_back(end);
                pieces.push_back(std::move(piece));
            }
        } else if (const auto *f = dynamic_cast<const TFootprint *>(item)) {
            for (std::size_t k = 0; k < f->Polygons.size(); ++k) {
                const Tpolygon &p = f->Polygons[k];
                const auto *l = static_cast<const Tlayer *>(p.Layer);
                if (!l || l->Name != top)
                    continue;
                Tpolygon pad = p.Copy();
                pad.Translate(f->pos);
                TBoardPiece piece{DesignatorOf(f) + " pad", pad, NetsOn(pad, *f, netOf), isMarked(f, int(k))};
                for (int n = 0; n < f->Count(); ++n) {
                    Tpolygon at;
                    at.AddVertex(f->GetPortPos(n));
                    if (PolygonGap(pad, at) <= 1e-6)
                        piece.Name += " " + std::to_string(n + 1);
                }
                pieces.push_back(std::move(piece));
            }
        } else if (const auto *line = dynamic_cast<const TLineFootprint *>(item);
                   line && line->Kind() != TFootprintKind::Via && line->Layer && line->Layer->Name == "Board") {
            for (int n = 0; n < (line->Poly2.Fsize > 0 ? 2 : 1); ++n) {
                const Tpolygon metal = line->GetAbsPoly(n);
                pieces.push_back({DesignatorOf(line) + " metal", metal, NetsOn(metal, *line, netOf), isMarked(line, n)});
            }
        } else if (const auto *s = dynamic_cast<const TbasicShape *>(item); s && s->Layer && s->Layer->Name == top) {
            pieces.push_back({"shape", s->GetAbsPoly(), {}, isMarked(s, 0)});
        }
    }
    return pieces;
}

// The pieces a board house takes as copper: those the layout does not
// mark (marked ones go to the DXF's Error layer).
inline std::vector<TBoardPiece> Unmarked(std::vector<TBoardPiece> pieces)
{
    std::erase_if(pieces, [](const TBoardPiece &p) { return p.Marked; });
    return pieces;
}

// "a and b" for each two pieces of nets nearer than tolerance that share
// no net, and "c joins a and b" for copper of no net (c and what touches
// it of no net) that touches two such pieces; pieces of no net that join
// nothing are fine.
inline std::vector<std::string> TouchingOfTwoNets(const std::vector<TBoardPiece> &pieces, double tolerance = 1e-9)
{
    const auto touch = [&](const TBoardPiece &a, const TBoardPiece &b) {
        return PolygonGap(a.Outline, b.Outline) <= tolerance;
    };
    const auto share = [](const TBoardPiece &a, const TBoardPiece &b) {
        return std::ranges::any_of(a.Nets, [&b](const TSchNode *n) { return std::ranges::find(b.Nets, n) != b.Nets.end(); });
    };
    std::vector<std::string> touching;
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = i + 1; k < n; ++k)
            if (!pieces[i].Nets.empty() && !pieces[k].Nets.empty() && !share(pieces[i], pieces[k]) &&
                touch(pieces[i], pieces[k]))
                touching.push_back(pieces[i].Name + " and " + pieces[k].Name);
    // Copper of no net: what each group of it that touches reaches.
    std::vector<std::size_t> group(n);
    for (std::size_t i = 0; i < n; ++i)
        group[i] = i;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k)
                if (pieces[i].Nets.empty() && pieces[k].Nets.empty() && group[k] < group[i] && touch(pieces[i], pieces[k])) {
                    group[i] = group[k];
                    again = true;
                }
    }
    for (std::size_t g = 0; g < n; ++g) {
        std::vector<std::size_t> reached;
        for (std::size_t i = 0; i < n; ++i)
            if (pieces[i].Nets.empty() && group[i] == g)
                for (std::size_t k = 0; k < n; ++k)
                    if (!pieces[k].Nets.empty() && touch(pieces[i], pieces[k]) && std::ranges::find(reached, k) == reached.end())
                        reached.push_back(k);
        for (std::size_t a = 0; a < reached.size(); ++a)
            for (std::size_t b = a + 1; b < reached.size(); ++b)
                if (!share(pieces[reached[a]], pieces[reached[b]]))
                    touching.push_back(pieces[g].Name + " joins " + pieces[reached[a]].Name + " and " +
                                       pieces[reached[b]].Name);
    }
    return touching;
}

// The DXF's outlines on the copper layers (ReadLayerOutlinesWithEzdxf's
// lines) as pieces, each taking the name and nets of the piece of the
// layout it lies on, vertex for vertex within tolerance; one the layout
// does not hold is "unknown", of no net.
inline std::vector<TBoardPiece> DxfPieces(const QStringList &lines, const std::vector<TBoardPiece> &layout,
                                          double tolerance = 1e-6)
{
    std::vector<TBoardPiece> pieces;
    for (const QString &line : lines) {
        TBoardPiece piece{"unknown", {}, {}};
        for (const QString &pair : line.split(' ', Qt::SkipEmptyParts))
            piece.Outline.AddVertex(pair.section(',', 0, 0).toDouble(), pair.section(',', 1, 1).toDouble());
        for (const TBoardPiece &known : layout) {
            const auto near = [&](const Tpolygon &a, const Tpolygon &b) {
                for (int k = 0; k < a.Fsize; ++k) {
                    bool found = false;
                    for (int j = 0; j < b.Fsize && !found; ++j)
                        found = VertexDistance(a.GetVertex(k), b.GetVertex(j)) <= tolerance;
                    if (!found)
                        return false;
                }
                return true;
            };
            if (near(piece.Outline, known.Outline) && near(known.Outline, piece.Outline)) {
                piece.Name = "DXF " + known.Name;
                piece.Nets = known.Nets;
                break;
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
