/*
 * Lets a network held elsewhere in the project act as one element: a schematic page, a Touchstone
 * data set or an MDIF data set. InitSP finds the source, hands it parameter values or picks its
 * block, and checks the port count against the pins. CalcSP and CalcNoiseSP then ask the same
 * source for S and noise at each frequency, so InitSP has to run before them.
 */
#include "simulator/elements/SubCkt.h"

#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "simulator/NetList.h"

#include <algorithm>

namespace {

QString Hz(double f) { return QString::number(f, 'g', 10) + QStringLiteral(" Hz"); }

} // namespace

Tsubckt::Tsubckt()
{
    Ftype = CIR_SUBCKT;
    // It reads a data set or a schematic page of the project while it computes.
    ConcurrentSP = false;
}

Tsubckt::Tsubckt(int n) : Tsubckt()
{
    setSize(n);
}

Tsubckt::Tsubckt(const Tsubckt &C, TDupTag) : Tcircuit(C, TDupTag{}), index(C.index), src(C.src)
{
    ConcurrentSP = false;
}

void Tsubckt::InitSP()
{
    const QString name = getPropertyString(QStringLiteral("NET"));
    src = FindSubnetSource(name);
    if (!src)
        throw ETrellinError(("Unable to find subnet " + name).toStdString());
    // Cleared on each InitSP, so a range from an earlier source is not kept and the warning can
    // appear again.
    FhasRange = false;
    Fwarned = false;
    // -1 stands for an unknown port count and skips the check at the end, as for a schematic
    // without a netlist.
    int ports = -1;
    if (src.Schematic) {
        Tnet *net = src.Schematic->Netlist();
        // Property i (from the second) is the value of parameter i - 1.
        for (int i = 1; net && i < Properties->count(); ++i) {
            if (std::size_t(i - 1) >= net->Parameters.size())
                break;
            const Tproperty *p = Properties->getitems(i);
            // A property of another type still uses up its position, and the parameter there keeps
            // its value.
            if (p->Proptype == PT_Float || p->Proptype == PT_Int)
                net->Parameters[std::size_t(i - 1)]->value = GetPropertyDouble(p->Name);
        }
        ports = net ? net->PortCount() : -1;
    } else if (auto *t = dynamic_cast<TtouchstoneFile *>(src.Dataset)) {
        if (t->changed)
            t->Translate(false);
        ports = t->Ports;
        if (!t->Frequencies.empty()) {
            FdataMin = t->Frequencies.front();
            FdataMax = t->Frequencies.back();
            FhasRange = true;
        }
    } else if (auto *m = dynamic_cast<TmdifFile *>(src.Dataset)) {
        if (m->changed)
            m->Translate(false);
        // The block selector: a list's chosen entry, or a number.
        if (Properties->count() > 1) {
            const Tproperty *p = Properties->getitems(1);
            index = p->Proptype == PT_list ? p->Valueint : getPropertyInt(p->Name);
        } else {
            index = 0;
        }
        // Has to precede the indexing of Blocks below; with 3 blocks, 0 to 2 pass.
        if (index < 0 || index >= m->BlockCount())
            throw ETrellinError((Fname + ": block " + QString::number(index) + " of " + m->Name +
                                 " does not exist (it has " + QString::number(m->BlockCount()) + ")")
                                    .toStdString());
        m->CurrBlk = index;
        ports = m->Ports;
        const Tdoublearray &f = m->Blocks[std::size_t(index)].Frequencies;
        if (!f.empty()) {
            // Scanning for the extremes needs no frequency order, unlike the front and back taken
            // for Touchstone data above.
            FdataMin = *std::min_element(f.begin(), f.end());
            FdataMax = *std::max_element(f.begin(), f.end());
            FhasRange = true;
        }
    }
    if (ports >= 0 && ports != Fsize)
        throw ETrellinError((Fname + " has " + QString::number(Fsize) + " pins but " + name + " has " +
                             QString::number(ports) + " ports")
                                .toStdString());
}

void Tsubckt::CheckRange(double frequency)
{
    // Both end frequencies count as inside. With data from 1 to 2 GHz, a sweep through 2.1 and 2.2
    // GHz warns at 2.1 only.
    if (!FhasRange || Fwarned || (frequency >= FdataMin && frequency <= FdataMax))
        return;
    Fwarned = true;
    Warning("extrapolates " + getPropertyString(QStringLiteral("NET")) + " at " + Hz(frequency) +
            ", outside its data from " + Hz(FdataMin) + " to " + Hz(FdataMax));
}

void Tsubckt::CalcSP(double frequency)
{
    if (src.Schematic) {
        MatrixS = src.Schematic->GetSPresults(frequency);
    } else if (auto *t = dynamic_cast<TtouchstoneFile *>(src.Dataset)) {
        CheckRange(frequency);
        MatrixS = t->GetValue(frequency);
    } else if (auto *m = dynamic_cast<TmdifFile *>(src.Dataset)) {
        CheckRange(frequency);
        MatrixS = m->GetValue(index, frequency);
    }
}

void Tsubckt::CalcNoiseSP(double frequency)
{
    if (src.Schematic) {
        MatrixN = src.Schematic->GetSPNresults(frequency);
    } else if (auto *t = dynamic_cast<TtouchstoneFile *>(src.Dataset)) {
        // A data set without noise frequencies leaves MatrixN as it was.
        if (!t->Nfreq.empty())
            MatrixN = t->calcMatrixCs(frequency);
    } else if (auto *m = dynamic_cast<TmdifFile *>(src.Dataset)) {
        MatrixN = m->calcMatrixCs(index, frequency);
    }
}
