#include "schematic/SchematicHost.h"

namespace {

class TNoHost : public TSchematicHost {
public:
    Tdataset *FindDataSet(const QString &) override { return nullptr; }
    QStringList DataSetNames(int) override { return {}; }
    void Status(int, const QString &) override {}
    void AddErrorLine(const QString &) override {}
    TDraggedSource DraggedSource() override { return {}; }
};

TNoHost noHost;
TSchematicHost *installed = nullptr;

} // namespace

TSchematicHost &SchematicHost()
{
    return installed ? *installed : noHost;
}

void SetSchematicHost(TSchematicHost *host)
{
    installed = host;
}
