/*
 * Runs a parsed script by walking its tree, against the objects a host has added. Run registers a
 * chunk's procedures and hands its top block to Block, which sends each statement through Guarded
 * to Execute; expressions go through Eval and assignments through Store. Exits travel up as TFlow
 * results, errors as EVbsError exceptions, which Guarded places and, under On Error Resume Next,
 * keeps in FErr. Variables live in the running procedure's frame or in FGlobal, and lookups cached
 * in the tree hold only while FStamp stays the same.
 */
#include "automation/vbscript/VbsInterpreter.h"

#include "automation/AutoObject.h"
#include "automation/vbscript/VbsOperators.h"

#include <exception>

namespace {

// Procedure calls deep enough for real recursion; and, since each call may
// sit deep inside statements and expressions, a bound on the nesting of the
// whole tree walk, so that it stays far inside the thread's stack.
constexpr int MaxDepth = 200;
// Counts statements and expressions together, since both recurse through TNest; a single deeply
// nested expression can reach it without any procedure call.
constexpr int MaxNesting = 2500;

// Any failure below a statement as the language's error.
EVbsError Caught()
{
    // Rethrows the exception being handled to learn its type, so this may be called only from
    // inside a catch block. The handler for bad_alloc has to stand before the one for
    // std::exception, its base, which would otherwise take it.
    try {
        throw;
    } catch (const EVbsError &e) {
        return e;
    } catch (const EAutoError &e) {
        EVbsError v;
        v.Number = std::int32_t(e.Code);
        v.Description = e.Description;
        return v;
    } catch (const std::bad_alloc &) {
        EVbsError v;
        v.Number = vbeOutOfMemory;
        v.Description = VbsErrorText(vbeOutOfMemory);
        return v;
    } catch (const std::exception &e) {
        EVbsError v;
        v.Number = std::int32_t(hrUnexpected);
        v.Description = QString::fromStdString(e.what());
        return v;
    }
}

const TMemberInfo *DefaultMember(const TTypeInfo &type)
{
    // DispId 0 marks the default member. Puts are passed over, so the result is something that can
    // be read; PutMember looks up the matching put by its name.
    for (const TMemberInfo &m : type.Members)
        if (m.DispId == 0 && m.Kind != TMemberKind::Put)
            return &m;
    return nullptr;
}

TAutoArgs AutoArgs(const TVbsArgs &args)
{
    TAutoArgs out;
    for (const TVbsValue &a : args)
        out.push_back(a.ToAuto());
    return out;
}

} // namespace

void TVbsInterpreter::AddObject(const QString &name, TAutoRef object, bool globalMembers)
{
    // The key is lowered because lookups compare it with lowered names. Of two objects under one
    // name the first added is found, as Named searches from the front.
    FNamed.push_back({name.toLower(), std::move(object), globalMembers});
}

void TVbsInterpreter::Run(std::unique_ptr<TVbsProgram> program)
{
    // Once one chunk asks for Option Explicit, it stays on for the chunks that follow.
    FExplicit = FExplicit || program->OptionExplicit;
    // Procedures are registered before the first statement runs, so code can call one that is
    // defined further down. A later chunk's procedure replaces an earlier one of the same key.
    for (const auto &p : program->Procs)
        FProcs.insert(p->Key, p);
    FPrograms.push_back(std::move(program));
    // A run starts outside every procedure, whatever an earlier one left.
    FFrames.assign(1, &FGlobal);
    // FGlobal itself is kept between runs, with its variables and its On Error setting. The new
    // stamp drops cached lookups made under other frames.
    ++FStamp;
    FDepth = 0;
    FNesting = 0;
    FTurns = 0;
    FClock.start();
    // Zero makes the first reading of the clock ask the host at once.
    FNextAsk = 0;
    Block(FPrograms.back()->Top);
}

TVbsInterpreter::TVar *TVbsInterpreter::Find(const QString &key)
{
    // Only two scopes exist: the running procedure's and the global one. A caller's locals are not
    // visible to the procedure it calls.
    auto it = Frame().Vars.find(key);
    if (it != Frame().Vars.end())
        return it->get();
    it = FGlobal.Vars.find(key);
    return it != FGlobal.Vars.end() ? it->get() : nullptr;
}

