#include "layout/SchematicLayout.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayoutControl.h"
#include "layout/LineFootprints.h"
#include "layout/SubCircuit.h"
#include "layout/Track.h"
#include "schematic/DiagramModel.h"
#include "simulator/Circuit.h"
#include "simulator/CompType.h"
#include "simulator/ElementDefinitions.h"

QString FootprintName(const schem::Tsymbol &s)
{
    if (!s.Circuit)
        return {};
    const QString name = FindElement(ComponentKeyword(s.Circuit->Ctype())).Footprint;
    return name.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

namespace {

TportedItem *FootprintOf(const TSchNode *n)
{
    return n && n->Iparent ? dynamic_cast<TportedItem *>(n->Iparent->Footprint) : nullptr;
}

} // namespace

TSchematicLayout LinkSchematicLayout(TDiagramModel &diagram, TLayout &layout, TcellLibrary *cells)
{
    TSchematicLayout r;
    for (const auto &item : diagram.Items()) {
        auto *s = dynamic_cast<schem::Tsymbol *>(item.get());
        if (!s || s->Footprint)
            continue;
        const QString name = FootprintName(*s);
        if (name.isEmpty())
            continue;
        TlayoutItem *made = layout.NewFootPrint(name, s->Circuit->Properties.get(), s->NodeCount());
        if (Tcell *cell = !made && cells ? cells->FindItem(name) : nullptr) {
            auto placed = std::make_unique<TFootprint>(&layout, cell);
            made = layout.AddFootPrint(std::move(placed), {s->Left(), -s->Top()});
            static_cast<TFootprint *>(made)->Symbol = s;
            s->Footprint = static_cast<TFootprint *>(made);
            ++r.Footprints;
            continue;
        }
        auto *fp = dynamic_cast<TportedItem *>(made);
        if (!fp) {
            delete made;
            r.Missing << s->RefDesig();
            continue;
        }
        if (auto *line = dynamic_cast<TLineFootprint *>(fp))
            line->PropertyOwner = s->Circuit->Properties;
        fp->Symbol = s;
        // The schematic's y grows downwards.
        fp->pos = {s->Left(), -s->Top()};
        if (!dynamic_cast<TsubPort *>(fp)) // sub-circuit ports are kept apart
            layout.AddItem(std::unique_ptr<TlayoutItem>(fp));
        s->Footprint = fp;
        ++r.Footprints;
    }
    for (int i = 0; i < diagram.ConnectionCount(); ++i) {
        Tconnection *w = diagram.GetConnection(i);
        if (w->LayoutConnection)
            continue;
        TportedItem *a = FootprintOf(w->StartNode()), *b = FootprintOf(w->EndNode());
        if (!a || !b || dynamic_cast<TsubPort *>(a) || dynamic_cast<TsubPort *>(b))
            continue;
        w->LayoutConnection =
            layout.AddConnection(a, w->StartNode()->ParentPortNo(), b, w->EndNode()->ParentPortNo());
        ++r.Connections;
    }
    layout.SnapTogether();
    return r;
}

bool HasLayout(const TDiagramModel &diagram)
{
    for (const auto &item : diagram.Items())
        if (auto *s = dynamic_cast<const schem::Tsymbol *>(item.get()); s && s->Footprint)
            return true;
    return false;
}

void UnlinkSchematicLayout(TDiagramModel &diagram)
{
    for (const auto &item : diagram.Items())
        if (auto *s = dynamic_cast<schem::Tsymbol *>(item.get()))
            s->Footprint = nullptr;
    for (int i = 0; i < diagram.ConnectionCount(); ++i)
        diagram.GetConnection(i)->LayoutConnection = nullptr;
}
