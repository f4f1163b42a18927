/*
 * Writes cell libraries as keyword lines, reads them back, and keeps the ordered list of cells in
 * between. Writing goes down from library to cell to shape, and reading follows the same levels,
 * with one parser that each level moves on to the end of its own block. The library owns both the
 * cells and the layer stack, while shapes hold plain pointers to layers, so a stack may only go
 * once no shape points into it. SaveTofile and LoadFromfile put files around write and Read and
 * settle the changed flags.
 */
#include "layout/CellLibrary.h"

#include "data/LibraryDates.h"
#include "data/TextFile.h"
#include "layout/KeywordText.h"
#include "numeric/Errors.h"
#include "numeric/Quantities.h"

#include <algorithm>
#include <iterator>

// ---------------------------------------------------------------- text form of cells

namespace {

QString PointText(const Tvertex &v)
{
    return RealText(v.x) + "," + RealText(v.y);
}

// Values equal to a new TcellItem's defaults are left out, since ReadShape starts from such an
// item and gets them back without a line.
void WriteShape(QStringList &F, const TcellItem &s, const QString &q)
{
    F << q + "Object=" + CellShapeName(s.Shape);
    if (s.layer)
        F << q + "  Layer=" + QuoteString(s.layer->Name);
    if (s.Orientation != 0)
        F << q + "  Orient=" + RealText(s.Orientation);
    if (s.Alignment != 0)
        F << q + "  Align=" + QString::number(s.Alignment);
    if (s.EndType != Pet_flush)
        F << q + "  Pet=" + QString::number(int(s.EndType));
    if (s.JointType != pjt_none)
        F << q + "  Pjt=" + QString::number(int(s.JointType));
    if (s.Zoffset != 0 || s.Zdepth != 0)
        F << q + "  Zdata=" + RealText(s.Zoffset) + "," + RealText(s.Zdepth);
    // Text has words of its own, Height and Pos, for what other kinds write as Size and Point;
    // ReadShape takes either word for either kind. Only the first point, the centre, is written.
    if (s.Shape == ctText) {
        F << q + "  Height=" + RealText(s.size);
        if (s.PointCount() > 0)
            F << q + "  Pos=" + PointText(s.Points.First());
        if (s.Font)
            F << FontToStr(q + "  ", *s.Font);
        F << q + "  Text=" + QuoteString(s.Text);
    } else {
        if ((s.Shape == ctpath || s.Shape == ctarc || s.Shape == ctHole) && s.size != 0)
            F << q + "  Size=" + RealText(s.size);
        // Readers of the first form skip this line; without it an arc came
        // back with start and sweep 0.
        if (s.Shape == ctarc)
            F << q + "  Angles=" + RealText(s.Start) + "," + RealText(s.Stop);
        // The order matters, since a point's meaning goes by its index: for a rectangle, point 0
        // is the width and height and point 1 the centre.
        for (int k = 0; k < s.PointCount(); ++k)
            F << q + "  Point=" + PointText(s.Points.GetVertex(k));
        // The placed cell is saved by name only; the SObj pointer is not part of the text.
        if (s.Shape == ctsref)
            F << q + "  Text=" + QuoteString(s.Text);
    }
    F << q + "End";
}

template <typename E>
E ReadOrdinal(TFileParser &F, int last, const char *what)
{
    // Checked before the cast, so that a number from the file outside 0 to last raises a read
    // error and does not become an enum value without a name.
    const int v = F.GetInt();
    if (v < 0 || v > last)
        RaiseReadError(F.ln, QString::fromLatin1(what) + " " + QString::number(v) + " is not one of 0 to " +
                                 QString::number(last) + ".");
    return E(v);
}

std::unique_ptr<TcellItem> ReadShape(TFileParser &F, Tcell *cell, TLayerStack *stack)
{
    auto s = std::make_unique<TcellItem>(cell);
    // On entry the parser's line still holds the word after "Object=", so it must be taken before
    // the next line is read. An unknown word gives a ctnone shape, whose lines are still read up
    // to its End.
    const QString kind = TrimLine(F.Line);
    s->Shape = CellShapeFromName(kind);
    const QString what = "object \"" + kind + "\" of cell \"" + cell->Name() + "\"";
    // A keyword not listed here is passed over without an error.
    for (;;) {
        const QString nm = NextBlockLine(F, QStringLiteral("End"), what);
        if (nm == u"END")
            break;
        if (nm == u"LAYER") {
            // Without a stack the shape stays without a layer.
            s->layer = stack ? stack->FindLayerEx(UnquoteString(F.Line)) : nullptr;
        } else if (nm == u"ORIENT") {
            s->Orientation = F.GetFloat();
        } else if (nm == u"SIZE" || nm == u"HEIGHT") {
            s->size = F.GetFloat();
        } else if (nm == u"POINT" || nm == u"POS") {
            // Points are appended as they come, so the file's order gives them their indexes.
            s->AddPoint(F.GetVertex());
        } else if (nm == u"FONT") {
            s->Font = std::make_unique<TFont>();
            F.GetFont(*s->Font);
        } else if (nm == u"PET") {
            s->EndType = ReadOrdinal<TpathEndType>(F, PetCustom, "End type");
        } else if (nm == u"PJT") {
            s->JointType = ReadOrdinal<TpathJointType>(F, pjt_miter, "Joint type");
        } else if (nm == u"TEXT") {
            s->Text = UnquoteString(F.Line);
        } else if (nm == u"ALIGN") {
            s->Alignment = F.GetInt();
        } else if (nm == u"ZDATA") {
            s->Zoffset = F.GetFloat();
            s->Zdepth = F.GetFloat();
        } else if (nm == u"ANGLES") {
            s->Start = F.GetFloat();
            s->Stop = F.GetFloat();
        }
    }
    return s;
}

} // namespace

