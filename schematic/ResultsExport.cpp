// A solved schematic's port parameters as a Touchstone 1.x file or a CSV
// table, in the program's file export options as they stand.
#include "schematic/SchematicDoc.h"

#include "data/FilingOptions.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "simulator/SPsolver.h"

QStringList TSchematicDoc::ResultsText(const TFilingOptions &options, bool csv) const
{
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
    if (csv)
        return TouchstoneCsvLines(SPsolver->FreqList, SPsolver->Results, format);
    QStringList lines = TouchstoneLines(SPsolver->FreqList, SPsolver->Results, format);
    if (lines.isEmpty())
        throw ETrellinError("The results could not be converted for export.");
    return lines;
}
