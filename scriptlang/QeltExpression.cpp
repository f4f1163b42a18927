// The compiler of expressions: precedence, loads, literals, vector
// literals, calls with their choice among same-named routines, the type of
// every operator application, and the folding of constant expressions.
#include "analysis/EAbort.h"
#include "analysis/EqArith.h"
#include "analysis/EqInstructions.h"
#include "analysis/SourceScan.h"
#include "numeric/Vorntypes.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"

#include <algorithm>

namespace qelt {

namespace {

// Relations bind loosest of all operators: expression() and ConstExpression() look for one only
// after a whole sum has been read on the left.
bool IsRelation(TparseType t)
{
    return t == PTEQ || t == PTLT || t == PTGT || t == PTLTE || t == PTGTE || t == PTNEQ;
}

// Any token not listed comes out as lte, so callers must have made sure that t is a relation.
TCompareOp CompareOpOf(TparseType t)
{
    switch (t) {
    case PTEQ:
        return TCompareOp::eq;
    case PTNEQ:
        return TCompareOp::neq;
    case PTGT:
        return TCompareOp::gt;
    case PTGTE:
        return TCompareOp::gte;
    case PTLT:
        return TCompareOp::lt;
    default:
        return TCompareOp::lte;
    }
}

// Numbers only. Bool and String are left out, so neither is converted to another type nor taken as
// a vector element.
bool IsScalar(TNumtype t)
{
    return t == NTint || t == NTfloat || t == NTcomplex;
}

bool IsVector(TNumtype t)
{
    return t == NTIvector || t == NTRvector || t == NTCvector;
}

// The scalar kind of an operand: itself, or a vector's elements.
TNumtype ElementOf(TNumtype t)
{
    return t == NTIvector ? NTint : t == NTRvector ? NTfloat : t == NTCvector ? NTcomplex : t;
}

// Expects a scalar kind: whatever is not Int or Float gives the Complex vector.
TNumtype VectorOf(TNumtype element)
{
    return element == NTint ? NTIvector : element == NTfloat ? NTRvector : NTCvector;
}

// Int below Float below Complex.
TNumtype Wider(TNumtype a, TNumtype b)
{
    // Rests on the order of the enumerators in TNumtype. The test for narrowing in
    // expression(TNumtype) and the choice of the common type in ConstFold lean on the same order.
    return std::max(a, b);
}

// The operator pairs with a vector: the instruction for each, by operator
// and the two operand types; every other pair has no instruction.
struct TVectorPair {
    TparseType op;
    // The order of the operands counts: VIaddI is a vector plus a scalar, IaddVI a scalar plus a
    // vector.
    TNumtype left;
    TNumtype right;
    Tproc proc;
};

// Searched for an exact match of all three keys. Operands are not widened first, so each mix of
// element types needs an entry of its own.
const TVectorPair vectorPairs[] = {
    {PTPLUS, NTIvector, NTint, VIaddI},         {PTPLUS, NTIvector, NTfloat, VIaddF},
    {PTPLUS, NTIvector, NTcomplex, VIaddC},     {PTPLUS, NTRvector, NTint, VRaddI},
    {PTPLUS, NTRvector, NTfloat, VRaddF},       {PTPLUS, NTRvector, NTcomplex, VRaddC},
    {PTPLUS, NTCvector, NTint, VCaddI},         {PTPLUS, NTCvector, NTfloat, VCaddF},
    {PTPLUS, NTCvector, NTcomplex, VCaddC},     {PTPLUS, NTint, NTIvector, IaddVI},
    {PTPLUS, NTint, NTRvector, IaddVR},         {PTPLUS, NTint, NTCvector, IaddVC},
    {PTPLUS, NTfloat, NTIvector, FaddVI},       {PTPLUS, NTfloat, NTRvector, FaddVR},
    {PTPLUS, NTfloat, NTCvector, FaddVC},       {PTPLUS, NTcomplex, NTIvector, CaddVI},
    {PTPLUS, NTcomplex, NTRvector, CaddVR},     {PTPLUS, NTcomplex, NTCvector, CaddVC},
    {PTPLUS, NTIvector, NTIvector, VIaddVI},    {PTPLUS, NTIvector, NTRvector, VIaddVR},
    {PTPLUS, NTIvector, NTCvector, VIaddVC},    {PTPLUS, NTRvector, NTIvector, VRaddVI},
    {PTPLUS, NTRvector, NTRvector, VRaddVR},    {PTPLUS, NTRvector, NTCvector, VRaddVC},
    {PTPLUS, NTCvector, NTIvector, VCaddVI},    {PTPLUS, NTCvector, NTRvector, VCaddVR},
    {PTPLUS, NTCvector, NTCvector, VCaddVC},    {PTMINUS, NTIvector, NTint, VIsubI},
    {PTMINUS, NTint, NTIvector, IsubVI},        {PTMINUS, NTint, NTRvector, IsubVR},
    {PTMINUS, NTint, NTCvector, IsubVC},        {PTMINUS, NTfloat, NTIvector, FsubVI},
    {PTMINUS, NTfloat, NTRvector, FsubVR},      {PTMINUS, NTfloat, NTCvector, FsubVC},
    {PTMULT, NTIvector, NTint, VImultI},        {PTMULT, NTint, NTIvector, ImultVI},
    {PTDIV, NTIvector, NTint, VIdivI},          {PTDIV, NTint, NTIvector, IdivVI},
    {PTMOD, NTIvector, NTint, VImodI},          {PTMOD, NTint, NTIvector, ImodVI},
    {PTMOD, NTIvector, NTIvector, VImodVI},
};

// A null proc means that the operator does not apply to the two types; result is then NTvoid and
// must not be used.
struct TOperation {
    Tproc proc = nullptr;
    TNumtype result = NTvoid;
};

// The instruction of an operator between two types, or none: a pair
// without an instruction is refused, never compiled to nothing.
TOperation Operation(TparseType op, TNumtype l, TNumtype r)
{
    if (IsVector(l) || IsVector(r)) {
        // The result is a vector of the wider element kind. An Int vector plus a Float gives the
        // kinds Int and Float, the wider is Float, so the sum is a Float vector.
        for (const TVectorPair &p : vectorPairs)
            if (p.op == op && p.left == l && p.right == r)
                return {p.proc, VectorOf(Wider(ElementOf(l), ElementOf(r)))};
        return {};
    }
    switch (op) {
    case PTPLUS:
        if (l == NTstring && r == NTstring)
            return {SaddS, NTstring};
        // Only two strings are joined. Every other PTPLUS pair goes on to the arithmetic lookup,
        // where a null instruction means refusal.
        [[fallthrough]];
    case PTMINUS:
    case PTMULT:
    case PTDIV: {
        const TArithOp arith = op == PTPLUS    ? TArithOp::add
                               : op == PTMINUS ? TArithOp::sub
                               : op == PTMULT  ? TArithOp::mult
                                               : TArithOp::div;
        const Tproc proc = ArithInstruction(arith, l, r);
        return {proc, proc != nullptr ? ArithResult(l, r) : NTvoid};
    }
    case PTMOD:
        // Both operands must already be Int; a Float is not converted for PTMOD or PTintdiv.
        return l == NTint && r == NTint ? TOperation{ImodI, NTint} : TOperation{};
    case PTintdiv:
        return l == NTint && r == NTint ? TOperation{IdivI, NTint} : TOperation{};
    case PTAND:
    case PTOR:
    case PTXOR:
        if (l == NTbool && r == NTbool)
            return {op == PTAND ? BandB : op == PTOR ? BorB : BxorB, NTbool};
        // Bool with Bool and Int with Int have separate instructions, and a mix of the two is
        // refused.
        if (l == NTint && r == NTint)
            return {op == PTAND ? IandI : op == PTOR ? IorI : IxorI, NTint};
        return {};
    default:
        if (IsRelation(op)) {
            const Tproc proc = CompareInstruction(CompareOpOf(op), l, r);
            return {proc, proc != nullptr ? NTbool : NTvoid};
        }
        return {};
    }
}

// Serves the listing only. An instruction without an entry among the script words is shown as "?",
// which avoids reading through a null pointer.
const char *Mnemonic(Tproc proc)
{
    const TScriptWord *w = FindScriptWord(proc);
    return w != nullptr ? w->mnemonic : "?";
}

// Whether an argument of type arg may be passed for a parameter of type
// param: the same type, or a scalar widened.
bool Accepts(TNumtype param, TNumtype arg)
{
    // Must agree with what expression(TNumtype) can convert, since the arguments of the chosen
    // routine are compiled through it afterwards. Nothing is narrowed, so a Float is refused for
    // an Int parameter; Bool, String and vectors need the same type.
    return arg == param || (arg == NTint && (param == NTfloat || param == NTcomplex)) ||
           (arg == NTfloat && param == NTcomplex);
}

// Pass scalar kinds only: any type other than Int or Float is given the 16 bytes of a Complex.
int ElementBytes(TNumtype t)
{
    return t == NTint ? 4 : t == NTfloat ? 8 : 16;
}

// Bool falls in the default with Int, as both are held in IVal, and is shown as a number.
std::string ConstText(const Tsymbol &s)
{
    switch (s.ValueType) {
    case NTfloat:
        return FloatToStrDot(s.value.FVal);
    case NTcomplex:
        return CToStr(s.value.Cval);
    default:
        return std::to_string(s.value.IVal);
    }
}

} // namespace

// ---- Expressions.

TNumtype TQeltparser::expression()
{
    // Brackets and unary operators recur through Factor without coming back here, so Factor holds
    // a guard of its own.
    TNesting guard(*this);
    const TNumtype left = Simpexpr();
    // At most one relation is taken. In a < b < c the second sign is left as the current item for
    // the caller to deal with.
    if (!IsRelation(ParseType))
        return left;
    const TparseType op = ParseType;
    GetItem();
    const TNumtype right = Simpexpr();
    return Binary(op, left, right);
}

// Converts the value compiled just before, so it must be called before any other code is emitted.
// Only widening between scalars is allowed: any source type other than Int is treated as Float.
// Int reaches Complex in one step, by ItoC.
void TQeltparser::Convert(TNumtype from, TNumtype to)
{
    if (from == to)
        return;
    const Tproc proc = from == NTint ? (to == NTfloat ? ItoF : ItoC) : FtoC;
    Emit(proc);
    List(Mnemonic(proc));
}

TNumtype TQeltparser::expression(TNumtype wanted)
{
    // Kept for the error below: by the time the type is known, the input has moved past the
    // expression.
    const int start = In1;
    const TNumtype got = expression();
    if (got == wanted)
        return got;
    // Only widening passes. With Float wanted, an Int is followed by ItoF; with Int wanted, a
    // Float is an error, raised with In1 put back to the start of the expression. The conversion
    // below relies on ErrorFunc not returning.
    if (!IsScalar(got) || !IsScalar(wanted) || got > wanted) {
        In1 = start;
        ErrorFunc(TypeTitle(wanted) + " expression expected.");
    }
    Convert(got, wanted);
    return wanted;
}

// Both operands have been compiled by now, so the instruction follows them in the code. The type
// returned becomes the left operand's type for the next operator in the chain.
TNumtype TQeltparser::Binary(TparseType op, TNumtype left, TNumtype right)
{
    const TOperation operation = Operation(op, left, right);
    if (operation.proc == nullptr) {
        if (op == PTintdiv)
            ErrorFunc("Div operator reuires integer operands");
        OpError();
    }
    Emit(operation.proc);
    if (op != PTintdiv)
        List(Mnemonic(operation.proc));
    return operation.result;
}

// Operators of one level group from the left: 7 - 2 - 1 loads 7 and 2, subtracts, loads 1 and
// subtracts again, giving 4. OR and XOR share the level of plus and minus, while AND stands with
// multiplication in Term.
TNumtype TQeltparser::Simpexpr()
{
    TNumtype left = Term();
    while (ParseType == PTPLUS || ParseType == PTMINUS || ParseType == PTOR || ParseType == PTXOR) {
        const TparseType op = ParseType;
        GetItem();
        const TNumtype right = Term();
        left = Binary(op, left, right);
    }
    return left;
}

TNumtype TQeltparser::Term()
{
    TNumtype left = Factor();
    while (ParseType == PTMULT || ParseType == PTDIV || ParseType == PTAND || ParseType == PTMOD ||
           ParseType == PTintdiv) {
        const TparseType op = ParseType;
        GetItem();
        const TNumtype right = Factor();
        left = Binary(op, left, right);
    }
    return left;
}

// Starts with the first item of the operand current and leaves the item after the operand current,
// in every branch. The loops in Term and Simpexpr depend on this to see the next operator.
TNumtype TQeltparser::Factor()
{
    TNesting guard(*this);
    switch (ParseType) {
    case PTident: {
        Tsymbol *s = FindSymbol(Item);
        if (s == nullptr)
            ErrorFunc("Undefined symbol \"" + Item + "\"");
        return Operand(*s);
    }
    case PTint: {
        std::int32_t v = 0;
        try {
            // A literal that cannot be converted is turned into an ordinary compile error by way
            // of ErrorFunc.
            v = ConvertInt(Item);
        } catch (const EConvertError &e) {
            ErrorFunc(e.what());
        }
        EmitWord(ILIT, v);
        // The listing must be written before GetItem, which replaces the text in Item.
        List("ILIT " + Item);
        GetItem();
        return NTint;
    }
    case PTFloat:
    case PTCPLX: {
        double v = 0;
        try {
            v = ConvertFloat(Item);
        } catch (const EConvertError &e) {
            ErrorFunc(e.what());
        }
        // Read before GetItem changes ParseType, because the return type below still needs it.
        // Such a literal is the imaginary part alone: a sum of a real and an imaginary literal
        // compiles as two loads and an addition.
        const bool imaginary = ParseType == PTCPLX;
        if (imaginary) {
            EmitComplex(CLIT, Tcomplex{0.0, v});
            List("CLIT " + Item);
        } else {
            EmitFloat(FLIT, v);
            List("FLIT " + Item);
        }
        GetItem();
        return imaginary ? NTcomplex : NTfloat;
    }
    case PTstring: {
        // StringTable owns the text and the code holds only its address. Each string is allocated
        // separately, so the address stays good when the table grows.
        StringTable.push_back(std::make_unique<std::u16string>(Utf16(Item)));
        EmitPointer(SLIT, StringTable.back().get());
        List("SLIT " + Item);
        GetItem();
        return NTstring;
    }
    case PTLBRAC: {
        GetItem();
        const TNumtype t = Simpexpr();
        Expect(PTRBRAC);
        GetItem();
        return t;
    }
    case PTMINUS: {
        GetItem();
        // Takes a single factor, so in -a * b the minus is applied to a before the multiplication.
        // Repeated signs are handled by recursion.
        const TNumtype t = Factor();
        const Tproc proc = t == NTint        ? Inegate
                           : t == NTfloat    ? Fnegate
                           : t == NTcomplex  ? Cnegate
                           : t == NTIvector  ? VInegate
                           : t == NTRvector  ? VRnegate
                           : t == NTCvector  ? VCnegate
                                             : nullptr;
        if (proc == nullptr)
            OpError();
        Emit(proc);
        List(Mnemonic(proc));
        return t;
    }
    case PTNOT: {
        GetItem();
        const TNumtype t = Factor();
        // Bool and Int have different instructions; a Float, Complex, String or vector operand
        // ends in OpError.
        const Tproc proc = t == NTbool ? notB : t == NTint ? notI : nullptr;
        if (proc == nullptr)
            OpError();
        Emit(proc);
        List(Mnemonic(proc));
        return t;
    }
    case PTSLBRAC:
        return VectorLiteral();
    default:
        ErrorFunc("Undefined item");
    }
}

TNumtype TQeltparser::Operand(Tsymbol &s)
{
    switch (s.Symboltype) {
    case STvar:
    case STValParam:
    case STVarParam:
        return LoadVariable(s);
    case STfunc:
        return CTfunc(s);
    case STconst:
        switch (s.ValueType) {
        case NTint:
        case NTbool:
            // A named constant is compiled as a literal of its present value, with no reference
            // back to the symbol. Bool uses the same ILIT as Int, and only the returned type tells
            // them apart.
            EmitWord(ILIT, s.value.IVal);
            List("ICONST " + s.Name + " " + ConstText(s));
            break;
        case NTfloat:
            EmitFloat(FLIT, s.value.FVal);
            List("FCONST " + s.Name + " " + ConstText(s));
            break;
        case NTcomplex:
            EmitComplex(CLIT, s.value.Cval);
            List("CCONST " + s.Name + " " + ConstText(s));
            break;
        case NTstring:
            // A copy of the compiler's own: the constant may go with a
            // recompile of its module while other code still uses it.
            StringTable.push_back(std::make_unique<std::u16string>(s.value.Sval));
            EmitPointer(SLIT, StringTable.back().get());
            List("SLIT " + s.Name);
            break;
        default:
            OpError();
        }
        GetItem();
        return s.ValueType;
    default:
        // A procedure, type or module is no value.
        GetItem();
        return NTvoid;
    }
}

// Locals are addressed by an offset and all others by a pointer, so every kind of load comes as a
// pair of instructions. The two forms of operand must not be mixed.
TNumtype TQeltparser::LoadVariable(Tsymbol &v)
{
    const bool local = v.Islocal;
    const TNumtype t = v.ValueType;
    if (IsVector(t)) {
        // The name is passed at once, because only the next item shows whether the whole vector or
        // one element is meant.
        GetItem();
        if (ParseType == PTSLBRAC) {
            const TNumtype element = v.Subtype();
            GetItem();
            // The index is compiled ahead of the element load. Only an Int will do, since a Float
            // would have to be narrowed.
            expression(NTint);
            Expect(PTSRBRAC);
            // Matches the three additions that follow: the instruction, the address or offset, and
            // the size of an element in bytes.
            Room(3);
            if (local) {
                Runtime.Addcode(VLELOAD);
                Runtime.Addint(v.Address.Offset);
            } else {
                Runtime.Addcode(VELOAD);
                Runtime.AddPointer(v.Address.Ptr);
            }
            Runtime.Addint(ElementBytes(element));
            GetItem();
            return element;
        }
        if (local)
            EmitWord(VLLOAD, v.Address.Offset);
        else
            EmitPointer(VLOAD, v.Address.Ptr);
        List((local ? "VLLOAD " : "VLOAD ") + v.Name);
        return t;
    }
    Tproc proc = nullptr;
    switch (t) {
    case NTint:
    case NTbool:
        // Bool shares the load of Int.
        proc = local ? ILVAR : IVAR;
        break;
    case NTfloat:
        proc = local ? FLVAR : FVAR;
        break;
    case NTcomplex:
        proc = local ? CLVAR : CVAR;
        break;
    case NTstring:
        proc = local ? SLVAR : SVAR;
        break;
    default:
        OpError();
    }
    if (local)
        EmitWord(proc, v.Address.Offset);
    else
        EmitPointer(proc, v.Address.Ptr);
    List(std::string(Mnemonic(proc)) + " " + v.Name);
    GetItem();
    return t;
}

TNumtype TQeltparser::VectorLiteral()
{
    // The element type is known only at the end, but an early Int must be widened right after its
    // own load. So a mixed literal is compiled twice: [1, 2.5, 3] gives Float on the first pass,
    // and the second adds ItoF after 1 and after 3. A literal already met at this place, as when
    // an outer call or literal is compiled again, goes straight to the second form.
    const TMark start = Mark();
    const auto known = decided.find(start.In1);
    TNumtype widest = NTint;
    if (known == decided.end()) {
        bool mixed = false;
        int count = 0;
        GetItem();
        for (;;) {
            // An empty literal fails here, as Factor accepts no closing bracket; count is
            // therefore at least 1 after the loop.
            const TNumtype t = expression();
            if (!IsScalar(t))
                ErrorFunc("Invalid Vector element type");
            // The first element is exempt, since widest holds only a starting value until then.
            // After it, [2.5, 1] is found mixed just as [1, 2.5] is.
            mixed = mixed || (count > 0 && t != widest);
            widest = count == 0 ? t : Wider(widest, t);
            ++count;
            if (ParseType != PTcomma)
                break;
            GetItem();
        }
        Expect(PTSRBRAC);
        // Stored for uniform literals too. When one is compiled again, Convert then finds equal
        // types and emits nothing.
        decided[start.In1] = widest;
        if (!mixed) {
            ArraySize = count;
            Room(2);
            // The operand is the length of all elements in bytes, so three Floats give 24. The
            // count is made 64 bits wide before the product, which would otherwise be computed as
            // int.
            Runtime.Addcode(VLIST, static_cast<std::int64_t>(count) * ElementBytes(widest));
            List("VLIST");
            GetItem();
            return VectorOf(widest);
        }
        // Again from the first element, each widened; the listing keeps
        // the lines of both passes.
        Rewind(start, true);
    } else {
        widest = static_cast<TNumtype>(known->second);
    }
    int count = 0;
    GetItem();
    for (;;) {
        // Widened at once, while the element is still the last value compiled. No element can be
        // wider than widest, which was taken over all of them.
        Convert(expression(), widest);
        ++count;
        if (ParseType != PTcomma)
            break;
        GetItem();
    }
    Expect(PTSRBRAC);
    // Set only after the elements, because an element may contain a call with a vector literal of
    // its own, which sets ArraySize as well.
    ArraySize = count;
    Room(2);
    Runtime.Addcode(VLIST, static_cast<std::int64_t>(count) * ElementBytes(widest));
    List("VLIST");
    GetItem();
    return VectorOf(widest);
}

// ---- Calls.

TNumtype TQeltparser::CTfunc(Tsymbol &f)
{
    // The chosen routine may differ from f, so parameters, code and result type must all be taken
    // from it from here on.
    Tsymbol &chosen = *ChooseOverload(f);
    GetItem();
    Arguments(chosen);
    // A routine marked Iscode is itself an instruction and is emitted directly; any other is
    // reached through CALL with its address.
    if (chosen.Iscode)
        Emit(chosen.Address.Proc);
    else
        EmitPointer(CALL, chosen.Address.Ptr);
    List(chosen.Name);
    return chosen.ValueType;
}

// With the name current: the first of the same-named routines of the root
// table whose parameters take the arguments. The arguments are compiled
// once tentatively for their types and the code and input rewound, so that
// a complex argument reaches the complex version of a built-in.
Tsymbol *TQeltparser::ChooseOverload(Tsymbol &f)
{
    // A symbol that is not the first of its name in the root table is taken as it is, with no
    // choice among others. The call also starts the search that findNext continues below.
    if (SymbolTable->findfirst(f.Name) != &f)
        return &f;
    std::vector<Tsymbol *> candidates{&f};
    while (Tsymbol *next = SymbolTable->findNext(f.Name))
        if (next->Symboltype == STfunc || next->Symboltype == STproc)
            candidates.push_back(next);
    if (candidates.size() == 1)
        return &f;
    // The stored number is an index into candidates, so the list must be built in the same order
    // each time. Without this memory, each level of nested overloaded calls would double the work:
    // in f(f(f(x))) x would be compiled 8 times, with it 4 times.
    const auto known = decided.find(In1);
    if (known != decided.end())
        return candidates[static_cast<std::size_t>(known->second)];

    const TMark start = Mark();
    std::vector<TNumtype> args;
    GetItem();
    // Without an opening bracket the argument list is empty, and only a version without parameters
    // can fit.
    if (ParseType == PTLBRAC) {
        do {
            GetItem();
            args.push_back(expression());
        } while (ParseType == PTcomma);
        Expect(PTRBRAC);
    }
    // Drops the tentative code and makes the name current again, as CTfunc expects before it steps
    // on. An error raised below is then also reported at the name.
    Rewind(start);
    // The first fit wins, not the closest. If a Float version stands before an Int version, an Int
    // argument goes to the Float one, so the order in the table matters.
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        Tsymbol &c = *candidates[k];
        bool fits = c.Paramcount() == static_cast<int>(args.size());
        for (std::size_t a = 0; fits && a < args.size(); ++a)
            fits = Accepts(c.Params->Getsymbol(static_cast<int>(a))->ValueType, args[a]);
        if (fits) {
            decided[start.In1] = static_cast<int>(k);
            return &c;
        }
    }
    ErrorFunc("There is no overloaded version of \"" + f.Name + "\" with these arguments");
}

