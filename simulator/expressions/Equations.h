#pragma once
// The parameters and equations of one netlist. Lines of the form
// name = number are independent variables the tuner and the sweeps change;
// every other line is compiled by the netlist's own expression parser, and
// the names it assigns become derived variables. Setvalue changes a tunable
// variable, re-evaluates every line and writes the new value back into its
// line of the text.
//
// Variable records are shared: a property bound to one keeps it alive, so a
// binding left over from an earlier text reads its last value, never freed
// memory.

#include "numeric/Quantities.h"
#include "simulator/expressions/ExpressionParser.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

// "name = number" (s trimmed): the name and the number of an independent
// variable's line; false for any other line.
bool IsIndependentLine(const QString &s, QString &name, double &value);

using pvariable = std::shared_ptr<Tvariable>;
using TVariableList = std::vector<pvariable>;

class TEquations {
public:
    TEquations();
    ~TEquations();
    TEquations(const TEquations &) = delete;
    TEquations &operator=(const TEquations &) = delete;

    // Drops the independent variables and starts a new parser.
    void clear();
    void AddVariable(const QString &, double) {}
    // Sets the parameters (may be null) and the text (null: nothing more) and
    // compiles it. A failing line raises the parser's error with its Line set;
    // the lines before it stay.
    void Setequations(const TVariableList *Params, const QStringList *t);
    // A tunable variable's value, else a derived one's, else 0.
    double GetValue(const QString &Aitem) const;
    // GetValue that tells whether the name is known at all.
    bool FindValue(const QString &Aitem, double &value) const;
    // The first tunable variable of that name (any case), or null.
    pvariable GetVar(const QString &AItem) const;
    void Setvalue(const QString &Aitem, double AValue);
    int IVcount() const { return int(IVariables.size()); }
    // A copy of tunable variable Aitem; outside the list raises ERangeError.
    Tvariable GetIvar(int Aitem) const;
    // Evaluates an expression over these variables (compiled once per text).
    double Evaluate(const QString &expression);

    const QStringList &Strings() const { return Fstrings; }
    // The parser of the text and the parameters, made when first asked for.
    TExpressionParser &Parser();
    // Binds a further parameter to the parser (the netlist's SetParam).
    void AddParameter(const pvariable &p);

    TVariableList IVariables;
    QList<TGeneratedVariable *> Dvariables;

private:
    TVariableList FOwned; // the independent variables this text made
    QStringList Fstrings;
    std::unique_ptr<TExpressionParser> FEquations;
};

// True when the text, less blanks at both ends, is a decimal number with a
// point as separator (sign, digits, fraction, exponent); value receives it.
bool ReadDotNumber(const QString &text, double &value);