TVbsInterpreter::TVar *TVbsInterpreter::Find(const QString &key, const TVbsVarCache &cache)
{
    // An equal stamp means that no variable was declared and no frame pushed or popped since the
    // lookup, so the raw pointer still names the right variable. A miss is not cached, and is
    // searched for again each time.
    if (cache.Stamp == FStamp)
        return static_cast<TVar *>(cache.Var);
    TVar *var = Find(key);
    if (var) {
        cache.Var = var;
        cache.Stamp = FStamp;
    }
    return var;
}

void TVbsInterpreter::Declare(TFrame &frame, const QString &key, const TVarP &var)
{
    // Inserting may replace, and so free, a variable that caches in the tree point to; the new
    // stamp keeps them from being used.
    frame.Vars.insert(key, var);
    ++FStamp;
}

const TVbsInterpreter::TNamed *TVbsInterpreter::Named(const QString &key) const
{
    for (const TNamed &n : FNamed)
        if (n.Key == key)
            return &n;
    return nullptr;
}

TAutoRef TVbsInterpreter::GlobalMemberOwner(const QString &name) const
{
    // Objects are tried in the order they were added, and the first that has the member wins.
    for (const TNamed &n : FNamed)
        if (n.Global && n.Object && HasMember(n.Object->Interface(), name))
            return n.Object;
    return nullptr;
}

bool TVbsInterpreter::IsErr(const TVbsExpr &e)
{
    // A script variable named err hides the built-in object.
    return e.Kind == TVbsExpr::Ident && e.Key == QLatin1String("err") && !Find(e.Key);
}

void TVbsInterpreter::CheckStop()
{
    // Set when the engine is reset during a run; raising here is what ends the old interpreter's
    // script.
    if (Abandoned)
        VbsRaise(vbeStopped);
    if (VbsHeapInUse() > VbsMaxHeap)
        VbsReserveHeap(0);
    // The host is asked on a clock, not at every statement: pumping its
    // events costs far more than a statement. The clock is read every few
    // statements, which bounds the wait by a few statements' time.
    if (++FTurns < ClockTurns)
        return;
    FTurns = 0;
    const qint64 now = FClock.elapsed();
    if (now < FNextAsk)
        return;
    FNextAsk = now + StopInterval;
    if (ShouldStop && ShouldStop())
        VbsRaise(vbeStopped);
}

// A member may have waited or pumped events (Sleep, a capture) while Stop
// was pressed: once a stop interval has gone by, the host is asked at once,
// so that the stop is told at the statement that made the call.
void TVbsInterpreter::StopAfterCall()
{
    if (FClock.elapsed() < FNextAsk) {
        // Too early to ask, but the count is filled up so that the next CheckStop reads the clock
        // instead of waiting out its turns.
        FTurns = ClockTurns;
        return;
    }
    // CheckStop adds one before it compares, so this count makes it read the clock now.
    FTurns = ClockTurns - 1;
    CheckStop();
}

// ---- statements

TVbsInterpreter::TFlow TVbsInterpreter::Block(const TVbsBlock &block)
{
    // The first flow other than Next ends the block and is handed up: For and For Each consume
    // ExitFor, Do consumes ExitDo, and CallProc ends any that reaches it.
    for (const auto &s : block) {
        const TFlow flow = Guarded(*s);
        if (flow != TFlow::Next)
            return flow;
    }
    return TFlow::Next;
}

TVbsInterpreter::TFlow TVbsInterpreter::Guarded(const TVbsStmt &s)
{
    try {
        // Inside the try, so that running out of nesting is reported at this statement like any
        // other error.
        const TNest nest(*this);
        CheckStop();
        return Execute(s);
    } catch (...) {
        EVbsError e = Caught();
        // The innermost statement places the error; the statements around it, and those of the
        // callers, see Placed and leave the position alone.
        if (!e.Placed) {
            e.Placed = true;
            e.Chunk = s.Chunk;
            e.Line = s.Line;
            e.Column = s.Column;
        }
        // Unwinding has already popped the frames of procedures called from here, so Frame() is
        // this statement's own. An error in a procedure without Resume Next thus climbs to the
        // caller's call statement, and a caller that has it goes on after that call.
        if (e.Fatal || !Frame().ResumeNext)
            throw e;
        FErr = e;
        // Failure codes of the HRESULT kind are negative as 32-bit numbers; they keep an empty
        // source, as they don't come from the language itself.
        if (FErr.Source.isEmpty() && e.Number > 0)
            FErr.Source = QStringLiteral("VBScript runtime error");
        return TFlow::Next;
    }
}