void TQeltparser::Arguments(Tsymbol &f)
{
    const int n = f.Paramcount();
    // A routine without parameters is called by its name alone; the item after the name stays
    // current.
    if (n == 0)
        return;
    Expect(PTLBRAC);
    for (int k = 0; k < n; ++k) {
        // Steps over the opening bracket or the comma. A missing argument is caught by the Expect
        // for the comma, one too many by the Expect for the closing bracket.
        GetItem();
        // Compiling against the parameter's type emits the widening that Accepts only allowed for.
        expression(f.Params->Getsymbol(k)->ValueType);
        if (k < n - 1)
            Expect(PTcomma);
    }
    Expect(PTRBRAC);
    GetItem();
}

// ---- Constant expressions.

namespace {

using EqArith::Compute;

// Both cells must already hold type t, which ConstFold sees to by widening. The result replaces a.
// Anything but Int and Float is taken as Complex, so String and Bool must be refused before the
// call.
template <TArithOp O> void FoldArith(TNumtype t, TValueCell &a, const TValueCell &b)
{
    switch (t) {
    case NTint:
        a.IVal = Compute<O>(a.IVal, b.IVal);
        break;
    case NTfloat:
        a.FVal = Compute<O>(a.FVal, b.FVal);
        break;
    default:
        a.Cval = Compute<O>(a.Cval, b.Cval);
        break;
    }
}

template <TCompareOp O> bool FoldCompare(TNumtype t, const TValueCell &a, const TValueCell &b)
{
    switch (t) {
    case NTint:
    case NTbool:
        return EqArith::Compare<O>(a.IVal, b.IVal);
    case NTfloat:
        return EqArith::Compare<O>(a.FVal, b.FVal);
    default:
        return EqArith::Compare<O>(a.Cval, b.Cval);
    }
}

// Turns the operator, known only when the script is compiled, into the template argument that
// FoldCompare needs.
bool FoldRelation(TCompareOp op, TNumtype t, const TValueCell &a, const TValueCell &b)
{
    switch (op) {
    case TCompareOp::eq:
        return FoldCompare<TCompareOp::eq>(t, a, b);
    case TCompareOp::neq:
        return FoldCompare<TCompareOp::neq>(t, a, b);
    case TCompareOp::gt:
        return FoldCompare<TCompareOp::gt>(t, a, b);
    case TCompareOp::gte:
        return FoldCompare<TCompareOp::gte>(t, a, b);
    case TCompareOp::lt:
        return FoldCompare<TCompareOp::lt>(t, a, b);
    default:
        return FoldCompare<TCompareOp::lte>(t, a, b);
    }
}

// A constant widened to the type t (Int to Float or Complex, Float to Complex).
void Widen(TNumtype &type, TValueCell &v, TNumtype t)
{
    if (type == t)
        return;
    if (t == NTfloat)
        v.FVal = static_cast<double>(v.IVal);
    else if (t == NTcomplex)
        v.Cval = Tcomplex{type == NTfloat ? v.FVal : static_cast<double>(v.IVal), 0.0};
    // For a target other than Float or Complex the value is left alone and only its type changes.
    type = t;
}

} // namespace

