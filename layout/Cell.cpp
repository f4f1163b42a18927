/*
 * Holds a cell's drawn items and numbered ports, and turns them into polygons for whoever places
 * the cell. The cell owns its items, and each one added or copied in has Fowner pointing back to
 * it. Polygons works through nested cells with one shared TPlacing, which carries the chain of
 * cells and the polygon count from level to level. Merge and MergePolylines change the item list
 * itself, so item indices do not survive them.
 */
#include "layout/CellLibrary.h"

#include "layout/CellPlacing.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <iterator>

TcellItem *Tcell::Addobject(std::unique_ptr<TcellItem> item)
{
    item->Fowner = this;
    Fitems.push_back(std::move(item));
    DataChanged = true;
    return Fitems.back().get();
}

TcellItem *Tcell::GetCellItem(int index) const
{
    return index >= 0 && index < ItemCount() ? Fitems[std::size_t(index)].get() : nullptr;
}

void Tcell::Assign(const Tcell &other)
{
    if (&other == this)
        return;
    // RefCount is not copied: it counts the holders of this cell, not of the other.
    Fname = other.Fname;
    Fwidth = other.Fwidth;
    Fheight = other.Fheight;
    Fowner = other.Fowner;
    Fitems.clear();
    for (const auto &item : other.Fitems) {
        auto c = item->Clone();
        c->Fowner = this;
        Fitems.push_back(std::move(c));
    }
    // Slot by slot: an empty slot stays empty (AddPort would number it).
    Ports = other.Ports;
    // The copied ports still point to the other cell. Numbered ones are turned to this cell; an
    // empty slot, number 0, has no parent.
    for (TcellPort &port : Ports)
        port.Parent = port.PortNum > 0 ? this : nullptr;
    DataChanged = true;
}

std::unique_ptr<Tcell> Tcell::Clone() const
{
    auto c = std::make_unique<Tcell>();
    c->Assign(*this);
    return c;
}

void Tcell::Release()
{
    // Only lowers the count, never below 0; the cell is not deleted here.
    RefCount = std::max(RefCount - 1, 0);
}

void Tcell::AddPort(const TcellPort &port)
{
    // Port number n lives in slot n - 1. Number 0 means the next free one at the end: with 3 ports
    // it becomes 4. Number 5 in a cell of 2 ports grows the list to 5 and leaves slots 3 and 4
    // empty.
    int number = port.PortNum == 0 ? PortCount() + 1 : port.PortNum;
    // Checked before the resize, so a bad number leaves the ports as they were.
    if (number < 1 || number > MaxCellPorts)
        throw ERangeError(("Port number " + std::to_string(port.PortNum) + " of cell \"" + Fname.toStdString() +
                           "\" is out of range (1 to " + std::to_string(MaxCellPorts) + ")"));
    if (PortCount() < number)
        Ports.resize(std::size_t(number));
    TcellPort &slot = Ports[std::size_t(number - 1)];
    slot = port;
    slot.PortNum = number;
    slot.Parent = this;
}

// Appends an empty, unnumbered slot and returns its index, counted from 0.
int Tcell::AddPort()
{
    Ports.push_back(TcellPort{});
    return PortCount() - 1;
}

QStringList Tcell::UsedLayers() const
{
    QStringList names;
    for (const auto &item : Fitems)
        if (item->layer && !item->layer->Name.isEmpty() && !names.contains(item->layer->Name, Qt::CaseInsensitive))
            names << item->layer->Name;
    return names;
}

int Tcell::LayerItemcount(const QString &name) const
{
    return int(std::count_if(Fitems.begin(), Fitems.end(), [&](const auto &item) {
        return item->layer && item->layer->Name.compare(name, Qt::CaseInsensitive) == 0;
    }));
}

void Tcell::Rescale(double factor)
{
    for (const auto &item : Fitems)
        item->Rescale(factor);
    for (TcellPort &port : Ports) {
        port.Pos = port.Pos * Tvertex(factor);
        port.width *= factor;
    }
}

