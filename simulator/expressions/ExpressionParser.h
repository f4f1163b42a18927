#pragma once
// The circuit expression parser: compiles lines of arithmetic over named
// doubles ("L1 = 2*Lbase", "if(f > 1e9, 10, 20)") into flat lists of
// operation records, once, and evaluates them as often as needed. A name used
// without a binding becomes a generated variable (NaN until assigned); "="
// assigns its right side to its left operand.
//
// Numbers take the user's decimal separator and always a point; the argument
// separator is ";" where the user's separator is ",", else ",", and ";" is
// taken everywhere. Expressions are bounded (MaxExpressionLength characters,
// MaxNesting levels of brackets), so text from a file can neither exhaust the
// stack nor hang: a bad expression raises an EParserException with its
// position; arithmetic faults raise EMathError.

#include "simulator/expressions/ExprWords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TExpressionParser {
public:
    static constexpr int MaxExpressionLength = 4096;
    static constexpr int MaxNesting = 100;

    TExpressionParser();
    ~TExpressionParser();
    TExpressionParser(const TExpressionParser &) = delete;
    TExpressionParser &operator=(const TExpressionParser &) = delete;

    QChar HexChar() const { return FHexChar; }
    void SetHexChar(QChar c) { FHexChar = c; }
    QChar ArgSeparator() const { return FArgSeparator; }
    bool Optimize() const { return FOptimize; }
    void SetOptimize(bool on) { FOptimize = on; }
    int CurrentIndex() const { return FCurrentIndex; }

    // Binds a name to a double (or string) kept alive by the caller as long as
    // the parser. A name that exists already (any case) keeps its word.
    void DefineVariable(const QString &AVarName, double *AValue);
    void DefineStringVariable(const QString &AVarName, const QString *AValue);
    void DefineFunction(const QString &AFunctName, TDoubleFunc AFuncAddress, int NArguments);
    // Removes the word named OldName, then adds AFunction unless it is null.
    void ReplaceFunction(const QString &OldName, std::unique_ptr<TFunction> AFunction);

    // Compiles the text (or finds it compiled already, any case), makes it
    // current and returns its index; -1 for an empty text.
    int AddExpression(const QString &AnExpression);
    double Evaluate(const QString &AnExpression);
    double EvaluateCurrent();
    // Evaluates every expression once in the order they were added.
    void EvaluateAll();
    void ClearExpressions();
    // Every generated variable, in word-list order.
    void GetGeneratedVars(QList<TGeneratedVariable *> &AList) const;
    // The word of that name (any case), or null.
    TExprWord *FindWord(const QString &AName) const { return FWordsList.Find(AName); }

    int ExpressionCount() const { return int(FExpressions.size()); }
    int ExpressionSize(int AIndex) const;
    QString Expression(int AIndex) const;
    double AsFloat(int AIndex);
    bool AsBoolean(int AIndex);
    QString AsString(int AIndex);
    QString AsHexadecimal(int AIndex);

private:
    struct TCompiled {
        QString Text; // as added
        std::vector<TExpressionRec> Records;
    };
    struct TToken {
        TExprWord *Word;
        int Pos; // 1-based character of the text
    };
    struct TNode;
    using TTokens = std::vector<TToken>;

    void FillExpressList();
    void AddWord(std::unique_ptr<TExprWord> w);
    TExprWord *AddConstant(std::unique_ptr<TExprWord> w);
    TTokens Tokenize(const QString &text);
    void Check(TTokens &t);
    void MergeStringComparisons(TTokens &t);
    std::unique_ptr<TNode> Build(const TTokens &t, int b, int e, int depth);
    std::unique_ptr<TNode> Leaf(const TToken &tok);
    void CheckArguments(const TNode &n) const;
    void Fold(std::unique_ptr<TNode> &n);
    std::vector<TExpressionRec> Link(const TNode &root) const;
    double Run(TCompiled &c);
    int Index(int AIndex) const;
    [[noreturn]] void SyntaxError(int pos) const;

    QChar FHexChar = u'$';
    QChar FArgSeparator = u',';
    QChar FDecimalSeparator = u'.';
    bool FOptimize = true;
    TExpressList FWordsList;
    std::vector<std::unique_ptr<TExprWord>> FConstantsList;
    std::vector<std::unique_ptr<TCompiled>> FExpressions;
    QHash<QString, int> FIndex; // lower-case text -> expression
    int FCurrentIndex = -1;
    QString FCompiling; // the text being compiled, for the syntax-error message
};
