// The script words: tables of operands, word and result for the scalar and
// vector arithmetic and comparisons, then the words whose point is what
// they do to storage (copy on write, index checks, strings, loops).
#include "ScriptMachine.h"

#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace scripttest;

namespace {

using I = std::int32_t;
using VI = std::vector<I>;
using VR = std::vector<double>;
using VC = std::vector<Tcomplex>;
using Value = std::variant<I, double, Tcomplex, VI, VR, VC>;
// A row's outcome: a value, or the message of the error it raises.
struct Error {
    const char *message;
};
using Outcome = std::variant<I, double, Tcomplex, VI, VR, VC, Error>;

// Emits the elements as literals in order, then one VLIST whose operand is a byte count and not a
// length: VI{1, 2} gives 8, VR{1, 2} gives 16. An empty vector emits VLIST 0 alone. As with Push,
// this only adds code; the values exist once the script runs.
template <class T> void PushVector(Machine &m, const std::vector<T> &v)
{
    for (const T &x : v) {
        if constexpr (std::is_same_v<T, I>)
            m("ILIT", {Int(x)});
        else if constexpr (std::is_same_v<T, double>)
            m("FLIT", {x});
        else
            m("CLIT", {x});
    }
    m("VLIST", {Int(static_cast<std::int64_t>(v.size() * sizeof(T)))});
}

// The variant's alternative picks the literal word, so a table must spell integers as I{2}; a
// plain 2.5 becomes a double and is pushed with FLIT.
void Push(Machine &m, const Value &v)
{
    std::visit(
        [&m](const auto &x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, I>)
                m("ILIT", {Int(x)});
            else if constexpr (std::is_same_v<T, double>)
                m("FLIT", {x});
            else if constexpr (std::is_same_v<T, Tcomplex>)
                m("CLIT", {x});
            else
                PushVector(m, x);
        },
        v);
}

bool Near(double a, double b)
{
    // The tolerance is absolute up to a wanted magnitude of 1 and relative to b above it: for b =
    // 1000 a difference of 1e-9 still passes. The wanted value therefore belongs in b.
    return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(b));
}

bool Near(const Tcomplex &a, const Tcomplex &b)
{
    return Near(a.r, b.r) && Near(a.i, b.i);
}

// The value the program left on the stack, as the wanted outcome's kind.
void ExpectResult(Machine &m, const Outcome &want)
{
    // Depth counts stack words: 1 for an integer or a vector handle, 2 for a double, 4 for a
    // complex. Asking for the exact depth also catches a word that leaves an operand behind. A
    // failed ASSERT returns from this lambda only, so RunTable still goes on to its next row.
    std::visit(
        [&m](const auto &w) {
            using T = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<T, Error>) {
                ADD_FAILURE() << "ran without the error " << w.message;
            } else if constexpr (std::is_same_v<T, I>) {
                ASSERT_EQ(m.Depth(), 1);
                EXPECT_EQ(m.Top<I>(), w);
            } else if constexpr (std::is_same_v<T, double>) {
                ASSERT_EQ(m.Depth(), 2);
                EXPECT_TRUE(Near(m.Top<double>(), w)) << m.Top<double>();
            } else if constexpr (std::is_same_v<T, Tcomplex>) {
                ASSERT_EQ(m.Depth(), 4);
                EXPECT_TRUE(Near(m.Top<Tcomplex>(), w));
            } else {
                using E = typename T::value_type;
                ASSERT_EQ(m.Depth(), 1);
                const std::vector<E> got = m.Elements<E>(m.TopHandle());
                // The sizes must agree before the loop, because got[k] is read for each index of
                // w.
                ASSERT_EQ(got.size(), w.size());
                for (std::size_t k = 0; k < w.size(); ++k) {
                    if constexpr (std::is_same_v<E, I>)
                        EXPECT_EQ(got[k], w[k]) << "element " << k;
                    else
                        EXPECT_TRUE(Near(got[k], w[k])) << "element " << k;
                }
            }
        },
        want);
}

// Operands are pushed from left to right, so the last one is on top when the word runs: {"FsubI",
// {1.5, I{2}}} means 1.5 - 2 = -0.5.
struct Row {
    const char *word;
    std::vector<Value> operands;
    Outcome want;
};

