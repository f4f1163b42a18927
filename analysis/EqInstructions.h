#pragma once
// The instructions of the threaded-code machine used by the equation
// language: literals, variables, conversions, logic, arithmetic, powers,
// comparisons and branches. Names give the operand types, left first:
// I integer, F float (double), C complex, B Boolean. The right operand is on
// top of the stack; a two-operand instruction leaves its result where its
// left operand began.

#include "analysis/EqRuntime.h"
#include "analysis/Numtype.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Pushing: ILIT, FLIT, CLIT (inline constant), IVAR, FVAR, CVAR (inline
// pointer to the value), ILVAR, FLVAR, CLVAR (inline word offset from LP).
void ILIT(TRTframe &f);
void FLIT(TRTframe &f);
void CLIT(TRTframe &f);
void IVAR(TRTframe &f);
void FVAR(TRTframe &f);
void CVAR(TRTframe &f);
void ILVAR(TRTframe &f);
void FLVAR(TRTframe &f);
void CLVAR(TRTframe &f);

void ItoF(TRTframe &f);
void ItoC(TRTframe &f);
void FtoC(TRTframe &f);

void notB(TRTframe &f);
void BorB(TRTframe &f);
void BandB(TRTframe &f);
void BxorB(TRTframe &f);
void notI(TRTframe &f);
void IorI(TRTframe &f);
void IandI(TRTframe &f);
void IxorI(TRTframe &f);

void Inegate(TRTframe &f);
void Fnegate(TRTframe &f);
void Cnegate(TRTframe &f);

// Arithmetic. IdivI and ImodI raise EMathError for a zero divisor.
void IaddI(TRTframe &f);
void IaddF(TRTframe &f);
void IaddC(TRTframe &f);
void FaddI(TRTframe &f);
void FaddF(TRTframe &f);
void FaddC(TRTframe &f);
void CaddI(TRTframe &f);
void CaddF(TRTframe &f);
void CaddC(TRTframe &f);
void IsubI(TRTframe &f);
void IsubF(TRTframe &f);
void IsubC(TRTframe &f);
void FsubI(TRTframe &f);
void FsubF(TRTframe &f);
void FsubC(TRTframe &f);
void CsubI(TRTframe &f);
void CsubF(TRTframe &f);
void CsubC(TRTframe &f);
void ImultI(TRTframe &f);
void ImultF(TRTframe &f);
void ImultC(TRTframe &f);
void FmultI(TRTframe &f);
void FmultF(TRTframe &f);
void FmultC(TRTframe &f);
void CmultI(TRTframe &f);
void CmultF(TRTframe &f);
void CmultC(TRTframe &f);
void IdivI(TRTframe &f);
void ImodI(TRTframe &f);
void IdivF(TRTframe &f);
void IdivC(TRTframe &f);
void FdivI(TRTframe &f);
void FdivF(TRTframe &f);
void FdivC(TRTframe &f);
void CdivI(TRTframe &f);
void CdivF(TRTframe &f);
void CdivC(TRTframe &f);
void IpowI(TRTframe &f);
void IpowF(TRTframe &f);
void IpowC(TRTframe &f);
void FpowI(TRTframe &f);
void FpowF(TRTframe &f);
void FpowC(TRTframe &f);
void CpowI(TRTframe &f);
void CpowF(TRTframe &f);
void CpowC(TRTframe &f);

