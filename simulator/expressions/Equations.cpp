/*
 * Turns the text of a netlist into variables and compiled lines. Setequations binds the parameters
 * first, then takes the lines in order: plain numbers become shared records whose addresses the
 * parser holds, and other lines are compiled and evaluated at once. Lookups search the independent
 * records before the derived variables. Because the parser reads the records by address, they must
 * outlive it, and a change made by Setvalue reaches the derived values through a new evaluation.
 */
#include "simulator/expressions/Equations.h"

#include "data/CNumber.h"
#include "numeric/Vorntypes.h"

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsNameChar(QChar c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

bool SameName(const std::string &a, const QString &b)
{
    return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Splits at the first equals sign, so "R1 = 4.7" gives R1 and 4.7, while "a = b*2" is refused
// because its right side is no number. The name may already be overwritten when the result is
// false.
bool IsIndependentLine(const QString &s, QString &name, double &value)
{
    const qsizetype p = s.indexOf(u'=');
    if (p < 0 || s.isEmpty() || !IsAsciiLetter(s[0]))
        return false;
    name = s.left(p).trimmed();
    for (qsizetype k = 1; k < name.size(); ++k)
        if (!IsNameChar(name[k]))
            return false;
    return ReadDotNumber(s.mid(p + 1), value);
}

bool ReadDotNumber(const QString &text, double &value)
{
    const QString t = text.trimmed();
    return IsValidNumber(t.toStdString()) && TryStrToFloatC(t, value);
}

TEquations::TEquations() = default;

TEquations::~TEquations() = default;

TExpressionParser &TEquations::Parser()
{
    // Made on first use: most netlists have no equations and never evaluate
    // one, and a parser's word list is a few hundred allocations.
    if (!FEquations)
        FEquations = std::make_unique<TExpressionParser>();
    return *FEquations;
}

void TEquations::clear()
{
    // The parser binds the records: it goes first.
    FEquations.reset();
    IVariables.clear();
    Dvariables.clear();
    FOwned.clear();
}

void TEquations::Setequations(const TVariableList *Params, const QStringList *t)
{
    const QStringList text = t ? *t : QStringList();
    clear();
    // clear() leaves Fstrings alone, so this assignment is what empties the text when t is null.
    Fstrings = text;
    if (!t)
        return;
    // Parameters come before the lines so that the lines can use them; GetVar also finds them
    // ahead of a line variable of the same name.
    if (Params)
        for (const pvariable &p : *Params)
            AddParameter(p);
    for (int i = 0; i < Fstrings.size(); ++i) {
        const QString &line = Fstrings[i];
        QString name;
        double value = 0;
        if (IsIndependentLine(line.trimmed(), name, value)) {
            // The parser is given the address of v->value, so the record lives on the heap, where
            // growth of the lists does not move it.
            auto v = std::make_shared<Tvariable>();
            v->name = name.toStdString();
            v->value = value;
            v->index = i;
            FOwned.push_back(v);
            IVariables.push_back(v);
            Parser().DefineVariable(name, &v->value);
            continue;
        }
        // Evaluating each line as soon as it is compiled lets later lines start from its result.
        try {
            if (Parser().AddExpression(line) >= 0)
                FEquations->EvaluateCurrent();
        } catch (EParserException &e) {
            // Line counts from 1, since EParserException::Where treats 0 as no line.
            e.Line = i + 1;
            throw;
        }
    }
    // Reached only when every line has compiled; after a failing line Dvariables is still empty
    // from clear().
    if (FEquations)
        FEquations->GetGeneratedVars(Dvariables);
}

void TEquations::AddParameter(const pvariable &p)
{
    IVariables.push_back(p);
    Parser().DefineVariable(QString::fromStdString(p->name), &p->value);
}

// Leaves value untouched when the name is unknown.
bool TEquations::FindValue(const QString &Aitem, double &value) const
{
    if (const pvariable v = GetVar(Aitem)) {
        value = v->value;
        return true;
    }
    for (TGeneratedVariable *d : Dvariables)
        if (d->Name().compare(Aitem, Qt::CaseInsensitive) == 0) {
            value = d->Value();
            return true;
        }
    return false;
}

double TEquations::GetValue(const QString &Aitem) const
{
    double v = 0;
    return FindValue(Aitem, v) ? v : 0;
}

pvariable TEquations::GetVar(const QString &AItem) const
{
    for (const pvariable &v : IVariables)
        if (SameName(v->name, AItem))
            return v;
    return nullptr;
}

// Only independent variables can be set; a derived or unknown name is ignored.
void TEquations::Setvalue(const QString &Aitem, double AValue)
{
    const pvariable v = GetVar(Aitem);
    if (!v)
        return;
    v->value = AValue;
    if (FEquations)
        FEquations->EvaluateAll();
    // The project file keeps the text: the number is written with a point in
    // every locale, so the line stays an independent variable.
    if (v->index >= 0 && !v->isparam && v->index < Fstrings.size())
        Fstrings[v->index] = QString::fromStdString(v->name) + "=" + QString::fromStdString(FloatToStrDot(v->value));
}

Tvariable TEquations::GetIvar(int Aitem) const
{
    if (Aitem < 0 || Aitem >= IVcount())
        throw ERangeError("List index out of bounds (" + std::to_string(Aitem) + ")");
    return *IVariables[std::size_t(Aitem)];
}

double TEquations::Evaluate(const QString &expression)
{
    return Parser().Evaluate(expression);
}
