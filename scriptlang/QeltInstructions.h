#pragma once
// The script language's instruction words, run by the threaded-code machine
// of analysis/EqRuntime.h. The scalar stack words (literals, loads,
// conversions, logic, arithmetic, comparisons, BRZ, BRA, Halt) are the
// equation language's own (analysis/EqInstructions.h); this adds the words of
// strings, vectors, stores, frames, calls and loops. ScriptWords() lists them
// all with the mnemonic of the listing and the kinds of their data cells.
//
// Stack effects are written a, b -> r: b on top. A string or vector is one
// word, a handle of the value heap (ValueHeap.h) that the word owns; a word
// that pops one releases it or passes it on. So the compiler stores a
// string or vector local with HLSTORE (not LSTORE, which would lose the old
// value), frees such locals and parameters with LFREE before LEAVE, drops
// the result of a function called as a statement with DROP (words) or DROPH
// (a string or vector), and gives a String local no VALLOC: a local starts
// nil, the empty string. Offsets are signed words from
// LP; every frame access is checked to lie inside the stack, every vector
// index against the element count, every handle against the heap.

#include "analysis/EqRuntime.h"

#include <cstdint>
#include <span>

namespace qelt {

// Frames of script code: a module's compiled code, the command frame whose
// stack carries the calls an immediate command makes. Both fixed for the
// frame's life, since code addresses and stack pointers must not move.
constexpr int ScriptCodeCells = 32768;
constexpr int ScriptStackWords = 16384;

// Loads (-> value).
void SLIT(TRTframe &f);    // literal address (const std::u16string *) -> S: a copy
void SVAR(TRTframe &f);    // string slot address -> S: a copy of the slot's string
void SLVAR(TRTframe &f);   // offset -> S
void VLOAD(TRTframe &f);   // vector slot address -> V: another reference of the slot's block
void VLLOAD(TRTframe &f);  // offset -> V
void VELOAD(TRTframe &f);  // slot address, element bytes: I -> element
void VLELOAD(TRTframe &f); // offset, element bytes: I -> element

// Stores.
void ISTORE(TRTframe &f);   // address: I ->
void FSTORE(TRTframe &f);   // address: F ->
void CSTORE(TRTframe &f);   // address: C ->
void LSTORE(TRTframe &f);   // offset, words: the top words -> LP + offset
void SSTORE(TRTframe &f);   // string slot address: S -> (the slot's old string freed)
void VSTORE(TRTframe &f);   // vector slot address: V -> (the slot's old block released)
void HLSTORE(TRTframe &f);  // offset: S or V -> the frame slot, its old value released
void VESTORE(TRTframe &f);  // slot address, element bytes: I, element ->
void VLESTORE(TRTframe &f); // offset, element bytes: I, element ->
void VALLOC(TRTframe &f);   // offset, bytes: a new zeroed block in the frame slot
void LINC(TRTframe &f);     // offset: the integer at LP + offset plus 1, or the For loop ends at the largest
void LFREE(TRTframe &f);    // offset: releases the string or vector in the frame slot, leaving nil
void DROP(TRTframe &f);     // words: drops plain words (a value nobody takes)
void DROPH(TRTframe &f);    // S or V ->: releases the value

// Strings.
void SaddS(TRTframe &f); // S, S -> S

// Vectors.
void VLIST(TRTframe &f); // bytes: the top bytes (first element deepest) -> V
void VInegate(TRTframe &f);
void VRnegate(TRTframe &f);
void VCnegate(TRTframe &f);
// Vector and scalar, scalar and vector, vector and vector: the result is a
// vector of the kind the scalar rule gives (integer, real, complex).
void VIaddI(TRTframe &f);
void VIaddF(TRTframe &f);
void VIaddC(TRTframe &f);
void VRaddI(TRTframe &f);
void VRaddF(TRTframe &f);
void VRaddC(TRTframe &f);
void VCaddI(TRTframe &f);
void VCaddF(TRTframe &f);
void VCaddC(TRTframe &f);
void IaddVI(TRTframe &f);
void IaddVR(TRTframe &f);
void IaddVC(TRTframe &f);
void FaddVI(TRTframe &f);
void FaddVR(TRTframe &f);
void FaddVC(TRTframe &f);
void CaddVI(TRTframe &f);
void CaddVR(TRTframe &f);
void CaddVC(TRTframe &f);
void VIaddVI(TRTframe &f);
void VIaddVR(TRTframe &f);
void VIaddVC(TRTframe &f);
void VRaddVI(TRTframe &f);
void VRaddVR(TRTframe &f);
void VRaddVC(TRTframe &f);
void VCaddVI(TRTframe &f);
void VCaddVR(TRTframe &f);
void VCaddVC(TRTframe &f);
void VIsubI(TRTframe &f);
void IsubVI(TRTframe &f);
void IsubVR(TRTframe &f);
void IsubVC(TRTframe &f);
void FsubVI(TRTframe &f);
void FsubVR(TRTframe &f);
void FsubVC(TRTframe &f);
void VImultI(TRTframe &f);
void ImultVI(TRTframe &f);
void VIdivI(TRTframe &f);
void IdivVI(TRTframe &f);
void VImodI(TRTframe &f);
void ImodVI(TRTframe &f);
void VImodVI(TRTframe &f);

// Calls and loops.
void CALL(TRTframe &f);    // code address: pushes a return link word, goes on at the address
void ENTER(TRTframe &f);   // locals words, argument words
void LEAVE(TRTframe &f);   // result words
void FORTEST(TRTframe &f); // counter offset, exit jump: the bound on top
// Nothing: the first cell of a line that begins an else part, so that a
// breakpoint there, or a step, stops as the else part is entered.
void NOP(TRTframe &f);

// What a data cell holds, so that a listing can print it and a fuzzer can
// make one.
enum class TOperand : std::uint8_t {
    none,
    integer,    // a 32-bit integer
    real,       // a double
    complex,    // two doubles: two cells
    address,    // storage of an integer, real or complex value
    stringSlot, // storage of a string handle
    vectorSlot, // storage of a vector handle
    literal,    // a string literal (const std::u16string *)
    code,       // a code cell
    offset,     // signed words from LP
    jump,       // signed cells (the branch rule)
    words,      // a count of stack words
    bytes,      // a byte size
    element     // element bytes: 4, 8 or 16
};

struct TScriptWord {
    Tproc proc;
    const char *mnemonic;
    TOperand first = TOperand::none;
    TOperand second = TOperand::none;
};

// Every word the script compiler emits, the shared ones under the script's
// listing names (ICONST, FCONST and CCONST are ILIT, FLIT and CLIT again).
std::span<const TScriptWord> ScriptWords();
// The entry of a routine (its first name), or nullptr.
const TScriptWord *FindScriptWord(Tproc proc);
const TScriptWord *FindScriptWord(const char *mnemonic);
// Data cells of an operand kind.
int OperandCells(TOperand kind);

} // namespace qelt
