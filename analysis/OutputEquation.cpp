/*
 * Connects an output equation to the compiler's name lookup, stores it in the project file and
 * compiles it with errors turned into exceptions. Load leaves the equation uncompiled, so
 * CompileEquation has to follow before it is evaluated.
 */
#include "analysis/OutputEquation.h"

#include "analysis/EAbort.h"
#include "analysis/SourceScan.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

TopEquation::TopEquation(const std::string &AName) : TEQparser(AName)
{
    OnGetVariable = [this](const std::string &name, TNumtype &type) { GetVar(name, type); };
}

// The sweep variable is tested first and so hides a letter of the same name; among equal letters
// the first in Vars wins.
void TopEquation::GetVar(const std::string &Aname, TNumtype &Valtype) const
{
    if (SameName(Aname, Xvarname)) {
        Valtype = NTfloat;
        return;
    }
    for (const TeqVar &v : Vars)
        if (SameName(v.Name, Aname)) {
            Valtype = v.Ntype;
            return;
        }
}

void TopEquation::Write(QStringList &F) const
{
    const auto q = [](const std::string &s) { return QuoteString(QString::fromStdString(s)); };
    // The name is quoted like every other name of the project file, so one
    // with a comma or a blank reads back whole.
    F.append("Equation=" + q(Name));
    F.append("  Xvar=" + q(Xvarname));
    F.append("  Text=" + q(Line));
    // The type is stored as its enumerator's number, 4 for NTfloat and 5 for NTcomplex, so
    // reordering TNumtype would change the meaning of saved projects.
    for (const TeqVar &v : Vars)
        F.append("  Var=" + QString::fromStdString(v.Name) + "," + QString::number(int(v.Ntype)) + "," +
                 q(v.SourceName));
    F.append("EndEq");
}

void TopEquation::Load(TFileParser &F)
{
    Vars.clear();
    Compiled = false;
    while (!F.GetLine().isEmpty()) {
        const QString &k = F.nm;
        if (k == "ENDEQ")
            return;
        if (k == "XVAR") {
            Xvarname = F.GetString().toStdString();
        } else if (k == "TEXT") {
            Line = F.GetString().toStdString();
        } else if (k == "VAR") {
            TeqVar v;
            v.Name = F.GetString().toStdString();
            // Any number other than NTcomplex is read as NTfloat.
            v.Ntype = F.GetInt() == NTcomplex ? NTcomplex : NTfloat;
            v.SourceName = F.GetString().toStdString();
            Vars.push_back(std::move(v));
        }
    }
}

void CompileEquation(TopEquation &eq)
{
    std::string message;
    int position = 0;
    const TonError saved = eq.OnError;
    // This handler refers to locals of this function, so every way out below must put the saved
    // one back first.
    eq.OnError = [&](const std::string &err, int start, int) {
        message = err;
        // Told in characters: an Ω in a string before the fault counts once.
        position = CharacterPosition(eq.Line, start);
    };
    try {
        eq.Compile();
    } catch (const EAbort &) {
        eq.OnError = saved;
        throw ETrellinError("Equation " + eq.Name + ": " + message + " at position " + std::to_string(position));
    } catch (...) {
        eq.OnError = saved;
        throw;
    }
    eq.OnError = saved;
    if (!eq.Compiled)
        throw ETrellinError("Equation " + eq.Name + " is empty");
}