void Tcell::Write(QStringList &F, const QString &prefix) const
{
    F << prefix + "Cell=" + Fname;
    for (const auto &item : Fitems)
        WriteShape(F, *item, prefix + "  ");
    // An empty slot is not written: the port after it makes it again.
    for (const TcellPort &p : Ports)
        if (p.PortNum > 0)
            F << prefix + "  Port=" + QString::number(p.PortNum) + "," + RealText(p.Orientation) + "," +
                     PointText(p.Pos) + "," + RealText(p.width);
    F << prefix + "End";
}

// Expects Fname to be set, since error texts name the cell by it. Items and ports are added to
// what the cell already holds.
void Tcell::ReadBody(TFileParser &F, TLayerStack *stack, bool libraryPorts)
{
    const QString what = "cell \"" + Fname + "\"";
    for (;;) {
        const QString nm = NextBlockLine(F, QStringLiteral("End"), what);
        if (nm == u"END")
            break;
        if (nm == u"OBJECT") {
            Fitems.push_back(ReadShape(F, this, stack));
        } else if (nm == u"NODE" || nm == u"PORT") {
            TcellPort port;
            // Read in the order Write puts them: "3,90,10,20,5" is port 3 at 90 degrees, position
            // (10, 20), width 5.
            port.PortNum = F.GetInt();
            port.Orientation = F.GetFloat();
            port.Pos = F.GetVertex();
            port.width = F.GetFloat();
            if (libraryPorts) {
                if (port.Orientation < 1e-6)
                    port.Orientation = 0;
                // Only ports read through a library get this width; Tcell::Read keeps a 0.
                if (port.width == 0)
                    port.width = 1;
            }
            // Stored by number, not by order in the file: ports 1 and 3 alone leave an empty slot
            // at index 1.
            AddPort(port);
        }
    }
}

void Tcell::Read(TFileParser &F, TLayerStack *stack)
{
    Fname = F.GetString();
    ReadBody(F, stack, false);
}

// ---------------------------------------------------------------- TcellLibrary

TcellLibrary::TcellLibrary()
    : Created(QDateTime::currentDateTime()), Modified(Created), FLayers(std::make_unique<TLayerStack>(this))
{
}

TcellLibrary::~TcellLibrary()
{
    // The cells first: their shapes point at the layers.
    FItems.clear();
    FLayers.reset();
}

void TcellLibrary::SetName(const QString &n)
{
    Fname = n;
    DataChanged = true;
}

Tcell *TcellLibrary::AddItem(std::unique_ptr<Tcell> cell)
{
    // No check for a name already in use: of two cells with one name, FindItem gives the later
    // one. The returned pointer stays good while the list grows, since the list holds pointers and
    // the cells themselves do not move.
    cell->Fowner = this;
    FItems.push_back(std::move(cell));
    Modified = QDateTime::currentDateTime();
    return FItems.back().get();
}

Tcell *TcellLibrary::NewItem(const QString &name)
{
    auto cell = std::make_unique<Tcell>();
    cell->SetName(name);
    return AddItem(std::move(cell));
}

Tcell *TcellLibrary::Insert(int index, std::unique_ptr<Tcell> cell)
{
    const QString base = cell->Name();
    QString name = base;
    // The number goes on the first name each time: with "R" and "R_1" present, a new "R" becomes
    // "R_2". FindItem ignores case, so "r" counts as taken too.
    for (int k = 1; FindItem(name); ++k)
        name = base + "_" + QString::number(k);
    cell->SetName(name);
    cell->Fowner = this;
    // A negative index inserts at the front, one past the end appends.
    index = std::clamp(index, 0, ItemCount());
    return FItems.insert(FItems.begin() + index, std::move(cell))->get();
}