void RunTable(const std::vector<Row> &rows)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.word);
        // A new machine for each row keeps the stack left by one row out of the next row's depth
        // check.
        Machine m;
        for (const Value &v : row.operands)
            Push(m, v);
        m(row.word)("Halt");
        if (const Error *e = std::get_if<Error>(&row.want)) {
            try {
                m.rt.RunScript();
                ADD_FAILURE() << "no error";
            } catch (const ETrellinError &err) {
                // The catch takes the base class, so a row fixes the message of its error but not
                // the exact type.
                EXPECT_EQ(std::string(err.what()), e->message);
                // The run stops on the failing word, and the values it took
                // are freed (only the failed run's stack may hold any).
                EXPECT_EQ(m.frame.IP->Proc, qelt::FindScriptWord(row.word)->proc);
            }
        } else {
            m.rt.RunScript();
            ExpectResult(m, row.want);
        }
    }
}

} // namespace

TEST(ScriptWords, ScalarArithmeticAndComparisons)
{
    // Integer division truncates toward zero and the remainder takes the sign of the left operand:
    // -7 gives -3 and -1, and -3 * 2 - 1 is -7 again. Adding 1 to the largest integer wraps to the
    // smallest. The complex rows with differing imaginary parts matter: comparing real parts alone
    // would give 1 for the second IeqC and the second CltC row.
    RunTable({
        {"IdivI", {I{-7}, I{2}}, I{-3}},
        {"ImodI", {I{-7}, I{2}}, I{-1}},
        {"IdivI", {I{7}, I{0}}, Error{"Division by zero"}},
        {"IaddI", {I{2147483647}, I{1}}, I{-2147483647 - 1}},
        {"IaddF", {I{1}, 2.5}, 3.5},
        {"FsubI", {1.5, I{2}}, -0.5},
        {"CmultI", {Tcomplex{1, 2}, I{3}}, Tcomplex{3, 6}},
        {"FdivC", {1.0, Tcomplex{0, 1}}, Tcomplex{0, -1}},
        {"IeqC", {I{2}, Tcomplex{2, 0}}, I{1}},
        {"IeqC", {I{2}, Tcomplex{2, 1}}, I{0}},
        {"IneqC", {I{2}, Tcomplex{2, 1}}, I{1}},
        {"FeqF", {1.0, 2.0}, I{0}},
        {"IgtF", {I{3}, 2.5}, I{1}},
        {"IlteI", {I{-3}, I{-3}}, I{1}},
        {"CltC", {Tcomplex{1, 1}, Tcomplex{2, 2}}, I{1}},
        {"CltC", {Tcomplex{1, 3}, Tcomplex{2, 2}}, I{0}},
        {"CgtF", {Tcomplex{3, 0}, 2.0}, I{1}},
        {"BxorB", {I{1}, I{1}}, I{0}},
        {"ItoC", {I{-4}}, Tcomplex{-4, 0}},
    });
}

TEST(ScriptWords, VectorArithmetic)
{
    // A scalar is applied to each element and keeps its side, so IsubVI gives 10 - 1 and 10 - 2.
    // Mixed kinds widen to the larger one, as VI with a double gives VR. Two vectors must have
    // equal lengths, and an empty one is no exception, while an empty vector with a scalar simply
    // stays empty.
    RunTable({
        {"VIaddF", {VI{1, 2}, 0.5}, VR{1.5, 2.5}},
        {"VIaddVI", {VI{1, 2}, VI{1, 2, 3}}, Error{"Vector size mismatch"}},
        {"VCaddVR", {VC{{1, 1}}, VR{}}, Error{"Vector size mismatch"}},
        {"VIaddVR", {VI{1, 2}, VR{0.5, 0.25}}, VR{1.5, 2.25}},
        {"VRaddVC", {VR{1}, VC{{1, 1}}}, VC{{2, 1}}},
        {"VIaddVI", {VI{1, 2}, VI{10, 20}}, VI{11, 22}},
        {"VCaddI", {VC{{1, 1}}, I{2}}, VC{{3, 1}}},
        {"VRaddC", {VR{1, 2}, Tcomplex{0, 1}}, VC{{1, 1}, {2, 1}}},
        {"CaddVR", {Tcomplex{1, 1}, VR{1}}, VC{{2, 1}}},
        {"FaddVI", {0.5, VI{1}}, VR{1.5}},
        {"IsubVI", {I{10}, VI{1, 2}}, VI{9, 8}},
        {"FsubVC", {1.0, VC{{2, 3}}}, VC{{-1, -3}}},
        {"VIsubI", {VI{1, 2}, I{1}}, VI{0, 1}},
        {"VImultI", {VI{1, -2}, I{3}}, VI{3, -6}},
        {"ImultVI", {I{3}, VI{1, 2}}, VI{3, 6}},
        {"VIdivI", {VI{-7, 7}, I{2}}, VI{-3, 3}},
        {"VIdivI", {VI{1}, I{0}}, Error{"Division by zero"}},
        {"IdivVI", {I{7}, VI{2, -3}}, VI{3, -2}},
        {"VImodI", {VI{-7, 7}, I{2}}, VI{-1, 1}},
        {"ImodVI", {I{7}, VI{2, 3}}, VI{1, 1}},
        {"VImodVI", {VI{7, 8}, VI{2, 3}}, VI{1, 2}},
        {"VInegate", {VI{1, -2}}, VI{-1, 2}},
        {"VRnegate", {VR{1.5}}, VR{-1.5}},
        {"VCnegate", {VC{{1, -2}}}, VC{{-1, 2}}},
        {"VIaddI", {VI{}, I{1}}, VI{}},
    });
}

