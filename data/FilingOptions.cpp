/*
 * Holds the import and export settings, moves them to and from the settings file, and turns the
 * stored unit indexes into words and scale factors. Read brings values from the file into range,
 * whereas Write stores the fields as they stand. The unit texts and CsvUnitRatio are worked out
 * from the indexes at each call, so they follow a change at once.
 */
#include "data/FilingOptions.h"

#include "numeric/FreqUnits.h"
#include "numeric/Vorntypes.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>

namespace {

const QString Section = QStringLiteral("Filing");

// An index read from the file, kept inside its list.
int Index(const TIniFile &ini, const char *key, int def, int count)
{
    // A value outside the list gives the default, not the nearest end: 9 in a list of 6 with
    // default 2 becomes 2. count must match the number of choices the field has.
    const int v = ini.ReadInteger(Section, QLatin1String(key), def);
    return v >= 0 && v < count ? v : def;
}

} // namespace

const QStringList &TFilingOptions::FreqUnitWords()
{
    // Built once, at the first call, by turning the CSV list round. Index k here is index 5 - k
    // there, so "GHZ" is 2 in this list and 3 in the other; an index must not be carried from one
    // to the other.
    static const QStringList words = [] {
        QStringList w = CsvUnitWords();
        std::reverse(w.begin(), w.end());
        return w;
    }();
    return words;
}

const QStringList &TFilingOptions::CsvUnitWords()
{
    static const QStringList words = [] {
        QStringList w;
        // The words follow the order of FreqUnitTable, and the stored indexes depend on it:
        // reordering that table would change the meaning of saved settings.
        for (const TFreqUnit &u : FreqUnitTable())
            w << QLatin1String(u.Word);
        return w;
    }();
    return words;
}

// Fields that are not kept in the file, such as PortCount, Comments and CSVdelimtype, keep their
// present values. Some keys differ from their fields: "ChartType" holds ReadAs and "DataType"
// holds DataFormat.
void TFilingOptions::Read(const TIniFile &ini)
{
    CSVformat = Index(ini, "CSVformat", 0, 4);
    ReadAs = Index(ini, "ChartType", 0, 2);
    CSVFileStyle = Index(ini, "CSVFileStyle", 0, 3);
    CSVFileUnits = Index(ini, "CSVfileUnits", 0, 6);
    CSVChartUnits = Index(ini, "CSVchartUnits", 0, 6);
    CSVz0 = std::clamp(ini.ReadFloat(Section, QStringLiteral("CSVZ0"), 50), 1.0, 1e6);
    CSVAlwaysAsk = ini.ReadBool(Section, QStringLiteral("CSVAlwaysAsk"), true);
    FreqUnits = Index(ini, "FreqUnits", 2, 6);
    ParameterType = Index(ini, "ParamType", 0, 4);
    DataFormat = Index(ini, "DataType", 0, 3);
    Digits = std::clamp(ini.ReadInteger(Section, QStringLiteral("Digits"), 5), 0, 7);
    Impedance = std::clamp(ini.ReadFloat(Section, QStringLiteral("Impedance"), 50), 1.0, 1e6);
    ExDataWriteMeth = Index(ini, "ExvalWriteMethod", 0, 3);
    ExDataFormat = Index(ini, "ExDataFormat", 1, 3);
    ExInterpPointCount = std::clamp(ini.ReadInteger(Section, QStringLiteral("ExInterpPC"), 50), 2, 1000);
    ExDigits = std::clamp(ini.ReadInteger(Section, QStringLiteral("ExDigits"), 5), 1, 18);
    // clamp passes a NaN through, since its comparisons with the limits are false; an infinite
    // value has already become 1e6 by then.
    if (!std::isfinite(CSVz0))
        CSVz0 = 50;
    if (!std::isfinite(Impedance))
        Impedance = 50;
}

void TFilingOptions::Write(TIniFile &ini) const
{
    ini.WriteInteger(Section, QStringLiteral("CSVformat"), CSVformat);
    ini.WriteInteger(Section, QStringLiteral("ChartType"), ReadAs);
    ini.WriteInteger(Section, QStringLiteral("CSVFileStyle"), CSVFileStyle);
    ini.WriteInteger(Section, QStringLiteral("CSVfileUnits"), CSVFileUnits);
    ini.WriteInteger(Section, QStringLiteral("CSVchartUnits"), CSVChartUnits);
    ini.WriteFloat(Section, QStringLiteral("CSVZ0"), CSVz0);
    ini.WriteBool(Section, QStringLiteral("CSVAlwaysAsk"), CSVAlwaysAsk);
    ini.WriteInteger(Section, QStringLiteral("FreqUnits"), FreqUnits);
    ini.WriteInteger(Section, QStringLiteral("ParamType"), ParameterType);
    ini.WriteInteger(Section, QStringLiteral("DataType"), DataFormat);
    ini.WriteInteger(Section, QStringLiteral("Digits"), Digits);
    ini.WriteFloat(Section, QStringLiteral("Impedance"), Impedance);
    ini.WriteInteger(Section, QStringLiteral("ExValWriteMethod"), ExDataWriteMeth);
    ini.WriteInteger(Section, QStringLiteral("ExDataFormat"), ExDataFormat);
    ini.WriteInteger(Section, QStringLiteral("ExInterpPC"), ExInterpPointCount);
    ini.WriteInteger(Section, QStringLiteral("ExDigits"), ExDigits);
}

// The second argument is used only when the index lies outside the list, which can happen when a
// field was set without going through Read.
QString TFilingOptions::FreqUnitText() const { return FreqUnitWords().value(FreqUnits, QStringLiteral("GHZ")); }

QString TFilingOptions::CsvFileUnitText() const { return CsvUnitWords().value(CSVFileUnits, QStringLiteral("HZ")); }

QString TFilingOptions::CsvChartUnitText() const
{
    return CsvUnitWords().value(CSVChartUnits, QStringLiteral("GHZ"));
}

double TFilingOptions::CsvUnitRatio() const
{
    // With "GHZ" on the chart and "HZ" in the file the ratio is 1e9, so a file value of 2.4e9
    // becomes 2.4. Equal units give 1.
    return FreqMultiplier(CsvChartUnitText().toStdString()) / FreqMultiplier(CsvFileUnitText().toStdString());
}

TFilingOptions &FilingOptions()
{
    static TFilingOptions options;
    return options;
}
