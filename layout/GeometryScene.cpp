/*
 * Turns a geometry into plain 3-D data in two steps. BuildGeometryScene walks the model's layers,
 * items and ports and collects lines, faces and labels in world units; GeometrySceneToDraw changes
 * these into triangles, loops and text, and needs the scene alone. Heights are summed from the
 * last layer upwards, so z = 0 is the bottom of the box. The layer heights have to be complete
 * before the port labels are placed, as each label looks up the height of its layer.
 */
#include "layout/GeometryScene.h"

#include "layout/GeometryModel.h"

namespace {

void Rectangle(TGeometryScene &s, const TXYZpoint c[4], TColor color)
{
    // The index wraps, so the fourth line runs from corner 3 back to corner 0 and closes the
    // outline.
    for (int k = 0; k < 4; ++k)
        s.lines.push_back({c[k], c[(k + 1) % 4], color});
}

void BoxOutline(TGeometryScene &s, const TGeometryModel &m, double z)
{
    const TXYZpoint c[4] = {{0, 0, z}, {m.Worldwidth, 0, z}, {m.Worldwidth, m.WorldHeight, z}, {0, m.WorldHeight, z}};
    Rectangle(s, c, 0x808080);
}

} // namespace

TGeometryScene BuildGeometryScene(const TGeometryModel &m)
{
    TGeometryScene s;
    // The sum comes first because the box's top and the reference point both need the full depth.
    for (const auto &l : m.Layers)
        s.totalDepth += l->Depth;
    const double W = m.Worldwidth, H = m.WorldHeight, T = s.totalDepth;
    s.reference = {W / 2, H / 2, T / 2};

    // The box: bottom and top, front (y = 0) and back (y = H).
    BoxOutline(s, m, 0);
    BoxOutline(s, m, T);
    for (const double y : {0.0, H}) {
        const TXYZpoint c[4] = {{0, y, 0}, {W, y, 0}, {W, y, T}, {0, y, T}};
        Rectangle(s, c, 0x808080);
    }

    // Layers from the last (the bottom of the stack) to the first.
    std::vector<double> top(m.Layers.size());
    // z is the top of the layer in hand. With depths 1, 2 and 3 from first to last, layer 2 gets
    // 3, layer 1 gets 5 and layer 0 gets 6.
    double z = 0;
    for (int k = m.LayerCount() - 1; k >= 0; --k) {
        const TgeomLayer &l = *m.GetLayer(k);
        z += l.Depth;
        // Kept by layer index for the port labels; layerTops runs in stacking order instead, so
        // the same index means different layers in the two.
        top[std::size_t(k)] = z;
        s.layerTops.push_back(z);
        BoxOutline(s, m, z);
        // A hidden layer keeps its place in the stack, without its items.
        if (!l.visible)
            continue;
        for (const auto &item : l.Items) {
            TPolyItem shape = *item;
            // Invalidate works on a copy because the model is only read here.
            shape.Invalidate();
            const Tpolygon &p = shape.Poly;
            if (item->Shape == gtvia) {
                // One quad for each edge, in the order top a, top b, bottom b, bottom a.
                // GeometrySceneToDraw splits it along the diagonal from point 0 to point 2 and
                // relies on this going round.
                for (int i = 0; i < p.Fsize; ++i) {
                    const Tvertex a = p.GetVertex(i), b = p.GetVertex((i + 1) % p.Fsize);
                    s.faces.push_back({{{a.x, a.y, z}, {b.x, b.y, z}, {b.x, b.y, z - l.Depth}, {a.x, a.y, z - l.Depth}},
                                       0xFF00FF,
                                       true});
                }
                continue;
            }
            TSceneFace face{{}, l.color, false};
            for (int i = 0; i < p.Fsize; ++i)
                face.points.push_back({p.GetVertex(i).x, p.GetVertex(i).y, z});
            // The outline is taken before the face is moved into the scene, which takes its points
            // away.
            for (std::size_t i = 0; i < face.points.size(); ++i)
                s.lines.push_back({face.points[i], face.points[(i + 1) % face.points.size()], 0x000000});
            s.faces.push_back(std::move(face));
        }
    }

    // Port numbers at the top of their layer, moved out of the box past their wall.
    const double out = 0.05 * W;
    for (const auto &port : m.Ports) {
        // The layer is tested before its index is used on top.
        if (!port->Polygon || !m.GetLayer(port->Layer))
            continue;
        Tvertex at = port->Pos;
        switch (port->edge) {
        case em_left: at.x -= out; break;
        case em_bot: at.y -= out; break;
        case em_right: at.x += out; break;
        case em_top: at.y += out; break;
        }
        s.labels.push_back({port->Number, {at.x, at.y, top[std::size_t(port->Layer)]}});
    }
    return s;
}

TLayoutScene3D GeometrySceneToDraw(const TGeometryScene &s)
{
    TLayoutScene3D out;
    const auto v3 = [](const TXYZpoint &p) { return TVec3{p.x, p.y, p.z}; };
    for (const TSceneFace &f : s.faces) {
        if (f.points.size() < 3)
            continue;
        if (f.wall) {
            // A quad gives the triangles 0-1-2 and 0-2-3. The remainder keeps the last index in
            // range for a face of three points.
            out.Triangles.push_back({{v3(f.points[0]), v3(f.points[1]), v3(f.points[2])}, f.color});
            out.Triangles.push_back({{v3(f.points[0]), v3(f.points[2]), v3(f.points[3 % f.points.size()])}, f.color});
            TLayoutScene3D::TLoop edge;
            edge.colour = f.color;
            for (const TXYZpoint &p : f.points)
                edge.pts.push_back(v3(p));
            out.Loops.push_back(std::move(edge));
            continue;
        }
        // Filling works on x and y alone. The indices it returns are used on f.points to get the
        // height back, so the vertices go in in the same order.
        Tpolygon flat;
        for (const TXYZpoint &p : f.points)
            flat.AddVertex(p.x, p.y);
        for (const auto &t : TriangulatePolygon(flat))
            out.Triangles.push_back(
                {{v3(f.points[std::size_t(t[0])]), v3(f.points[std::size_t(t[1])]), v3(f.points[std::size_t(t[2])])},
                 f.color});
    }
    for (const TSceneLine &l : s.lines)
        out.Loops.push_back({{v3(l.a), v3(l.b)}, l.color});
    for (const TSceneLabel &l : s.labels)
        out.Labels.push_back({v3(l.at), QString::number(l.number)});
    return out;
}
