#pragma once
// The copper a board house takes from a schematic's layout on one layer,
// each piece with its net as the schematic's wires make it: the pads of the
// footprints (their cells' polygons there) and the tracks the layout does
// not mark (marked ones go to the DXF's Error layer). And the pieces of two
// nets that touch: a short on the board.

#include "layout/CellFootprint.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/Track.h"
#include "numeric/PolyUtils.h"
#include "schematic/DiagramModel.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TBoardPiece {
    std::string Name; // "C2 pad 1", "track L1.2-C2.1"
    Tpolygon Outline; // world
    const TSchNode *Net = nullptr;
};

inline std::string DesignatorOf(const TportedItem *item)
{
    const auto *s = item ? static_cast<const schem::Tsymbol *>(item->Symbol) : nullptr;
    return s ? s->RefDesig().toStdString() : std::string("?");
}

// The net of a pin or junction as the sheet's wires join them: one node
// of the net stands for it.
inline std::function<const TSchNode *(const TSchNode *)> SheetNets(const TDiagramModel &D)
{
    auto up = std::make_shared<std::map<const TSchNode *, const TSchNode *>>();
    const auto root = [up](const TSchNode *n) {
        for (auto it = up->find(n); it != up->end() && it->second != n; it = up->find(n))
            n = it->second;
        return n;
    };
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection *w = D.GetConnection(i);
        if (root(w->StartNode()) != root(w->EndNode()))
            (*up)[root(w->StartNode())] = root(w->EndNode());
    }
    return root;
}

inline std::vector<TBoardPiece> BoardCopper(const TDiagramModel &D, const TLayout &L,
                                            const QString &layer = QStringLiteral("TopCopper"))
{
    const auto root = SheetNets(D);
    const auto netOf = [&](const TportedItem *fp, int port) -> const TSchNode * {
        const auto *s = fp ? static_cast<const schem::Tsymbol *>(fp->Symbol) : nullptr;
        return s && port >= 0 && port < s->NodeCount() ? root(s->Nodes[std::size_t(port)].get()) : nullptr;
    };
    const std::vector<const Ttrack *> marked = L.MarkedTracks();
    std::vector<TBoardPiece> pieces;
    for (int i = 0; i < L.Count(); ++i) {
        const TlayoutItem *item = L.Item(i);
        if (item->Disabled())
            continue;
        if (const auto *t = dynamic_cast<const Ttrack *>(item)) {
            if (t->Layer && t->Layer->Name == layer && std::ranges::find(marked, t) == marked.end() &&
                t->StartPort())
                pieces.push_back({"track " + DesignatorOf(t->StartItem) + "." + std::to_string(t->StartNum + 1) + "-" +
                                      DesignatorOf(t->EndItem) + "." + std::to_string(t->EndNum + 1),
                                  t->GetAbsPoly(), netOf(t->StartItem, t->StartNum)});
        } else if (const auto *f = dynamic_cast<const TFootprint *>(item)) {
            for (const Tpolygon &p : f->Polygons) {
                const auto *l = static_cast<const Tlayer *>(p.Layer);
                if (!l || l->Name != layer)
                    continue;
                Tpolygon pad = p.Copy();
                pad.Translate(f->pos);
                TBoardPiece piece{DesignatorOf(f) + " pad", pad, nullptr};
                for (int k = 0; k < f->Count(); ++k) {
                    Tpolygon at;
                    at.AddVertex(f->GetPortPos(k));
                    if (PolygonGap(pad, at) <= 1e-6) {
                        piece.Name += " " + std::to_string(k + 1);
                        piece.Net = netOf(f, k);
                    }
                }
                pieces.push_back(std::move(piece));
            }
        }
    }
    return pieces;
}

// "a and b" for each two pieces of different nets nearer than tolerance;
// pieces of no net (a pad no wire reaches) touch nothing.
inline std::vector<std::string> TouchingOfTwoNets(const std::vector<TBoardPiece> &pieces, double tolerance = 1e-9)
{
    std::vector<std::string> touching;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t k = i + 1; k < pieces.size(); ++k)
            if (pieces[i].Net && pieces[k].Net && pieces[i].Net != pieces[k].Net &&
                PolygonGap(pieces[i].Outline, pieces[k].Outline) <= tolerance)
                touching.push_back(pieces[i].Name + " and " + pieces[k].Name);
    return touching;
}

// The DXF's outlines on the layer (ReadLayerOutlinesWithEzdxf's lines) as
// pieces, each taking the net of the piece of the layout it lies on, vertex
// for vertex within tolerance; one the layout does not hold is "unknown".
inline std::vector<TBoardPiece> DxfPieces(const QStringList &lines, const std::vector<TBoardPiece> &layout,
                                          double tolerance = 1e-6)
{
    std::vector<TBoardPiece> pieces;
    for (const QString &line : lines) {
        TBoardPiece piece{"unknown", {}, nullptr};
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
                piece.Net = known.Net;
                break;
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
