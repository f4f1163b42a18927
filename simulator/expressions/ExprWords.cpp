/*
 * Implements the words an expression is built from and the sorted list that owns them. Each word
 * carries a lowercased name and a function that computes its result; constants and variables share
 * OperandRead, while string comparisons go through StringCompare back to their own Evaluate.
 * TExpressList keeps its words ordered by name, and its other methods rely on Search both to find
 * a word and to learn where a new one belongs. That order and the lowercase names must hold for
 * any lookup to work.
 */
#include "simulator/expressions/ExprWords.h"

#include "data/CNumber.h"
#include "numeric/Vorntypes.h"

#include <QStringList>

#include <cmath>
#include <limits>

EParserException::EParserException(const QString &message, int position)
    : ETrellinError(message.toStdString()), Position(position)
{
}

QString EParserException::Where() const
{
    QString s;
    if (Line > 0)
        s = "line " + QString::number(Line);
    if (Position > 0)
        s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + "position " + QString::number(Position);
    return s;
}

// Works for any operand whose first argument pointer leads to its value, so Args[0] has to be set
// before the call.
void OperandRead(TExpressionRec &rec)
{
    rec.Res = *rec.Args[0];
}

TExprWord::TExprWord(const QString &AName, TDoubleFunc ADoubleFunc) : FName(AName.toLower()), FDoubleFunc(ADoubleFunc)
{
}

// ---------------------------------------------------------------- constants and variables

namespace {

double ReadNumberText(const QString &text)
{
    // An empty text means no value yet and is kept as NaN instead of raising.
    if (text.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    QString t = text.trimmed();
    // With a comma as the user's decimal separator, "3,5" becomes "3.5" before it is read; a point
    // is accepted as well.
    t.replace(QChar(UserFormatSettings().DecimalSeparator), u'.');
    double v = 0;
    if (!TryStrToFloatC(t, v))
        throw EParserException("'" + text + "' is not a valid floating point value");
    return v;
}

} // namespace

TDoubleConstant::TDoubleConstant(const QString &AName, const QString &AValue)
    : TExprWord(AName, OperandRead), FValue(ReadNumberText(AValue))
{
}

TDoubleConstant::TDoubleConstant(const QString &AName, double AValue) : TExprWord(AName, OperandRead), FValue(AValue)
{
}

std::unique_ptr<TDoubleConstant> TDoubleConstant::CreateAsDouble(const QString &AName, double AValue)
{
    return std::unique_ptr<TDoubleConstant>(new TDoubleConstant(AName, AValue));
}

// Reads as NaN until an assignment stores a value in it.
TGeneratedVariable::TGeneratedVariable(const QString &AName)
    : TDoubleConstant(AName, std::numeric_limits<double>::quiet_NaN())
{
}

// Keeps the caller's pointer, so later changes to the number are seen; the number must outlive
// this word.
TDoubleVariable::TDoubleVariable(const QString &AName, double *AValue) : TExprWord(AName, OperandRead), FValue(AValue)
{
}

namespace {

// Strips one pair of enclosing quotes: 'abc' gives abc, and both '' and a lone quote give an empty
// string. Other text is returned as it is.
QString Unquoted(const QString &s)
{
    if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\''))
        return s.mid(1, s.size() - 2);
    return s == QLatin1String("'") ? QString() : s;
}

} // namespace

TStringConstant::TStringConstant(const QString &AValue) : TExprWord(AValue, OperandRead), FValue(Unquoted(AValue))
{
}

TStringVariable::TStringVariable(const QString &AName, const QString *AValue)
    : TExprWord(AName, OperandRead), FValue(AValue)
{
}

QString TStringVariable::AsString() const
{
    // The quotes are stripped on every read because the owner may change the string in between.
    return Unquoted(*FValue);
}

// ---------------------------------------------------------------- functions

TFunction::TFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg)
    : TFunction(AName, ADoubleFunc, ANFunctionArg, false, 0)
{
}

