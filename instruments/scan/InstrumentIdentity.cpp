/*
 * Turns the text an instrument sends about itself into a row with maker, model, class and driver.
 * ParseIdentity cuts maker and model out of the answer, renames the maker by MakerNames and passes
 * both to IdentifyInstrument, which walks Table from top to bottom. A caller that already knows
 * maker and model, as the USB search does, goes straight to IdentifyInstrument. Both tables are
 * constant and nothing is kept between calls.
 */
#include "instruments/scan/InstrumentIdentity.h"


namespace {

struct TIdentityEntry {
    const char *Maker;
    // The AGL-PNA entry fills all seven places and so has no null at its end; a reader must go by
    // the size of the array. The text is in capitals because the model is upper-cased before the
    // search.
    const char *Fragments[7]; // up to the first null
    const char *Class;  // nullptr: left as it was
    const char *Driver; // nullptr: left as it was
};

// In order: later matches overwrite earlier ones.
const TIdentityEntry Table[] = {
    {"KEYSIGHT", {"8752", "8753"}, "VNA", "HP8752/3"},
    {"KEYSIGHT", {"8719", "872"}, "VNA", "HP8719/20"},
    {"KEYSIGHT", {"8710", "8711"}, "VNA", "HP8711"},
    {"KEYSIGHT", {"E508", "E507", "E506"}, "VNA", "AGL-ENA"},
    {"KEYSIGHT", {"N522", "N523", "N524", "N338", "E835", "E836", "E880"}, "VNA", "AGL-PNA"},
    {"KEYSIGHT", {"N992", "N991", "N995"}, "VNA", "AGL-FFNA"},
    {"KEYSIGHT", {"439"}, "VNA", "HP4395"},
    {"KEYSIGHT", {"856"}, "Spec Ana", "HP8560"},
    {"KEYSIGHT", {"859"}, "Spec Ana", "HP8590"},
    {"KEYSIGHT", {"E444"}, "Spec Ana", "AGL-PSA"},
    {"KEYSIGHT", {"E440", "E4411"}, "Spec Ana", "AGL-ESA"},
    {"KEYSIGHT", {"E4416", "E4417", "E4418", "E4419", "N191"}, "Power Meter", "AGL-EPM"},
    {"KEYSIGHT", {"8757", "8756"}, "Scalar", "HP8757"},
    {"KEYSIGHT", {"545"}, "Scope", "HP545xx"},
    {"KEYSIGHT", {"546", "DSO"}, "Scope", "HP546xx"},
    {"KEYSIGHT", {"866"}, "Sig Gen", "HP-8663"},
    {"KEYSIGHT", {"837"}, "Sig Gen", "HP-83751"},
    {"KEYSIGHT", {"E825", "ESG"}, "Sig Gen", "ESG/PSG"},
    {"KEYSIGHT", {"3440"}, "DMM", "AGL3440x"},
    {"KEYSIGHT", {"3441"}, "DMM", "AGL3441x"},
    {"KEYSIGHT", {"3446"}, "DMM", "AGL3446x"},
    {"KEYSIGHT", {"E364"}, "PSU", "AGL364xA"},
    {"KEYSIGHT", {"E363"}, "PSU", "AGL3631A"},
    {"IFR", {"62"}, "Scalar", "IFR6200"},
    {"IFR", {"65"}, "Scalar", "MI6501"},
    {"IFR", {"68"}, "Spec ana", "IFR6800"},
    {"IFR", {"239"}, "Spec ana", "IFR2399A"},
    {"IFR", {"202"}, "Sig Gen", "MI-2023/4/5"},
    {"IFR", {"203", "204", "205"}, "Sig Gen", "MI-2030/40/50"},
    {"IFR", {"2029"}, "Sig Gen", "IFR-2029"},
    {"IFR", {"2033"}, "Sig Gen", "IFR-2033"},
    {"ADVANTEST", {"R32"}, "Spec Ana", "ADV-R3267"},
    {"ADVANTEST", {"R375", "R376"}, "VNA", "ADV-R3764"},
    {"RS", {"FS"}, "Spec Ana", "RS-FSE"},
    {"RS", {"FSP"}, nullptr, "RS-FSP"},
    {"RS", {"FS300", "FS315"}, nullptr, "RS-FS300"},
    {"RS", {"ZV"}, "VNA", "RS-ZVA/B/T"},
    {"RS", {"ZVR"}, "VNA", "RS-ZVR"},
    {"RS", {"ZVH"}, "VNA", "RS-ZVH"},
    {"RS", {"NR"}, "Power Meter", nullptr},
    {"RS", {"NRP"}, "Power Meter", "RS-NRP"},
    {"RS", {"NRV"}, "Power Meter", "RS-NRVD"},
    {"RS", {"SM"}, "Sig Gen", "RS-SMT/L/Y"},
    {"RS", {"SMIQ"}, nullptr, "RS-SMIQ"},
    {"RS", {"SMR"}, nullptr, "RS-SMR"},
    {"RS", {"SMB"}, nullptr, "RS-SMB"},
    {"RS", {"SM300"}, nullptr, "RS-SM300"},
    {"ANRITSU", {"37"}, "VNA", "ANR-R37xxx"},
    {"ANRITSU", {"MS"}, "Spec Ana", "ANR-MS/MSA26xx"},
    {"ANRITSU", {"MS46"}, "VNA", "ANR-MS462x"},
    {"ANRITSU", {"ML24"}, "Power Meter", "ML24xx"},
    {"ANRITSU", {"68"}, "Sig Gen", "AN-68xxx"},
    {"TEKTRONIX", {"TDS 2"}, "Scope", "TEK-TDS220"},
    {"TEKTRONIX", {"TDS 4"}, "Scope", "TEK-TDS400"},
    {"TEKTRONIX", {"TDS 6"}, "Scope", "TEK-TDS600"},
    {"TEKTRONIX", {"RSA"}, "Spec Ana", "TEK-RSA3308A"},
    {"TESEQ", {"NSG40"}, "Scope", "NSG4070"},
};

// Each rule looks at what the rules before it made of the name.
struct TMakerName {
    const char *Words[3]; // up to the first null
    const char *Name;
};
// The names must be spelt as in the Maker column of Table, which is compared for equality. None of
// them contains a word of a later rule, so a renamed maker is not renamed again.
const TMakerName MakerNames[] = {
    {{"HP", "HEWLETT", "AGILENT"}, "KEYSIGHT"},
    {{"MARCONI"}, "IFR"},
    {{"ROHDE"}, "RS"},
    {{"WILTRON"}, "ANRITSU"},
};

} // namespace

