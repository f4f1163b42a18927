/*
 * Reads the element definitions into one table and answers lookups from it. Loading parses each
 * ELEMENT block into a local table and publishes it at the end, so the lookups see nothing until a
 * load has succeeded. Property defaults stay text in the table; they become numbers in base units
 * when a property is made from them.
 */
#include "simulator/ElementDefinitions.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <cmath>
#include <utility>

namespace {

// The published table, which the lookups below read and LoadElementDefinitions replaces as a
// whole.
std::vector<Telement> elements;

double Number(const QString &text)
{
    double v = 0;
    if (!TryStrToFloatC(text.trimmed(), v))
        throw EConvertError("'" + text.trimmed().toStdString() + "' is not a valid floating point value");
    return v;
}

TpropType PropKind(const QString &word)
{
    // The words are compared in capitals, so the caller converts first; an unknown word counts as
    // a string property.
    static const std::pair<const char *, TpropType> kinds[] = {
        {"FLOAT", PT_Float}, {"STRING", PT_string}, {"INT", PT_Int}, {"LIST", PT_list}, {"NET", PT_Net}};
    for (const auto &[w, t] : kinds)
        if (word == QLatin1String(w))
            return t;
    return PT_string;
}

// The unit kind of a word; dB marks the two kinds whose defaults are written in dB.
TUnitType UnitKind(const QString &word, bool &dB)
{
    static const std::pair<const char *, TUnitType> kinds[] = {
        {"NONE", UTnone},  {"LEN", UTLength},   {"FREQ", UTFreq},   {"RES", UTRes},  {"CAP", UTCap},
        {"IND", UTind},    {"VOLT", UTvoltage}, {"CURR", UTcurrent}, {"POW", UTpower}, {"PDB", UTpower},
        {"GAIN", UTgain},  {"GDB", UTgain},     {"TIME", UTtime},   {"TEMP", UTtemp}, {"PHASE", UTangle},
        {"ANG", UTangle}};
    // PDB and POW both give UTpower, so this flag is the one thing that tells MakeProp to convert
    // the default from dBm.
    dB = word == QLatin1String("PDB") || word == QLatin1String("GDB");
    for (const auto &[w, t] : kinds)
        if (word == QLatin1String(w))
            return t;
    return UTnone;
}

// A property line: its fields follow the keyword, separated by ",".
TdefaultProp ReadProperty(TFileParser &F)
{
    // Each GetItem takes the next field, so the reads must stay in the file's order.
    TdefaultProp p;
    p.PropType = PropKind(F.GetItem(u',').trimmed().toUpper());
    p.UnitType = UnitKind(F.GetItem(u',').trimmed().toUpper(), p.IsDB);
    p.Name = F.GetItem(u',').trimmed();
    p.Value = F.GetItem(u',').trimmed();
    const QString mn = F.GetItem(u',');
    const QString mx = F.GetItem(u',');
    // An empty limit leaves the field at 0.
    if (!mn.trimmed().isEmpty())
        p.Minval = Number(mn);
    if (!mx.trimmed().isEmpty())
        p.maxval = Number(mx);
    const QString visible = F.GetItem(u',').trimmed().toUpper();
    p.visible = visible == QLatin1String("TRUE") || visible == QLatin1String("1") || visible == QLatin1String("-1");
    // The description is whatever remains of the line, so it may itself contain commas.
    p.Description = TrimLine(F.Line);
    return p;
}

// The first match wins. The table is a parameter because loading searches the one still being
// read, before it is published.
const Telement *Find(const std::vector<Telement> &table, const QString &name)
{
    for (const Telement &e : table)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

// The result is a position in the kind's unit list, so it has to change along with the order of
// that list.
int DefaultScaleIndex(TUnitType t)
{
    switch (t) {
    case UTFreq:
        return 7; // MHz
    case UTCap:
        return 1; // pF
    case UTind:
        return 2; // nH
    case UTcurrent:
    case UTLength:
        return 4; // mA, mm
    case UTRes:
    case UTvoltage:
    case UTtime:
    case UTpower:
    case UTadm:
        return 5; // ohm, V, S, W, S
    case UTtemp:
        return 1; // °C
    case UTnone:
    case UTangle:
    case UTgain:
        return 0;
    }
    return 0;
}

// Numeric defaults are parsed here and not while loading, so a malformed one raises when a
// property is made from it. The limits are copied unconverted, being in the base unit already.
std::unique_ptr<Tproperty> TdefaultProp::MakeProp() const
{
    auto p = std::make_unique<Tproperty>(Name);
    p->Proptype = PropType;
    p->FminVal = Minval;
    p->FmaxVal = maxval;
    p->UnitType = UnitType;
    p->ScaleIndex = DefaultScaleIndex(UnitType);
    p->Visible = visible;
    if (PropType != PT_Float && PropType != PT_Int) {
        p->ValueString = Value;
        p->IsValue = false;
        return p;
    }
    // The file's numbers have a point, whatever the user's locale.
    double v = Number(Value);
    if (IsDB && UnitType == UTpower) {
        // For example, a default of 30 gives 10^3 / 1000 = 1 W.
        v = std::pow(10.0, v / 10) / 1000; // dBm to watts
        p->ScaleIndex = 12;               // "dBm"
    } else if (IsDB && UnitType == UTgain) {
        // Gain is a power ratio: 10 dB becomes 10, and 3 dB about 2.
        v = std::pow(10.0, v / 10);
        p->ScaleIndex = 1; // "dB"
    }
    p->Value = v;
    if (PropType == PT_Int)
        p->Valueint = StrToIntStrict(Value.trimmed());
    p->IsValue = true;
    return p;
}

void LoadElementDefinitions(const QString &fileName)
{
    // Declared outside the try block because the handler needs F.ln to tell where reading stopped.
    TFileParser F(fileName);
    std::vector<Telement> table;
    try {
        if (F.GetLine() != QLatin1String("VER") || F.GetInt() != 2)
            RaiseReadError(F.ln,
                           "The first line is \"VER 2\", the version of element definitions this program reads.");
        // Two levels of END: the inner loop's closes an element, this loop's closes the file. An
        // empty GetLine ends either loop too.
        while (!F.GetLine().isEmpty()) {
            if (F.nm == QLatin1String("END"))
                break;
            F.Want(QStringLiteral("ELEMENT"));
            Telement e;
            e.Name = F.GetString();
            e.RefDesig = F.GetString();
            const QString kind = F.GetString().toUpper();
            if (kind == QLatin1String("COMP"))
                e.Etype = et_comp;
            else if (kind == QLatin1String("SUBST"))
                e.Etype = et_subst;
            else
                RaiseReadError(F.ln, "An element's kind is COMP or SUBST, not \"" + kind + "\".");
            e.Symbol = F.GetString();
            e.Footprint = F.GetString();
            e.Description = TrimLine(F.Line);
            // Set before the element's lines are read, so that a HELP line can override it.
            e.Helpfile = e.Name + QStringLiteral(".htm");
            while (!F.GetLine().isEmpty() && F.nm != QLatin1String("END")) {
                if (F.nm == QLatin1String("HELP")) {
                    e.Helpfile = F.GetString();
                } else if (F.nm == QLatin1String("ELEM")) {
                    // Finds only elements already finished above this one; an unknown name changes
                    // nothing. The assignment replaces the list, so properties read before the
                    // ELEM line are dropped and those after it are appended to the copy.
                    if (const Telement *base = Find(table, F.GetString()))
                        e.PList = base->PList;
                } else {
                    e.PList.push_back(ReadProperty(F));
                }
            }
            table.push_back(std::move(e));
        }
    } catch (const std::exception &e) {
        throw ReadErrorOf(e, fileName, F.ln);
    }
    // Reached only when the whole file was read. References to entries got earlier through
    // ElementDefinitions() are no longer valid after this.
    elements = std::move(table);
}

Telement FindElement(const QString &name)
{
    const Telement *e = Find(elements, name);
    return e ? *e : Telement{};
}

// The pointer leads into element's own list and lives no longer than element, so don't pass it a
// temporary and keep the result.
const TdefaultProp *FindDefaultProp(const Telement &element, const QString &name)
{
    for (const TdefaultProp &p : element.PList)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const std::vector<Telement> &ElementDefinitions()
{
    return elements;
}

std::unique_ptr<TpropertyList> MakeDefaultProperties(const Telement &element)
{
    auto list = std::make_unique<TpropertyList>();
    for (const TdefaultProp &d : element.PList)
        list->Add(d.MakeProp());
    return list;
}
