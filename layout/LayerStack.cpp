/*
 * Keeps an ordered list of owned layers, with an active layer and two defaults that are plain
 * pointers into that list, so code that takes layers out must also reset those pointers.
 * FindLayerEx, which ignores case, is the lookup behind the find-or-add methods. Arrange can set
 * layers aside in FKept, where they stay alive but are not found by name or written. There are two
 * text forms: ReadLayer reads the planar blocks of Write, while Read takes the compact form into a
 * temporary stack and hands it over through TakeLayers.
 */
#include "layout/LayerStack.h"

#include "data/FileParser.h"
#include "layout/KeywordText.h"

#include <algorithm>
#include <array>

// ---------------------------------------------------------------- Tlayer

Tlayer::Tlayer(void *Aowner, const QString &Aname, TColor Acolor)
    : Name(Aname), parent(Aowner), ExportLayer(Aname), Fcolor(Acolor)
{
}

std::unique_ptr<Tlayer> Tlayer::clone() const
{
    return std::make_unique<Tlayer>(*this);
}

void Tlayer::AssignValues(const Tlayer &from)
{
    // Copying the whole object would also copy the other layer's parent, so this layer's own is
    // saved and restored. The name is copied with the rest.
    void *const owner = parent;
    *this = from;
    parent = owner;
}

TColor NextLayerColor(TColor c)
{
    static constexpr std::array<TColor, 16> cycle = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                     0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // A colour outside the cycle restarts it at black, and so does the last entry: 0xFFFFFF is
    // followed by 0x000000, while 0xC0C0C0 is followed by 0x0000FF.
    const auto at = std::find(cycle.begin(), cycle.end(), c);
    if (at == cycle.end())
        return 0x000000;
    return std::next(at) == cycle.end() ? cycle.front() : *std::next(at);
}

// ---------------------------------------------------------------- TLayerStack

TLayerStack::TLayerStack(void *Aowner) : Layout(Aowner)
{
    ClearEx();
}

void TLayerStack::Clear()
{
    FLayers.clear();
    FActiveLayer = DefaultLayer = DefaultLayer2 = nullptr;
}

void TLayerStack::ClearEx()
{
    Clear();
    struct Default {
        const char *name;
        TColor color;
        bool filled;
    };
    static constexpr Default defaults[] = {
        {"Error", 0x0000FF, true},    {"Drill", 0x000000, false},        {"Board", 0x808080, false},
        {"TopCopper", 0x008080, true}, {"BottomCopper", 0xFF0000, true}, {"Info", 0x000000, false},
    };
    for (const Default &d : defaults)
        Addlayer(QString::fromLatin1(d.name), d.color)->filled = d.filled;
    // These indexes follow the table above: 2 is Board and 3 is TopCopper. Reordering the table
    // means changing them too.
    DefaultLayer = FLayers[2].get();
    DefaultLayer2 = FLayers[3].get();
}

void TLayerStack::SetBoardBuildUp()
{
    // The heights stack up from zero: BottomCopper spans 0 to 0.035, Board 0.035 to 1.565 and
    // TopCopper 1.565 to 1.6, while Drill runs through all of it. Layers are matched by name, so
    // one that is missing is skipped and layers not in the table keep their values.
    static const struct {
        const char *name;
        double offset, depth;
    } buildUp[] = {{"Error", 1.6, 0},           {"Drill", 0, 1.6},  {"Board", 0.035, 1.53},
                   {"TopCopper", 1.565, 0.035}, {"BottomCopper", 0, 0.035}, {"Info", 1.6, 0}};
    for (const auto &b : buildUp)
        if (Tlayer *l = FindLayerEx(QString::fromLatin1(b.name))) {
            l->Offset = b.offset;
            l->Depth = b.depth;
        }
}

std::vector<Tlayer *> TLayerStack::Order() const
{
    std::vector<Tlayer *> out;
    for (const auto &l : FLayers)
        out.push_back(l.get());
    return out;
}

Tlayer *TLayerStack::NewLayer(const QString &name, TColor color)
{
    // The new layer is owned at once but stays out of the list until Arrange is given its pointer.
    FKept.push_back(std::make_unique<Tlayer>(this, name, color));
    return FKept.back().get();
}

