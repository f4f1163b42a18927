/*
 * Reads a geometry's settings into a value, checks such a value and writes it back. ApplySetup
 * first runs the checks that need the values alone, then those that need the model, and only then
 * writes, so a refusal leaves the geometry's settings as they were. Undo and redo use the same
 * writing routine, Put, without the checks. Ports on the right and top walls need extra care
 * because these walls move when the box changes size, while the left and bottom walls stay at 0.
 */
#include "layout/GeometrySetup.h"

#include "numeric/Errors.h"
#include "ui/Undo.h"

#include <cmath>

namespace {

// A port on the right or top wall whose edge lies on the wall: the wall's
// place now and the new one, else nothing.
struct TWallMove {
    // Owned by the model; the list of moves is used up within one call.
    TEMport *Port = nullptr;
    bool Across = false; // the right wall: x moves; the top wall: y
    double From = 0, To = 0;
};

// Compares the model's present box with the size given, so it has to run before the model's width
// and height are overwritten. ApplySetup uses the list to check, Put to move. A box going from 10
// to 12 wide gives From 10 and To 12 for a port on the right wall.
std::vector<TWallMove> WallMoves(const TGeometryModel &m, double width, double height)
{
    std::vector<TWallMove> moves;
    for (const auto &p : m.Ports) {
        const TPolyItem *it = p->Polygon;
        if (!it || it->PointCount() < 2 || (p->edge != em_right && p->edge != em_top))
            continue;
        TWallMove w{p.get(), p->edge == em_right};
        w.From = w.Across ? m.Worldwidth : m.WorldHeight;
        w.To = w.Across ? width : height;
        // Segment is the index of the edge's first vertex, and the edge ends at the next one. On
        // an item of four vertices, segment 3 joins vertex 3 to vertex 0.
        const int a = p->Segment, b = (p->Segment + 1) % it->PointCount();
        const auto on = [&](int k) {
            const Tvertex v = it->GetAbspoint(k);
            return std::abs((w.Across ? v.x : v.y) - w.From) < 1e-9;
        };
        // Both ends have to lie on the old wall; an edge that merely touches it with one end is
        // left alone.
        if (w.From != w.To && on(a) && on(b))
            moves.push_back(w);
    }
    return moves;
}

// The edge of each such port goes with its wall, its item stretched or
// shortened to reach it: a port stays where the field meets the wall.
void MoveWallPorts(const std::vector<TWallMove> &moves)
{
    for (const TWallMove &w : moves) {
        TPolyItem *it = w.Port->Polygon;
        // Read afresh for each port: an item with ports on both the right and the top wall is
        // moved twice, and the second move has to start from the result of the first.
        Tpolygon pts = it->AbsPoly();
        for (int k : {w.Port->Segment, (w.Port->Segment + 1) % it->PointCount()}) {
            Tvertex v = pts.GetVertex(k);
            (w.Across ? v.x : v.y) = w.To;
            pts.SetVertex(k, v);
        }
        // The points are already absolute, so the item's own offset is cleared before they are put
        // in; otherwise it would count twice.
        it->Left = 0;
        it->Top = 0;
        it->SetPoints(pts);
        it->CalcSize();
        it->Invalidate();
    }
}

void Put(TGeometryModel &m, const TGeometrySetup &s)
{
    // Goes first, while the model still holds the old box from which the moves are worked out.
    MoveWallPorts(WallMoves(m, s.Worldwidth, s.WorldHeight));
    m.Worldwidth = s.Worldwidth;
    m.WorldHeight = s.WorldHeight;
    m.XGridSize = s.XGridSize;
    m.YGridSize = s.YGridSize;
    m.DeembedPlanes = s.DeembedPlanes;
    for (int k = 0; k < m.PortCount() && k < int(s.Impedances.size()); ++k)
        m.GetPort(k)->Impedance = s.Impedances[std::size_t(k)];
    std::vector<TgeomLayer *> order;
    for (const auto &[layer, v] : s.Layers) {
        layer->Name = v.Name;
        layer->color = v.color;
        layer->Depth = v.Depth;
        layer->Er = v.Er;
        layer->Tand = v.Tand;
        layer->Cond = v.Cond;
        layer->visible = v.visible;
        // With the name unchanged, an existing link to the mapped layer is kept.
        if (layer->MapName() != v.Map) {
            layer->Mapping = nullptr; // the name alone: copies find the layer of that name
            layer->MappingName = v.Map;
        }
        order.push_back(layer);
    }
    m.ArrangeLayers(order);
    // Comes last, when the box, the items and the layer order are all in their new state.
    m.UpdatePortPlaces();
}

// Keeps two whole set-ups. Put works out the wall moves from the model's state at that moment, so
// undoing a change from 10 to 12 finds the wall at 12 and takes the ports back to 10. The set-ups
// hold pointers to layers, so those objects have to live as long as the step.
class TGeomSetupUndo final : public TUndo {
public:
    TGeomSetupUndo(TGeometryModel &m, TGeometrySetup before, TGeometrySetup after)
        : Fmodel(m), FBefore(std::move(before)), FAfter(std::move(after))
    {
    }
    void Undo() override { Put(Fmodel, FBefore); }
    void Redo() override { Put(Fmodel, FAfter); }

private:
    TGeometryModel &Fmodel;
    TGeometrySetup FBefore, FAfter;
};

void Refuse(const QString &why, ESetupRefused::TValue value, int index = 0)
{
    throw ESetupRefused(why, value, index);
}

} // namespace

