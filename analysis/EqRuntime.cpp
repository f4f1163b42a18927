#include "analysis/EqRuntime.h"

#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"

#include <cstring>
#include <string>

Teqruntime::Teqruntime(TRTframe *Aframe) : Frame(Aframe) {}

void Teqruntime::ClearCode()
{
    CP = 0;
    // The guard cells are cleared too; they are never written.
    for (TCell &cell : Frame->code)
        cell.Word = 0;
}

void Teqruntime::Require(std::size_t cells) const
{
    if (cells > static_cast<std::size_t>(CodeCells) || !Fits(static_cast<int>(cells)))
        throw ERangeError("Code space full: a program holds at most " + std::to_string(CodeCells) +
                          " cells");
}

TCell &Teqruntime::NextCell()
{
    Require(1);
    return Frame->code[CP++];
}

void Teqruntime::Addcode(Tproc Acode)
{
    NextCell().Proc = Acode;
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
    NextCell().Word = val;
}

void Teqruntime::AddPointer(void *Addr)
{
    NextCell().Ptr = Addr;
}

void Teqruntime::AddFloat(double val)
{
    NextCell().Float = val;
}

void Teqruntime::AddData(const void *Data, std::size_t Size)
{
    const std::size_t cells = (Size + sizeof(TCell) - 1) / sizeof(TCell);
    Require(cells);
    TCell *first = &Frame->code[CP];
    for (std::size_t k = 0; k < cells; ++k)
        first[k].Word = 0;
    std::memcpy(first, Data, Size);
    CP += static_cast<int>(cells);
}

void Teqruntime::ChangeData(int Address, std::int64_t data)
{
    if (Address < 0 || Address >= CodeCells)
        throw ERangeError("Code cell " + std::to_string(Address) + " is outside the program");
    Frame->code[Address].Word = data;
}

TCell *Teqruntime::RunScript()
{
    TRTframe &f = *Frame;
    f.IP = f.code.data();
    f.SP = f.stack.data();
    // A frame into which nothing was compiled is not run.
    if (f.IP->Proc == nullptr) {
        runstate = rs_idle;
        return f.IP;
    }
    runstate = rs_running;
    do {
        f.IP->Proc(f);
        ++f.IP;
    } while (f.IP->Proc != Halt && f.IP->Proc != nullptr);
    runstate = f.IP->Proc == Halt ? rs_idle : rs_bpstopped;
    return f.IP;
}

TCell *Teqruntime::Step()
{
    TRTframe &f = *Frame;
    if (f.IP->Proc != nullptr) {
        f.IP->Proc(f);
        ++f.IP;
    }
    return f.IP;
}

TCell *Teqruntime::Runto(const TCell *address)
{
    TRTframe &f = *Frame;
    while (f.IP != address && f.IP->Proc != nullptr) {
        f.IP->Proc(f);
        ++f.IP;
    }
    return f.IP;
}

TCell *Teqruntime::Cont()
{
    TRTframe &f = *Frame;
    while (f.IP->Proc != Halt && f.IP->Proc != nullptr) {
        f.IP->Proc(f);
        ++f.IP;
    }
    return f.IP;
}
