#pragma once
// Runs parsed VBScript: variables in a global frame and one frame per
// procedure call, named automation objects (with their members as global
// names when asked), the Err object and On Error Resume Next. Members of
// automation objects go through TAutoObject::Invoke; a member with
// dispatch id 0 is an object's default member, so "Charts(0)" is
// "Charts.Item(0)", and For Each walks a collection by Count and that
// default member from index 0.

#include "automation/vbscript/VbsBuiltins.h"
#include "automation/vbscript/VbsSyntax.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>

class TVbsInterpreter {
public:
    // Asked between statements every StopInterval (the host pumps its events
    // there); true ends the run with "Script stopped".
    std::function<bool()> ShouldStop;
    static constexpr int StopInterval = 25; // ms
    // Set when the engine is reset under a running script: the run stops.
    bool Abandoned = false;

    void AddObject(const QString &name, TAutoRef object, bool globalMembers);
    // Keeps the code's procedures and runs its top-level statements. Raises EVbsError.
    void Run(std::unique_ptr<TVbsProgram> program);
    // The lines of the code added as that chunk, for error reports.
    const QStringList &Lines(int chunk) const { return FPrograms.at(std::size_t(chunk))->Lines; }
    int Chunks() const { return int(FPrograms.size()); }

private:
    struct TVar {
        TVbsValue Value;
        bool IsConst = false;
    };
    using TVarP = std::shared_ptr<TVar>;
    struct TFrame {
        QHash<QString, TVarP> Vars;
        bool ResumeNext = false;
    };
    struct TNamed {
        QString Key;
        TAutoRef Object;
        bool Global;
    };
    enum class TFlow { Next, ExitFor, ExitDo, ExitProc };

    std::vector<std::unique_ptr<TVbsProgram>> FPrograms;
    QHash<QString, std::shared_ptr<TVbsProc>> FProcs;
    std::vector<TNamed> FNamed;
    TFrame FGlobal;
    std::vector<TFrame *> FFrames{&FGlobal};
    bool FExplicit = false;
    EVbsError FErr; // Number 0 when clear
    int FDepth = 0;   // procedure calls
    int FNesting = 0; // statements and expressions being evaluated
    struct TNest {
        TVbsInterpreter &I;
        explicit TNest(TVbsInterpreter &i);
        ~TNest() { --I.FNesting; }
    };
    TVbsBuiltinState FBuiltins;

    TFrame &Frame() { return *FFrames.back(); }
    TVar *Find(const QString &key);
    // Find through the cache of the place that names the variable.
    TVar *Find(const QString &key, const TVbsVarCache &cache);
    // A new variable of a frame; the scopes change.
    void Declare(TFrame &frame, const QString &key, const TVarP &var);
    std::uint64_t FStamp = 1;
    static constexpr int ClockTurns = 16; // statements between readings of the clock
    int FTurns = 0;             // statements since the clock was read
    QElapsedTimer FClock;       // since the run began
    qint64 FNextAsk = 0;        // when ShouldStop is asked next
    TAutoRef GlobalMemberOwner(const QString &name) const;
    const TNamed *Named(const QString &key) const;
    bool IsErr(const TVbsExpr &e);
    void CheckStop();
    void StopAfterCall();

    TFlow Block(const TVbsBlock &block);
    TFlow Guarded(const TVbsStmt &s);
    TFlow Execute(const TVbsStmt &s);
    TFlow For(const TVbsStmt &s);
    TFlow ForEach(const TVbsStmt &s);
    TFlow Do(const TVbsStmt &s);
    TFlow Select(const TVbsStmt &s);
    void Dim(const TVbsStmt &s);

    TVbsValue Eval(const TVbsExpr &e);
    TVbsArgs EvalArgs(const std::vector<TVbsExprP> &args);
    TVbsValue EvalName(const TVbsExpr &e);
    TVbsValue EvalCall(const TVbsExpr &e);
    TVbsValue CallProc(const TVbsProc &proc, const std::vector<TVbsExprP> &args);
    TVbsValue CallMember(const TAutoRef &object, const QString &name, const TVbsArgs &args);
    TVbsValue Index(const TVbsValue &value, const TVbsArgs &args);
    TVbsValue ErrMember(const QString &key, const TVbsArgs &args);

    void Store(const TVbsExpr &target, const TVbsValue &value);
    void StoreName(const QString &name, const QString &key, const TVbsValue &value,
                   const TVbsVarCache *cache = nullptr);
    void PutMember(const TAutoRef &object, const QString &name, TVbsArgs args, const TVbsValue &value);
};