void TLayerStack::Arrange(const std::vector<Tlayer *> &order)
{
    // Listed and kept layers are pooled first, so the order can bring back a layer that was set
    // aside earlier. Moving the owners leaves the layers at their addresses, and pointers to them
    // stay valid.
    std::vector<std::unique_ptr<Tlayer>> all = std::move(FLayers);
    for (auto &l : FKept)
        all.push_back(std::move(l));
    FLayers.clear();
    FKept.clear();
    for (Tlayer *want : order)
        for (auto &l : all)
            if (l.get() == want) {
                // The move leaves a null slot in the pool, so a pointer that occurs twice in the
                // order is placed once. A pointer this stack does not own matches nothing and is
                // passed over.
                FLayers.push_back(std::move(l));
                break;
            }
    // What the order did not name is kept rather than destroyed, so a later Arrange can list it
    // again.
    for (auto &l : all)
        if (l)
            FKept.push_back(std::move(l));
    // A kept layer is no longer in the list, so it can't remain active or a default.
    for (Tlayer **ref : {&FActiveLayer, &DefaultLayer, &DefaultLayer2})
        if (*ref && IndexOf(*ref) < 0)
            *ref = nullptr;
}

void TLayerStack::TakeValues(const TLayerStack &other)
{
    std::vector<Tlayer *> order;
    for (const auto &from : other.FLayers) {
        // A layer with a matching name is updated in place, so pointers to it stay valid; only
        // unknown names get a new layer.
        Tlayer *to = FindLayerEx(from->Name);
        if (!to)
            to = NewLayer(from->Name, from->color());
        to->AssignValues(*from);
        order.push_back(to);
    }
    // Layers the other stack lacks are not dropped but follow after its own, in their present
    // order.
    for (const auto &l : FLayers)
        if (std::find(order.begin(), order.end(), l.get()) == order.end())
            order.push_back(l.get());
    // This must come before the default lookups: FindLayerEx searches the list only, and new
    // layers are still in FKept until now.
    Arrange(order);
    if (other.DefaultLayer)
        DefaultLayer = FindLayerEx(other.DefaultLayer->Name);
    if (other.DefaultLayer2)
        DefaultLayer2 = FindLayerEx(other.DefaultLayer2->Name);
}

Tlayer *TLayerStack::GetlayerF(int index) const
{
    return index >= 0 && index < Count() ? FLayers[std::size_t(index)].get() : nullptr;
}

int TLayerStack::IndexOf(const Tlayer *layer) const
{
    for (int k = 0; k < Count(); ++k)
        if (FLayers[std::size_t(k)].get() == layer)
            return k;
    return -1;
}

QStringList TLayerStack::Names() const
{
    QStringList names;
    for (const auto &l : FLayers)
        names << l->Name;
    return names;
}

Tlayer *TLayerStack::Addlayer(const QString &name, TColor color)
{
    FLayers.push_back(std::make_unique<Tlayer>(this, name, color));
    return FLayers.back().get();
}

Tlayer *TLayerStack::Adopt(const Tlayer &other)
{
    // A layer of the same name is returned as it is, without taking the other's values.
    if (Tlayer *same = FindLayerEx(other.Name))
        return same;
    Tlayer *added = Addlayer(other.Name, other.color());
    added->AssignValues(other);
    return added;
}

Tlayer *TLayerStack::Addlayer(const QString &name)
{
    // The colour follows that of the last layer; in an empty stack the start value 0xC0C0C0 makes
    // the first layer 0x0000FF.
    return Addlayer(name, NextLayerColor(FLayers.empty() ? 0xC0C0C0 : FLayers.back()->color()));
}

int TLayerStack::Insertlayer(int index, const QString &name, TColor color)
{
    // An index out of range is brought to the nearest end, and the index really used is returned:
    // with three layers, 7 inserts at 3 and -1 at 0.
    index = std::clamp(index, 0, Count());
    FLayers.insert(FLayers.begin() + index, std::make_unique<Tlayer>(Layout, name, color));
    return index;
}

void TLayerStack::Deletelayer(int index)
{
    Tlayer *gone = GetlayerF(index);
    if (!gone)
        return;
    // The pointers are cleared before the erase, which destroys the layer.
    for (Tlayer **ref : {&FActiveLayer, &DefaultLayer, &DefaultLayer2})
        if (*ref == gone)
            *ref = nullptr;
    FLayers.erase(FLayers.begin() + index);
}

void TLayerStack::MoveUp(int index)
{
    // Only the owning pointers change places, so the layers keep their addresses; the first layer
    // and invalid indexes are left alone.
    if (index > 0 && index < Count())
        std::swap(FLayers[std::size_t(index)], FLayers[std::size_t(index - 1)]);
}

void TLayerStack::MoveDown(int index)
{
    if (index >= 0 && index < Count() - 1)
        std::swap(FLayers[std::size_t(index)], FLayers[std::size_t(index + 1)]);
}

