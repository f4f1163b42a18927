// "Property=" records of a schematic: each line read into a property, and a
// property read is written and must read back the same; then all lines as
// an element's list, bound to equations.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "simulator/Property.h"
#include "simulator/expressions/Equations.h"

int FuzzProperty(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    for (const QString &l : lines) {
        Tproperty p;
        try {
            if (!p.Readstr(l))
                continue;
        } catch (const ETrellinError &) {
            continue;
        }
        p.GetText(3);
        p.AbsAsString();
        const QString written = p.Writestr();
        Tproperty back;
        try {
            fuzz::Require(back.Readstr(written), "a written property record reads back");
        } catch (const ETrellinError &) {
            fuzz::Require(false, "a written property record reads back");
        }
        fuzz::Require(back.Writestr() == written, "a property record reads back the same");
    }
    TEquations eq;
    TpropertyList list;
    try {
        list.ReadProperties(lines, &eq);
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzProperty)
