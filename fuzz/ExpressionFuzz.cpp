// Circuit expressions: the text as a schematic's equation lines ("name =
// expression", over two parameters), then each line as one expression of
// its own.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "numeric/Errors.h"
#include "simulator/expressions/Equations.h"

#include <memory>

int FuzzExpression(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    TVariableList params;
    for (const char *name : {"f", "Rbase"}) {
        auto p = std::make_shared<Tvariable>();
        p->name = name;
        p->value = 1e9;
        p->index = -1;
        p->isparam = true;
        params.push_back(p);
    }
    TEquations eq;
    try {
        eq.Setequations(&params, &lines);
    } catch (const ETrellinError &) {
    }
    for (const QString &l : lines)
        try {
            eq.Evaluate(l);
        } catch (const ETrellinError &) {
        }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzExpression)