TQeltparser::TConstValue TQeltparser::ConstExpression()
{
    // An expression broken off by an error can leave values behind. Because of this clearing,
    // nested parts must go through ConstSimple and never through here, or the outer operands would
    // be lost.
    ConstStack.clear();
    ConstSimple();
    if (IsRelation(ParseType)) {
        const TparseType op = ParseType;
        GetItem();
        ConstSimple();
        ConstFold(op);
    }
    // Each factor pushes one value and each fold turns two into one, so exactly one is left here.
    TConstValue c = ConstStack.back();
    ConstStack.pop_back();
    return c;
}

void TQeltparser::ConstSimple()
{
    ConstTerm();
    while (ParseType == PTPLUS || ParseType == PTMINUS || ParseType == PTOR || ParseType == PTXOR) {
        const TparseType op = ParseType;
        GetItem();
        ConstTerm();
        ConstFold(op);
    }
}

// In 2 + 3 * 4 the stack holds 2, 3, 4 when the product is folded, then 2, 12, and ConstSimple
// folds these to 14.
void TQeltparser::ConstTerm()
{
    ConstFactor();
    while (ParseType == PTMULT || ParseType == PTDIV || ParseType == PTAND || ParseType == PTMOD) {
        const TparseType op = ParseType;
        GetItem();
        ConstFactor();
        ConstFold(op);
    }
}

