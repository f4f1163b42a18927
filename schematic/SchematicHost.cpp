/*
 * Classifies a dragged project item by trying a cast to each kind a schematic can take, and
 * supplies the host used when none is installed. An item that passes no cast keeps the kind None
 * and gets no port count. The result points at the item's own data, so it must not outlive the
 * item.
 */
#include "schematic/SchematicHost.h"

#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "instruments/Instrument.h"
#include "schematic/SchemFrame.h"

namespace {

class TNoHost : public TSchematicHost {
public:
    QStringList DataSetNames(int) override { return {}; }
    TDraggedItem DraggedItem() override { return {}; }
};

} // namespace

template <>
TSchematicHost &TSeam<TSchematicHost>::Default()
{
    static TNoHost noHost;
    return noHost;
}

TDraggedItem DraggedItemOf(const QString &name, const Tdataset *item)
{
    TDraggedItem src;
    src.Name = name;
    if ((src.TouchstoneData = dynamic_cast<const TtouchstoneFile *>(item)))
        src.Kind = TDraggedItem::Touchstone;
    else if ((src.MdifData = dynamic_cast<const TmdifFile *>(item)))
        src.Kind = TDraggedItem::Mdif;
    // dynamic_cast turns a null item into null, so Kind then stays None and this test keeps item
    // from being dereferenced.
    if (src.Kind != TDraggedItem::None)
        src.Ports = item->Ports;
    return src;
}

TDraggedItem DraggedItemOf(const QString &name, QObject *item)
{
    TDraggedItem src;
    src.Name = name;
    if (auto *page = qobject_cast<TSchemFrame *>(item)) {
        src.Kind = TDraggedItem::Schematic;
        src.Page = page;
        src.Ports = page->Doc().PortCount();
    } else if (auto *instrument = qobject_cast<TInstrument *>(item); instrument && dynamic_cast<TAnalyserSource *>(instrument)) {
        // The live-analyser element measures through it.
        src.Kind = TDraggedItem::Analyser;
        src.Ports = instrument->Ports();
    }
    return src;
}
