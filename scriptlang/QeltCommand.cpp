// Immediate commands and expressions: a line compiled into the command
// frame and run at once.
#include "analysis/EqInstructions.h"
#include "numeric/Vorntypes.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"
#include "scriptlang/ValueHeap.h"

#include <cstring>

namespace qelt {

void TQeltparser::BeginLine(const std::string &s, TStrings *op)
{
    output = op;
    Line = s;
    In1 = In2 = 1;
    ln = 0;
    Runtime.Frame = CommandFrame.get();
    Runtime.ClearCode();
    CurrentSymbols = SymbolTable.get();
    routine = nullptr;
    compilingModule = false;
    nesting = 0;
    decided.clear();
}

TCell *TQeltparser::RunLine()
{
    Emit(Halt);
    TCell *stop = RunCode(true);
    if (Runtime.runstate == rs_bpstopped)
        CheckBreakpoint(stop);
    return stop;
}

void TQeltparser::execute(const std::string &Eq, TStrings *op)
{
    BeginLine(Eq, op);
    ResultVal = Tresult();
    ResultText.clear();
    ResultElements.clear();
    ResultType = NTvoid;
    GetItem();
    const TNumtype type = expression();
    Expect(PTEOF);
    RunLine();
    if (Runtime.runstate != rs_idle)
        return;
    ResultType = type;
    const std::uint32_t *bottom = CommandFrame->stack.data();
    if (IsHeapType(type)) {
        // The value is the stack's: its text or elements are kept, the
        // handle freed.
        const auto h = EqStack::Load<Thandle>(bottom);
        if (type == NTstring) {
            ResultText = Heap().String(h);
        } else {
            const TVectorData v = Heap().Vector(h);
            const std::size_t bytes = type == NTIvector ? 4 : type == NTRvector ? 8 : 16;
            for (std::size_t k = 0; k < v.bytes / bytes; ++k) {
                const auto *at = static_cast<const char *>(v.data) + k * bytes;
                Tcomplex z{0.0, 0.0};
                if (type == NTIvector)
                    z.r = EqStack::Load<std::int32_t>(reinterpret_cast<const std::uint32_t *>(at));
                else if (type == NTRvector)
                    std::memcpy(&z.r, at, 8);
                else
                    std::memcpy(&z, at, 16);
                ResultElements.push_back(z);
            }
        }
        Heap().Release(h);
        return;
    }
    std::memcpy(static_cast<void *>(&ResultVal), bottom,
                static_cast<std::size_t>(TypeWords(type)) * sizeof(std::uint32_t));
}

void TQeltparser::Command(const std::string &s, TStrings *op)
{
    if (output != nullptr)
        output->clear();
    BeginLine(s, op);
    GetItem();
    if (ParseType == PTEOF)
        return;
    if (ParseType != PTident) {
        execute(s, op);
        return;
    }
    const std::string name = Item;
    Tsymbol *sym = FindSymbol(name);
    if (sym != nullptr && sym->Symboltype == STproc) {
        CTfunc(*sym);
        Expect(PTEOF);
        RunLine();
        return;
    }
    if (sym != nullptr && sym->Symboltype == STvar) {
        GetItem();
        if (ParseType == PTassign) {
            GetItem();
            expression(sym->ValueType);
            Expect(PTEOF);
            CTassign(*sym);
            RunLine();
            return;
        }
    }
    if (sym != nullptr) {
        // Functions too: their value is shown rather than lost.
        execute(s, op);
        return;
    }
    GetItem(PTassign);
    GetItem();
    const TNumtype type = expression();
    if (type == NTvoid)
        ErrorFunc("Undefined symbol \"" + name + "\"");
    Expect(PTEOF);
    Tsymbol *typeSymbol = FindType(type);
    if (typeSymbol == nullptr)
        OpError();
    CTassign(*CreateVar(name, {typeSymbol, -1}));
    RunLine();
}

std::string TQeltparser::ResultString() const
{
    switch (ResultType) {
    case NTint:
        return std::to_string(ResultVal.Ival);
    case NTbool:
        return ResultVal.Ival != 0 ? "True" : "False";
    case NTfloat:
        return FloatToStr(ResultVal.Fval);
    case NTcomplex:
        return CToStr(ResultVal.Cval);
    case NTstring:
        return Utf8(ResultText);
    case NTIvector:
    case NTRvector:
    case NTCvector: {
        std::string text = "[";
        for (std::size_t k = 0; k < ResultElements.size(); ++k) {
            if (k > 0)
                text += ", ";
            const Tcomplex &z = ResultElements[k];
            text += ResultType == NTIvector   ? std::to_string(static_cast<std::int32_t>(z.r))
                    : ResultType == NTRvector ? FloatToStr(z.r)
                                              : CToStr(z);
        }
        return text + "]";
    }
    default:
        return {};
    }
}

} // namespace qelt
