#include "analysis/EqRuntime.h"

#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The live frames, for FrameOfCell. Equation frames may be made on worker
// threads, hence the lock; it is taken when a frame is made or freed and by
// each CALL.
std::mutex framesLock;
std::vector<TRTframe *> &LiveFrames()
{
    static std::vector<TRTframe *> frames;
    return frames;
}

} // namespace

TRTframe::TRTframe(int codeCells, int stackWords)
    : code(static_cast<std::size_t>(std::max(codeCells, 1) + CodeGuardCells)),
      stack(static_cast<std::size_t>(std::max(stackWords, 1))), wordStarts(code.size(), true)
{
    for (TCell &cell : code)
        cell.Word = 0;
    ResetRun(true);
    const std::lock_guard<std::mutex> hold(framesLock);
    LiveFrames().push_back(this);
}

TRTframe::~TRTframe()
{
    const std::lock_guard<std::mutex> hold(framesLock);
    auto &frames = LiveFrames();
    frames.erase(std::find(frames.begin(), frames.end(), this));
}

bool TRTframe::HoldsCell(const TCell *cell) const
{
    // Compared as addresses: cell may point anywhere.
    const auto at = reinterpret_cast<std::uintptr_t>(cell);
    const auto first = reinterpret_cast<std::uintptr_t>(code.data());
    return at >= first && at < first + static_cast<std::uintptr_t>(Cells()) * sizeof(TCell) &&
           (at - first) % sizeof(TCell) == 0;
}

bool TRTframe::StartsWord(std::int64_t cell) const
{
    return cell >= 0 && cell < static_cast<std::int64_t>(code.size()) && wordStarts[static_cast<std::size_t>(cell)];
}

void TRTframe::ResetRun(bool resetLP)
{
    IP = code.data();
    SP = stack.data();
    if (resetLP)
        LP = stack.data();
    CS = this;
    links.clear();
}

TRTframe *FrameOfCell(const TCell *cell)
{
    const std::lock_guard<std::mutex> hold(framesLock);
    for (TRTframe *frame : LiveFrames())
        if (frame->HoldsCell(cell))
            return frame;
    return nullptr;
}

Teqruntime::Teqruntime(TRTframe *Aframe) : Frame(Aframe) {}

void Teqruntime::ClearCode()
{
    CP = 0;
    // The guard cells are cleared too; they are never written.
    for (TCell &cell : Frame->code)
        cell.Word = 0;
    std::fill(Frame->wordStarts.begin(), Frame->wordStarts.end(), true);
}

void Teqruntime::Require(std::size_t cells) const
{
    if (cells > static_cast<std::size_t>(Frame->Cells()) || !Fits(static_cast<int>(cells)))
        throw ERangeError("Code space full: a program holds at most " + std::to_string(Frame->Cells()) +
                          " cells");
}

TCell &Teqruntime::NextCell(bool word)
{
    Require(1);
    Frame->wordStarts[static_cast<std::size_t>(CP)] = word;
    return Frame->code[CP++];
}

void Teqruntime::Addcode(Tproc Acode)
{
    NextCell(true).Proc = Acode;
}

void Teqruntime::Addcode(Tproc Acode, void *Addr)
{
    Require(2);
    Addcode(Acode);
    AddPointer(Addr);
}

void Teqruntime::Addcode(Tproc Acode, std::int64_t val)
{
    Require(2);
    Addcode(Acode);
    Addint(val);
}

void Teqruntime::Addint(std::int64_t val)
{
    NextCell(false).Word = val;
}

void Teqruntime::AddPointer(void *Addr)
{
    NextCell(false).Ptr = Addr;
}

void Teqruntime::AddFloat(double val)
{
    NextCell(false).Float = val;
}

void Teqruntime::AddData(const void *Data, std::size_t Size)
{
    const std::size_t cells = (Size + sizeof(TCell) - 1) / sizeof(TCell);
    Require(cells);
    TCell *first = &Frame->code[CP];
    for (std::size_t k = 0; k < cells; ++k)
        first[k].Word = 0;
    std::memcpy(first, Data, Size);
    for (std::size_t k = 0; k < cells; ++k)
        Frame->wordStarts[static_cast<std::size_t>(CP) + k] = false;
    CP += static_cast<int>(cells);
}

void Teqruntime::ChangeData(int Address, std::int64_t data)
{
    if (Address < 0 || Address >= Frame->Cells())
        throw ERangeError("Code cell " + std::to_string(Address) + " is outside the program");
    Frame->code[Address].Word = data;
}

// Executes instructions while more() holds for the next cell; an error
// puts IP back on the instruction that raised it.
template <class More> static void RunWhile(TRTframe &f, More more)
{
    TCell *at = f.IP;
    try {
        do {
            at = f.IP;
            at->Proc(f);
            ++f.IP;
        } while (more(f.IP));
    } catch (...) {
        f.IP = at;
        throw;
    }
}

TCell *Teqruntime::RunScript()
{
    TRTframe &f = *Frame;
    // LP stays where a host put it, unless an earlier run ended inside a
    // call: a new run never inherits that call's frame.
    f.ResetRun(!f.links.empty());
    // A frame into which nothing was compiled is not run.
    if (f.IP->Proc == nullptr) {
        runstate = rs_idle;
        return f.IP;
    }
    runstate = rs_running;
    RunWhile(f, [](const TCell *next) { return next->Proc != Halt && next->Proc != nullptr; });
    runstate = f.IP->Proc == Halt ? rs_idle : rs_bpstopped;
    return f.IP;
}

TCell *Teqruntime::Step()
{
    TRTframe &f = *Frame;
    if (f.IP->Proc != nullptr)
        RunWhile(f, [](const TCell *) { return false; });
    return f.IP;
}

TCell *Teqruntime::Runto(const TCell *address)
{
    TRTframe &f = *Frame;
    if (f.IP != address && f.IP->Proc != nullptr)
        RunWhile(f, [address](const TCell *next) { return next != address && next->Proc != nullptr; });
    return f.IP;
}

TCell *Teqruntime::Cont()
{
    TRTframe &f = *Frame;
    if (f.IP->Proc != Halt && f.IP->Proc != nullptr)
        RunWhile(f, [](const TCell *next) { return next->Proc != Halt && next->Proc != nullptr; });
    return f.IP;
}
