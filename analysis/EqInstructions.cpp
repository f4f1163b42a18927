/*
 * Carries out the stack machine's instructions and finds the one that fits a given pair of operand
 * types. Each binary handler takes its operands from the frame's stack of 32-bit words, left below
 * right, and leaves the result in their place, mostly through a few templates that fix the types
 * at compile time. A handler with inline data moves IP onto its last inline cell, unless it
 * branches, because the run loop advances IP once more afterwards. The tables near the end tie
 * handlers to names, inline data and operand types, and must be kept in step with them.
 */
#include "analysis/EqInstructions.h"

#include "analysis/EqArith.h"
#include "analysis/EqMath.h"
#include "numeric/Errors.h"

#include <string>
#include <type_traits>

using namespace EqStack;
using namespace EqArith;

void EqStack::RaiseStackOverflow(const TRTframe &f)
{
    throw ERangeError("Stack overflow: a run may use at most " + std::to_string(f.Words()) +
                      " stack words");
}

void EqStack::RaiseStackUnderflow()
{
    throw ERangeError("Stack underflow: an instruction found too few values on the stack");
}

namespace {

// Works in place: both operands are loaded before the result is stored, since the result overlaps
// them. It never needs more words than the operands held together, so no check for room is made.
// IaddC, for one, takes 1 + 4 words and leaves 4, so SP ends one word lower.
template <TArithOp O, class L, class R> inline void Arith(TRTframe &f)
{
    Need(f, words<L> + words<R>);
    std::uint32_t *rp = f.SP - words<R>;
    std::uint32_t *lp = rp - words<L>;
    const auto result = Compute<O>(Load<L>(lp), Load<R>(rp));
    Store(lp, result);
    // The result's type decides where SP ends. The variable is const, so that qualifier is
    // stripped to look up the size of the plain type.
    f.SP = lp + words<std::remove_const_t<decltype(result)>>;
}

// The answer fills one word, 1 or 0, whatever the operand types: FgtF takes 4 words and leaves 1.
template <TCompareOp O, class L, class R> inline void Comparison(TRTframe &f)
{
    Need(f, words<L> + words<R>);
    std::uint32_t *rp = f.SP - words<R>;
    std::uint32_t *lp = rp - words<L>;
    *lp = Compare<O>(Load<L>(lp), Load<R>(rp)) ? 1u : 0u;
    f.SP = lp + 1;
}

// The inline cell holds a signed distance in words from LP, so variables on either side of LP can
// be reached.
template <class T> inline void PushLocal(TRTframe &f)
{
    ++f.IP;
    const std::int64_t offset = f.IP->Word;
    const std::int64_t base = f.LP - f.stack.data();
    // Both ends of the value are tested against the whole stack, not against SP. With LP at word
    // 10 of a 100-word stack, -10 is the lowest offset allowed, and a double may start no higher
    // than offset 88, as 10 + 88 + 2 = 100.
    if (offset < -base || base + offset + words<T> > f.Words()) [[unlikely]]
        throw ERangeError("Local variable outside the stack");
    Push(f, Load<T>(f.LP + offset));
}

// The inline cell holds the variable's address, so its current value is fetched at each execution.
// The variable must therefore stay alive, at the same address, for as long as the code may run.
template <class T> inline void PushFrom(TRTframe &f)
{
    ++f.IP;
    T v;
    std::memcpy(static_cast<void *>(&v), f.IP->Ptr, sizeof v);
    Push(f, v);
}

// Just the low byte of each operand counts, so 0x100 reads as false, while the result is written
// as a full word of 0 or 1. Both operands are on the stack already, so the handlers' || and &&
// cannot skip the evaluation of the right side.
template <class Op> inline void BoolOp(TRTframe &f, Op op)
{
    Need(f, 2);
    const bool b = (Pop<std::uint32_t>(f) & 0xFFu) != 0;
    std::uint32_t *lp = f.SP - 1;
    *lp = op((*lp & 0xFFu) != 0, b) ? 1u : 0u;
}

template <class Op> inline void IntBitOp(TRTframe &f, Op op)
{
    Need(f, 2);
    const std::uint32_t b = Pop<std::uint32_t>(f);
    // With the right operand popped, the left one is the top word; overwriting it leaves SP where
    // it belongs.
    std::uint32_t *lp = f.SP - 1;
    *lp = op(*lp, b);
}

} // namespace

