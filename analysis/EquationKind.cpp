// The user-equation kind: an output equation evaluated at each point of the
// X sweep, with the letters it uses read from their measurements.
#include "analysis/KindHandlers.h"

#include "analysis/OutputEquation.h"
#include "numeric/Errors.h"

#include <string>

namespace KindHandlers
{

void UserEquation(TmeasureCalc &m, TSubmeasure)
{
    TopEquation *eq = m.OutputEquation();
    if (!eq)
        throw ETrellinError("UDEQ needs an output equation as its source");
    const TSweepPoints &sweep = RequireXsweep(m);
    if (!eq->Compiled)
        CompileEquation(*eq);

    // The symbols are looked up once; each point only writes their values.
    Tsymbol *x = eq->FindSymbol(eq->Xvarname);
    struct Letter {
        Tsymbol *symbol;
        const TmeasureCalc *source;
    };
    std::vector<Letter> letters;
    for (const TeqVar &v : eq->Vars) {
        if (!v.Source)
            throw ETrellinError("Equation " + eq->Name + ": the measurement " + v.SourceName + " of " +
                                v.Name + " does not exist");
        if (Tsymbol *s = eq->FindSymbol(v.Name))
            letters.push_back({s, v.Source});
    }
    // A complex equation on an XY chart shows the part the dialog chose, as
    // every complex kind does; a real one its value.
    const bool complexValues = eq->iscomplex();
    const bool complexChart = m.IsComplex();
    const int n = sweep.Count();
    StartResults(m, n);
    for (int i = 0; i < n; ++i) {
        const double xv = sweep.Items[static_cast<std::size_t>(i)];
        eq->Xval = xv;
        if (x)
            x->value.Cval = Tcomplex{xv, 0};
        for (const Letter &l : letters)
            l.symbol->value.Cval = l.source->GetValue(xv);
        const Tcomplex v = eq->EvaluateC();
        m.results[i] = complexValues ? GridFinish(complexChart, m.ComplexMod, m.IsdB, v) : v;
    }
}

} // namespace KindHandlers