// For RS and "FSP-3" the entry FS gives Spec Ana and RS-FSE; then FSP, with a null class, keeps
// Spec Ana and changes the driver to RS-FSP. A narrower entry therefore has to stand below the
// wider one, as MS46 does below MS.
void IdentifyInstrument(const QString &manufacturer, const QString &model, QString &cls, QString &driver)
{
    const QString maker = manufacturer.trimmed().toUpper();
    const QString m = model.trimmed().toUpper();
    // Cleared first, so that an unknown maker or model gives two empty strings and not the
    // caller's old values.
    cls.clear();
    driver.clear();
    for (const TIdentityEntry &e : Table) {
        if (maker != QLatin1String(e.Maker))
            continue;
        for (const char *fragment : e.Fragments)
            if (fragment && m.contains(QLatin1String(fragment))) {
                if (e.Class)
                    cls = QString::fromLatin1(e.Class);
                if (e.Driver)
                    driver = QString::fromLatin1(e.Driver);
                // Leaves only the fragment loop: one hit is enough for this entry, but the later
                // entries must still be tried.
                break;
            }
    }
}

TScanRow ParseIdentity(const QString &idn, const QString &address)
{
    TScanRow row;
    // Both marks stay when the answer has no comma, and the model's also when it has just one.
    // Neither matches the table, so class and driver are then empty.
    row.Manufacturer = QStringLiteral("???");
    row.Model = QStringLiteral("???");
    row.Address = address;
    const qsizetype comma = idn.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        QString maker = idn.left(comma).toUpper();
        if (maker.startsWith(QLatin1Char('"')))
            maker.remove(0, 1);
        const qsizetype second = idn.indexOf(QLatin1Char(','), comma + 1);
        // For "HEWLETT-PACKARD,8753D,0,1.00" the commas are at 15 and 21, so 21 - 15 - 1 = 5
        // characters from 16 on give "8753D". HEWLETT then makes the maker KEYSIGHT, and the table
        // answers VNA and HP8752/3.
        if (second >= 0)
            row.Model = idn.mid(comma + 1, second - comma - 1);
        for (const TMakerName &rule : MakerNames)
            for (const char *w : rule.Words)
                if (w && maker.contains(QLatin1String(w))) {
                    maker = QString::fromLatin1(rule.Name);
                    break;
                }
        row.Manufacturer = maker;
    }
    // The lookup trims and upper-cases copies of its own; the model in the row keeps the case and
    // blanks of the answer.
    IdentifyInstrument(row.Manufacturer, row.Model, row.Class, row.Driver);
    return row;
}
