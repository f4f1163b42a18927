// Solving a schematic and answering for its results: the flattened
// netlist goes to the schematic's solver, whose per-frequency matrices stand until
// the schematic or a variable changes. A solve hands them back as they stand,
// shared rather than copied (a sweep's thousands of matrices would be copied
// for every measurement that reads them); any other frequency is answered by
// the solver's interpolation.
#include "schematic/SchematicDoc.h"

#include "numeric/CMatrixVector.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"
#include "simulator/elements/Neg2.h"

#include <algorithm>
#include <utility>

std::shared_ptr<const TCmatrixList> TSchematicDoc::Solve(const TSweep &sweep, bool noise)
{
    if (!SPsolver)
        SPsolver = std::make_shared<Tspsolver>(FCaption);
    // Results of another sweep would answer these frequencies by
    // extrapolation: a sweep other than the solved one is solved again.
    const int count = sweep.count();
    const Tdoublearray &solved = SPsolver->FreqList;
    bool sameSweep = solved.size() == std::size_t(count);
    for (int i = 0; sameSweep && i < count; ++i)
        sameSweep = solved[std::size_t(i)] == sweep.getAbs(i);
    const bool current = noise ? SPsolver->HasNresults && sameSweep : SPsolver->Hasresults && sameSweep;
    if (current)
        return SharedResults(noise);
    // A page met again while it is being solved stands on itself.
    if (FSolving)
        throw ETrellinError(("Schematic \"" + FCaption + "\" has circular reference.").toStdString());
    Tdoublearray freqs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        freqs[std::size_t(i)] = sweep.getAbs(i);
    FLastSweep = sweep.Clone();
    FSolving = true;
    try {
        SPsolver->Subnet = GetExpandedEx();
        BindNegatedTwoPorts(*SPsolver->Subnet, sweep, noise);
        // A measurement that holds the S-matrices while it asks for the
        // noise matrices keeps the lists it has.
        UnsharedSolver().solve(std::move(freqs), noise);
    } catch (...) {
        FSolving = false;
        throw;
    }
    FSolving = false;
    return SharedResults(noise);
}

std::shared_ptr<const TCmatrixList> TSchematicDoc::SharedResults(bool noise) const
{
    // The list keeps its solver alive: UnsharedSolver leaves a held solver
    // as it is.
    return {SPsolver, noise ? &SPsolver->Nresults : &SPsolver->Results};
}

Tspsolver &TSchematicDoc::UnsharedSolver()
{
    if (!SPsolver || SPsolver.use_count() > 1) {
        auto solver = std::make_shared<Tspsolver>(FCaption);
        if (SPsolver) {
            solver->Subnet = SPsolver->Subnet;
            solver->Threads = SPsolver->Threads;
        }
        SPsolver = std::move(solver);
    }
    return *SPsolver;
}

void TSchematicDoc::BindNegatedTwoPorts(Tnet &net, const TSweep &sweep, bool noise)
{
    for (int i = 0; i < net.Count(); ++i) {
        if (net.Circuits(i)->Ctype() != CIR_NEG2)
            continue;
        auto &neg = static_cast<Tneg2 &>(*net.Circuits(i));
        const TsubnetSource source = FindSubnetSource(neg.getPropertyString(QStringLiteral("NET")));
        // The page it cancels answers from its own results: they come first,
        // at the same frequencies, and go when that page changes.
        if (auto *page = dynamic_cast<TSchematicDoc *>(source.Schematic)) {
            page->Solve(sweep, noise);
            if (page != this && std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) ==
                                    page->SchemReferences.end())
                page->SchemReferences.push_back(this);
        }
        neg.src = source;
        neg.OnGetSparams = SubnetSparams;
    }
}

// The solver's results are referred to each port's own impedance; an
// element standing for the page (a block, a negated two-port) and the tools
// take them at 50 ohms.
TCmatrix TSchematicDoc::GetSPresults(double freq)
{
    if (!SPsolver || !SPsolver->Hasresults)
        throw ETrellinError("No results");
    return StoSFifty(SPsolver->Getvalue(freq), SPsolver->PortZ);
}

TCmatrix TSchematicDoc::GetSPNresults(double freq)
{
    if (!SPsolver || !SPsolver->HasNresults)
        throw ETrellinError("No results");
    const TCmatrix N = SPsolver->Getvalue(freq, true);
    if (AllFifty(SPsolver->PortZ))
        return N;
    return StoNFifty(SPsolver->Getvalue(freq), N, SPsolver->PortZ);
}

TCvector TSchematicDoc::PortImpedances() const
{
    return SPsolver && (SPsolver->Hasresults || SPsolver->HasNresults) ? SPsolver->PortZ : TCvector();
}

void TSchematicDoc::GetresultsVector(TCMatrixVector &v) const
{
    if (!SPsolver)
        return;
    v.Frequencies = SPsolver->FreqList;
    v.Fvalues = ResultsAtFifty();
}

int TSchematicDoc::Pointcount() const
{
    return SPsolver ? int(SPsolver->FreqList.size()) : 0;
}

void TSchematicDoc::EmptySolver()
{
    if (!SPsolver)
        return;
    Tspsolver &solver = UnsharedSolver();
    solver.Clear();
    solver.FreqList.clear();
}

void TSchematicDoc::ForEachUser(void (TSchematicDoc::*what)())
{
    // Pages that use each other (refused at the next solve) must not recurse forever.
    if (FClearing)
        return;
    FClearing = true;
    for (TSchematicDoc *page : SchemReferences)
        (page->*what)();
    FClearing = false;
}

void TSchematicDoc::Clearresults()
{
    EmptySolver();
    if (Expanded)
        Expanded->HasDC = false;
    FNetlist->HasDC = false;
    ForEachUser(&TSchematicDoc::Clearresults);
}

void TSchematicDoc::ClearNets()
{
    if (!Expanded)
        return;
    SPsolver.reset();
    Expanded.reset();
}

void TSchematicDoc::DiscardSolution()
{
    ClearNets();
    EmptySolver();
    // The pages that use this one hold copies of its elements (blocks) or
    // answers from its results (negated two-ports): theirs go too.
    ForEachUser(&TSchematicDoc::DiscardSolution);
}
