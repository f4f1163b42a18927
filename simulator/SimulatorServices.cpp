/*
 * Finds the source a sub-circuit stands on by name and reads its S-matrix, going through whichever
 * services are installed. FindSubnetSource sets at most one pointer of the pair, and SubnetSparams
 * tests them in the same order.
 */
#include "simulator/SimulatorServices.h"

#include "data/TouchstoneFile.h"
#include "simulator/NetList.h"
#include "ui/ShellServices.h"

namespace {

class TNoServices : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override { return {}; }
    void SweepChanged(const TSweep &) override {}
};

} // namespace

template <>
TSimulatorServices &TSeam<TSimulatorServices>::Default()
{
    static TNoServices noServices;
    return noServices;
}

int TSchematicSource::SourcePorts()
{
    Tnet *net = Netlist();
    return net ? net->PortCount() : 0;
}

TSchematicSource *FindSchematic(const QString &name)
{
    for (TSchematicSource *s : SimulatorServices().Schematics())
        if (s && s->Caption().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

TsubnetSource FindSubnetSource(const QString &name)
{
    TsubnetSource s;
    s.Schematic = FindSchematic(name);
    // A schematic page hides a data set of the same name, since data sets are asked only when no
    // page matches.
    if (!s.Schematic)
        s.Dataset = ShellServices().FindDataSet(name);
    return s;
}

TCmatrix SubnetSparams(const TsubnetSource &source, double freq)
{
    if (source.Schematic)
        return source.Schematic->GetSPresults(freq);
    // A null Dataset fails the cast too.
    if (auto *t = dynamic_cast<TtouchstoneFile *>(source.Dataset))
        return t->GetValue(freq);
    return {};
}
