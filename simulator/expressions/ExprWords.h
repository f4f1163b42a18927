#pragma once
// The vocabulary of the circuit expression parser: the words an expression is
// made of (constants, variables, brackets, the argument separator, operators,
// functions and string comparisons), the record of one compiled operation,
// and the sorted word list. The parser creates and owns all of them.

#include "numeric/Errors.h"

#include <QString>

#include <memory>
#include <vector>

// Every fault the parser finds in an expression. Position is the 1-based
// character of the expression text where the fault was found (0 when the
// fault has no place); Line is the 1-based line of an equation text it came
// from (0 when it came from a single expression).
class EParserException : public ETrellinError {
public:
    explicit EParserException(const QString &message, int position = 0);
    int Position = 0;
    int Line = 0;
    // "line L, position P", "position P" or "", for showing the fault to a user.
    QString Where() const;
};

enum TVarType { vtDouble, vtBoolean, vtString, vtLeftBracket, vtRightBracket, vtComma };
enum TOper { op_eq, op_gt, op_lt, op_ge, op_le, op_in };

class TExprWord;
struct TExpressionRec;

// The operation of a word: reads the record's argument slots, writes its Res.
using TDoubleFunc = void (*)(TExpressionRec &);

// One compiled operation. After linking each used slot holds the address of
// a double: the Res of an earlier record, a constant's value or the storage
// of a bound variable.
struct TExpressionRec {
    TDoubleFunc Oper = nullptr;
    TExpressionRec *Next = nullptr;
    double Res = 0;
    TExprWord *ExprWord = nullptr;
    double *Args[4] = {};
    int NArgs = 0; // slots in use; an operand read counts its one slot
};

// The operation of every operand word: copies the double at slot 0 into Res.
void OperandRead(TExpressionRec &rec);

class TExprWord {
public:
    TExprWord(const QString &AName, TDoubleFunc ADoubleFunc);
    virtual ~TExprWord() = default;
    TExprWord(const TExprWord &) = delete;
    TExprWord &operator=(const TExprWord &) = delete;

    const QString &Name() const { return FName; }
    TDoubleFunc DoubleFunc() const { return FDoubleFunc; }

    virtual bool IsOper() const { return false; }
    virtual QString AsString() const { return {}; }
    virtual bool CanVary() const { return false; }
    virtual TVarType VarType() const { return vtDouble; }
    virtual int NFunctionArg() const { return 0; }
    virtual int OperPrec() const { return 0; }
    // The address of the word's double value; null for words without one.
    virtual double *AsPointer() { return nullptr; }

    // An operand: a word whose operation is the operand read.
    bool isVariable() const { return FDoubleFunc == OperandRead; }

protected:
    QString FName; // lower case
    TDoubleFunc FDoubleFunc;
};

class TDoubleConstant : public TExprWord {
public:
    // AValue is number text in the user's number format (a point is read as
    // well); empty text gives NaN. Text that is no number raises the number
    // reader's conversion text as an EParserException.
    TDoubleConstant(const QString &AName, const QString &AValue);
    static std::unique_ptr<TDoubleConstant> CreateAsDouble(const QString &AName, double AValue);

    double Value() const { return FValue; }
    double *AsPointer() override { return &FValue; }

protected:
    TDoubleConstant(const QString &AName, double AValue);
    double FValue;
};

class TBooleanConstant : public TDoubleConstant {
public:
    TBooleanConstant(const QString &AName, double AValue) : TDoubleConstant(AName, AValue) {}
    TVarType VarType() const override { return vtBoolean; }
};

// A name used without a binding: NaN until an assignment writes it.
class TGeneratedVariable : public TDoubleConstant {
public:
    explicit TGeneratedVariable(const QString &AName);
    bool CanVary() const override { return true; }
    TVarType VarType() const override { return FVarType; }
    QString AsString() const override { return FAsString; }
    void SetVarType(TVarType t) { FVarType = t; }
    void SetAsString(const QString &s) { FAsString = s; }
    void SetValue(double v) { FValue = v; }

private:
    QString FAsString;
    TVarType FVarType = vtDouble;
};