std::unique_ptr<Tcell> TcellLibrary::Extract(Tcell *cell)
{
    const auto at = std::find_if(FItems.begin(), FItems.end(), [&](const auto &c) { return c.get() == cell; });
    if (at == FItems.end())
        return nullptr;
    // Moved out before the erase, which would otherwise free the cell.
    std::unique_ptr<Tcell> taken = std::move(*at);
    FItems.erase(at);
    return taken;
}

void TcellLibrary::Delete(Tcell *cell)
{
    // The returned pointer is dropped at once, and that frees the cell. A cell that is not in the
    // list is left alone.
    Extract(cell);
}

void TcellLibrary::DeleteItem(int index)
{
    if (index >= 0 && index < ItemCount())
        FItems.erase(FItems.begin() + index);
}

void TcellLibrary::clear()
{
    FItems.clear();
}

bool TcellLibrary::Contains(const Tcell *cell) const
{
    // The pointer is compared but not followed, so it may belong to a cell that is already gone.
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto &c) { return c.get() == cell; });
}

Tcell *TcellLibrary::GetItem(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].get() : nullptr;
}

Tcell *TcellLibrary::FindItem(const QString &name) const
{
    // Searched from the back, so that a cell added or read later hides an earlier one of the same
    // name.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return it->get();
    return nullptr;
}

Tcell *TcellLibrary::First()
{
    // First, Next and Last share this one index, so two walks at a time would disturb each other.
    // It starts at 1 because First itself gives cell 0; Next returns null past the end.
    NextIndex = 1;
    return GetItem(0);
}

Tcell *TcellLibrary::Next()
{
    return GetItem(NextIndex++);
}

Tcell *TcellLibrary::Last()
{
    // Next after Last gives null. In an empty library the index below is -1, which GetItem also
    // answers with null.
    NextIndex = ItemCount();
    return GetItem(ItemCount() - 1);
}

TPextents TcellLibrary::GetExtents() const
{
    TPextents e;
    for (std::size_t k = 0; k < FItems.size(); ++k) {
        const TPextents c = FItems[k]->GetExtents();
        // The first cell's box is taken as it is, so that the empty starting box has no part in
        // the result.
        if (k == 0)
            e = c;
        else
            e.Merge(c);
    }
    return e;
}

QStringList TcellLibrary::Usedlayers() const
{
    // Names that differ only in case count once, in the spelling met first.
    QStringList names;
    for (const auto &cell : FItems)
        for (const QString &n : cell->UsedLayers())
            if (!names.contains(n, Qt::CaseInsensitive))
                names << n;
    return names;
}

int TcellLibrary::LayerItemCount(const QString &name) const
{
    int n = 0;
    for (const auto &cell : FItems)
        n += cell->LayerItemcount(name);
    return n;
}

bool TcellLibrary::Changed() const
{
    // Looks at the cells' flags only; the library's own DataChanged is kept apart from them.
    return std::any_of(FItems.begin(), FItems.end(), [](const auto &c) { return c->DataChanged; });
}

void TcellLibrary::Rescale(TlenUnits units)
{
    if (units == BaseUnits)
        return;
    // Size of the old unit over size of the new: from mils to millimetres this is 0.0254, and 100
    // becomes 2.54.
    const double factor = UnitFactor(UTLength, BaseUnits) / UnitFactor(UTLength, units);
    for (const auto &cell : FItems)
        cell->Rescale(factor);
    BaseUnits = units;
}

// ---------------------------------------------------------------- library text

void TcellLibrary::write(QStringList &F) const
{
    F << "Library=" + Fname;
    // Must come before BaseUnits, because the reader picks the form of the unit by the version.
    F << QStringLiteral("Ver=2");
    F << "Created=" + WriteLibraryDate(Created);
    F << "Modified=" + WriteLibraryDate(Modified);
    F << "BaseUnits=" + QString::fromStdString(UnitName(UTLength, BaseUnits));
    // Must come before the cells: their shapes name layers that are looked up as the shapes are
    // read.
    FLayers->Write(F, true);
    for (const auto &cell : FItems)
        cell->Write(F, QStringLiteral("  "));
    F << QStringLiteral("EndLib");
}

