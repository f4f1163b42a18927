#include "schematic/SchematicHost.h"

#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "instruments/Instrument.h"
#include "schematic/SchemFrame.h"

namespace {

class TNoHost : public TSchematicHost {
public:
    QStringList DataSetNames(int) override { return {}; }
    TDraggedSource DraggedSource() override { return {}; }
};

} // namespace

template <>
TSchematicHost &TSeam<TSchematicHost>::Default()
{
    static TNoHost noHost;
    return noHost;
}

TDraggedSource DraggedSourceOf(const QString &name, const Tdataset *item)
{
    TDraggedSource src;
    src.Name = name;
    if (dynamic_cast<const TtouchstoneFile *>(item))
        src.Kind = TDraggedSource::Touchstone;
    else if (dynamic_cast<const TmdifFile *>(item))
        src.Kind = TDraggedSource::Mdif;
    if (src.Kind != TDraggedSource::None)
        src.Ports = item->Ports;
    return src;
}

TDraggedSource DraggedSourceOf(const QString &name, QObject *item)
{
    TDraggedSource src;
    src.Name = name;
    if (auto *page = qobject_cast<TSchemFrame *>(item)) {
        src.Kind = TDraggedSource::Schematic;
        src.Page = page;
        src.Ports = page->Doc().PortCount();
    } else if (auto *instrument = qobject_cast<TInstrument *>(item); instrument && dynamic_cast<TAnalyserSource *>(instrument)) {
        // The live-analyser element measures through it.
        src.Kind = TDraggedSource::Analyser;
        src.Ports = instrument->Ports();
    }
    return src;
}