TEST(ScriptWords, NegatingALoadedVectorCopiesTheVariablesBlock)
{
    Machine m;
    // A global Ivector variable holding [1, 2].
    qelt::Thandle slot = 0;
    PushVector(m, VI{1, 2});
    // Both loads refer to the block that slot holds, so VInegate may not write in place. The words
    // receive the address of slot, which means the C++ variable has to outlive the run.
    m("VSTORE", {&slot})("VLOAD", {&slot})("VLOAD", {&slot})("VInegate")("Halt");
    m.rt.RunScript();
    ASSERT_EQ(m.Depth(), 2);
    EXPECT_EQ(m.Elements<I>(m.TopHandle()), (VI{-1, -2}));
    EXPECT_EQ(m.Elements<I>(slot), (VI{1, 2}));
    // The three handles (slot, untouched load, negated copy) hold two blocks.
    EXPECT_EQ(qelt::Heap().Live(), 3u);
    // A shared block is counted once: two blocks of two 4-byte integers make 16 bytes. A total of
    // 24 would mean that loading had already copied.
    EXPECT_EQ(qelt::Heap().HeldBytes(), 16u);
}

TEST(ScriptWords, ElementStoreCopiesOnWriteAndIndexesAreChecked)
{
    Machine m;
    qelt::Thandle slot = 0;
    PushVector(m, VR{1.0, 2.0});
    // v := [1, 2]; w := v (one more reference on the stack); v[1] := 5.
    m("VSTORE", {&slot})("VLOAD", {&slot})("ILIT", {Int(1)})("FLIT", {5.0})("VESTORE", {&slot, Int(8)});
    // The operand 8 is the element size in bytes, and the index comes from the stack.
    m("ILIT", {Int(1)})("VELOAD", {&slot, Int(8)})("Halt");
    m.rt.RunScript();
    EXPECT_EQ(m.Top<double>(), 5.0);
    // The double just read lies on top, so the handle of w is fetched from the first stack word.
    // It must still show the old elements, as the store gave v a block of its own.
    EXPECT_EQ(m.Elements<double>(EqStack::Load<qelt::Thandle>(m.frame.stack.data())), (VR{1.0, 2.0}));
    EXPECT_EQ(m.Elements<double>(slot), (VR{1.0, 5.0}));

    struct Case {
        const char *name;
        std::int64_t index;
        const char *word;
        const char *message;
    };
    for (const Case &c : {
             Case{"load past the end", 2, "VELOAD", "Vector index 2 out of range: the vector has 2 elements"},
             Case{"load below 0", -1, "VELOAD", "Vector index -1 out of range: the vector has 2 elements"},
             Case{"store past the end", 2, "VESTORE", "Vector index 2 out of range: the vector has 2 elements"},
         }) {
        SCOPED_TRACE(c.name);
        // Only the code is replaced between cases. The variable lives in slot, outside the frame,
        // so each case meets the same [1, 5].
        m.rt.ClearCode();
        m("ILIT", {Int(c.index)});
        // VESTORE takes its index from below the value, hence the index is emitted first for both
        // words.
        if (std::string(c.word) == "VESTORE")
            m("FLIT", {7.0});
        m(c.word, {&slot, Int(8)})("Halt");
        try {
            m.rt.RunScript();
            ADD_FAILURE() << "no error";
        } catch (const ERangeError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // A refused access must leave the variable's elements as they were.
        EXPECT_EQ(m.Elements<double>(slot), (VR{1.0, 5.0}));
    }
    m.rt.ClearCode();
    // Index 0 is within the vector, so the refusal comes from the element size: 3 bytes does not
    // fit elements of 8.
    m("ILIT", {Int(0)})("VELOAD", {&slot, Int(3)})("Halt");
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
}

TEST(ScriptWords, LocalVectorsAllocateLoadAndStoreThroughTheFrame)
{
    Machine m;
    // One local word at LP + 0: an Rvector of 3 elements, v[2] := 1.5.
    m("ILIT", {Int(0)})("VALLOC", {Int(0), Int(24)});
    // VLESTORE finds the vector by its offset from LP, here 0, where VESTORE takes the address of
    // a variable.
    m("ILIT", {Int(2)})("FLIT", {1.5})("VLESTORE", {Int(0), Int(8)});
    m("ILIT", {Int(2)})("VLELOAD", {Int(0), Int(8)})("Halt");
    m.rt.RunScript();
    EXPECT_EQ(m.Top<double>(), 1.5);
    // The two elements that were not stored read as 0.0, so VALLOC hands out zeroed elements.
    EXPECT_EQ(m.Elements<double>(m.frame.stack[0]), (VR{0.0, 0.0, 1.5}));
    // A new allocation releases the old block; LFREE leaves nil.
    m.rt.ClearCode();
    m("ILIT", {Int(0)})("VALLOC", {Int(0), Int(8)})("VALLOC", {Int(0), Int(16)})("LFREE", {Int(0)})("Halt");
    // Clearing the heap drops the block left by the first script, so the counts below concern only
    // the two allocations of 8 and 16 bytes.
    qelt::Heap().Clear();
    m.rt.RunScript();
    EXPECT_EQ(m.frame.stack[0], 0u);
    EXPECT_EQ(qelt::Heap().Live(), 0u);
    EXPECT_EQ(qelt::Heap().HeldBytes(), 0u);
}

TEST(ScriptWords, StringsCopyOnLoadAndFreeOnStore)
{
    // SLIT is given the address of a string, so these constants must stay alive until the run has
    // ended.
    Machine m;
    const std::u16string ab = u"ab";
    const std::u16string cd = u"cd";
    const std::u16string empty;
    qelt::Thandle s = 0;
    // s := "" + "ab"; s := s + "cd"; then s once more on the stack.
    m("SLIT", {&empty})("SLIT", {&ab})("SaddS")("SSTORE", {&s});
    m("SVAR", {&s})("SLIT", {&cd})("SaddS")("SSTORE", {&s})("SVAR", {&s})("Halt");
    m.rt.RunScript();
    EXPECT_EQ(qelt::Heap().String(s), u"abcd");
    EXPECT_EQ(qelt::Heap().String(m.TopHandle()), u"abcd");
    EXPECT_NE(m.TopHandle(), s);
    // What remains is the variable's string and the copy on the stack. The literals, the sums'
    // operands and the variable's earlier "ab" have all been freed.
    EXPECT_EQ(qelt::Heap().Live(), 2u);
    // A string word given a vector is refused, not misread.
    Machine w;
    // VLIST 4 gathers the single integer into a vector, whose handle then stands where SaddS wants
    // a string.
    w("ILIT", {Int(1)})("VLIST", {Int(4)})("SLIT", {&ab})("SaddS")("Halt");
    EXPECT_THROW(w.rt.RunScript(), ERangeError);
}


TEST(ScriptWords, CompletedLoopsLeaveNothingOnTheStack)
{
    // The equation language's 101-word stack: a hundred completed inner
    // loops would overflow it if each left its bound behind.
    Machine m(qelt::ScriptCodeCells, StackWords);
    // Locals: i at 0, j at 1, count at 2.
    m("ILIT", {Int(0)})("ILIT", {Int(0)})("ILIT", {Int(0)});
    // The arguments of For are the local's offset, the first value and the last value. The inner
    // body runs 100 * 3 times, which gives the count of 300 below.
    For(m, 0, 1, 100, [&] {
        For(m, 1, 1, 3, [&] { m("ILVAR", {Int(2)})("ILIT", {Int(1)})("IaddI")("LSTORE", {Int(2), Int(1)}); });
    });
    // A loop that never runs.
    For(m, 1, 1, 0, [&] { m("ILIT", {Int(99)})("LSTORE", {Int(2), Int(1)}); });
    m("Halt");
    m.rt.RunScript();
    EXPECT_EQ(m.Depth(), 3);
    EXPECT_EQ(m.frame.stack[2], 300u);
    // A finished loop leaves its variable one past the bound, so 1 To 100 ends at 101.
    EXPECT_EQ(m.frame.stack[0], 101u);
}

TEST(ScriptWords, TenThousandElementVectorFilledAndSummedInAFlatStack)
{
    Machine m;
    // Locals: v at 0, i at 1, sum at 2.
    m("ILIT", {Int(0)})("ILIT", {Int(0)})("ILIT", {Int(0)})("VALLOC", {Int(0), Int(40000)});
    // v[i - 1] := i
    For(m, 1, 1, 10000, [&] {
        // Indexes start at 0, so i = 1 to 10000 covers elements 0 to 9999. The index is pushed
        // before the value.
        m("ILVAR", {Int(1)})("ILIT", {Int(1)})("IsubI")("ILVAR", {Int(1)})("VLESTORE", {Int(0), Int(4)});
    });
    // sum := sum + v[i - 1]
    For(m, 1, 1, 10000, [&] {
        m("ILVAR", {Int(2)})("ILVAR", {Int(1)})("ILIT", {Int(1)})("IsubI")("VLELOAD", {Int(0), Int(4)});
        m("IaddI")("LSTORE", {Int(2), Int(1)});
    });
    m("Halt");
    m.rt.RunScript();
    EXPECT_EQ(m.Depth(), 3);
    // 10000 * 10001 / 2 is 50005000, which fits a 32-bit integer, so no wrap hides an error.
    EXPECT_EQ(m.frame.stack[2], 50005000u);
    EXPECT_EQ(qelt::Heap().Vector(m.frame.stack[0]).bytes, 40000u);
}

TEST(ScriptWords, TheWordTableNamesEveryWordOnceWithItsData)
{
    std::vector<std::string> names;
    for (const qelt::TScriptWord &w : qelt::ScriptWords()) {
        SCOPED_TRACE(w.mnemonic);
        EXPECT_NE(w.proc, nullptr);
        // The name is looked for before it is added, otherwise each word would find itself.
        EXPECT_EQ(std::count(names.begin(), names.end(), w.mnemonic), 0);
        names.push_back(w.mnemonic);
    }
    // ICONST and ILIT lead to one procedure, so the lookup by procedure has to settle on a single
    // name, ILIT.
    EXPECT_EQ(qelt::FindScriptWord("ICONST")->proc, &ILIT);
    EXPECT_STREQ(qelt::FindScriptWord(&ILIT)->mnemonic, "ILIT");
    EXPECT_EQ(qelt::FindScriptWord("ENTER")->second, qelt::TOperand::words);
    EXPECT_EQ(qelt::OperandCells(qelt::FindScriptWord("CCONST")->first), 2);
    // An unknown name gives a null pointer, so a caller must know the word exists before using the
    // result, as RunTable does with its rows.
    EXPECT_EQ(qelt::FindScriptWord("IpowI"), nullptr);
}

TEST(ScriptWords, TheHeapBoundStopsARunawayScript)
{
    Machine m;
    qelt::Heap().SetLimit(std::size_t{1} << 20);
    const std::u16string ab = u"ab";
    qelt::Thandle s = 0;
    // s := "ab"; For i := 1 To 100 do s := s + s
    m("ILIT", {Int(0)})("SLIT", {&ab})("SSTORE", {&s});
    For(m, 0, 1, 100, [&] { m("SVAR", {&s})("SVAR", {&s})("SaddS")("SSTORE", {&s}); });
    m("Halt");
    try {
        m.rt.RunScript();
        ADD_FAILURE() << "no error";
    } catch (const ERangeError &e) {
        EXPECT_STREQ(e.what(), "Out of memory for strings and vectors: a script may hold at most 1 MB");
    }
    // The bound is tested before the memory is taken, so the total stays within it even after the
    // failure.
    EXPECT_LE(qelt::Heap().HeldBytes(), qelt::Heap().Limit());
    // The variable keeps its last whole value.
    EXPECT_EQ(qelt::Heap().String(s).size(), std::size_t{1} << 17);
    // The limit is set on the heap and not on m, so it is raised again for whatever runs next.
    qelt::Heap().SetLimit(std::size_t{1} << 30);
}