TFunction::TFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper, int AOperPrec)
    : TExprWord(AName, ADoubleFunc), FIsOper(AIsOper), FOperPrec(AOperPrec), FNFunctionArg(ANFunctionArg)
{
    // The other constructor and CreateOper both come through here, so the limit of four arguments
    // holds for them too.
    if (ANFunctionArg > 4)
        throw EParserException(QStringLiteral("Too many arguments"));
}

std::unique_ptr<TFunction> TFunction::CreateOper(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg,
                                                 bool AIsOper, int AOperPrec)
{
    return std::unique_ptr<TFunction>(new TFunction(AName, ADoubleFunc, ANFunctionArg, AIsOper, AOperPrec));
}

// ---------------------------------------------------------------- string comparison

namespace {

void StringCompare(TExpressionRec &rec)
{
    // The cast relies on StringCompare being installed only by the constructor of
    // TLogicalStringOper.
    rec.Res = static_cast<const TLogicalStringOper *>(rec.ExprWord)->Evaluate() ? 1 : 0;
}

// The text must match exactly; an operator outside the table, such as <>, raises.
TOper OperOf(const QString &AOper)
{
    static const struct {
        const char *text;
        TOper oper;
    } table[] = {{"=", op_eq}, {">", op_gt}, {"<", op_lt}, {">=", op_ge}, {"<=", op_le}, {"in", op_in}};
    for (const auto &t : table)
        if (AOper == QLatin1String(t.text))
            return t.oper;
    throw EParserException(AOper + " is not a valid string operand");
}

} // namespace

TLogicalStringOper::TLogicalStringOper(const QString &AOper, TExprWord *ALeftArg, TExprWord *ARightArg)
    : TExprWord(AOper, StringCompare), FOper(OperOf(AOper)), FLeftArg(ALeftArg), FRightArg(ARightArg)
{
}

// Both arguments are read afresh on each call. The order is by character code and not by number,
// so '10' is less than '9'.
bool TLogicalStringOper::Evaluate() const
{
    const QString a = FLeftArg->AsString();
    const QString b = FRightArg->AsString();
    switch (FOper) {
    case op_eq:
        return a == b;
    case op_gt:
        return a > b;
    case op_lt:
        return a < b;
    case op_ge:
        return a >= b;
    case op_le:
        return a <= b;
    case op_in:
        // Items are compared whole, with case and blanks: 'b' is in 'a,b' but not in 'a, b'.
        for (const QString &item : b.split(u','))
            if (item == a)
                return true;
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- word list

bool TExpressList::Search(const QString &Key, int &Index) const
{
    // Stored names are already lowercase, so lowering the key is enough to ignore case.
    const QString key = Key.toLower();
    int lo = 0;
    int hi = count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = QString::compare(FItems[std::size_t(mid)]->Name(), key);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            Index = mid;
            return true;
        }
    }
    // On a miss lo is the place that keeps the order: looking for exp among cos, ln, sin ends with
    // Index 1.
    Index = lo;
    return false;
}

int TExpressList::IndexOf(const TExprWord *Item) const
{
    int i = 0;
    if (!Item || !Search(Item->Name(), i))
        return -1;
    // A different word of the same name does not count as a match.
    return FItems[std::size_t(i)].get() == Item ? i : -1;
}

// A null or a name already present gives null, and the rejected word is destroyed with Item.
TExprWord *TExpressList::Add(std::unique_ptr<TExprWord> Item)
{
    int i = 0;
    if (!Item || Search(Item->Name(), i))
        return nullptr;
    // Taken before the move empties Item. The pointer stays valid as the list grows, since only
    // the owning pointers shift.
    TExprWord *w = Item.get();
    FItems.insert(FItems.begin() + i, std::move(Item));
    return w;
}

TExprWord *TExpressList::Find(const QString &Name) const
{
    int i = 0;
    return Search(Name, i) ? FItems[std::size_t(i)].get() : nullptr;
}

std::unique_ptr<TExprWord> TExpressList::Extract(const QString &Name)
{
    int i = 0;
    if (!Search(Name, i))
        return nullptr;
    std::unique_ptr<TExprWord> w = std::move(FItems[std::size_t(i)]);
    // The emptied slot has to go, or the next Search could dereference a null pointer.
    FItems.erase(FItems.begin() + i);
    return w;
}
