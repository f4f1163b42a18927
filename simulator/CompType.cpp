/*
 * Translates between component types and their keywords through one table, in which a keyword's
 * position is the numeric value of its type. One function indexes the table, the other searches
 * it.
 */
#include "simulator/CompType.h"

#include <array>

namespace {

// The order must follow TcompType: a keyword inserted at a different place from its enumerator
// shifts the names of the types after it.
constexpr std::array<const char *, CIR_UNKNOWN> kKeywords = {
    "PORT", "RES", "CAP", "IND", "SMRES", "SMCAP", "SMIND", "BIAST", "DCFEED", "DCBLOCK", "CIRC", "ATTEN",
    "ISOL", "ITRANS", "TRANS", "STRANS", "GYRATOR", "PSHIFT", "MLIN", "VIA", "MCORN", "MSTEP", "MOPEN",
    "MGAP", "MBEND", "MCLIN", "MTEE", "MCROSS", "MCURVE", "MTAPER", "S2P", "S2P3", "GND", "VCCS", "CCCS",
    "VCVS", "CCVS", "VDC", "IDC", "VAC", "IAC", "VPULSE", "IPULSE", "VRECT", "IRECT", "INOISE", "VNOISE",
    "DIODE", "DIODEM", "BJT", "NPN", "NPNM", "PNP", "PNPM", "JFET", "NFET", "PFET", "NFETM", "PFETM", "NMOS",
    "NMOSM", "PMOS", "PMOSM", "VMETER", "PROBE", "PAC", "SUBCKT", "VNA1", "VNA2", "NEG2", "SLIN", "SSTEP",
    "SOPEN", "SBEND", "SBENDA", "SGAP", "STEE", "SCURVE", "CPWLIN", "CPWGAP", "CPWOPEN", "CPWSHORT", "IMETER",
    "HYBRID", "AMP", "OPAMP", "COAX", "CXISTEP", "CXOSTEP", "BLPF", "BHPF", "BBPF", "BBSF", "CLPF", "CHPF",
    "CBPF", "CBSF", "SLC", "PLC", "TLIN", "TLINP", "TLIN4", "MUT2", "BWIRE", "MESFET", "NMES", "PMES",
    "SUBST", "MSUB", "SSUB", "CPWSUB", "MLEF", "SLEF", "AMPED", "PORT1", "AMPNL", "LOAD", "MIXER", "TEE",
    "MUX", "CLIN", "COUPLER", "PDIV2", "PDIV4", "PDIV8", "SYSBALUN", "BAL4P", "DELAY", "MESFET2",
};

} // namespace

QString ComponentKeyword(TcompType t)
{
    // The range test comes before the cast, so a negative value never becomes an index;
    // CIR_UNKNOWN itself gives a null string.
    return t >= 0 && t < CIR_UNKNOWN ? QString::fromLatin1(kKeywords[std::size_t(t)]) : QString();
}

TcompType GetComponentID(const QString &keyword)
{
    // The table is in capitals, so "res" becomes "RES", matches entry 1 and returns TcompType(1).
    const QString k = keyword.toUpper();
    for (std::size_t i = 0; i < kKeywords.size(); ++i)
        if (k == QLatin1String(kKeywords[i]))
            return TcompType(i);
    return CIR_UNKNOWN;
}