// IP must stand on the offset cell at the call, because offsets count from there. With that cell
// at 5 and an offset of 3, BRZ (extra 0) goes to cell 8 and BRA (extra 1) to cell 9.
void EqStack::Branch(TRTframe &f, std::int64_t extra)
{
    // The offset is any word; the target is computed without overflow and
    // must lie in the program of the code being run.
    const std::int64_t cells = f.CS->Cells();
    const std::int64_t offset = f.IP->Word;
    // A coarse test before the exact one. A jump inside the program spans no more than its length,
    // so for 10 cells the limit of 12 either way refuses no valid offset and just keeps huge ones
    // out of the sum below.
    if (offset < -cells - 2 || offset > cells + 2) [[unlikely]]
        throw ERangeError("Branch offset " + std::to_string(offset) + " leaves the program");
    const std::int64_t target = f.CS->CellIndex(f.IP) + offset + extra;
    if (target < 0 || target > cells) [[unlikely]]
        throw ERangeError("Branch to cell " + std::to_string(target) + " outside the program");
    // A target inside an instruction would make the run loop take a literal, an address or an
    // offset for a handler.
    if (!f.CS->StartsWord(target)) [[unlikely]]
        throw ERangeError("Branch to cell " + std::to_string(target) + " inside an instruction");
    // The run loop's advance lands on the target.
    f.IP = f.CS->code.data() + target;
    --f.IP;
}

namespace {

} // namespace

void ILIT(TRTframe &f)
{
    ++f.IP;
    Push(f, static_cast<I>(f.IP->Word));
}

void FLIT(TRTframe &f)
{
    ++f.IP;
    Push(f, f.IP->Float);
}

// Uses two inline cells, real part first; both are read before IP moves onto the second.
void CLIT(TRTframe &f)
{
    const C value{f.IP[1].Float, f.IP[2].Float};
    f.IP += 2;
    Push(f, value);
}

// Neither the address nor the stack records a type, so the instruction must match the variable:
// IVAR copies 4 bytes, FVAR 8, and CVAR both parts of a complex value.
void IVAR(TRTframe &f)
{
    PushFrom<I>(f);
}

void FVAR(TRTframe &f)
{
    PushFrom<F>(f);
}

void CVAR(TRTframe &f)
{
    PushFrom<C>(f);
}

void ILVAR(TRTframe &f)
{
    PushLocal<I>(f);
}

// Offsets count words, not variables: a double at offset 2 covers words 2 and 3 from LP.
void FLVAR(TRTframe &f)
{
    PushLocal<F>(f);
}

void CLVAR(TRTframe &f)
{
    PushLocal<C>(f);
}

// The value grows from 1 word to 2. A double holds every 32-bit integer exactly, so nothing is
// lost.
void ItoF(TRTframe &f)
{
    Push(f, static_cast<F>(Pop<I>(f)));
}

void ItoC(TRTframe &f)
{
    Push(f, C{static_cast<F>(Pop<I>(f)), 0.0});
}

// The double stays where it is and a zero goes on top: a complex value keeps its real part in the
// lower words, so the two together read as (value, 0).
void FtoC(TRTframe &f)
{
    Need(f, words<F>);
    Push(f, 0.0);
}

// Flips the lowest bit alone, so the operand has to be 0 or 1, the form in which the comparisons
// and BoolOp leave their results.
void notB(TRTframe &f)
{
    Need(f, 1);
    f.SP[-1] ^= 1u;
}

void BorB(TRTframe &f)
{
    BoolOp(f, [](bool a, bool b) { return a || b; });
}

void BandB(TRTframe &f)
{
    BoolOp(f, [](bool a, bool b) { return a && b; });
}

// Inequality serves as exclusive or because BoolOp has already reduced both words to true or
// false.
void BxorB(TRTframe &f)
{
    BoolOp(f, [](bool a, bool b) { return a != b; });
}

// Inverts all 32 bits, unlike notB: 0 becomes -1 and 5 becomes -6.
void notI(TRTframe &f)
{
    Need(f, 1);
    f.SP[-1] = ~f.SP[-1];
}

