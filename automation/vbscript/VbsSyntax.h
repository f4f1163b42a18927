#pragma once
// The parsed script: expressions, statements and procedures, each with the
// place of its first token so that a run-time error names its statement.

#include "automation/vbscript/VbsValue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class TVbsOp {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    And, Or, Xor, Eqv, Imp, Not, Neg, Plus,
};

// The variable a name found, kept while the interpreter's scopes stay as
// they were (the stamp changes whenever a variable or a frame comes or goes),
// so that a loop finds its variables without looking them up by name.
struct TVbsVarCache {
    mutable void *Var = nullptr;
    mutable std::uint64_t Stamp = 0;
};

struct TVbsExpr;
using TVbsExprP = std::unique_ptr<TVbsExpr>;

struct TVbsExpr {
    enum TKind { Literal, Ident, Member, Call, Unary, Binary } Kind = Literal;
    TVbsValue Value;     // Literal
    QString Name;        // Ident, Member: as written
    QString Key;         // lower-cased
    TVbsOp Op = TVbsOp::Add;
    TVbsExprP Left;      // Member: the object; Call: the callee; Unary, Binary
    TVbsExprP Right;     // Binary
    std::vector<TVbsExprP> Args; // Call
    bool Parenthesized = false; // "(x)": passed by value even to a ByRef parameter
    int Depth = 1;       // of the tree below, bounded so that evaluating it cannot exhaust the stack
    int Line = 0;
    int Column = 0;
    TVbsVarCache Cache;  // Ident: the variable the name found last
};

struct TVbsStmt;
using TVbsBlock = std::vector<std::unique_ptr<TVbsStmt>>;

struct TVbsDecl {
    QString Name;
    QString Key;
    bool IsArray = false;
    std::vector<TVbsExprP> Bounds; // upper bounds; none for "a()"
    TVbsExprP Value;               // Const
};

struct TVbsCaseItem {
    enum TKind { Value, Range, Is } Kind = Value;
    TVbsOp Op = TVbsOp::Eq; // Is
    TVbsExprP A, B;
};

struct TVbsCase {
    std::vector<TVbsCaseItem> Items; // none for Case Else
    TVbsBlock Body;
};

struct TVbsStmt {
    enum TKind { Dim, ReDim, Const, Assign, Call, If, Select, For, ForEach, Do, Exit, OnErrorResume, OnErrorGoto0 } Kind;
    int Chunk = 0;
    int Line = 0;
    int Column = 0;
    std::vector<TVbsDecl> Decls;      // Dim, ReDim, Const
    bool Preserve = false;            // ReDim
    bool IsSet = false;               // Assign
    TVbsExprP Target, Value;          // Assign; Call: Target; For: Value from, To, Step; ForEach: Value
    TVbsExprP To, Step;
    QString Var, VarKey;              // For, ForEach
    TVbsVarCache Cache;               // For: the loop variable
    std::vector<TVbsExprP> Conds;     // If: one per block; Do: [0] when it has one
    std::vector<TVbsBlock> Blocks;    // If; loops: [0] the body
    TVbsBlock Else;                   // If
    bool HasElse = false;
    std::vector<TVbsCase> Cases;      // Select
    bool CondFirst = false, Until = false; // Do
    enum TExit { ExitSub, ExitFunction, ExitFor, ExitDo } ExitKind = ExitSub;
};

struct TVbsParam {
    QString Name;
    QString Key;
    bool ByVal = false;
};

struct TVbsProc {
    QString Name;
    QString Key;
    bool IsFunction = false;
    std::vector<TVbsParam> Params;
    TVbsBlock Body;
};

// One piece of code added: its lines, its top-level statements and its procedures.
struct TVbsProgram {
    QStringList Lines;
    TVbsBlock Top;
    std::vector<std::shared_ptr<TVbsProc>> Procs;
    bool OptionExplicit = false;
};

// Parses the code as chunk number chunk; a fault raises EVbsSyntax.
std::unique_ptr<TVbsProgram> VbsParse(const QString &code, int chunk);