namespace {

QDateTime ReadDate(TFileParser &F)
{
    const QString text = TrimLine(F.Line);
    const QDateTime d = ReadLibraryDate(text);
    // An unreadable date stops the reading, so no invalid date gets into the library.
    if (!d.isValid())
        throw EConvertError(("'" + text + "' is not a valid date and time").toStdString());
    return d;
}

TlenUnits ReadUnits(TFileParser &F, int version)
{
    // Version 1 holds the unit as a number; any other version, also the 0 that stands when no Ver
    // line came first, holds its name.
    if (version != 1)
        return TlenUnits(UnitIndex(TrimLine(F.Line).toStdString(), UTLength));
    return ReadOrdinal<TlenUnits>(F, lu_mile, "Length unit");
}

} // namespace

void TcellLibrary::Read(TFileParser &F, TLayerStack *stack, int /*mergeMode*/, int units)
{
    // All that is read goes into these locals and reaches the members only after the loop.
    auto layers = std::make_unique<TLayerStack>(this);
    // A new stack comes with the default layers; they go, so that only layers from the text and
    // those adopted below remain.
    layers->Clear();
    std::vector<std::unique_ptr<Tcell>> cells;
    QString name = Fname;
    bool named = false;
    int version = 0;
    QDateTime created = Created, modified = Modified;
    TlenUnits base = BaseUnits;
    try {
        for (;;) {
            const QString nm = F.GetLine();
            // The end of the text closes the library as well, so a missing EndLib is no error.
            if (F.Eot || nm == u"END" || nm == u"ENDLIB")
                break;
            if (nm == u"FOOTPRINTLIB" || nm == u"LIBRARY" || nm == u"NAME") {
                name = TrimLine(F.Line);
                named = true;
            } else if (nm == u"VER") {
                version = F.GetInt();
            } else if (nm == u"CREATED") {
                created = ReadDate(F);
            } else if (nm == u"MODIFIED") {
                modified = ReadDate(F);
            } else if (nm == u"BASEUNITS") {
                base = ReadUnits(F, version);
            } else if (nm == u"LAYERS" || nm == u"LAYERSTACK") {
                // The cells read so far stand on the present layers: a stack
                // read after them would free those under their feet.
                if (!stack && !cells.empty())
                    RaiseReadError(F.ln, QStringLiteral("The layer stack must come before the cells."));
                layers->Read(F);
            } else if (nm == u"LAYER") {
                layers->ReadLayer(F);
            } else if (nm == u"ITEM" || nm == u"CELL") {
                auto cell = std::make_unique<Tcell>();
                cell->Fname = TrimLine(F.Line);
                cell->Fowner = this;
                // A stack given by the caller wins over the one read here; the shapes then point
                // into the caller's stack, which must outlive them.
                cell->ReadBody(F, stack ? stack : layers.get(), true);
                cell->DataChanged = false;
                cells.push_back(std::move(cell));
            }
        }
    } catch (const ETrellinError &e) {
        throw ReadErrorOf(e, F.Filename, F.ln);
    }

    // The cells already here keep their layers: the layer of the same name
    // in the new stack, or a copy of theirs added to it.
    for (const auto &cell : FItems)
        for (const auto &item : cell->Fitems) {
            if (item->layer)
                item->layer = layers->Adopt(*item->layer);
        }
    // This frees the old stack, so it must follow the loop above. The new stack itself does not
    // move, and the new cells' layer pointers stay good.
    FLayers = std::move(layers);
    // Appended under their own names, even when a cell of that name is already here.
    std::move(cells.begin(), cells.end(), std::back_inserter(FItems));
    if (named) {
        Fname = name;
        DataChanged = true;
    }
    Created = created;
    Modified = modified;
    BaseUnits = base;
    // BaseUnits must already hold the unit read, since Rescale converts from it. A negative value
    // keeps that unit.
    if (units >= 0 && units <= lu_mile)
        Rescale(TlenUnits(units));
}

void TcellLibrary::SaveTofile(const QString &FileName)
{
    QStringList F;
    F << QStringLiteral("!Trellin3 cell library");
    write(F);
    WriteTextLines(FileName, F);
    // Reached only when the writing raised nothing; after a failed save the old file name and the
    // changed flags stand.
    Filename = FileName;
    DataChanged = false;
    for (const auto &cell : FItems)
        cell->DataChanged = false;
}

void TcellLibrary::LoadFromfile(const QString &FileName)
{
    // Declared outside the try block, because the handler needs its line number.
    TFileParser F(FileName, MaxDataFileSize, QStringLiteral("a cell library"));
    try {
        // No outside stack, so the cells use the layers of the file; -1 keeps the file's unit.
        Read(F, nullptr, 0, -1);
    } catch (const ETrellinError &e) {
        throw ReadErrorOf(e, FileName, F.ln);
    }
    Filename = FileName;
    // Read sets the flag when the text names the library, but what was just loaded matches its
    // file.
    DataChanged = false;
}
