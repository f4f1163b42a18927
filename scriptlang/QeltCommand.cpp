// Immediate commands and expressions: a line compiled into the command
// frame and run at once.
#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/QeltParser.h"
#include "scriptlang/ValueHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qelt {

namespace {

// The elements of a vector value in brackets: the first `most` of its
// `total`, and past them the count.
std::string ElementsText(TNumtype type, const std::vector<Tcomplex> &elements, std::size_t total, std::size_t most)
{
    std::string text = "[";
    for (std::size_t k = 0; k < elements.size() && k < most; ++k) {
        if (k > 0)
            text += ", ";
        const Tcomplex &z = elements[k];
        text += type == NTIvector   ? std::to_string(static_cast<std::int32_t>(z.r))
                : type == NTRvector ? FloatToStr(z.r)
                                    : CToStr(z);
    }
    if (total > most)
        text += ", ... (" + std::to_string(total) + " elements)";
    return text + "]";
}

std::size_t ElementBytes(TNumtype type)
{
    return type == NTIvector ? 4 : type == NTRvector ? 8 : 16;
}

// The first `most` elements of a vector block, as complex values.
std::vector<Tcomplex> Elements(TNumtype type, const TVectorData &v, std::size_t most = SIZE_MAX)
{
    std::vector<Tcomplex> elements;
    const std::size_t bytes = ElementBytes(type);
    for (std::size_t k = 0; k < v.bytes / bytes && k < most; ++k) {
        const auto *at = static_cast<const char *>(v.data) + k * bytes;
        Tcomplex z{0.0, 0.0};
        if (type == NTIvector)
            z.r = EqStack::Load<std::int32_t>(reinterpret_cast<const std::uint32_t *>(at));
        else if (type == NTRvector)
            std::memcpy(&z.r, at, 8);
        else
            std::memcpy(&z, at, 16);
        elements.push_back(z);
    }
    return elements;
}

// What the debugger shows of a vector and of a string: the first elements
// and characters, and how many there are in all, so that a value of
// millions is shown at once and on one row.
constexpr std::size_t ShownElements = 20;
constexpr std::size_t ShownCharacters = 60;

// A string in double quotes on one line (line breaks and tabs written as
// \n, \r and \t); a long one by its beginning and its length.
std::string StringText(const std::u16string &s)
{
    std::size_t n = std::min(s.size(), ShownCharacters);
    // Not half a character.
    if (n > 0 && n < s.size() && s[n - 1] >= 0xD800 && s[n - 1] < 0xDC00)
        --n;
    std::u16string head;
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t c = s[k];
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            head += u'\\';
            head += c == u'\n' ? u'n' : c == u'\r' ? u'r' : u't';
        } else {
            head += c;
        }
    }
    if (n == s.size())
        return "\"" + Utf8(head) + "\"";
    return "\"" + Utf8(head) + "...\" (" + std::to_string(s.size()) + " characters)";
}

// A value held in words (a stack slot or a global's storage); strings and
// vectors are handles whose text and elements are looked up.
std::string WordsText(TNumtype type, const std::uint32_t *words)
{
    switch (type) {
    case NTint:
        return std::to_string(EqStack::Load<std::int32_t>(words));
    case NTbool:
        return words[0] != 0 ? "True" : "False";
    case NTfloat:
        return FloatToStr(EqStack::Load<double>(words));
    case NTcomplex:
        return CToStr(EqStack::Load<Tcomplex>(words));
    case NTstring:
        return StringText(Heap().String(EqStack::Load<Thandle>(words)));
    case NTIvector:
    case NTRvector:
    case NTCvector: {
        const TVectorData v = Heap().Vector(EqStack::Load<Thandle>(words));
        return ElementsText(type, Elements(type, v, ShownElements), v.bytes / ElementBytes(type), ShownElements);
    }
    default:
        return {};
    }
}

} // namespace

void TQeltparser::BeginLine(const std::string &s, TStrings *op)
{
    output = op;
    pendingResult = NTvoid;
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
    if (Runtime.runstate != rs_idle) {
        // Held by a breakpoint: the value comes when the run ends.
        if (Runtime.runstate == rs_bpstopped)
            pendingResult = type;
        return;
    }
    TakeResult(type);
}

void TQeltparser::TakeResult(TNumtype type)
{
    ResultType = type;
    const std::uint32_t *bottom = CommandFrame->stack.data();
    if (IsHeapType(type)) {
        // The value is the stack's: its text or elements are kept, the
        // handle freed.
        const auto h = EqStack::Load<Thandle>(bottom);
        if (type == NTstring) {
            ResultText = Heap().String(h);
        } else {
            ResultElements = Elements(type, Heap().Vector(h));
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

const Tsymbol *TQeltparser::PausedRoutine() const
{
    if (running || Runtime.runstate != rs_bpstopped)
        return nullptr;
    const TCell *at = CommandFrame->IP;
    for (const auto &m : ModuleList) {
        if (!m->Frame.HoldsCell(at))
            continue;
        const TCodePlace place = PlaceOf(at);
        const Tsymbol *paused = m->Symbols->findfirst(place.Routine);
        // Stopped on its first cell, the routine has not made its frame yet.
        if (paused == nullptr || paused->Address.Ptr == at)
            return nullptr;
        return paused;
    }
    return nullptr;
}

std::string TQeltparser::ValueText(const Tsymbol &s) const
{
    try {
        switch (s.Symboltype) {
        case STconst:
            switch (s.ValueType) {
            case NTint:
                return std::to_string(s.value.IVal);
            case NTbool:
                return s.value.IVal != 0 ? "True" : "False";
            case NTfloat:
                return FloatToStr(s.value.FVal);
            case NTcomplex:
                return CToStr(s.value.Cval);
            case NTstring:
                return StringText(s.value.Sval);
            default:
                return {};
            }
        case STvar:
        case STValParam:
        case STVarParam:
            break;
        default:
            return {};
        }
        if (!s.Islocal)
            return s.Address.Ptr != nullptr ? WordsText(s.ValueType, static_cast<const std::uint32_t *>(s.Address.Ptr))
                                            : std::string();
        const Tsymbol *paused = PausedRoutine();
        if (paused == nullptr || paused->Params->IndexOf(&s) < 0)
            return {};
        const TRTframe &f = *CommandFrame;
        const std::int64_t at = (f.LP - f.stack.data()) + s.Address.Offset;
        if (at < 0 || at + TypeWords(s.ValueType) > f.Words())
            return {};
        return WordsText(s.ValueType, f.stack.data() + at);
    } catch (const ETrellinError &) {
        // A word that holds no live string or vector (a local not yet set).
        return "?";
    }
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
    case NTCvector:
        return ElementsText(ResultType, ResultElements, ResultElements.size(), ResultElements.size());
    default:
        return {};
    }
}

} // namespace qelt