void TQeltparser::ConstFactor()
{
    TNesting guard(*this);
    TConstValue c;
    switch (ParseType) {
    case PTident: {
        const Tsymbol *s = FindSymbol(Item);
        if (s == nullptr)
            ErrorFunc("Undefined symbol \"" + Item + "\"");
        // Variables and routines have no value while compiling, so they are refused here.
        if (s->Symboltype != STconst)
            ErrorFunc("Invalid argument in constant expression\"" + Item + "\"");
        c.type = s->ValueType;
        // A copy, so folding into the stack entry leaves the symbol's value as it was.
        c.v = s->value;
        break;
    }
    case PTint:
        c.type = NTint;
        try {
            c.v.IVal = ConvertInt(Item);
        } catch (const EConvertError &e) {
            ErrorFunc(e.what());
        }
        break;
    case PTFloat:
    case PTCPLX:
        try {
            const double v = ConvertFloat(Item);
            c.type = ParseType == PTFloat ? NTfloat : NTcomplex;
            if (c.type == NTfloat)
                c.v.FVal = v;
            else
                c.v.Cval = Tcomplex{0.0, v};
        } catch (const EConvertError &e) {
            ErrorFunc(e.what());
        }
        break;
    case PTstring:
        c.type = NTstring;
        c.v.Sval = Utf16(Item);
        break;
    case PTLBRAC:
        GetItem();
        ConstSimple();
        Expect(PTRBRAC);
        GetItem();
        // The brackets and the unary operators return early: the inner call has already pushed its
        // value and moved on, and the shared ending below would push a second one.
        return;
    case PTMINUS:
    case PTNOT: {
        const TparseType op = ParseType;
        GetItem();
        ConstFactor();
        ConstUnary(op);
        return;
    }
    default:
        ErrorFunc("Undefined item");
    }
    ConstStack.push_back(c);
    GetItem();
}