TVbsInterpreter::TFlow TVbsInterpreter::Execute(const TVbsStmt &s)
{
    switch (s.Kind) {
    case TVbsStmt::Dim:
    case TVbsStmt::ReDim:
        Dim(s);
        break;
    case TVbsStmt::Const:
        // Each constant is declared before the next one's value is evaluated. It gets a variable
        // of its own rather than a store into an existing one, which Store would refuse for a
        // constant.
        for (const TVbsDecl &d : s.Decls) {
            auto var = std::make_shared<TVar>();
            var->Value = Eval(*d.Value).Stored();
            var->IsConst = true;
            Declare(Frame(), d.Key, var);
        }
        break;
    case TVbsStmt::Assign: {
        // The right side is evaluated before any object or index on the left, so its side effects
        // come first.
        const TVbsValue v = Eval(*s.Value);
        if (s.IsSet && v.Kind() != TVbsValue::Object)
            VbsRaise(vbeObjectRequired);
        Store(*s.Target, v);
        break;
    }
    case TVbsStmt::Call:
        Eval(*s.Target);
        break;
    case TVbsStmt::If:
        // Conditions are evaluated only up to the first true one. An error in a condition leaves
        // the If as a whole, because it is the If statement that Guarded catches it for.
        for (std::size_t i = 0; i < s.Conds.size(); ++i)
            if (VbsTruth(Eval(*s.Conds[i])))
                return Block(s.Blocks[i]);
        if (s.HasElse)
            return Block(s.Else);
        break;
    case TVbsStmt::Select:
        return Select(s);
    case TVbsStmt::For:
        return For(s);
    case TVbsStmt::ForEach:
        return ForEach(s);
    case TVbsStmt::Do:
        return Do(s);
    case TVbsStmt::Exit:
        switch (s.ExitKind) {
        case TVbsStmt::ExitFor:
            return TFlow::ExitFor;
        case TVbsStmt::ExitDo:
            return TFlow::ExitDo;
        default:
            return TFlow::ExitProc;
        }
    case TVbsStmt::OnErrorResume:
    case TVbsStmt::OnErrorGoto0:
        // The setting belongs to the frame and goes away with the procedure, whereas FErr is
        // shared by all frames; both forms of the statement clear it.
        Frame().ResumeNext = s.Kind == TVbsStmt::OnErrorResume;
        FErr = EVbsError();
        break;
    }
    return TFlow::Next;
}

void TVbsInterpreter::Dim(const TVbsStmt &s)
{
    for (const TVbsDecl &d : s.Decls) {
        // The bounds are evaluated before the variable is looked up: they may call procedures that
        // declare or replace variables, which could leave a pointer found earlier dangling.
        std::vector<int> upper;
        for (const auto &b : d.Bounds)
            upper.push_back(Eval(*b).ToLong());
        // ReDim also reaches a global array from inside a procedure. Dim looks only in the current
        // frame, so it can declare a local that hides a global.
        TVar *var = s.Kind == TVbsStmt::ReDim ? Find(d.Key) : Frame().Vars.value(d.Key).get();
        if (!var) {
            auto made = std::make_shared<TVar>();
            Declare(Frame(), d.Key, made);
            var = made.get();
        } else if (var->IsConst) {
            VbsRaise(vbeIllegalAssignment, d.Name);
        } else if (s.Kind == TVbsStmt::Dim) {
            continue; // declared again: keeps its value
        }
        if (!d.IsArray)
            continue;
        // An existing array is resized in place, whether or not its contents are to be preserved;
        // anything else the variable held is replaced by a new array below.
        if (s.Kind == TVbsStmt::ReDim && var->Value.Kind() == TVbsValue::Array) {
            var->Value.ToArray()->Resize(upper, s.Preserve);
            continue;
        }
        auto array = std::make_shared<TVbsArray>();
        // Without bounds the array stays unsized until a ReDim gives it some.
        if (!upper.empty())
            array->Resize(upper, false);
        var->Value = array;
    }
}

