#pragma once
// A script frame with its runtime and a small assembler: words by their
// listing mnemonic, data cells written as the word's table says.
#include "analysis/EqInstructions.h"
#include "analysis/EqRuntime.h"
#include "scriptlang/QeltInstructions.h"
#include "scriptlang/ValueHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace scripttest {

using Cell = std::variant<std::int64_t, double, Tcomplex, const void *>;

struct Machine {
    explicit Machine(int cells = qelt::ScriptCodeCells, int words = 1024) : frame(cells, words) { rt.ClearCode(); }
    ~Machine() { qelt::Heap().Clear(); }

    TRTframe frame;
    Teqruntime rt{&frame};

    // Emits the word and its data cells.
    Machine &operator()(const char *mnemonic, std::initializer_list<Cell> data = {})
    {
        const qelt::TScriptWord *w = qelt::FindScriptWord(mnemonic);
        if (w == nullptr) {
            ADD_FAILURE() << "no word " << mnemonic;
            return *this;
        }
        rt.Addcode(w->proc);
        for (const Cell &c : data) {
            if (const auto *i = std::get_if<std::int64_t>(&c))
                rt.Addint(*i);
            else if (const auto *d = std::get_if<double>(&c))
                rt.AddFloat(*d);
            else if (const auto *z = std::get_if<Tcomplex>(&c)) {
                rt.AddFloat(z->r);
                rt.AddFloat(z->i);
            } else
                rt.AddPointer(const_cast<void *>(std::get<const void *>(c)));
        }
        return *this;
    }

    int Depth() const { return static_cast<int>(frame.SP - frame.stack.data()); }
    template <class T> T Top() const { return EqStack::Load<T>(frame.SP - EqStack::words<T>); }
    qelt::Thandle TopHandle() const { return Top<qelt::Thandle>(); }

    // Elements of the vector held by handle h.
    template <class T> std::vector<T> Elements(qelt::Thandle h) const
    {
        const qelt::TVectorData v = qelt::Heap().Vector(h);
        std::vector<T> out(v.bytes / sizeof(T));
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = EqStack::Load<T>(static_cast<const std::uint32_t *>(v.data) + k * EqStack::words<T>);
        return out;
    }
};

inline std::int64_t Int(std::int64_t v)
{
    return v;
}

// For <counter> := from To to do body, as the compiler lays it out: the
// counter a frame integer at the offset, the bound on the stack while the
// loop runs.
template <class Body> void For(Machine &m, std::int64_t counter, std::int64_t from, std::int64_t to, Body body)
{
    m("ILIT", {from})("LSTORE", {counter, Int(1)})("ILIT", {to});
    const int test = m.rt.CP;
    m("FORTEST", {counter, Int(0)});
    const int exitCell = m.rt.CP - 1;
    body();
    m("LINC", {counter})("BRA", {Int(0)});
    const int back = m.rt.CP - 1;
    m.rt.ChangeData(back, test - back - 1);
    m.rt.ChangeData(exitCell, m.rt.CP - exitCell - 1);
}

} // namespace scripttest