// Comparisons: one Boolean word, 1 true, 0 false.
void IeqI(TRTframe &f);
void IeqF(TRTframe &f);
void IeqC(TRTframe &f);
void FeqI(TRTframe &f);
void FeqF(TRTframe &f);
void FeqC(TRTframe &f);
void CeqI(TRTframe &f);
void CeqF(TRTframe &f);
void CeqC(TRTframe &f);
void IneqI(TRTframe &f);
void IneqF(TRTframe &f);
void IneqC(TRTframe &f);
void FneqI(TRTframe &f);
void FneqF(TRTframe &f);
void FneqC(TRTframe &f);
void CneqI(TRTframe &f);
void CneqF(TRTframe &f);
void CneqC(TRTframe &f);
void IgtI(TRTframe &f);
void IgtF(TRTframe &f);
void IgtC(TRTframe &f);
void FgtI(TRTframe &f);
void FgtF(TRTframe &f);
void FgtC(TRTframe &f);
void CgtI(TRTframe &f);
void CgtF(TRTframe &f);
void CgtC(TRTframe &f);
void IgteI(TRTframe &f);
void IgteF(TRTframe &f);
void IgteC(TRTframe &f);
void FgteI(TRTframe &f);
void FgteF(TRTframe &f);
void FgteC(TRTframe &f);
void CgteI(TRTframe &f);
void CgteF(TRTframe &f);
void CgteC(TRTframe &f);
void IltI(TRTframe &f);
void IltF(TRTframe &f);
void IltC(TRTframe &f);
void FltI(TRTframe &f);
void FltF(TRTframe &f);
void FltC(TRTframe &f);
void CltI(TRTframe &f);
void CltF(TRTframe &f);
void CltC(TRTframe &f);
void IlteI(TRTframe &f);
void IlteF(TRTframe &f);
void IlteC(TRTframe &f);
void FlteI(TRTframe &f);
void FlteF(TRTframe &f);
void FlteC(TRTframe &f);
void ClteI(TRTframe &f);
void ClteF(TRTframe &f);
void ClteC(TRTframe &f);

// Branches with one inline offset cell. BRZ pops a word and, when it is 0,
// continues at the data cell's index plus the offset; BRA always continues
// at the data cell's index plus the offset plus 1.
void BRZ(TRTframe &f);
void BRA(TRTframe &f);
// Does nothing: the run loop stops in front of it.
void Halt(TRTframe &f);

// What a program listing needs to know of an instruction.
enum class TInlineKind { none, integer, real, complex, pointer, offset };
struct TInstructionInfo {
    Tproc proc;
    const char *name;
    TInlineKind data;
};
// The instruction's entry, or nullptr for a routine that is not one of these.
const TInstructionInfo *FindInstruction(Tproc proc);
// Inline data cells of each kind.
int InlineCells(TInlineKind kind);

// Instruction selection by operand types (each NTint, NTfloat or NTcomplex);
// nullptr when the types do not fit.
enum class TArithOp { add, sub, mult, div, pow };
enum class TCompareOp { eq, neq, gt, gte, lt, lte };
Tproc ArithInstruction(TArithOp op, TNumtype left, TNumtype right);
Tproc CompareInstruction(TCompareOp op, TNumtype left, TNumtype right);
// The type an arithmetic operation yields: integer with two integers,
// complex when either side is complex, float otherwise.
TNumtype ArithResult(TNumtype left, TNumtype right);

// Stack access for instructions, here and in the script language. Values
// are stored in 32-bit words without alignment: a double in two, a complex
// value in four.
namespace EqStack {

template <class T> constexpr int words = static_cast<int>(sizeof(T) / sizeof(std::uint32_t));

template <class T> inline T Load(const std::uint32_t *p)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(static_cast<void *>(&v), p, sizeof v);
    return v;
}

template <class T> inline void Store(std::uint32_t *p, const T &v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(p, &v, sizeof v);
}

[[noreturn]] void RaiseStackOverflow(const TRTframe &f);
[[noreturn]] void RaiseStackUnderflow();

// Checks that the stack has room for n more words.
inline void Reserve(TRTframe &f, int n)
{
    if (f.StackEnd() - f.SP < n) [[unlikely]]
        RaiseStackOverflow(f);
}

// Checks that the stack holds at least n words. Compiled code never fails
// this; code made any other way (a broken frame, a fuzzer) must not read
// below the stack.
inline void Need(const TRTframe &f, int n)
{
    if (f.SP - f.stack.data() < n) [[unlikely]]
        RaiseStackUnderflow();
}

// The branch rule, with IP on the branch's offset cell: execution goes on
// at that cell's index plus the offset plus extra, in the code being run
// (f.CS). A target outside it is refused.
void Branch(TRTframe &f, std::int64_t extra);

template <class T> inline void Push(TRTframe &f, const T &v)
{
    Reserve(f, words<T>);
    Store(f.SP, v);
    f.SP += words<T>;
}

template <class T> inline T Pop(TRTframe &f)
{
    Need(f, words<T>);
    f.SP -= words<T>;
    return Load<T>(f.SP);
}

} // namespace EqStack