TGeometrySetup SetupOf(const TGeometryModel &m)
{
    TGeometrySetup s;
    s.Worldwidth = m.Worldwidth;
    s.WorldHeight = m.WorldHeight;
    s.XGridSize = m.XGridSize;
    s.YGridSize = m.YGridSize;
    s.DeembedPlanes = m.DeembedPlanes;
    for (const auto &p : m.Ports)
        s.Impedances.push_back(p->Impedance);
    for (const auto &l : m.Layers)
        s.Layers.emplace_back(l.get(), TGeomLayerValues{l->Name, l->color, l->Depth, l->Er, l->Tand, l->Cond, l->visible, l->MapName()});
    return s;
}

void CheckSetup(const TGeometrySetup &s)
{
    // The tests are written as "not above 0" so that a NaN is refused too. If width and height are
    // both wrong, the width is named.
    if (!(s.Worldwidth > 0) || !(s.WorldHeight > 0))
        Refuse(QStringLiteral("The box needs a width and a height above 0"),
               s.Worldwidth > 0 ? ESetupRefused::BoxHeight : ESetupRefused::BoxWidth);
    if (!(s.XGridSize > 0) || !(s.YGridSize > 0))
        Refuse(QStringLiteral("The grid needs steps above 0"), s.XGridSize > 0 ? ESetupRefused::GridY : ESetupRefused::GridX);
    for (int w = 0; w < 4; ++w)
        if (!(s.DeembedPlanes[std::size_t(w)] >= 0))
            Refuse(QStringLiteral("A de-embedding length cannot be below 0"), ESetupRefused::Deembed, w);
    // Touching counts as meeting: in a box 10 wide, 4 and 6 are refused, 4 and 5.9 pass.
    if (s.DeembedPlanes[em_left] + s.DeembedPlanes[em_right] >= s.Worldwidth)
        Refuse(QStringLiteral("The de-embedding lengths meet across the box"), ESetupRefused::Deembed, em_left);
    if (s.DeembedPlanes[em_bot] + s.DeembedPlanes[em_top] >= s.WorldHeight)
        Refuse(QStringLiteral("The de-embedding lengths meet across the box"), ESetupRefused::Deembed, em_bot);
    // The message counts ports from 1 and the index from 0, so the second port is "Port 2" with
    // index 1.
    for (std::size_t k = 0; k < s.Impedances.size(); ++k)
        if (!(s.Impedances[k] > 0))
            Refuse(QStringLiteral("Port %1 needs an impedance above 0").arg(k + 1), ESetupRefused::Impedance, int(k));
    if (s.Layers.empty())
        Refuse(QStringLiteral("The geometry needs a layer"), ESetupRefused::Layers);
    for (const auto &[layer, v] : s.Layers)
        if (!(v.Depth >= 0) || !(v.Er > 0) || !(v.Tand >= 0) || !(v.Cond >= 0))
            Refuse(QStringLiteral("The layer \"%1\" needs a thickness of 0 or more, Er above 0 and no loss below 0")
                       .arg(v.Name),
                   ESetupRefused::Layers);
}

bool ApplySetup(TGeometryModel &m, const TGeometrySetup &s)
{
    CheckSetup(s);
    // A layer of the model that the set-up doesn't list may be left out only if it has neither
    // items nor ports.
    for (int k = 0; k < m.LayerCount(); ++k) {
        const TgeomLayer *l = m.GetLayer(k);
        bool listed = false;
        for (const auto &entry : s.Layers)
            listed = listed || entry.first == l;
        bool ports = false;
        for (const auto &p : m.Ports)
            ports = ports || p->Layer == k;
        if (!listed && (l->count() > 0 || ports))
            Refuse(QStringLiteral("The layer \"%1\" holds items or ports: delete them first").arg(l->Name),
                   ESetupRefused::Layers);
    }
    // A wall moved onto or past the far side of a port's item would turn
    // the item inside out: said, and nothing changes.
    for (const TWallMove &w : WallMoves(m, s.Worldwidth, s.WorldHeight)) {
        const Tpolygon pts = w.Port->Polygon->AbsPoly();
        const int a = w.Port->Segment, b = (a + 1) % pts.Fsize;
        for (int k = 0; k < pts.Fsize; ++k) {
            const Tvertex v = pts.GetVertex(k);
            // The port's own two vertices are skipped, as they move with the wall. With the right
            // wall going from 10 to 6, another vertex at x = 6 is refused and one at 5 passes.
            if (k != a && k != b && (w.Across ? v.x : v.y) >= w.To - 1e-9)
                Refuse(QStringLiteral("Port %1 cannot stay on the %2 wall: its item reaches to %3 or beyond")
                           .arg(w.Port->Number)
                           .arg(w.Across ? QStringLiteral("right") : QStringLiteral("top"))
                           .arg(w.To),
                       w.Across ? ESetupRefused::BoxWidth : ESetupRefused::BoxHeight);
        }
    }
    TGeometrySetup before = SetupOf(m);
    // Layers are compared as pointers in order together with their values, so a mere change of
    // order counts as a change. Equal set-ups leave no undo step and no change signal.
    if (before == s)
        return false;
    Put(m, s);
    if (m.Recording())
        m.UndoBuffer->Record<TGeomSetupUndo>(m, std::move(before), s);
    m.DataChange();
    return true;
}
