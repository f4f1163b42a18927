#pragma once
// The S-parameter solver: the port S-matrices, and on request the port
// noise-wave correlation matrices, of a flattened netlist over a list of
// frequencies. No nodal matrix is built: at each frequency every element
// delivers its own S (and noise) matrix and the network is reduced by joining
// two connected pins at a time, always the join that leaves the smallest
// element, until only the pins that face the ports remain. The port matrix is
// read from what is left and renormalised to the ports' own impedances.
//
// Before the sweep the solver puts its auxiliary elements into the netlist: a
// short on every "GND" pin, a chain of tees on every net of more than two
// pins and an open on every pin that nothing else touches, so that every net
// carries exactly two pins. The join sequence depends on that topology only,
// so it is planned once per solve (JoinPlan.h); a frequency then costs its
// element evaluations and its joins, and a sweep allocates nothing once it
// runs (unless a join meets a loop near resonance: JoinPlan.h). Frequencies
// are solved in blocks, joined together in the lanes of the join kernels;
// blocks may go to further threads, which evaluate copies of the elements
// (or the elements themselves, those that give their S for a block of
// frequencies without changing: Circuit.h). Every frequency's numbers are
// the same, to the bit, however the sweep is divided and whether it is
// solved whole or one frequency at a time (SolveOnce).
//
// After the sweep the auxiliary elements are removed and the netlist holds
// its own elements again (disabled ones at the end of the list). The solver
// owns nothing of the netlist.

#include "numeric/Cmatrix.h"
#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"
#include "simulator/JoinPlan.h"
#include "simulator/SetupArena.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TSweep;
class Tnode;
class Tnet;
class TnodeList;
class Tcircuit;

class Tspsolver {
public:
    explicit Tspsolver(const QString &c = {});
    ~Tspsolver();
    Tspsolver(const Tspsolver &) = delete;
    Tspsolver &operator=(const Tspsolver &) = delete;

    QString Name;
    bool Fnoise = false;
    // A node table the netlist mirrors its restorings into; the solver never makes one.
    std::unique_ptr<TnodeList> nlist;
    // The flattened netlist to solve; not owned.
    Tnet *Subnet = nullptr;
    // The frequencies of the last solve in hertz, in sweep order.
    Tdoublearray FreqList;
    // The port matrices of the frequency solved last (SolveOnce).
    TCmatrix xresults;
    TCmatrix xnresults;
    // One port matrix per frequency of FreqList; row and column i-1 belong to
    // the port whose "P" is i.
    TCmatrixList Results;
    TCmatrixList Nresults;
    // The reference impedance of each port, index = port number - 1.
    TCvector PortZ;
    bool Hasresults = false;
    bool HasNresults = false;
    // Threads a sweep may use besides the calling thread. Negative (the
    // default): as many as the machine's load leaves cores free for, at
    // most 3; on a busy machine a further thread only waits for a core and
    // ends the sweep later. The results do not depend on it.
    int Threads = -1;

    // Forgets the results.
    void Clear();
    // The whole sweep: Results (and with Noise Nresults) get one matrix per
    // frequency. An element's failure ends the solve with its exception.
    void solve(const TSweep &freqSweep, bool Noise);
    // A list handed over (moved) becomes FreqList without a copy.
    void solve(Tdoublearray frequencies, bool Noise);
    // The port S-matrix (Noise: the noise correlation matrix) at Freq,
    // interpolated (or extrapolated) in magnitude and phase from the two
    // nearest solved frequencies, the phase the shorter way round.
    TCmatrix Getvalue(double Freq, bool Noise = false) const;
    // Removes every auxiliary element from the netlist, the last inserted
    // first, and gives back the net names they replaced.
    void dropConnections();
    // The first port element whose "P" is p, or null.
    Tcircuit *Findport(int p) const;
    // The join plan init made; empty once a solve is over.
    const TjoinPlan &Plan() const { return Fplan; }

    // The steps of solve. init readies the netlist and plans the joins for
    // FreqList; SolveOnce fills xresults (and xnresults) at one frequency.
    void init();
    void calc(double freq);
    void SolveOnce(double Frequency);

private:
    // The threads of a sweep, started once the auxiliaries are in.
    struct Tcrew;
    // init; for a sweep, crew receives the sweep's threads, started between
    // the auxiliaries and the plan.
    void Setup(std::unique_ptr<Tcrew> *crew);
    // The auxiliary elements, the join plan and the port table; the crew as in Setup.
    void Prepare(std::unique_ptr<Tcrew> *crew = nullptr);
    // Puts a short on each "GND" pin, tees on shared nets and opens on lone
    // pins. Gives the number of nets then, and in pinNets the net of every
    // pin, element by element in list order (as the join plan takes them).
    using TpinNets = std::vector<int, TBlockAllocator<int>>;
    int InsertAuxiliaries(TpinNets &pinNets);
    // Takes out what InsertAuxiliaries put in, renames undone from its log:
    // dropConnections without the search for each auxiliary's neighbours,
    // for a netlist that lost no element since.
    void UndoAuxiliaries();
    // The netlist as it was before the solve: disabled elements back at the
    // end, the auxiliaries out. Doing it again changes nothing.
    void PutBackNetlist();
    // The port element of each port number and the reference impedances.
    void FindPorts();
    // The port matrices of the first count lanes of the joined matrices,
    // into S[0 .. count) (and N[0 .. count) for noise).
    void ReadPorts(const TjoinWork &w, int count, TCmatrix *S, TCmatrix *N) const;
    // The results of this solve: its frequencies on P ports.
    TresultsShape ResultsShape(int P) const;
    std::unique_ptr<Tcrew> StartCrew();
    // A sweep's blocks of frequencies, on the calling thread and the crew's.
    struct Tsweep;
    void SolveSweep(Tcrew &crew);

    // Where the set-up and the results go.
    TsetupArena Farena;
    TjoinPlan Fplan;
    std::vector<int> FportOf;   // port number - 1 -> index into Fplan.Ports
    bool Frenormalise = false;
    TjoinWork Fwork;
    // Each pin InsertAuxiliaries renamed and its name before, in order, in
    // the auxiliaries' block while they are in the netlist.
    using Trenamed = std::vector<std::pair<Tnode *, QString>, TBlockAllocator<std::pair<Tnode *, QString>>>;
    Trenamed Frenamed;
};
