/*
 * Builds the circuit elements that stand behind placed symbols. A keyword is looked up in a table
 * of makers, while a block gets a class of its own that refuses to be solved. AddDefaultProperties
 * then fills an element from its definition, turning the definition's words for units and kinds
 * into enum values and choosing a readable display unit for each FLOAT.
 */
#include "schematic/ElementMaker.h"

#include "numeric/Errors.h"
#include "numeric/Quantities.h"
#include "simulator/Circuit.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/expressions/Equations.h"
#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

TUnitType UnitOfWord(const QString &w)
{
    // The keys are upper case because the word is raised before the lookup. A word not listed
    // counts as having no unit.
    static const std::map<QString, TUnitType> units = {
        {"NONE", UTnone}, {"FREQ", UTFreq}, {"RES", UTRes},    {"CAP", UTCap},     {"IND", UTind},
        {"VOLT", UTvoltage}, {"CURR", UTcurrent}, {"TIME", UTtime}, {"LEN", UTLength}, {"POW", UTpower},
        {"ANG", UTangle}, {"TEMP", UTtemp},   {"GDB", UTgain}, {"ADM", UTadm}};
    const auto it = units.find(w.toUpper());
    return it == units.end() ? UTnone : it->second;
}

// The display unit that shows v with one to three digits before the point.
int EngineeringScale(TUnitType u, double v)
{
    // With factors 1 and 1000, a value of 4700 first settles on the unit of factor 1, then moves
    // to the other, since 4700 / 1000 = 4.7 lies between 1 and 1000. Zero, or a value that no unit
    // fits, stays with factor 1, or with index 0 when there is no such unit.
    int best = 0;
    double bestFactor = 0;
    for (int i = 0; i < UnitCount(u); ++i) {
        const double f = UnitFactor(u, i);
        if (!std::isfinite(f) || f <= 0)
            continue;
        // The test on bestFactor keeps the plain unit from displacing a fitting one found earlier
        // in the list.
        if (bestFactor == 0 && f == 1)
            best = i, bestFactor = f;
        if (v != 0 && std::abs(v) / f >= 1 && std::abs(v) / f < 1000) {
            best = i;
            bestFactor = f;
        }
    }
    return best;
}

// A block whose source is no schematic page: flattening replaces blocks of
// pages; any other source must be bound before it can be solved.
class TBlock : public Tcircuit {
public:
    using Tcircuit::Tcircuit;
    TBlock(const TBlock &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override
    {
        // Raised as ETrellinError with the value of NET, so the message tells which source was not
        // bound.
        throw ETrellinError(("Unable to find subnet " + getPropertyString(QStringLiteral("NET"))).toStdString());
    }
};

} // namespace

std::unique_ptr<Tcircuit> MakeElement(const QString &keyword)
{
    // Built on the first call and kept. A keyword without a maker gives null, which the caller has
    // to check before using the element.
    static const std::map<QString, std::function<std::unique_ptr<Tcircuit>()>> makers = {
        {"PORT", [] { return std::make_unique<Tport>(); }},
        {"RES", [] { return std::make_unique<Tresistor>(); }},
        {"CAP", [] { return std::make_unique<Tcapacitor>(); }},
        {"IND", [] { return std::make_unique<Tinductor>(); }},
        {"SLC", [] { return std::make_unique<TSLC>(); }},
        {"PLC", [] { return std::make_unique<TPLC>(); }},
        {"TLIN", [] { return std::make_unique<Ttline>(); }},
    };
    const auto it = makers.find(keyword.toUpper());
    return it == makers.end() ? nullptr : it->second();
}

std::unique_ptr<Tcircuit> MakeBlockElement(int ports)
{
    auto c = std::make_unique<TBlock>(ports);
    c->SetCtype(CIR_SUBCKT);
    return c;
}

void AddDefaultProperties(Tcircuit &c, const Telement &def)
{
    for (const TdefaultProp &d : def.PList) {
        auto p = std::make_unique<Tproperty>(d.Name);
        p->Visible = d.Visible;
        p->UnitType = UnitOfWord(d.UnitKind);
        if (d.PropKind == u"FLOAT" || d.PropKind == u"INT") {
            p->Proptype = d.PropKind == u"FLOAT" ? PT_Float : PT_Int;
            double v = 0;
            ReadDotNumber(d.Value, v);
            // An INT stays at unit index 0 and is not scaled for display.
            p->ScaleIndex = p->Proptype == PT_Float ? EngineeringScale(p->UnitType, v) : 0;
            p->FminVal = d.Minval;
            p->FmaxVal = d.Maxval;
            p->Value = v;
            // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
            // gives 4.
            p->Valueint = int(std::nearbyint(v));
            p->IsValue = true;
        } else {
            // Any kind other than NET and LIST is kept as a plain string, so an unknown word is
            // not reported.
            p->Proptype = d.PropKind == u"NET" ? PT_Net : d.PropKind == u"LIST" ? PT_list : PT_string;
            p->ValueString = d.Value;
            p->IsValue = true;
        }
        c.Properties->Add(std::move(p));
    }
}
