// Solving a schematic page and answering for its results: the flattened
// netlist goes to the page's solver, whose per-frequency matrices stand until
// the schematic or a variable changes, and any frequency is answered from
// them by interpolation.
#include "schematic/SchemFrame.h"

#include "numeric/CMatrixVector.h"
#include "numeric/Errors.h"
#include "measurements/SimulationRun.h"
#include "schematic/SchematicHost.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"
#include "simulator/elements/Neg2.h"

#include <algorithm>

namespace {

// The page's port count square, each element interpolated from the list.
TCmatrix Interpolated(const TCmatrixList &mats, const Tdoublearray &freqs, int ports, double freq)
{
    TCmatrix out(ports);
    for (int r = 0; r < ports; ++r)
        for (int c = 0; c < ports; ++c)
            out(r, c) = MatInterpolateItem(mats, freqs, r, c, freq);
    return out;
}

} // namespace

void TSchemFrame::Solve(const TSweep &sweep, bool noise)
{
    if (!SPsolver)
        SPsolver = std::make_unique<Tspsolver>(FCaption);
    Tdoublearray freqs(std::size_t(sweep.count()));
    for (int i = 0; i < sweep.count(); ++i)
        freqs[std::size_t(i)] = sweep.getAbs(i);
    // Results of another sweep would answer these frequencies by
    // extrapolation: a sweep other than the solved one is solved again.
    const bool sameSweep = SPsolver->FreqList == freqs;
    const bool current = noise ? SPsolver->HasNresults && sameSweep : SPsolver->Hasresults && sameSweep;
    if (current)
        return;
    // A page met again while it is being solved stands on itself.
    if (FSolving)
        throw ETrellinError(("Schematic \"" + FCaption + "\" has circular reference.").toStdString());
    FSolving = true;
    try {
        SPsolver->Subnet = GetExpandedEx();
        BindNegatedTwoPorts(*SPsolver->Subnet, sweep, noise);
        SPsolver->solve(freqs, noise);
    } catch (...) {
        FSolving = false;
        throw;
    }
    FSolving = false;
}

void TSchemFrame::BindNegatedTwoPorts(Tnet &net, const TSweep &sweep, bool noise)
{
    for (int i = 0; i < net.Count(); ++i) {
        if (net.Circuits(i)->Ctype() != CIR_NEG2)
            continue;
        auto &neg = static_cast<Tneg2 &>(*net.Circuits(i));
        const TsubnetSource source = FindSubnetSource(neg.getPropertyString(QStringLiteral("NET")));
        // The page it cancels answers from its own results: they come first,
        // at the same frequencies, and go when that page changes.
        if (auto *page = dynamic_cast<TSchemFrame *>(source.Schematic)) {
            page->Solve(sweep, noise);
            if (page != this && std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) ==
                                    page->SchemReferences.end())
                page->SchemReferences.push_back(this);
        }
        neg.src = source;
        neg.OnGetSparams = SubnetSparams;
    }
}

TCmatrix TSchemFrame::GetSPresults(double freq)
{
    if (!SPsolver || !SPsolver->Hasresults)
        throw ETrellinError("No results");
    return Interpolated(SPsolver->Results, SPsolver->FreqList, PortCount(), freq);
}

TCmatrix TSchemFrame::GetSPNresults(double freq)
{
    if (!SPsolver || !SPsolver->HasNresults)
        throw ETrellinError("No results");
    return Interpolated(SPsolver->Nresults, SPsolver->FreqList, PortCount(), freq);
}

void TSchemFrame::GetresultsVector(TCMatrixVector &v) const
{
    if (!SPsolver)
        return;
    v.Frequencies = SPsolver->FreqList;
    v.Fvalues = SPsolver->Results;
}

int TSchemFrame::Pointcount() const
{
    return SPsolver ? int(SPsolver->FreqList.size()) : 0;
}

void TSchemFrame::EmptySolver()
{
    if (SPsolver) {
        SPsolver->Clear();
        SPsolver->FreqList.clear();
    }
}

void TSchemFrame::ForEachUser(void (TSchemFrame::*what)())
{
    // Pages that use each other (refused at the next solve) must not recurse forever.
    if (FClearing)
        return;
    FClearing = true;
    for (TSchemFrame *page : SchemReferences)
        (page->*what)();
    FClearing = false;
}

void TSchemFrame::Clearresults()
{
    EmptySolver();
    if (Expanded)
        Expanded->HasDC = false;
    FNetlist->HasDC = false;
    ForEachUser(&TSchemFrame::Clearresults);
}

void TSchemFrame::ClearNets()
{
    if (!Expanded)
        return;
    SPsolver.reset();
    Expanded.reset();
}

void TSchemFrame::DiscardSolution()
{
    ClearNets();
    EmptySolver();
    // The pages that use this one hold copies of its elements (blocks) or
    // answers from its results (negated two-ports): theirs go too.
    ForEachUser(&TSchemFrame::DiscardSolution);
}

void TSchemFrame::Diagram1DataChanged()
{
    DiscardSolution();
    Diagram1->DataChanged = false;
    FModified = true;
    emit EditStateChanged();
    Checkdependency(static_cast<const TMeasuredSchematic *>(this));
}
