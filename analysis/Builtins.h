#pragma once
// The built-in functions of the equation language: instruction routines of
// the threaded-code machine registered in a symbol table. A call pushes the
// arguments ("p2" on top of "p1"); the routine pops them and leaves its
// result where "p1" began.

class TsymbolTable;

// "pi", then the real functions, then the complex ones: the order decides
// which of two overloads a look-up meets first.
void RegisterBuiltins(TsymbolTable &table);
// The real functions alone, for languages with a complex set of their own.
void AddRealBuiltins(TsymbolTable &table);
void AddComplexBuiltins(TsymbolTable &table);
