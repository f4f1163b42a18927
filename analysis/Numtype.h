#pragma once
// Value types of the threaded-code machine's stack, shared by the equation
// language and the script language.

enum TNumtype { NTvoid, NTbool, NTchar, NTint, NTfloat, NTcomplex, NTstring, NTdot };

// Stack words (32 bits each) that one value of the type occupies.
constexpr int NumtypeWords(TNumtype t)
{
    switch (t) {
    case NTvoid:
        return 0;
    case NTfloat:
        return 2;
    case NTcomplex:
        return 4;
    default:
        return 1;
    }
}