// A double held by the caller, who keeps it alive as long as the parser.
class TDoubleVariable : public TExprWord {
public:
    TDoubleVariable(const QString &AName, double *AValue);
    bool CanVary() const override { return true; }
    double *AsPointer() override { return FValue; }

private:
    double *FValue;
};

class TStringConstant : public TExprWord {
public:
    // The value is AValue less its first and last character when both are a single quote.
    explicit TStringConstant(const QString &AValue);
    TVarType VarType() const override { return vtString; }
    QString AsString() const override { return FValue; }

private:
    QString FValue;
};

// A string held by the caller, who keeps it alive as long as the parser.
class TStringVariable : public TExprWord {
public:
    TStringVariable(const QString &AName, const QString *AValue);
    bool CanVary() const override { return true; }
    TVarType VarType() const override { return vtString; }
    QString AsString() const override;

private:
    const QString *FValue;
};

class TLeftBracket : public TExprWord {
public:
    explicit TLeftBracket(const QString &AName) : TExprWord(AName, nullptr) {}
    TVarType VarType() const override { return vtLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
    explicit TRightBracket(const QString &AName) : TExprWord(AName, nullptr) {}
    TVarType VarType() const override { return vtRightBracket; }
};

class TComma : public TExprWord {
public:
    explicit TComma(const QString &AName) : TExprWord(AName, nullptr) {}
    TVarType VarType() const override { return vtComma; }
};

class TFunction : public TExprWord {
public:
    // A function (not an operator, precedence 0).
    TFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg);
    // The general form; more than four arguments raises "Too many arguments".
    static std::unique_ptr<TFunction> CreateOper(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg,
                                                 bool AIsOper, int AOperPrec);

    bool IsOper() const override { return FIsOper; }
    int NFunctionArg() const override { return FNFunctionArg; }
    int OperPrec() const override { return FOperPrec; }

protected:
    TFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper, int AOperPrec);

private:
    bool FIsOper;
    int FOperPrec;
    int FNFunctionArg;
};

// A function whose value changes at every evaluation ("random"): never folded.
class TVaryingFunction : public TFunction {
public:
    TVaryingFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper = false,
                     int AOperPrec = 0)
        : TFunction(AName, ADoubleFunc, ANFunctionArg, AIsOper, AOperPrec)
    {
    }
    bool CanVary() const override { return true; }
};

class TBooleanFunction : public TFunction {
public:
    TBooleanFunction(const QString &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper,
                     int AOperPrec)
        : TFunction(AName, ADoubleFunc, ANFunctionArg, AIsOper, AOperPrec)
    {
    }
    TVarType VarType() const override { return vtBoolean; }
};

// A comparison of two string words; its record writes 1 or 0.
class TLogicalStringOper : public TExprWord {
public:
    // AOper "=", ">", "<", ">=", "<=" or "in"; any other text raises
    // AOper + " is not a valid string operand".
    TLogicalStringOper(const QString &AOper, TExprWord *ALeftArg, TExprWord *ARightArg);
    bool CanVary() const override { return FLeftArg->CanVary() || FRightArg->CanVary(); }
    TVarType VarType() const override { return vtBoolean; }
    bool Evaluate() const;
    TOper Oper() const { return FOper; }

private:
    TOper FOper;
    TExprWord *FLeftArg;
    TExprWord *FRightArg;
};

// The word list: sorted by name without regard to case, no duplicates, owning.
class TExpressList {
public:
    // Binary search: true when a word of that name is present; Index is its
    // position or the place it would go.
    bool Search(const QString &Key, int &Index) const;
    int IndexOf(const TExprWord *Item) const;
    // Inserts the word in name order and returns it; a word whose name is
    // present already is discarded and null returned.
    TExprWord *Add(std::unique_ptr<TExprWord> Item);
    // The word of that name (any case), or null.
    TExprWord *Find(const QString &Name) const;
    // Takes the word of that name out of the list and hands it back (null when absent).
    std::unique_ptr<TExprWord> Extract(const QString &Name);
    int count() const { return int(FItems.size()); }
    TExprWord *at(int i) const { return FItems[std::size_t(i)].get(); }

private:
    std::vector<std::unique_ptr<TExprWord>> FItems;
};
