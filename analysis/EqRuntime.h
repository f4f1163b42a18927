#pragma once
// The threaded-code machine shared by the equation language and the script
// language: a run frame holding the code cells and a data stack of 32-bit
// words, and the runtime that emits code into a frame and runs it.
//
// A cell is 64 bits wide so that it can hold a routine or a pointer. Inline
// data therefore takes one cell for an integer, a pointer, an offset or a
// double, and two cells for a complex value (real part first). Branch
// offsets count cells.

#include "numeric/Complex.h"

#include <vector>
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

// The equation language's frame: 101 program cells and 101 stack words. The
// script language makes larger frames (a module's code, a command's calls).
constexpr int CodeCells = 101;
constexpr int StackWords = 101;
// Empty cells after the program space, never written: an instruction whose
// inline data was cut off, or the run loop's advance past the last program
// cell, meets an empty cell instead of leaving the array. No instruction has
// more than two data cells.
constexpr int CodeGuardCells = 3;

// Where a CALL returns to: the caller's CALL data cell and the frame whose
// cells hold it (a run may call routines compiled into another frame).
struct TCallLink {
    TCell *IP;
    TRTframe *CS;
};

// A frame's arrays never move once made: code addresses (call targets,
// breakpoints) and the stack pointers stay valid for the frame's life.
// Frames are registered while they live, so that a call target can be
// checked to be a program cell of some frame.
struct TRTframe {
    explicit TRTframe(int codeCells = CodeCells, int stackWords = StackWords);
    ~TRTframe();
    // The pointers address the frame's own arrays.
    TRTframe(const TRTframe &) = delete;
    TRTframe &operator=(const TRTframe &) = delete;

    std::vector<TCell> code;           // program cells, then the guard cells
    std::vector<std::uint32_t> stack;
    TCell *IP;
    std::uint32_t *SP;
    std::uint32_t *LP;
    // The frame whose code cells IP runs in: this frame, or another one whose
    // routine a CALL entered. Branches stay inside it.
    TRTframe *CS;
    // Return links of the calls in progress, innermost last; the stack word
    // a CALL pushes numbers its link (see CALL and LEAVE).
    std::vector<TCallLink> links;
    // Whether a cell may begin an instruction: false for the data cells the
    // runtime emitted. Branches and calls land only where one may begin, so
    // that no data cell is ever run as a routine.
    std::vector<bool> wordStarts;

    int Cells() const { return static_cast<int>(code.size()) - CodeGuardCells; }
    int Words() const { return static_cast<int>(stack.size()); }
    std::uint32_t *StackEnd() { return stack.data() + stack.size(); }
    int CellIndex(const TCell *cell) const { return static_cast<int>(cell - code.data()); }
    bool HoldsCell(const TCell *cell) const;
    bool StartsWord(std::int64_t cell) const;
    // IP on the first cell, an empty stack, no call in progress, running
    // its own code. LP stays where a host put it unless resetLP.
    void ResetRun(bool resetLP);
};

// The live frame whose program cells hold cell, or nullptr.
TRTframe *FrameOfCell(const TCell *cell);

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
    // The script language assigns Frame before it emits or runs.
    explicit Teqruntime(TRTframe *Aframe = nullptr);

    int CP = 0;
    TRTframe *Frame;
    Trunstate runstate = rs_idle;

    // Emitting. Every emit checks that the cells fit; a full code array
    // raises ERangeError. Compilers ask Fits first to report it their way.
    bool Fits(int cells) const { return cells >= 0 && CP + cells <= Frame->Cells(); }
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

    // Running. None of these calls an empty cell. An instruction's error
    // leaves the run with IP back on that instruction's cell.
    TCell *RunScript();
    TCell *Step();
    TCell *Runto(const TCell *address);
    TCell *Cont();

private:
    void Require(std::size_t cells) const;
    TCell &NextCell(bool word);
};