TVbsInterpreter::TFlow TVbsInterpreter::For(const TVbsStmt &s)
{
    // Limits and step are evaluated once, so changes the body makes to the variables behind them
    // don't alter the loop.
    const TVbsValue from = Eval(*s.Value), to = Eval(*s.To);
    const TVbsValue step = s.Step ? Eval(*s.Step) : TVbsValue(std::int32_t(1));
    // The counter stays an integer only if all three are Long; otherwise it is a Double from the
    // first turn on.
    const bool longs = from.Kind() == TVbsValue::Long && to.Kind() == TVbsValue::Long && step.Kind() == TVbsValue::Long;
    const double last = to.ToDouble(), by = step.ToDouble();
    StoreName(s.Var, s.VarKey, longs ? from : TVbsValue(from.ToDouble()), &s.Cache);
    for (;;) {
        // Asked here as well as in Guarded, since an empty body has no statement that would notice
        // a stop.
        CheckStop();
        TVar *var = Find(s.VarKey, s.Cache);
        const double at = var ? var->Value.ToDouble() : 0;
        // The limit is inclusive and tested before each turn: 1 To 3 runs for 1, 2 and 3 and
        // leaves the counter at 4, while 5 To 1 runs no turn and leaves it at 5. A step of 0
        // counts as upward.
        if (by >= 0 ? at > last : at < last)
            break;
        const TFlow flow = Block(s.Blocks[0]);
        if (flow == TFlow::ExitFor)
            break;
        if (flow != TFlow::Next)
            return flow;
        // Looked up and read again because the body may have changed the counter, and calls it
        // made may have outdated the cached pointer.
        var = Find(s.VarKey, s.Cache);
        const double next = (var ? var->Value.ToDouble() : 0) + by;
        // A counter that leaves the Long range goes on as a Double. With a limit of 2147483647 the
        // last step gives 2147483648, which is above the limit and ends the loop, where a 32-bit
        // counter would overflow.
        if (longs && next <= 2147483647.0 && next >= -2147483648.0)
            StoreName(s.Var, s.VarKey, std::int32_t(next), &s.Cache);
        else
            StoreName(s.Var, s.VarKey, next, &s.Cache);
    }
    return TFlow::Next;
}

TVbsInterpreter::TFlow TVbsInterpreter::ForEach(const TVbsStmt &s)
{
    const TVbsValue group = Eval(*s.Value);
    auto turn = [&](const TVbsValue &item) {
        CheckStop();
        StoreName(s.Var, s.VarKey, item);
        return Block(s.Blocks[0]);
    };
    if (group.Kind() == TVbsValue::Array) {
        // The loop walks a copy of the elements, so the body may resize or fill the array without
        // disturbing it.
        const std::vector<TVbsValue> items = group.ToArray()->Items;
        for (const TVbsValue &item : items) {
            const TFlow flow = turn(item);
            if (flow == TFlow::ExitFor)
                break;
            if (flow != TFlow::Next)
                return flow;
        }
        return TFlow::Next;
    }
    const TAutoRef object = group.Kind() == TVbsValue::Object ? group.ToObject() : nullptr;
    // Any object with a Count and a default member serves as a collection; its items are fetched
    // through that member by index, from 0.
    if (!object || !HasMember(object->Interface(), QStringLiteral("Count")) || !DefaultMember(object->Interface()))
        VbsRaise(vbeNotCollection);
    // Read once: items the body adds are not visited, and indexes up to the first count are still
    // asked for if it removes some.
    const std::int32_t count = CallMember(object, QStringLiteral("Count"), {}).ToLong();
    for (std::int32_t i = 0; i < count; ++i) {
        const TFlow flow = turn(Index(object, {TVbsValue(i)}));
        if (flow == TFlow::ExitFor)
            break;
        if (flow != TFlow::Next)
            return flow;
    }
    return TFlow::Next;
}

