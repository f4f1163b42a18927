#pragma once
// The threaded-code machine shared by the equation language and the script
// language: a fixed run frame holding the code cells and a data stack of
// 32-bit words, and the runtime that emits code into a frame and runs it.
//
// A cell is 64 bits wide so that it can hold a routine or a pointer. Inline
// data therefore takes one cell for an integer, a pointer, an offset or a
// double, and two cells for a complex value (real part first). Branch
// offsets count cells.

#include "numeric/Complex.h"

#include <array>
#include <cstdint>
#include <cstddef>

struct TRTframe;

// An instruction: a routine that takes the frame. It is entered with IP on
// its own cell and leaves IP on its last inline data cell.
using Tproc = void (*)(TRTframe &);

union TCell {
    Tproc Proc;
    void *Ptr;
    std::int64_t Word;
    double Float;
};

constexpr int CodeCells = 101;
constexpr int StackWords = 101;
// Empty cells after the program space, never written: an instruction whose
// inline data was cut off, or the run loop's advance past the last program
// cell, meets an empty cell instead of leaving the array.
constexpr int CodeGuardCells = 3;

using Tcode = std::array<TCell, CodeCells + CodeGuardCells>;
using Tstack = std::array<std::uint32_t, StackWords>;

struct TRTframe {
    TCell *IP = code.data();
    std::uint32_t *SP = stack.data();
    std::uint32_t *LP = stack.data();
    std::uint32_t *CS = stack.data();
    Tcode code{};
    Tstack stack{};

    TRTframe() = default;
    // The pointers address the frame's own arrays.
    TRTframe(const TRTframe &) = delete;
    TRTframe &operator=(const TRTframe &) = delete;

    std::uint32_t *StackEnd() { return stack.data() + StackWords; }
    int CellIndex(const TCell *cell) const { return static_cast<int>(cell - code.data()); }
};

// The value a run leaves at the bottom of the stack.
union Tresult {
    std::int32_t Ival;
    double Fval;
    Tcomplex Cval;
    void *Pval;

    Tresult() : Cval{0.0, 0.0} {}
};

enum Trunstate { rs_idle, rs_running, rs_bpstopped };

class Teqruntime {
public:
    explicit Teqruntime(TRTframe *Aframe);

    int CP = 0;
    TRTframe *Frame;
    Trunstate runstate = rs_idle;

    // Emitting. Every emit checks that the cells fit; a full code array
    // raises ERangeError. Compilers ask Fits first to report it their way.
    bool Fits(int cells) const { return CP + cells <= CodeCells; }
    void ClearCode();
    void Addcode(Tproc Acode);
    void Addcode(Tproc Acode, void *Addr);
    void Addcode(Tproc Acode, std::int64_t val);
    void Addint(std::int64_t val);
    void AddPointer(void *Addr);
    void AddFloat(double val);
    void AddData(const void *Data, std::size_t Size);
    void ChangeData(int Address, std::int64_t data);
    TCell *GetIP() { return &Frame->code[CP]; }

    // Running. None of these calls an empty cell.
    TCell *RunScript();
    TCell *Step();
    TCell *Runto(const TCell *address);
    TCell *Cont();

private:
    void Require(std::size_t cells) const;
    TCell &NextCell();
};
