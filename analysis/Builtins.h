#pragma once
// The built-in functions of the equation language: instruction routines of
// the threaded-code machine registered in a symbol table. A call pushes the
// arguments ("p2" on top of "p1"); the routine pops them and leaves its
// result where "p1" began.

#include "analysis/EqRuntime.h"
#include "analysis/Numtype.h"

#include <span>

class TsymbolTable;

// One built-in: its name, its routine, its result type and the type of its
// one or two parameters ("p1", "p2"). The script language registers the
// same routines under its own names.
struct TBuiltinRoutine {
    const char *name;
    Tproc routine;
    TNumtype result;
    TNumtype param;
    int params;
};

// In the order of registration.
std::span<const TBuiltinRoutine> RealBuiltinRoutines();
std::span<const TBuiltinRoutine> ComplexBuiltinRoutines();
// By the equation language's name, or nullptr.
const TBuiltinRoutine *FindBuiltinRoutine(const char *name);
// "Round", "trunc", "Ceil" and "Floor" raising a range error for a result
// outside 32 bits, where the equation language's keep its low 32 bits: for
// a language whose Int must hold the whole number. nullptr for other names.
const TBuiltinRoutine *FindCheckedWholeRoutine(const char *name);

// "pi", then the real functions, then the complex ones: the order decides
// which of two overloads a look-up meets first.
void RegisterBuiltins(TsymbolTable &table);
// The real functions alone, for languages with a complex set of their own.
void AddRealBuiltins(TsymbolTable &table);
void AddComplexBuiltins(TsymbolTable &table);