TVbsInterpreter::TFlow TVbsInterpreter::Do(const TVbsStmt &s)
{
    // While goes on as long as the condition is true, Until as long as it is false. Without a
    // condition only an exit or an error ends the loop.
    auto goOn = [&] { return s.Conds.empty() || VbsTruth(Eval(*s.Conds[0])) != s.Until; };
    for (;;) {
        CheckStop();
        if (s.CondFirst && !goOn())
            break;
        const TFlow flow = Block(s.Blocks[0]);
        if (flow == TFlow::ExitDo)
            break;
        if (flow != TFlow::Next)
            return flow;
        if (!s.CondFirst && !goOn())
            break;
    }
    return TFlow::Next;
}

TVbsInterpreter::TFlow TVbsInterpreter::Select(const TVbsStmt &s)
{
    // The tested value is evaluated once, and case items in order up to the first match, so calls
    // in later cases don't run. A range includes both ends, and its upper end is evaluated only
    // when the lower one passes.
    const TVbsValue v = Eval(*s.Value);
    for (const TVbsCase &c : s.Cases)
        for (const TVbsCaseItem &item : c.Items) {
            bool match = false;
            switch (item.Kind) {
            case TVbsCaseItem::Value:
                match = VbsTruth(VbsBinary(TVbsOp::Eq, v, Eval(*item.A)));
                break;
            case TVbsCaseItem::Range:
                match = VbsTruth(VbsBinary(TVbsOp::Ge, v, Eval(*item.A))) &&
                        VbsTruth(VbsBinary(TVbsOp::Le, v, Eval(*item.B)));
                break;
            case TVbsCaseItem::Is:
                match = VbsTruth(VbsBinary(item.Op, v, Eval(*item.A)));
                break;
            }
            if (match)
                return Block(c.Body);
        }
    return s.HasElse ? Block(s.Else) : TFlow::Next;
}

// ---- expressions

TVbsInterpreter::TNest::TNest(TVbsInterpreter &i) : I(i)
{
    // A constructor that throws gets no destructor call, so the count is taken back here by hand.
    if (++I.FNesting > MaxNesting) {
        --I.FNesting;
        VbsRaise(vbeOutOfStack);
    }
}

TVbsValue TVbsInterpreter::Eval(const TVbsExpr &e)
{
    const TNest nest(*this);
    switch (e.Kind) {
    case TVbsExpr::Literal:
        return e.Value;
    case TVbsExpr::Ident:
        return EvalName(e);
    case TVbsExpr::Member:
        // Err must be caught before its left side is evaluated, as the bare name yields the error
        // number and not an object.
        if (IsErr(*e.Left))
            return ErrMember(e.Key, {});
        return CallMember(Eval(*e.Left).ToObject(), e.Name, {});
    case TVbsExpr::Call:
        return EvalCall(e);
    case TVbsExpr::Unary:
        return VbsUnary(e.Op, Eval(*e.Left));
    case TVbsExpr::Binary: {
        // A separate step fixes the order from left to right, which C++ leaves open for function
        // arguments. Both operands are evaluated whatever the operator, so And and Or don't
        // short-circuit.
        const TVbsValue a = Eval(*e.Left);
        return VbsBinary(e.Op, a, Eval(*e.Right));
    }
    }
    return {};
}

TVbsArgs TVbsInterpreter::EvalArgs(const std::vector<TVbsExprP> &args)
{
    TVbsArgs out;
    out.reserve(args.size());
    for (const auto &a : args)
        out.push_back(Eval(*a));
    return out;
}

TVbsValue TVbsInterpreter::EvalName(const TVbsExpr &e)
{
    // The order of these lookups decides what hides what: a script's variables and procedures come
    // before constants and built-ins, and those before the host's objects and their global
    // members. Inside a function its own name finds the result variable here.
    if (TVar *var = Find(e.Key, e.Cache))
        return var->Value;
    if (auto proc = FProcs.value(e.Key))
        return CallProc(*proc, {});
    if (e.Key == QLatin1String("err"))
        return FErr.Number;
    TVbsValue constant;
    if (FindVbsConstant(e.Key, constant))
        return constant;
    if (const TVbsBuiltin *b = FindVbsBuiltin(e.Key)) {
        if (b->MinArgs > 0)
            VbsRaise(vbeArgCount, e.Name);
        return b->Run(FBuiltins, {});
    }
    if (const TNamed *n = Named(e.Key))
        return n->Object;
    if (TAutoRef owner = GlobalMemberOwner(e.Name))
        return CallMember(owner, e.Name, {});
    // Without Option Explicit an unknown name reads as an empty value; reading does not declare
    // it.
    if (FExplicit)
        VbsRaise(vbeUndefined, e.Name);
    return {};
}