TPextents Tcell::GetExtents() const
{
    TPextents e;
    for (std::size_t k = 0; k < Fitems.size(); ++k) {
        const TPextents s = Fitems[k]->GetExtents();
        // The first item sets the box; merging it into the default one would bring in values that
        // belong to no item.
        if (k == 0)
            e = s;
        else
            e.Merge(s);
    }
    return e;
}

TpolyArray Tcell::GetPolygons(double angle) const
{
    // Each outermost call starts its own chain and count, so the limit applies to one complete
    // placing.
    TPlacing placing;
    return Polygons(angle, placing);
}

TpolyArray Tcell::Polygons(double angle, TPlacing &placing) const
{
    placing.chain.push_back(this);
    TpolyArray polys;
    // The count runs across all nested cells: a cell of 100 polygons placed three times adds 300.
    // The limit is checked after each item, and the message names the outermost cell, the front of
    // the chain.
    for (const auto &item : Fitems) {
        TpolyArray p = item->Polygons(true, placing);
        if (item->Shape != ctsref) // a placed cell's polygons were counted where they were made
            placing.made += p.size();
        if (placing.made > MaxCellPolygons)
            throw ERangeError("The cell \"" + placing.chain.front()->Fname.toStdString() + "\" places more than " +
                              std::to_string(MaxCellPolygons) + " polygons");
        std::move(p.begin(), p.end(), std::back_inserter(polys));
    }
    placing.chain.pop_back();
    // The angle turns the finished set about this cell's origin, placed cells included.
    for (Tpolygon &p : polys)
        p.Rotate(angle);
    return polys;
}

TcellItem *Tcell::FindCellVertex(const Tvertex &v) const
{
    for (const auto &item : Fitems)
        if (item->Shape == ctPoly && item->Points.HasEndVertex(v))
            return item.get();
    return nullptr;
}

void Tcell::Merge(const Tcell &other)
{
    // A copy of its own first: merging a cell into itself reads what it appends.
    std::vector<std::unique_ptr<TcellItem>> copies;
    for (const auto &item : other.Fitems)
        copies.push_back(item->Clone());
    for (auto &c : copies) {
        // Layers belong to a library, so the copy takes the layer of that name from this cell's
        // own library. A cell without an owner keeps the copied pointer.
        if (Fowner && c->layer)
            c->layer = Fowner->Layers().Getlayer(c->layer->Name, 0);
        Addobject(std::move(c));
    }
}

namespace {

bool IsLine(const TcellItem &item)
{
    // An item without points has no first or last one to compare.
    return (item.Shape == ctPoly || item.Shape == ctpath) && item.PointCount() > 0;
}

// Joins b onto a where they share an end point, b turned round when only
// the last points meet. False when they do not join.
bool JoinChains(Tpolygon &a, const Tpolygon &b)
{
    // A grown point count is the sign that Merge has joined the two.
    const int before = a.Fsize;
    a.Merge(b);
    if (a.Fsize != before)
        return true;
    if (!(a.Last() == b.Last()))
        return false;
    // With a = 1,2,3 and b = 5,4,3 the reversed b is 3,4,5, which starts where a ends.
    Tpolygon reversed;
    for (int k = b.Fsize - 1; k >= 0; --k)
        reversed.AddVertex(b.GetVertex(k));
    a.Merge(reversed);
    return a.Fsize != before;
}

} // namespace

void Tcell::MergePolylines()
{
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < Fitems.size() && !joined; ++i) {
            TcellItem &a = *Fitems[i];
            if (!IsLine(a))
                continue;
            for (std::size_t j = 0; j < Fitems.size() && !joined; ++j) {
                const TcellItem &b = *Fitems[j];
                if (j == i || !IsLine(b) || b.layer != a.layer)
                    continue;
                if (!b.Points.HasEndVertex(a.Points.First()) && !b.Points.HasEndVertex(a.Points.Last()))
                    continue;
                // A second shape whose points cannot join stays as it is.
                if (!JoinChains(a.Points, b.Points))
                    continue;
                // The result is a polygon even when a was a path.
                a.Shape = ctPoly;
                Fitems.erase(Fitems.begin() + std::ptrdiff_t(j));
                joined = true;
            }
        }
    }
}
