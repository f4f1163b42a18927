// The script language's machine over made-up code: the bytes choose words
// from the script's word table and the contents of their data cells, into a
// command frame and a module frame that the command may call. Addresses of
// storage come from a small pool (the compiler only ever emits addresses of
// variables), everything else (integers, doubles, offsets, jumps, counts,
// sizes, call targets) is taken from the bytes as it comes. Whatever the
// code, a run ends in an error with a message or at its end, within a step
// budget, inside its frames and with every heap value accounted for.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "analysis/EqInstructions.h"
#include "analysis/EqRuntime.h"
#include "numeric/Errors.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/ValueHeap.h"

#include <cstring>
#include <string>

namespace {

class TBytes {
public:
    TBytes(const std::uint8_t *d, std::size_t n) : data(d), size(n) {}
    bool Empty() const { return at >= size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    template <class T> T Take()
    {
        T v{};
        const std::size_t n = std::min(sizeof v, size - std::min(at, size));
        std::memcpy(&v, data + at, n);
        at += n;
        return v;
    }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
};

struct TPool {
    Tcomplex numbers[4]{};
    qelt::Thandle handles[4]{};
    std::u16string literals[2] = {u"", u"text"};
};

void EmitData(Teqruntime &rt, qelt::TOperand kind, TBytes &in, TPool &pool, TRTframe *frames[2])
{
    using enum qelt::TOperand;
    switch (kind) {
    case none:
        break;
    case integer:
        rt.Addint(in.Take<std::int32_t>());
        break;
    case real:
        rt.AddFloat(in.Take<double>());
        break;
    case complex:
        rt.AddFloat(in.Take<double>());
        rt.AddFloat(in.Take<double>());
        break;
    case address:
        rt.AddPointer(&pool.numbers[in.Byte() % 4]);
        break;
    case stringSlot:
    case vectorSlot:
        // One pool for both: a string word meeting a vector must refuse it.
        rt.AddPointer(&pool.handles[in.Byte() % 4]);
        break;
    case literal:
        rt.AddPointer(&pool.literals[in.Byte() % 2]);
        break;
    case code: {
        // Any cell of either frame, guard cells and one past them included.
        TRTframe *f = frames[in.Byte() % 2];
        const int cell = in.Take<std::uint16_t>() % (f->Cells() + CodeGuardCells + 1);
        rt.AddPointer(f->code.data() + cell);
        break;
    }
    case offset:
    case jump:
        rt.Addint(in.Take<std::int8_t>());
        break;
    case words: {
        const std::uint8_t b = in.Byte();
        rt.Addint(b < 250 ? b % 8 : in.Take<std::int32_t>());
        break;
    }
    case bytes: {
        const std::uint8_t b = in.Byte();
        rt.Addint(b < 250 ? (b % 16) * 4 : in.Take<std::int32_t>());
        break;
    }
    case element: {
        static const std::int64_t sizes[] = {4, 8, 16, 3};
        rt.Addint(sizes[in.Byte() % 4]);
        break;
    }
    }
}

// Fills the frame with words until the bytes run out or count words are in.
void Emit(Teqruntime &rt, TBytes &in, std::size_t count, TPool &pool, TRTframe *frames[2])
{
    const auto words = qelt::ScriptWords();
    rt.ClearCode();
    for (std::size_t k = 0; k < count && !in.Empty(); ++k) {
        const qelt::TScriptWord &w = words[in.Take<std::uint16_t>() % words.size()];
        const int cells = 1 + qelt::OperandCells(w.first) + qelt::OperandCells(w.second);
        if (!rt.Fits(cells + 1))
            break;
        rt.Addcode(w.proc);
        EmitData(rt, w.first, in, pool, frames);
        EmitData(rt, w.second, in, pool, frames);
    }
    rt.Addcode(Halt);
}

} // namespace

int FuzzScriptWords(const std::uint8_t *data, std::size_t size)
{
    qelt::TValueHeap &heap = qelt::Heap();
    heap.Clear();
    heap.SetLimit(std::size_t{16} << 20);
    TPool pool;
    TRTframe command(256, 64);
    TRTframe module(256, 8);
    TRTframe *frames[2] = {&command, &module};
    TBytes in(data, size);
    Teqruntime rt(&module);
    const std::size_t commandWords = in.Byte() % 64;
    rt.Frame = &command;
    Emit(rt, in, commandWords, pool, frames);
    rt.Frame = &module;
    Emit(rt, in, SIZE_MAX, pool, frames);

    rt.Frame = &command;
    command.ResetRun(true);
    rt.runstate = rs_running;
    try {
        for (int step = 0; step < 20000; ++step) {
            if (command.IP->Proc == &Halt || command.IP->Proc == nullptr)
                break;
            rt.Step();
            fuzz::Require(command.SP >= command.stack.data() && command.SP <= command.StackEnd(),
                          "the stack pointer stays inside the stack");
            const auto at = reinterpret_cast<std::uintptr_t>(command.IP) -
                            reinterpret_cast<std::uintptr_t>(command.CS->code.data());
            fuzz::Require(at < command.CS->code.size() * sizeof(TCell) &&
                              command.CS->StartsWord(static_cast<std::int64_t>(at / sizeof(TCell))),
                          "IP stays on the instructions of the code it runs");
        }
    } catch (const ETrellinError &) {
        // Refused code: the message is the result.
    }
    fuzz::Require(heap.HeldBytes() <= heap.Limit(), "the heap keeps its bound");
    heap.Clear();
    heap.SetLimit(std::size_t{1} << 30);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzScriptWords)