TVbsValue TVbsInterpreter::EvalCall(const TVbsExpr &e)
{
    const TVbsExpr &callee = *e.Left;
    if (callee.Kind == TVbsExpr::Ident) {
        TVar *var = Find(callee.Key);
        // Inside a function its name is the result; with arguments, a call of it.
        if (auto proc = FProcs.value(callee.Key); proc && (!var || !e.Args.empty()))
            return CallProc(*proc, e.Args);
        if (var) {
            // A copy, because evaluating the arguments may run code that assigns to or replaces
            // the variable.
            const TVbsValue v = var->Value;
            return Index(v, EvalArgs(e.Args));
        }
        if (const TVbsBuiltin *b = FindVbsBuiltin(callee.Key)) {
            if (int(e.Args.size()) < b->MinArgs || int(e.Args.size()) > b->MaxArgs)
                VbsRaise(vbeArgCount, callee.Name);
            return b->Run(FBuiltins, EvalArgs(e.Args));
        }
        if (const TNamed *n = Named(callee.Key))
            return Index(n->Object, EvalArgs(e.Args));
        if (TAutoRef owner = GlobalMemberOwner(callee.Name))
            return CallMember(owner, callee.Name, EvalArgs(e.Args));
        VbsRaise(FExplicit ? vbeUndefined : vbeTypeMismatch, callee.Name);
    }
    if (callee.Kind == TVbsExpr::Member) {
        if (IsErr(*callee.Left))
            return ErrMember(callee.Key, EvalArgs(e.Args));
        const TAutoRef object = Eval(*callee.Left).ToObject();
        return CallMember(object, callee.Name, EvalArgs(e.Args));
    }
    const TVbsValue v = Eval(callee);
    return Index(v, EvalArgs(e.Args));
}

TVbsValue TVbsInterpreter::CallProc(const TVbsProc &proc, const std::vector<TVbsExprP> &args)
{
    if (args.size() != proc.Params.size())
        VbsRaise(vbeArgCount, proc.Name);
    if (FDepth >= MaxDepth)
        VbsRaise(vbeOutOfStack);
    // The frame is filled first and pushed only after the last argument, so the arguments are
    // evaluated among the caller's variables.
    TFrame frame;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const TVbsParam &p = proc.Params[i];
        const TVbsExpr &a = *args[i];
        // ByRef binds the caller's variable itself; anything else gets a copy.
        if (!p.ByVal && a.Kind == TVbsExpr::Ident && !a.Parenthesized) {
            // Sharing the variable lets the procedure's assignments reach the caller: with a ByRef
            // parameter, passing x can change x, while a parenthesized x, an array element or a
            // constant is copied.
            TVarP bound = Frame().Vars.value(a.Key);
            if (!bound)
                bound = FGlobal.Vars.value(a.Key);
            if (bound && !bound->IsConst) {
                frame.Vars.insert(p.Key, bound);
                continue;
            }
        }
        auto var = std::make_shared<TVar>();
        var->Value = Eval(a).Stored();
        frame.Vars.insert(p.Key, var);
    }
    TVarP result;
    if (proc.IsFunction) {
        result = std::make_shared<TVar>();
        // The result is an ordinary variable under the function's name, which the body assigns to;
        // if it doesn't, the call gives an empty value.
        frame.Vars.insert(proc.Key, result);
    }
    struct TPush {
        TVbsInterpreter &I;
        TPush(TVbsInterpreter &i, TFrame *f) : I(i)
        {
            I.FFrames.push_back(f);
            ++I.FDepth;
            ++I.FStamp;
        }
        // Runs on errors too, so depth and frames are right when Guarded looks at Frame(). The new
        // stamp matters on the way out as well, since cached pointers may name variables of the
        // frame about to be destroyed.
        ~TPush()
        {
            I.FFrames.pop_back();
            --I.FDepth;
            ++I.FStamp;
        }
    } push(*this, &frame);
    Block(proc.Body);
    return result ? result->Value : TVbsValue();
}

