#pragma once
// Value types of the threaded-code machine's stack, shared by the equation
// language and the script language.

// The script language gives values to the three vector types (a string or a
// vector is one word on the stack: a handle of its heap value); the matrix
// types, NTrecord and NTarray only describe type symbols. NTdot is the
// equation language's own.
enum TNumtype {
    NTvoid,
    NTbool,
    NTchar,
    NTint,
    NTfloat,
    NTcomplex,
    NTstring,
    NTIvector,
    NTRvector,
    NTCvector,
    NTMRvector,
    NTMCvector,
    NTRmatrix,
    NTCmatrix,
    NTrecord,
    NTarray,
    NTdot
};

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
