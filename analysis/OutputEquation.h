#pragma once
// An output equation: a named expression of the equation language over a
// sweep variable ("X" unless the user names another) and over other
// measurements of the project, each known in the equation by a letter. A
// measurement of the user-equation kind evaluates it at each point of its X
// sweep. The project file keeps it as an "Equation=" ... "EndEq" block.

#include "analysis/EqParser.h"

#include <QStringList>

#include <string>
#include <vector>

class TFileParser;
class TmeasureCalc;

// One measurement an equation uses.
struct TeqVar {
    std::string Name;               // the letter
    TNumtype Ntype = NTfloat;       // NTfloat or NTcomplex
    TmeasureCalc *Source = nullptr; // not owned; none until the project resolves SourceName
    std::string SourceName;         // that measurement's text
};

class TopEquation : public TEQparser
{
public:
    explicit TopEquation(const std::string &AName);

    std::string Xvarname = "X";
    double Xval = 0; // the sweep value of the current evaluation
    std::vector<TeqVar> Vars;

    // The compiler's question for a name's type: NTfloat for the sweep
    // variable, a letter's own type, else Valtype unchanged.
    void GetVar(const std::string &Aname, TNumtype &Valtype) const;
    bool iscomplex() const { return ResultType == NTcomplex; }

    // Appends the project block.
    void Write(QStringList &F) const;
    // Reads the block's lines after its "Equation=" line, up to "EndEq".
    // Sources stay empty: the project resolves them by SourceName.
    void Load(TFileParser &F);
};

// Compiles the equation's text. A compile error raises ETrellinError naming
// the equation, the message and its position ("Equation E1: ... at position
// 3"); an empty text raises too.
void CompileEquation(TopEquation &eq);