void IorI(TRTframe &f)
{
    IntBitOp(f, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

void IandI(TRTframe &f)
{
    IntBitOp(f, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

void IxorI(TRTframe &f)
{
    IntBitOp(f, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

// The subtraction is unsigned and so wraps: the lowest integer, -2147483648, negates to itself.
void Inegate(TRTframe &f)
{
    Need(f, 1);
    f.SP[-1] = 0u - f.SP[-1];
}

// Changes the sign rather than subtracting from zero, so 0.0 becomes -0.0.
void Fnegate(TRTframe &f)
{
    Need(f, words<F>);
    std::uint32_t *p = f.SP - words<F>;
    Store(p, -Load<F>(p));
}

void Cnegate(TRTframe &f)
{
    Need(f, words<C>);
    std::uint32_t *p = f.SP - words<C>;
    const C z = Load<C>(p);
    Store(p, C{-z.r, -z.i});
}

// In these handler names the first letter is the left operand's type, lower on the stack, and the
// last letter the right one's. Two integers give an integer, so 2 words become 1.
void IaddI(TRTframe &f)
{
    Arith<TArithOp::add, I, I>(f);
}

// The integer is widened to a double before the addition, and 3 words become 2.
void IaddF(TRTframe &f)
{
    Arith<TArithOp::add, I, F>(f);
}

void IaddC(TRTframe &f)
{
    Arith<TArithOp::add, I, C>(f);
}

void FaddI(TRTframe &f)
{
    Arith<TArithOp::add, F, I>(f);
}

void FaddF(TRTframe &f)
{
    Arith<TArithOp::add, F, F>(f);
}

void FaddC(TRTframe &f)
{
    Arith<TArithOp::add, F, C>(f);
}

void CaddI(TRTframe &f)
{
    Arith<TArithOp::add, C, I>(f);
}

void CaddF(TRTframe &f)
{
    Arith<TArithOp::add, C, F>(f);
}

void CaddC(TRTframe &f)
{
    Arith<TArithOp::add, C, C>(f);
}

void IsubI(TRTframe &f)
{
    Arith<TArithOp::sub, I, I>(f);
}

void IsubF(TRTframe &f)
{
    Arith<TArithOp::sub, I, F>(f);
}

// The real operand has no imaginary part, so the complex one's is negated: 3 - (1 + 2i) gives 2 -
// 2i.
void IsubC(TRTframe &f)
{
    Arith<TArithOp::sub, I, C>(f);
}

void FsubI(TRTframe &f)
{
    Arith<TArithOp::sub, F, I>(f);
}

void FsubF(TRTframe &f)
{
    Arith<TArithOp::sub, F, F>(f);
}

void FsubC(TRTframe &f)
{
    Arith<TArithOp::sub, F, C>(f);
}

void CsubI(TRTframe &f)
{
    Arith<TArithOp::sub, C, I>(f);
}

void CsubF(TRTframe &f)
{
    Arith<TArithOp::sub, C, F>(f);
}

void CsubC(TRTframe &f)
{
    Arith<TArithOp::sub, C, C>(f);
}

void ImultI(TRTframe &f)
{
    Arith<TArithOp::mult, I, I>(f);
}

void ImultF(TRTframe &f)
{
    Arith<TArithOp::mult, I, F>(f);
}

void ImultC(TRTframe &f)
{
    Arith<TArithOp::mult, I, C>(f);
}

void FmultI(TRTframe &f)
{
    Arith<TArithOp::mult, F, I>(f);
}

void FmultF(TRTframe &f)
{
    Arith<TArithOp::mult, F, F>(f);
}

void FmultC(TRTframe &f)
{
    Arith<TArithOp::mult, F, C>(f);
}

void CmultI(TRTframe &f)
{
    Arith<TArithOp::mult, C, I>(f);
}

// Both parts are scaled by the real factor: (1 + 2i) * 3 gives 3 + 6i.
void CmultF(TRTframe &f)
{
    Arith<TArithOp::mult, C, F>(f);
}

void CmultC(TRTframe &f)
{
    Arith<TArithOp::mult, C, C>(f);
}

// The quotient is an integer again, as ArithResult also reports; for a fraction, one side must be
// a double, as in IdivF.
void IdivI(TRTframe &f)
{
    Arith<TArithOp::div, I, I>(f);
}

void IdivF(TRTframe &f)
{
    Arith<TArithOp::div, I, F>(f);
}

void IdivC(TRTframe &f)
{
    Arith<TArithOp::div, I, C>(f);
}

void FdivI(TRTframe &f)
{
    Arith<TArithOp::div, F, I>(f);
}

void FdivF(TRTframe &f)
{
    Arith<TArithOp::div, F, F>(f);
}

// A divisor counts as zero when both its parts are 0, so dividing by 0 + 2i is allowed.
void FdivC(TRTframe &f)
{
    Arith<TArithOp::div, F, C>(f);
}

void CdivI(TRTframe &f)
{
    Arith<TArithOp::div, C, I>(f);
}

void CdivF(TRTframe &f)
{
    Arith<TArithOp::div, C, F>(f);
}

void CdivC(TRTframe &f)
{
    Arith<TArithOp::div, C, C>(f);
}

// Exists for integers alone and has no row in arithTable, so ArithInstruction cannot return it; it
// has to be named directly.
void ImodI(TRTframe &f)
{
    Need(f, 2);
    const I b = Pop<I>(f);
    std::uint32_t *lp = f.SP - 1;
    Store(lp, IntMod(Load<I>(lp), b));
}

// The result is an integer whatever the exponent's sign, because the type left on the stack
// depends on the operand types and not on their values.
void IpowI(TRTframe &f)
{
    Arith<TArithOp::pow, I, I>(f);
}

void IpowF(TRTframe &f)
{
    Arith<TArithOp::pow, I, F>(f);
}

// The base is widened to a double and must be above zero: 2 to a complex power is computed, while
// 0 and -2 raise EMathError.
void IpowC(TRTframe &f)
{
    Arith<TArithOp::pow, I, C>(f);
}

void FpowI(TRTframe &f)
{
    Arith<TArithOp::pow, F, I>(f);
}

void FpowF(TRTframe &f)
{
    Arith<TArithOp::pow, F, F>(f);
}

void FpowC(TRTframe &f)
{
    Arith<TArithOp::pow, F, C>(f);
}

void CpowI(TRTframe &f)
{
    Arith<TArithOp::pow, C, I>(f);
}

// A base of 0 + 0i with a negative exponent raises EMathError. CpowI gets the same check, as its
// integer exponent is widened to a double first.
void CpowF(TRTframe &f)
{
    Arith<TArithOp::pow, C, F>(f);
}

void CpowC(TRTframe &f)
{
    Arith<TArithOp::pow, C, C>(f);
}

// The integers are compared as doubles, which is exact for 32 bits, so different integers never
// compare equal.
void IeqI(TRTframe &f)
{
    Comparison<TCompareOp::eq, I, I>(f);
}

void IeqF(TRTframe &f)
{
    Comparison<TCompareOp::eq, I, F>(f);
}

// 3 equals 3 + 0i but not 3 + 1i.
void IeqC(TRTframe &f)
{
    Comparison<TCompareOp::eq, I, C>(f);
}

void FeqI(TRTframe &f)
{
    Comparison<TCompareOp::eq, F, I>(f);
}

void FeqF(TRTframe &f)
{
    Comparison<TCompareOp::eq, F, F>(f);
}

void FeqC(TRTframe &f)
{
    Comparison<TCompareOp::eq, F, C>(f);
}

void CeqI(TRTframe &f)
{
    Comparison<TCompareOp::eq, C, I>(f);
}

void CeqF(TRTframe &f)
{
    Comparison<TCompareOp::eq, C, F>(f);
}

void CeqC(TRTframe &f)
{
    Comparison<TCompareOp::eq, C, C>(f);
}

void IneqI(TRTframe &f)
{
    Comparison<TCompareOp::neq, I, I>(f);
}

void IneqF(TRTframe &f)
{
    Comparison<TCompareOp::neq, I, F>(f);
}

// The exact opposite of IeqC: 3 differs from 3 + 1i although the real parts agree.
void IneqC(TRTframe &f)
{
    Comparison<TCompareOp::neq, I, C>(f);
}

void FneqI(TRTframe &f)
{
    Comparison<TCompareOp::neq, F, I>(f);
}

void FneqF(TRTframe &f)
{
    Comparison<TCompareOp::neq, F, F>(f);
}

void FneqC(TRTframe &f)
{
    Comparison<TCompareOp::neq, F, C>(f);
}

void CneqI(TRTframe &f)
{
    Comparison<TCompareOp::neq, C, I>(f);
}

void CneqF(TRTframe &f)
{
    Comparison<TCompareOp::neq, C, F>(f);
}

void CneqC(TRTframe &f)
{
    Comparison<TCompareOp::neq, C, C>(f);
}

void IgtI(TRTframe &f)
{
    Comparison<TCompareOp::gt, I, I>(f);
}

void IgtF(TRTframe &f)
{
    Comparison<TCompareOp::gt, I, F>(f);
}

// Needs a zero imaginary part to hold: 5 > 3 + 0i gives 1, but 5 > 3 + 1i gives 0.
void IgtC(TRTframe &f)
{
    Comparison<TCompareOp::gt, I, C>(f);
}

void FgtI(TRTframe &f)
{
    Comparison<TCompareOp::gt, F, I>(f);
}

void FgtF(TRTframe &f)
{
    Comparison<TCompareOp::gt, F, F>(f);
}

void FgtC(TRTframe &f)
{
    Comparison<TCompareOp::gt, F, C>(f);
}

void CgtI(TRTframe &f)
{
    Comparison<TCompareOp::gt, C, I>(f);
}

void CgtF(TRTframe &f)
{
    Comparison<TCompareOp::gt, C, F>(f);
}

// Both parts must be greater, each against its counterpart; magnitudes play no role. (3, 4) > (1,
// 2) gives 1 and (3, 1) > (2, 5) gives 0.
void CgtC(TRTframe &f)
{
    Comparison<TCompareOp::gt, C, C>(f);
}

void IgteI(TRTframe &f)
{
    Comparison<TCompareOp::gte, I, I>(f);
}

void IgteF(TRTframe &f)
{
    Comparison<TCompareOp::gte, I, F>(f);
}

void IgteC(TRTframe &f)
{
    Comparison<TCompareOp::gte, I, C>(f);
}

void FgteI(TRTframe &f)
{
    Comparison<TCompareOp::gte, F, I>(f);
}

void FgteF(TRTframe &f)
{
    Comparison<TCompareOp::gte, F, F>(f);
}

void FgteC(TRTframe &f)
{
    Comparison<TCompareOp::gte, F, C>(f);
}

void CgteI(TRTframe &f)
{
    Comparison<TCompareOp::gte, C, I>(f);
}

void CgteF(TRTframe &f)
{
    Comparison<TCompareOp::gte, C, F>(f);
}

// The parts are tested separately, so this is more than CgtC or CeqC combined: (2, 5) >= (2, 1)
// gives 1 although both of those give 0.
void CgteC(TRTframe &f)
{
    Comparison<TCompareOp::gte, C, C>(f);
}

void IltI(TRTframe &f)
{
    Comparison<TCompareOp::lt, I, I>(f);
}

void IltF(TRTframe &f)
{
    Comparison<TCompareOp::lt, I, F>(f);
}

void IltC(TRTframe &f)
{
    Comparison<TCompareOp::lt, I, C>(f);
}

void FltI(TRTframe &f)
{
    Comparison<TCompareOp::lt, F, I>(f);
}

void FltF(TRTframe &f)
{
    Comparison<TCompareOp::lt, F, F>(f);
}

void FltC(TRTframe &f)
{
    Comparison<TCompareOp::lt, F, C>(f);
}

void CltI(TRTframe &f)
{
    Comparison<TCompareOp::lt, C, I>(f);
}

void CltF(TRTframe &f)
{
    Comparison<TCompareOp::lt, C, F>(f);
}

void CltC(TRTframe &f)
{
    Comparison<TCompareOp::lt, C, C>(f);
}

void IlteI(TRTframe &f)
{
    Comparison<TCompareOp::lte, I, I>(f);
}

void IlteF(TRTframe &f)
{
    Comparison<TCompareOp::lte, I, F>(f);
}

void IlteC(TRTframe &f)
{
    Comparison<TCompareOp::lte, I, C>(f);
}

void FlteI(TRTframe &f)
{
    Comparison<TCompareOp::lte, F, I>(f);
}

// Not the same as FgtF followed by notB: when an operand is NaN, both this and FgtF give 0, and
// FneqF gives 1.
void FlteF(TRTframe &f)
{
    Comparison<TCompareOp::lte, F, F>(f);
}

void FlteC(TRTframe &f)
{
    Comparison<TCompareOp::lte, F, C>(f);
}

void ClteI(TRTframe &f)
{
    Comparison<TCompareOp::lte, C, I>(f);
}

void ClteF(TRTframe &f)
{
    Comparison<TCompareOp::lte, C, F>(f);
}

// Not the opposite of CgtC: for (3, 1) and (2, 5) both give 0, so neither may be replaced by the
// other with notB.
void ClteC(TRTframe &f)
{
    Comparison<TCompareOp::lte, C, C>(f);
}

void BRZ(TRTframe &f)
{
    // IP moves onto the offset cell before the test. If the branch is not taken, the run loop's
    // advance then steps past that cell to the next instruction.
    ++f.IP;
    // The condition is popped on either path, so the stack depth is the same at the target and at
    // the next instruction.
    if (Pop<std::uint32_t>(f) == 0)
        Branch(f, 0);
}

void BRA(TRTframe &f)
{
    ++f.IP;
    // Because of the extra cell, offset 0 continues with the next instruction and offset -2
    // returns to this BRA.
    Branch(f, 1);
}

// Leaves the frame untouched, so the results of a run stay on the stack as they were.
void Halt(TRTframe &) {}

namespace {

// The kind in each row must agree with how far the handler moves IP: complex stands for the two
// cells of CLIT, none for handlers that leave IP alone. A new instruction needs a row here, or
// FindInstruction will not know it.
const TInstructionInfo instructionTable[] = {
    {ILIT, "ILIT", TInlineKind::integer},
    {FLIT, "FLIT", TInlineKind::real},
    {CLIT, "CLIT", TInlineKind::complex},
    {IVAR, "IVAR", TInlineKind::pointer},
    {FVAR, "FVAR", TInlineKind::pointer},
    {CVAR, "CVAR", TInlineKind::pointer},
    {ILVAR, "ILVAR", TInlineKind::offset},
    {FLVAR, "FLVAR", TInlineKind::offset},
    {CLVAR, "CLVAR", TInlineKind::offset},
    {ItoF, "ItoF", TInlineKind::none},
    {ItoC, "ItoC", TInlineKind::none},
    {FtoC, "FtoC", TInlineKind::none},
    {notB, "notB", TInlineKind::none},
    {BorB, "BorB", TInlineKind::none},
    {BandB, "BandB", TInlineKind::none},
    {BxorB, "BxorB", TInlineKind::none},
    {notI, "notI", TInlineKind::none},
    {IorI, "IorI", TInlineKind::none},
    {IandI, "IandI", TInlineKind::none},
    {IxorI, "IxorI", TInlineKind::none},
    {Inegate, "Inegate", TInlineKind::none},
    {Fnegate, "Fnegate", TInlineKind::none},
    {Cnegate, "Cnegate", TInlineKind::none},
    {IaddI, "IaddI", TInlineKind::none},
    {IaddF, "IaddF", TInlineKind::none},
    {IaddC, "IaddC", TInlineKind::none},
    {FaddI, "FaddI", TInlineKind::none},
    {FaddF, "FaddF", TInlineKind::none},
    {FaddC, "FaddC", TInlineKind::none},
    {CaddI, "CaddI", TInlineKind::none},
    {CaddF, "CaddF", TInlineKind::none},
    {CaddC, "CaddC", TInlineKind::none},
    {IsubI, "IsubI", TInlineKind::none},
    {IsubF, "IsubF", TInlineKind::none},
    {IsubC, "IsubC", TInlineKind::none},
    {FsubI, "FsubI", TInlineKind::none},
    {FsubF, "FsubF", TInlineKind::none},
    {FsubC, "FsubC", TInlineKind::none},
    {CsubI, "CsubI", TInlineKind::none},
    {CsubF, "CsubF", TInlineKind::none},
    {CsubC, "CsubC", TInlineKind::none},
    {ImultI, "ImultI", TInlineKind::none},
    {ImultF, "ImultF", TInlineKind::none},
    {ImultC, "ImultC", TInlineKind::none},
    {FmultI, "FmultI", TInlineKind::none},
    {FmultF, "FmultF", TInlineKind::none},
    {FmultC, "FmultC", TInlineKind::none},
    {CmultI, "CmultI", TInlineKind::none},
    {CmultF, "CmultF", TInlineKind::none},
    {CmultC, "CmultC", TInlineKind::none},
    {IdivI, "IdivI", TInlineKind::none},
    {IdivF, "IdivF", TInlineKind::none},
    {IdivC, "IdivC", TInlineKind::none},
    {FdivI, "FdivI", TInlineKind::none},
    {FdivF, "FdivF", TInlineKind::none},
    {FdivC, "FdivC", TInlineKind::none},
    {CdivI, "CdivI", TInlineKind::none},
    {CdivF, "CdivF", TInlineKind::none},
    {CdivC, "CdivC", TInlineKind::none},
    {ImodI, "ImodI", TInlineKind::none},
    {IpowI, "IpowI", TInlineKind::none},
    {IpowF, "IpowF", TInlineKind::none},
    {IpowC, "IpowC", TInlineKind::none},
    {FpowI, "FpowI", TInlineKind::none},
    {FpowF, "FpowF", TInlineKind::none},
    {FpowC, "FpowC", TInlineKind::none},
    {CpowI, "CpowI", TInlineKind::none},
    {CpowF, "CpowF", TInlineKind::none},
    {CpowC, "CpowC", TInlineKind::none},
    {IeqI, "IeqI", TInlineKind::none},
    {IeqF, "IeqF", TInlineKind::none},
    {IeqC, "IeqC", TInlineKind::none},
    {FeqI, "FeqI", TInlineKind::none},
    {FeqF, "FeqF", TInlineKind::none},
    {FeqC, "FeqC", TInlineKind::none},
    {CeqI, "CeqI", TInlineKind::none},
    {CeqF, "CeqF", TInlineKind::none},
    {CeqC, "CeqC", TInlineKind::none},
    {IneqI, "IneqI", TInlineKind::none},
    {IneqF, "IneqF", TInlineKind::none},
    {IneqC, "IneqC", TInlineKind::none},
    {FneqI, "FneqI", TInlineKind::none},
    {FneqF, "FneqF", TInlineKind::none},
    {FneqC, "FneqC", TInlineKind::none},
    {CneqI, "CneqI", TInlineKind::none},
    {CneqF, "CneqF", TInlineKind::none},
    {CneqC, "CneqC", TInlineKind::none},
    {IgtI, "IgtI", TInlineKind::none},
    {IgtF, "IgtF", TInlineKind::none},
    {IgtC, "IgtC", TInlineKind::none},
    {FgtI, "FgtI", TInlineKind::none},
    {FgtF, "FgtF", TInlineKind::none},
    {FgtC, "FgtC", TInlineKind::none},
    {CgtI, "CgtI", TInlineKind::none},
    {CgtF, "CgtF", TInlineKind::none},
    {CgtC, "CgtC", TInlineKind::none},
    {IgteI, "IgteI", TInlineKind::none},
    {IgteF, "IgteF", TInlineKind::none},
    {IgteC, "IgteC", TInlineKind::none},
    {FgteI, "FgteI", TInlineKind::none},
    {FgteF, "FgteF", TInlineKind::none},
    {FgteC, "FgteC", TInlineKind::none},
    {CgteI, "CgteI", TInlineKind::none},
    {CgteF, "CgteF", TInlineKind::none},
    {CgteC, "CgteC", TInlineKind::none},
    {IltI, "IltI", TInlineKind::none},
    {IltF, "IltF", TInlineKind::none},
    {IltC, "IltC", TInlineKind::none},
    {FltI, "FltI", TInlineKind::none},
    {FltF, "FltF", TInlineKind::none},
    {FltC, "FltC", TInlineKind::none},
    {CltI, "CltI", TInlineKind::none},
    {CltF, "CltF", TInlineKind::none},
    {CltC, "CltC", TInlineKind::none},
    {IlteI, "IlteI", TInlineKind::none},
    {IlteF, "IlteF", TInlineKind::none},
    {IlteC, "IlteC", TInlineKind::none},
    {FlteI, "FlteI", TInlineKind::none},
    {FlteF, "FlteF", TInlineKind::none},
    {FlteC, "FlteC", TInlineKind::none},
    {ClteI, "ClteI", TInlineKind::none},
    {ClteF, "ClteF", TInlineKind::none},
    {ClteC, "ClteC", TInlineKind::none},
    {BRZ, "BRZ", TInlineKind::offset},
    {BRA, "BRA", TInlineKind::offset},
    {Halt, "Halt", TInlineKind::none},
};

// Indexed [operation][left][right], operand index I 0, F 1, C 2.
const Tproc arithTable[5][3][3] = {
    {{IaddI, IaddF, IaddC}, {FaddI, FaddF, FaddC}, {CaddI, CaddF, CaddC}},
    {{IsubI, IsubF, IsubC}, {FsubI, FsubF, FsubC}, {CsubI, CsubF, CsubC}},
    {{ImultI, ImultF, ImultC}, {FmultI, FmultF, FmultC}, {CmultI, CmultF, CmultC}},
    {{IdivI, IdivF, IdivC}, {FdivI, FdivF, FdivC}, {CdivI, CdivF, CdivC}},
    {{IpowI, IpowF, IpowC}, {FpowI, FpowF, FpowC}, {CpowI, CpowF, CpowC}},
};

// Indexed [operation][left][right], operand index I 0, F 1, C 2.
const Tproc compareTable[6][3][3] = {
    {{IeqI, IeqF, IeqC}, {FeqI, FeqF, FeqC}, {CeqI, CeqF, CeqC}},
    {{IneqI, IneqF, IneqC}, {FneqI, FneqF, FneqC}, {CneqI, CneqF, CneqC}},
    {{IgtI, IgtF, IgtC}, {FgtI, FgtF, FgtC}, {CgtI, CgtF, CgtC}},
    {{IgteI, IgteF, IgteC}, {FgteI, FgteF, FgteC}, {CgteI, CgteF, CgteC}},
    {{IltI, IltF, IltC}, {FltI, FltF, FltC}, {CltI, CltF, CltC}},
    {{IlteI, IlteF, IlteC}, {FlteI, FlteF, FlteC}, {ClteI, ClteF, ClteC}},
};

// Gives the row and column numbers used by both operand tables; -1 marks a type that has no scalar
// instructions, and callers must test for it before indexing.
int OperandIndex(TNumtype t)
{
    switch (t) {
    case NTint:
        return 0;
    case NTfloat:
        return 1;
    case NTcomplex:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// Searches by handler address from the first row on, so the cost grows with the table; a procedure
// that has no row gives a null pointer.
const TInstructionInfo *FindInstruction(Tproc proc)
{
    for (const TInstructionInfo &info : instructionTable)
        if (info.proc == proc)
            return &info;
    return nullptr;
}

// Counts the cells that follow the handler's own cell, so code walking a program moves on by 1
// plus this number: 3 for CLIT, 2 for BRZ.
int InlineCells(TInlineKind kind)
{
    switch (kind) {
    case TInlineKind::none:
        return 0;
    case TInlineKind::complex:
        return 2;
    default:
        return 1;
    }
}

// Returns a null pointer when either type is not integer, float or complex. No conversion needs to
// be emitted first, as each mixed pair has its own handler.
Tproc ArithInstruction(TArithOp op, TNumtype left, TNumtype right)
{
    const int l = OperandIndex(left);
    const int r = OperandIndex(right);
    if (l < 0 || r < 0)
        return nullptr;
    // The operation's enum value is the row number, so the order of TArithOp and the rows of
    // arithTable must change together. An integer left and a complex right operand select column
    // pair [0][2], which is IsubC in the subtraction row.
    return arithTable[static_cast<int>(op)][l][r];
}

Tproc CompareInstruction(TCompareOp op, TNumtype left, TNumtype right)
{
    const int l = OperandIndex(left);
    const int r = OperandIndex(right);
    if (l < 0 || r < 0)
        return nullptr;
    // The same tie holds here between TCompareOp and compareTable; a swapped row would still
    // compile but run another comparison.
    return compareTable[static_cast<int>(op)][l][r];
}

// Follows the same ranking as EqArith's Compute, complex over float over integer. The two must
// agree, since this type tells how many words Arith left on the stack: integer with float gives
// float, 2 words.
TNumtype ArithResult(TNumtype left, TNumtype right)
{
    if (left == NTcomplex || right == NTcomplex)
        return NTcomplex;
    if (left == NTfloat || right == NTfloat)
        return NTfloat;
    // Types outside the three scalar ones also end here, so a null result from ArithInstruction is
    // what shows that a pair is unsupported.
    return NTint;
}