Tlayer *TLayerStack::FindLayerEx(const QString &name) const
{
    for (const auto &l : FLayers)
        if (l->Name.compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

Tlayer *TLayerStack::FindLayer(const QString &name, int mode)
{
    // An existing layer is returned whatever the mode. For an unknown name, mode 0 gives the error
    // layer, itself added if absent, mode 1 adds a layer of that name, and other modes give null.
    if (Tlayer *found = FindLayerEx(name))
        return found;
    if (mode == 0)
        return ErrorLayer();
    if (mode == 1)
        return Addlayer(name);
    return nullptr;
}

Tlayer *TLayerStack::FindLayerErr(const QString &name)
{
    return FindLayer(name, 0);
}

Tlayer *TLayerStack::Getlayer(const QString &name, double depth)
{
    if (Tlayer *found = FindLayerEx(name))
        return found;
    Tlayer *added = Addlayer(name);
    if (depth != 0) {
        // The layer before it; the first layer is its own predecessor.
        const std::size_t n = FLayers.size();
        const Tlayer *below = FLayers[n >= 2 ? n - 2 : 0].get();
        // The new layer starts where the one before it ends: after a layer with offset 0.035 and
        // depth 1.53 it gets offset 1.565. With a depth of 0 neither value is set.
        added->Offset = below->Offset + below->Depth;
        added->Depth = depth;
    }
    return added;
}

Tlayer *TLayerStack::NamedLayer(const QString &name, bool filledWhenAdded)
{
    if (Tlayer *found = FindLayerEx(name))
        return found;
    Tlayer *added = Addlayer(name, 0x0000FF);
    added->filled = filledWhenAdded;
    return added;
}

Tlayer *TLayerStack::ErrorLayer()
{
    return NamedLayer(QStringLiteral("Error"), true);
}

Tlayer *TLayerStack::DrillLayer()
{
    return NamedLayer(QStringLiteral("Drill"), false);
}

Tlayer *TLayerStack::InfoLayer()
{
    return NamedLayer(QStringLiteral("Info"), false);
}

void TLayerStack::Assign(const TLayerStack &other)
{
    Clear();
    for (const auto &l : other.FLayers)
        FLayers.push_back(l->clone());
    // The other's pointers refer to its own layers, so the defaults are carried over by position.
    // A null default has index -1, which GetlayerF turns back into null.
    DefaultLayer = GetlayerF(other.IndexOf(other.DefaultLayer));
    DefaultLayer2 = GetlayerF(other.IndexOf(other.DefaultLayer2));
}

double TLayerStack::TotalDepth() const
{
    // Both bounds start at 0, so the zero plane always counts: a single visible layer from 1 to
    // 1.5 gives 1.5, not 0.5.
    double low = 0, high = 0;
    for (const auto &l : FLayers) {
        if (!l->visible)
            continue;
        // A negative depth extends downwards from the offset: offset 0 and depth -0.2 give top 0
        // and bottom -0.2.
        const double top = l->Depth > 0 ? l->Offset + l->Depth : l->Offset;
        const double bottom = l->Depth > 0 ? l->Offset : l->Offset + l->Depth;
        high = std::max(high, top);
        low = std::min(low, bottom);
    }
    return high - low;
}

// ---------------------------------------------------------------- text forms

namespace {

QString ColorText(TColor c)
{
    // The colour is written as a signed decimal, 0x0000FF as 255, to be read back with GetInt.
    return QString::number(qint32(c));
}

QString NameOf(const Tlayer *l)
{
    return l ? l->Name : QString();
}

} // namespace

void TLayerStack::Write(QStringList &F, bool planar) const
{
    if (planar) {
        for (const auto &l : FLayers) {
            F << "Layer=" + QuoteString(l->Name);
            F << "  Color=" + ColorText(l->color());
            F << "  Locked=" + BoolText(l->Freeze);
            F << "  Visible=" + BoolText(l->visible);
            F << "  Filled=" + BoolText(l->filled);
            F << "  Zoffset=" + RealText(l->Offset);
            F << "  Zdepth=" + RealText(l->Depth);
            F << "  ExportLayer=" + QuoteString(l->ExportLayer);
            F << "  ExportWrite=" + BoolText(l->ExportWrite);
            F << QStringLiteral("EndLayer");
        }
        return;
    }
    // Read takes the fields by position, so their order here must match its calls, and the count
    // must equal the number of layer lines.
    F << "LayerStack=" + QString::number(Count());
    for (const auto &l : FLayers)
        F << "  " + l->Name + "=" + ColorText(l->color()) + "," + BoolText(l->Freeze) + "," + BoolText(l->visible) +
                 "," + BoolText(l->filled) + "," + RealText(l->Offset) + "," + RealText(l->Depth) + "," +
                 QuoteString(l->ExportLayer) + "," + BoolText(l->ExportWrite);
    // A default that designates nothing is written as an empty name, which
    // designates nothing again when read.
    F << "  DefaultLayer=" + QuoteString(NameOf(DefaultLayer));
    F << "  DefaultLayer2=" + QuoteString(NameOf(DefaultLayer2));
    F << QStringLiteral("End");
}

void TLayerStack::TakeLayers(TLayerStack &from)
{
    // Layers that name the source stack as parent are redirected, since Read passes a local stack
    // that ends soon after.
    for (auto &l : from.FLayers)
        if (l->parent == &from)
            l->parent = this;
    FLayers = std::move(from.FLayers);
    DefaultLayer = from.DefaultLayer;
    DefaultLayer2 = from.DefaultLayer2;
    FActiveLayer = from.FActiveLayer;
    // The pointers had to be copied before this, as Clear sets them to null.
    from.Clear();
}

void TLayerStack::Read(TFileParser &F)
{
    const int count = F.GetInt();
    // Reading goes into a separate stack, so an error raised midway leaves this one unchanged. The
    // constructor has already filled it with the standard layers: listed names such as Board
    // update those, and standard layers the text omits remain.
    TLayerStack read(Layout);
    for (int k = 0; k < count; ++k) {
        NextBlockLine(F, QStringLiteral("End"), QStringLiteral("the layer stack"));
        // A layer line always has its "=": a line without one is the block
        // ending early, or something else.
        if (!TrimLine(F.GetLastLine()).contains(u'='))
            RaiseReadError(F.ln, "The layer stack lists " + QString::number(count) + " layers but has " +
                                     QString::number(k) + ".");
        const QString name = TrimLine(F.nmraw);
        const TColor color = TColor(F.GetInt());
        Tlayer *l = read.FindLayerEx(name);
        if (l)
            l->SetColor(color);
        else
            l = read.Addlayer(name, color);
        l->Freeze = F.GetBool();
        l->visible = F.GetBool();
        l->filled = F.GetBool();
        l->Offset = F.GetFloat();
        l->Depth = F.GetFloat();
        const QString exportName = F.GetString();
        // Without an export name the layer keeps the one it had, and no write flag is read.
        if (!exportName.isEmpty()) {
            l->ExportLayer = exportName;
            l->ExportWrite = F.GetBool();
        }
    }
    // Defaults are looked up among the layers just read; other keywords are skipped, and the end
    // of the text closes the block like End.
    for (;;) {
        const QString nm = F.GetLine();
        if (F.Eot || nm == u"END")
            break;
        if (nm == u"DEFAULTLAYER")
            read.DefaultLayer = read.FindLayerEx(F.GetString());
        else if (nm == u"DEFAULTLAYER2")
            read.DefaultLayer2 = read.FindLayerEx(F.GetString());
    }
    TakeLayers(read);
}

Tlayer *TLayerStack::ReadLayer(TFileParser &F)
{
    // The layer joins the list only after its EndLayer, so an error raised before that discards
    // it.
    auto l = std::make_unique<Tlayer>(this, UnquoteString(F.Line), 0);
    const QString what = "layer \"" + l->Name + "\"";
    for (;;) {
        const QString nm = NextBlockLine(F, QStringLiteral("EndLayer"), what);
        if (nm == u"ENDLAYER")
            break;
        if (nm == u"COLOR")
            l->SetColor(TColor(F.GetInt()));
        else if (nm == u"LOCKED")
            l->Freeze = F.GetBool();
        else if (nm == u"VISIBLE")
            l->visible = F.GetBool();
        else if (nm == u"FILLED")
            l->filled = F.GetBool();
        else if (nm == u"ZOFFSET")
            l->Offset = F.GetFloat();
        else if (nm == u"ZDEPTH")
            l->Depth = F.GetFloat();
        else if (nm == u"EXPORTLAYER")
            l->ExportLayer = UnquoteString(F.Line);
        else if (nm == u"EXPORTWRITE")
            l->ExportWrite = F.GetBool();
    }
    FLayers.push_back(std::move(l));
    return FLayers.back().get();
}

TLayerStack &GlobalLayerStack()
{
    // Built on the first call, with the standard layers, and shared by all callers.
    static TLayerStack stack;
    return stack;
}