// A method, else a property get; arguments given to a member that takes
// none go to the default member of what it gives ("Charts(0)").
TVbsValue TVbsInterpreter::CallMember(const TAutoRef &object, const QString &name, const TVbsArgs &args)
{
    if (!object)
        VbsRaise(vbeObjectRequired, name);
    const TTypeInfo &type = object->Interface();
    const TMemberInfo *info = FindMember(type, name, TMemberKind::Method);
    if (!info)
        info = FindMember(type, name, TMemberKind::Get);
    if (!info)
        VbsRaise(vbeNoMember, name);
    // For Charts(0) the member is invoked without arguments, and the 0 is passed on to Index,
    // which applies it to the result.
    if (info->ArgCount() == 0 && !args.empty())
        return Index(TVbsValue::FromAuto(object->Invoke(name, info->Kind, {})), args);
    if (int(args.size()) != info->ArgCount())
        VbsRaise(vbeArgCount, name);
    const TVbsValue result = TVbsValue::FromAuto(object->Invoke(name, info->Kind, AutoArgs(args)));
    StopAfterCall();
    return result;
}

TVbsValue TVbsInterpreter::Index(const TVbsValue &value, const TVbsArgs &args)
{
    // Empty parentheses change nothing: the value itself comes back, be it an array, an object or
    // a plain value.
    if (args.empty())
        return value;
    if (value.Kind() == TVbsValue::Array) {
        std::vector<std::int32_t> index;
        for (const TVbsValue &a : args)
            index.push_back(a.ToLong());
        return value.ToArray()->At(index);
    }
    if (value.Kind() != TVbsValue::Object)
        VbsRaise(vbeTypeMismatch);
    const TAutoRef object = value.ToObject();
    if (!object)
        VbsRaise(vbeObjectRequired);
    const TMemberInfo *def = DefaultMember(object->Interface());
    if (!def)
        VbsRaise(vbeNoMember);
    return CallMember(object, QLatin1String(def->Name), args);
}

TVbsValue TVbsInterpreter::ErrMember(const QString &key, const TVbsArgs &args)
{
    if (key == QLatin1String("number") && args.empty())
        return FErr.Number;
    if (key == QLatin1String("description") && args.empty())
        return FErr.Description;
    if (key == QLatin1String("source") && args.empty())
        return FErr.Source;
    if (key == QLatin1String("clear") && args.empty()) {
        FErr = EVbsError();
        return {};
    }
    // Takes the number, then optionally source and description. Number 0 is refused, since it
    // stands for no error; a missing description is filled with the language's text for the
    // number.
    if (key == QLatin1String("raise") && !args.empty() && args.size() <= 3) {
        EVbsError e;
        e.Number = args[0].ToLong();
        if (e.Number == 0)
            VbsRaise(vbeInvalidCall);
        e.Source = args.size() > 1 ? args[1].ToText() : QStringLiteral("VBScript runtime error");
        e.Description = args.size() > 2 ? args[2].ToText() : VbsErrorText(e.Number);
        throw e;
    }
    VbsRaise(vbeNoMember, QStringLiteral("Err.") + key);
}

// ---- assignment

