// A solved schematic's port parameters as a Touchstone 1.x file or a CSV
// table, in the program's file export options as they stand.
#include "schematic/SchematicDoc.h"

#include "data/FilingOptions.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"

// The solver's results are referred to each port's own impedance; the file
// writers take S at 50 ohms and refer it to the impedance the option line
// names.
TCmatrixList TSchematicDoc::ResultsAtFifty() const
{
    const TCvector &ports = SPsolver->PortZ;
    if (AllFifty(ports))
        return SPsolver->Results;
    TCmatrixList out;
    out.reserve(SPsolver->Results.size());
    for (const TCmatrix &S : SPsolver->Results)
        out.push_back(StoSFifty(S, ports));
    return out;
}

QStringList TSchematicDoc::ResultsText(const TFilingOptions &options, bool csv)
{
    if ((!SPsolver || !SPsolver->Hasresults) && FLastSweep)
        Solve(*FLastSweep, false);
    if (!SPsolver || !SPsolver->Hasresults || SPsolver->Results.empty() ||
        SPsolver->Results.front().GetRows() < 1)
        throw ETrellinError("No results data to export!");
    // Version 1 files have no H parameters: writing S under their name would mislead.
    if (options.ParameterType < 0 || options.ParameterType > 2)
        throw ETrellinError("H parameters cannot be exported from a schematic: choose S, Y or Z parameters "
                            "in the file export options.");
    TTouchstoneTextFormat format;
    format.RefZ = options.Impedance;
    format.DataFormat = options.DataFormat;
    format.Digits = options.Digits;
    format.ParamKind = options.ParameterType;
    format.FreqUnit = options.FreqUnits;
    const TCmatrixList results = ResultsAtFifty();
    if (csv)
        return TouchstoneCsvLines(SPsolver->FreqList, results, format);
    QStringList lines = TouchstoneLines(SPsolver->FreqList, results, format);
    if (lines.isEmpty())
        throw ETrellinError("The results could not be converted for export.");
    return lines;
}
