/*
 * Gives scripts their built-in functions and converts text between UTF-8 and UTF-16.
 * RegisterScriptBuiltins enters each function in the root symbol table with its routine and
 * parameter types; the mathematical ones borrow the equation language's routines, the string ones
 * are defined here. The latter pop their arguments from the frame's stack, last one first, and
 * push any result; strings travel as heap handles, released by the routine that pops them. Print
 * appends to a list shared by the whole process, set through SetPrintTarget.
 */
#include "scriptlang/QeltBuiltins.h"

#include "analysis/Builtins.h"
#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"
#include "numeric/TextSearch.h"
#include "numeric/Vorntypes.h"
#include "scriptlang/QeltSymbolTable.h"
#include "scriptlang/ValueHeap.h"

#include <cstdint>

namespace qelt {

using namespace EqStack;

namespace {

std::vector<std::string> *printTarget = nullptr;

// Pops a string and frees it, keeping its text.
std::u16string PopString(TRTframe &f)
{
    // The text is copied out before the release, which may free the string behind the handle.
    const Thandle h = Pop<Thandle>(f);
    std::u16string text = Heap().String(h);
    Heap().Release(h);
    return text;
}

void PushString(TRTframe &f, const std::string &text)
{
    Push(f, Heap().NewString(Utf16(text)));
}

void Pos(TRTframe &f)
{
    Need(f, 2);
    const std::u16string in = PopString(f);
    const std::u16string what = PopString(f);
    // In time linear in both lengths whatever they hold: a Stop does not
    // reach inside one instruction. An empty text is found nowhere.
    const std::size_t at = FindText(in, what);
    // Positions count from 1, and 0 means not found: "lo" in "Hello" is at index 3, so 4 is
    // pushed.
    Push(f, static_cast<std::int32_t>(what.empty() || at == NoText ? 0 : at + 1));
}

void Length(TRTframe &f)
{
    // Counts UTF-16 units, so a character above U+FFFF counts as 2.
    Push(f, static_cast<std::int32_t>(PopString(f).size()));
}

void ItoA(TRTframe &f)
{
    PushString(f, std::to_string(Pop<std::int32_t>(f)));
}

void FtoA(TRTframe &f)
{
    PushString(f, FloatToStr(Pop<double>(f)));
}

void CtoA(TRTframe &f)
{
    PushString(f, CToStr(Pop<Tcomplex>(f)));
}

void Print(TRTframe &f)
{
    // Popped before the check, so the handle is released even when Print throws.
    const std::u16string text = PopString(f);
    if (printTarget == nullptr)
        throw ETrellinError("Print has no output");
    printTarget->push_back(Utf8(text));
}

struct TScriptBuiltin {
    const char *name;
    const char *routine; // the equation language's name
};

// The real group: the equation language's functions by the same names.
const char *const realNames[] = {"Sin",   "Cos",  "Tan",  "Sind", "Cosd",  "Tand", "Sinh", "Cosh",
                                 "Tanh",  "ASin", "ACos", "ATan", "ASind", "ACosd", "ATand", "Sec",
                                 "Cecd",  "sech", "ATan2", "Log10", "Ln",  "sqrt", "LogN", "Exp",
                                 "Power", "Round", "trunc", "Ceil", "Floor"};

const TScriptBuiltin complexNames[] = {{"Sin", "CSin"},   {"Cos", "CCos"},       {"Tan", "CTan"},
                                       {"Sinh", "CSinh"}, {"Cosh", "CCosh"},     {"Tanh", "CTanh"},
                                       {"ArcSin", "CASin"}, {"ArcCos", "CACos"}, {"ArcTan", "CATan"}};

struct TStringBuiltin {
    const char *name;
    Tproc routine;
    TNumtype result;
    TNumtype p1;
    TNumtype p2;
};

// The types must match what each routine pops and pushes, since a routine takes its operands off
// the stack without looking at this table.
const TStringBuiltin stringBuiltins[] = {
    {"Pos", Pos, NTint, NTstring, NTstring},   {"Length", Length, NTint, NTstring, NTvoid},
    {"ItoA", ItoA, NTstring, NTint, NTvoid},   {"FtoA", FtoA, NTstring, NTfloat, NTvoid},
    {"CtoA", CtoA, NTstring, NTcomplex, NTvoid}, {"Print", Print, NTvoid, NTstring, NTvoid},
};

// NTvoid as p2 makes a function of one parameter; p1 is entered in every case.
void AddBuiltin(TQeltsymbolTable &root, const char *name, Tproc routine, TNumtype result, TNumtype p1, TNumtype p2)
{
    Tsymbol *s = root.AddSymbol(name, STfunc, result);
    s->Params->AddSymbol("p1", STValParam, p1);
    if (p2 != NTvoid)
        s->Params->AddSymbol("p2", STValParam, p2);
    s->Address.Proc = routine;
    s->Iscode = true;
}

void AddRoutine(TQeltsymbolTable &root, const char *name, const char *routine)
{
    // A rounded number that an Int cannot hold is a range error, not its low bits.
    const TBuiltinRoutine *r = FindCheckedWholeRoutine(routine);
    if (r == nullptr)
        r = FindBuiltinRoutine(routine);
    if (r == nullptr)
        throw EAssertionFailed(std::string("No built-in routine ") + routine);
    // Both parameters of a two-parameter routine share the one type its record gives.
    AddBuiltin(root, name, r->routine, r->result, r->param, r->params == 2 ? r->param : NTvoid);
}

} // namespace

void RegisterScriptBuiltins(TQeltsymbolTable &root)
{
    for (const char *name : realNames)
        AddRoutine(root, name, name);
    // Sin, Cos, Tan and their hyperbolic forms stand in both tables, so root is given two symbols
    // of each such name, the one from realNames first.
    for (const TScriptBuiltin &b : complexNames)
        AddRoutine(root, b.name, b.routine);
    for (const TStringBuiltin &b : stringBuiltins)
        AddBuiltin(root, b.name, b.routine, b.result, b.p1, b.p2);
}

void SetPrintTarget(std::vector<std::string> *lines)
{
    // The list is borrowed, not owned: it must stay alive until another target or null is set.
    // With null, Print throws.
    printTarget = lines;
}

std::vector<std::string> *PrintTarget()
{
    return printTarget;
}

std::u16string Utf16(const std::string &s)
{
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<unsigned char>(s[k]);
        // The top bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot
        // lead, such as a stray 0x80.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        if (extra < 0 || k + static_cast<std::size_t>(extra) >= s.size()) {
            // A broken sequence stands for itself as a replacement character.
            out.push_back(u'\uFFFD');
            // Only one byte is skipped, so those after it are tried afresh: E2 41 gives U+FFFD and
            // then "A".
            ++k;
            continue;
        }
        bool ok = true;
        for (int j = 1; j <= extra; ++j) {
            const auto d = static_cast<unsigned char>(s[k + static_cast<std::size_t>(j)]);
            ok = ok && (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            ++k;
            continue;
        }
        k += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
            // give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf8(const std::u16string &s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        char32_t cp = s[k];
        // A high surrogate with a low one after it makes one code point: D83D DE00 gives U+1F600.
        // The extra ++k steps over the low half.
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < s.size() && s[k + 1] >= 0xDC00 && s[k + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[k + 1] - 0xDC00);
            ++k;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it goes out as U+FFFD.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Four, six and six bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace qelt