void TQeltparser::ConstUnary(TparseType op)
{
    TConstValue &c = ConstStack.back();
    if (op == PTMINUS && c.type == NTint)
        c.v.IVal = WrapNeg(c.v.IVal);
    else if (op == PTMINUS && c.type == NTfloat)
        c.v.FVal = -c.v.FVal;
    else if (op == PTMINUS && c.type == NTcomplex)
        c.v.Cval = CNeg(c.v.Cval);
    else if (op == PTNOT && c.type == NTbool)
        c.v.IVal = 1 - c.v.IVal;
    else if (op == PTNOT && c.type == NTint)
        c.v.IVal = ~c.v.IVal;
    else
        ErrorFunc("Invalid operation for data type");
}

void TQeltparser::ConstFold(TparseType op)
{
    // The right operand lies on top and is copied before it is popped. The left one stays on the
    // stack and is overwritten with the result.
    TConstValue b = ConstStack.back();
    ConstStack.pop_back();
    TConstValue &a = ConstStack.back();
    // The common type of the two.
    const bool aNumber = a.type == NTfloat || a.type == NTcomplex;
    // Number here means Float or Complex only. An Int beside a String passes the first check and
    // is refused by the second.
    const bool bNumber = b.type == NTfloat || b.type == NTcomplex;
    if ((aNumber && (b.type == NTstring || b.type == NTbool)) || (bNumber && (a.type == NTstring || a.type == NTbool)))
        TypeMismatchError(a.type, b.type);
    if ((a.type == NTstring) != (b.type == NTstring))
        ErrorFunc("Invalid constant argument");
    TNumtype t = a.type;
    if (t != NTstring) {
        // Two Bools stay Bool, which the logical operators and the comparisons need. For 2 + 1.5
        // the common type is Float: a becomes 2.0 and the result 3.5. As widening also sets
        // a.type, arithmetic need not set the result type again.
        t = a.type == NTbool && b.type == NTbool ? NTbool : std::max({a.type, b.type, NTint});
        Widen(a.type, a.v, t);
        Widen(b.type, b.v, t);
    }
    try {
        switch (op) {
        case PTPLUS:
            if (t == NTstring)
                a.v.Sval += b.v.Sval;
            else if (t == NTbool)
                ErrorFunc("Operator not applicable to operand type");
            else
                FoldArith<TArithOp::add>(t, a.v, b.v);
            break;
        case PTMINUS:
            if (t == NTstring || t == NTbool)
                ErrorFunc("Operator not applicable to operand type");
            FoldArith<TArithOp::sub>(t, a.v, b.v);
            break;
        case PTOR:
        case PTXOR:
            if (t != NTint && t != NTbool)
                ErrorFunc("Operator not applicable to operand type");
            // Bitwise operators serve both types, since on 0 and 1 they give the logical result: 1
            // XOR 1 is 0.
            a.v.IVal = op == PTOR ? (a.v.IVal | b.v.IVal) : (a.v.IVal ^ b.v.IVal);
            break;
        case PTMULT:
        case PTDIV:
            if (t == NTstring || t == NTbool)
                ErrorFunc("Invalid constant expression operator");
            if (op == PTMULT)
                FoldArith<TArithOp::mult>(t, a.v, b.v);
            else
                FoldArith<TArithOp::div>(t, a.v, b.v);
            break;
        case PTAND:
            if (t != NTint && t != NTbool)
                ErrorFunc("Invalid constant expression operator");
            a.v.IVal &= b.v.IVal;
            break;
        case PTMOD:
            if (t != NTint)
                ErrorFunc("Invalid constant expression operator");
            a.v.IVal = IntMod(a.v.IVal, b.v.IVal);
            break;
        default: {
            // Only ConstExpression passes a relation, and it has tested for one, so the default of
            // CompareOpOf can mean nothing but lte here.
            const TCompareOp rel = CompareOpOf(op);
            const bool equality = rel == TCompareOp::eq || rel == TCompareOp::neq;
            // Strings are not compared in constant expressions, and Complex values only for
            // equality, having no order.
            if (t == NTstring || (t == NTcomplex && !equality))
                ErrorFunc("Operator not applicable to operand type");
            // Worked out before a is changed, because the answer is written over the left operand.
            const bool holds = FoldRelation(rel, t, a.v, b.v);
            a.type = NTbool;
            a.v.IVal = holds ? 1 : 0;
            break;
        }
        }
    } catch (const EAbort &) {
        // Passed on unchanged, so that an abort is not reported again by the handler below. That
        // one turns errors raised by the arithmetic itself into compile errors.
        throw;
    } catch (const ETrellinError &e) {
        ErrorFunc(e.what());
    }
}

// No conversion is tried: 4 * 2 + 1 gives 9, but a Float such as 2.0 is a type mismatch even
// though its value is whole.
int TQeltparser::GetIntConst()
{
    const TConstValue c = ConstExpression();
    if (c.type != NTint)
        TypeMismatchError(c.type, NTint);
    return c.v.IVal;
}

} // namespace qelt