void TVbsInterpreter::Store(const TVbsExpr &target, const TVbsValue &value)
{
    switch (target.Kind) {
    case TVbsExpr::Ident:
        StoreName(target.Name, target.Key, value, &target.Cache);
        return;
    case TVbsExpr::Member:
        if (IsErr(*target.Left)) {
            if (target.Key == QLatin1String("number"))
                FErr.Number = value.ToLong();
            else if (target.Key == QLatin1String("description"))
                FErr.Description = value.ToText();
            else if (target.Key == QLatin1String("source"))
                FErr.Source = value.ToText();
            else
                VbsRaise(vbeNoMember, QStringLiteral("Err.") + target.Name);
            return;
        }
        PutMember(Eval(*target.Left).ToObject(), target.Name, {}, value);
        return;
    case TVbsExpr::Call: {
        const TVbsExpr &callee = *target.Left;
        if (callee.Kind == TVbsExpr::Ident) {
            if (TVar *var = Find(callee.Key)) {
                if (var->IsConst)
                    VbsRaise(vbeIllegalAssignment, callee.Name);
                // The value to store was computed before these indexes, and the constant check
                // above precedes them, so a refused assignment doesn't run their calls.
                TVbsArgs args = EvalArgs(target.Args);
                if (var->Value.Kind() == TVbsValue::Array) {
                    std::vector<std::int32_t> index;
                    for (const TVbsValue &a : args)
                        index.push_back(a.ToLong());
                    // Found again: evaluating the indexes may have run code.
                    if (TVar *again = Find(callee.Key); again && again->Value.Kind() == TVbsValue::Array)
                        again->Value.ToArray()->At(index) = value.Stored();
                    return;
                }
                const TAutoRef object = var->Value.ToObject();
                if (!object)
                    VbsRaise(vbeObjectRequired, callee.Name);
                const TMemberInfo *def = DefaultMember(object->Interface());
                if (!def)
                    VbsRaise(vbeNoMember, callee.Name);
                PutMember(object, QLatin1String(def->Name), std::move(args), value);
                return;
            }
            if (TAutoRef owner = GlobalMemberOwner(callee.Name)) {
                PutMember(owner, callee.Name, EvalArgs(target.Args), value);
                return;
            }
            VbsRaise(FExplicit ? vbeUndefined : vbeTypeMismatch, callee.Name);
        }
        if (callee.Kind == TVbsExpr::Member) {
            const TAutoRef object = Eval(*callee.Left).ToObject();
            PutMember(object, callee.Name, EvalArgs(target.Args), value);
            return;
        }
        break;
    }
    default:
        break;
    }
    VbsRaise(vbeIllegalAssignment);
}

void TVbsInterpreter::StoreName(const QString &name, const QString &key, const TVbsValue &value,
                                const TVbsVarCache *cache)
{
    // An existing variable comes first, then a host object's global member, and only then a new
    // variable. That one is made in the current frame, so assigning an undeclared name inside a
    // procedure creates a local.
    if (TVar *var = cache ? Find(key, *cache) : Find(key)) {
        if (var->IsConst)
            VbsRaise(vbeIllegalAssignment, name);
        var->Value = value.Stored();
        return;
    }
    if (TAutoRef owner = GlobalMemberOwner(name)) {
        PutMember(owner, name, {}, value);
        return;
    }
    if (FExplicit)
        VbsRaise(vbeUndefined, name);
    auto var = std::make_shared<TVar>();
    var->Value = value.Stored();
    Declare(Frame(), key, var);
}

void TVbsInterpreter::PutMember(const TAutoRef &object, const QString &name, TVbsArgs args, const TVbsValue &value)
{
    if (!object)
        VbsRaise(vbeObjectRequired, name);
    const TTypeInfo &type = object->Interface();
    const TMemberInfo *put = FindMember(type, name, TMemberKind::Put);
    // A put takes the value as its last argument after the indexes, hence the one extra: Item(2) =
    // v invokes it with 2 and v.
    if (put && put->ArgCount() == int(args.size()) + 1) {
        args.push_back(value);
        object->Invoke(name, TMemberKind::Put, AutoArgs(args));
        StopAfterCall();
        return;
    }
    // "obj.Items(2) = v": the indexes belong to the default member of what the property gives.
    const TMemberInfo *get = FindMember(type, name, TMemberKind::Get);
    if (get && get->ArgCount() == 0 && !args.empty()) {
        const TAutoRef inner = TVbsValue::FromAuto(object->Invoke(name, TMemberKind::Get, {})).ToObject();
        if (!inner)
            VbsRaise(vbeObjectRequired, name);
        const TMemberInfo *def = DefaultMember(inner->Interface());
        if (!def)
            VbsRaise(vbeNoMember, name);
        PutMember(inner, QLatin1String(def->Name), std::move(args), value);
        return;
    }
    // A property that can be put but not with this many indexes is an argument count error;
    // without a put the member counts as missing for assignment, even if it can be read.
    VbsRaise(put ? vbeArgCount : vbeNoMember, name);
}
