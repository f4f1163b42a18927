// The stack instructions, one table per family: each row pushes its operands
// as literals, runs the instruction and reads the result from the stack.
#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <variant>

namespace {

using I = std::int32_t;
using Value = std::variant<I, double, Tcomplex>;

// Builds a small program, runs it and reads the result from the bottom of the stack. The runtime
// keeps a pointer to the frame beside it, so a Machine must not be copied: the copy's runtime
// would still work on the first frame.
struct Machine {
    TRTframe frame;
    Teqruntime rt{&frame};

    // Appends code that will push the value; nothing reaches the stack until RunScript. The
    // literal travels in the code behind its instruction.
    void Push(const Value &v)
    {
        if (const I *i = std::get_if<I>(&v)) {
            rt.Addcode(ILIT, std::int64_t{*i});
        } else if (const double *d = std::get_if<double>(&v)) {
            rt.Addcode(FLIT);
            rt.AddFloat(*d);
        } else {
            const Tcomplex z = std::get<Tcomplex>(v);
            // The real part must be added before the imaginary part, the order in which CLIT reads
            // its two cells.
            rt.Addcode(CLIT);
            rt.AddFloat(z.r);
            rt.AddFloat(z.i);
        }
    }

    // Runs the instruction on the operands; the result has the type of like.
    Value Run(Tproc proc, std::initializer_list<Value> operands, const Value &like)
    {
        // Without this the code of the previous call would run first and leave its result under
        // the new one.
        rt.ClearCode();
        for (const Value &v : operands)
            Push(v);
        rt.Addcode(proc);
        // Halt ends the run; without it execution would go on past the last instruction.
        rt.Addcode(Halt);
        rt.RunScript();
        // SP points one past the top, so the difference is the number of words in use. An integer
        // takes 1 word, a double 2 and a complex number 4. A wrong count means that the
        // instruction left an operand behind or took too much.
        const int words = static_cast<int>(frame.SP - frame.stack.data());
        // Stack words carry no type, so the caller supplies it through like, whose value is
        // ignored.
        if (std::holds_alternative<I>(like)) {
            EXPECT_EQ(words, 1);
            return EqStack::Load<I>(frame.stack.data());
        }
        if (std::holds_alternative<double>(like)) {
            EXPECT_EQ(words, 2);
            return EqStack::Load<double>(frame.stack.data());
        }
        EXPECT_EQ(words, 4);
        return EqStack::Load<Tcomplex>(frame.stack.data());
    }
};

void ExpectValue(const Value &got, const Value &want)
{
    // The kinds must agree before std::get is used, which throws on the wrong alternative.
    // ASSERT_EQ leaves only this helper, so the calling table goes on with its next row.
    ASSERT_EQ(got.index(), want.index());
    if (std::holds_alternative<I>(want)) {
        EXPECT_EQ(std::get<I>(got), std::get<I>(want));
    } else if (std::holds_alternative<double>(want)) {
        EXPECT_NEAR(std::get<double>(got), std::get<double>(want), 1e-12);
    } else {
        EXPECT_NEAR(std::get<Tcomplex>(got).r, std::get<Tcomplex>(want).r, 1e-12);
        EXPECT_NEAR(std::get<Tcomplex>(got).i, std::get<Tcomplex>(want).i, 1e-12);
    }
}

struct Row {
    const char *name;
    Tproc proc;
    Value left, right, want;
};

void RunTable(std::initializer_list<Row> rows)
{
    // One machine runs the whole table, so each row also depends on RunScript starting with an
    // empty stack.
    Machine m;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The expected value is passed twice: first only to tell Run which type to read, then for
        // the comparison.
        ExpectValue(m.Run(row.proc, {row.left, row.right}, row.want), row.want);
    }
}

constexpr double pi = std::numbers::pi;

} // namespace

TEST(EqInstructions, AddSubtractMultiply)
{
    // The first letter of an instruction gives the type of the left operand and the last that of
    // the right; the result has the wider of the two. Integers wrap modulo 2^32: 65536 * 65537 is
    // 2^32 + 65536, which leaves 65536. CmultC gives (1+2i)(3+4i) = 3-8 + (4+6)i = -5+10i.
    RunTable({
        {"IaddI", IaddI, I{2}, I{3}, I{5}},
        {"IaddI wraps", IaddI, I{INT_MAX}, I{1}, I{INT_MIN}},
        {"IaddF", IaddF, I{2}, 0.5, 2.5},
        {"IaddC", IaddC, I{1}, Tcomplex{0, 1}, Tcomplex{1, 1}},
        {"FaddI", FaddI, 0.5, I{2}, 2.5},
        {"FaddF", FaddF, 1.25, 2.5, 3.75},
        {"FaddC", FaddC, 1.5, Tcomplex{1, 2}, Tcomplex{2.5, 2}},
        {"CaddI", CaddI, Tcomplex{1, 2}, I{3}, Tcomplex{4, 2}},
        {"CaddF", CaddF, Tcomplex{1, 2}, 0.5, Tcomplex{1.5, 2}},
        {"CaddC", CaddC, Tcomplex{1, 2}, Tcomplex{3, -4}, Tcomplex{4, -2}},
        {"IsubI", IsubI, I{2}, I{5}, I{-3}},
        {"IsubI wraps", IsubI, I{INT_MIN}, I{1}, I{INT_MAX}},
        {"IsubF", IsubF, I{1}, 0.5, 0.5},
        {"IsubC", IsubC, I{1}, Tcomplex{2, 3}, Tcomplex{-1, -3}},
        {"FsubI", FsubI, 2.5, I{1}, 1.5},
        {"FsubF", FsubF, 1.0, 0.25, 0.75},
        {"FsubC", FsubC, 1.0, Tcomplex{0.5, 2}, Tcomplex{0.5, -2}},
        {"CsubI", CsubI, Tcomplex{5, 1}, I{2}, Tcomplex{3, 1}},
        {"CsubF", CsubF, Tcomplex{5, 1}, 0.5, Tcomplex{4.5, 1}},
        {"CsubC", CsubC, Tcomplex{5, 1}, Tcomplex{1, 1}, Tcomplex{4, 0}},
        {"ImultI", ImultI, I{6}, I{7}, I{42}},
        {"ImultI wraps", ImultI, I{65536}, I{65537}, I{65536}},
        {"ImultF", ImultF, I{2}, 1.5, 3.0},
        {"ImultC", ImultC, I{2}, Tcomplex{1, -3}, Tcomplex{2, -6}},
        {"FmultI", FmultI, 1.5, I{4}, 6.0},
        {"FmultF", FmultF, 1.5, 1.5, 2.25},
        {"FmultC", FmultC, 0.5, Tcomplex{4, 2}, Tcomplex{2, 1}},
        {"CmultI", CmultI, Tcomplex{1, 2}, I{3}, Tcomplex{3, 6}},
        {"CmultF", CmultF, Tcomplex{1, 2}, 0.5, Tcomplex{0.5, 1}},
        {"CmultC", CmultC, Tcomplex{1, 2}, Tcomplex{3, 4}, Tcomplex{-5, 10}},
    });
}

TEST(EqInstructions, DivideAndModulo)
{
    // Integer division cuts toward zero and the remainder takes the sign of the left operand: -7 =
    // 2 * -3 - 1. The remainder of -2147483648 by -1 must be handled apart, because the plain C++
    // operation is undefined there. CdivC undoes the product of the CmultC row.
    RunTable({
        {"IdivI", IdivI, I{7}, I{2}, I{3}},
        {"IdivI truncates", IdivI, I{-7}, I{2}, I{-3}},
        {"ImodI", ImodI, I{-7}, I{2}, I{-1}},
        {"ImodI sign of left", ImodI, I{7}, I{-2}, I{1}},
        {"ImodI of -2147483648 by -1", ImodI, I{INT_MIN}, I{-1}, I{0}},
        {"IdivF", IdivF, I{7}, 2.0, 3.5},
        {"IdivC", IdivC, I{2}, Tcomplex{0, 1}, Tcomplex{0, -2}},
        {"FdivI", FdivI, 7.0, I{2}, 3.5},
        {"FdivF", FdivF, 1.0, 4.0, 0.25},
        {"FdivC", FdivC, 1.0, Tcomplex{1, 1}, Tcomplex{0.5, -0.5}},
        {"CdivI", CdivI, Tcomplex{4, 2}, I{2}, Tcomplex{2, 1}},
        {"CdivF", CdivF, Tcomplex{4, 2}, 0.5, Tcomplex{8, 4}},
        {"CdivC", CdivC, Tcomplex{-5, 10}, Tcomplex{3, 4}, Tcomplex{1, 2}},
    });
}

TEST(EqInstructions, Powers)
{
    // The integer power stays an integer: 3 to the -1 gives 1 here, not a third. 2^31 is one more
    // than the largest integer and wraps to the smallest, and 2^32 leaves 0. FpowC computes
    // e^(i*pi) = -1, and CpowF squares 2i to -4.
    RunTable({
        {"IpowI", IpowI, I{2}, I{3}, I{8}},
        {"IpowI exponent 0", IpowI, I{5}, I{0}, I{1}},
        {"IpowI negative exponent", IpowI, I{3}, I{-1}, I{1}},
        {"IpowI negative base", IpowI, I{-3}, I{3}, I{-27}},
        {"IpowI wraps to 2^31", IpowI, I{2}, I{31}, I{INT_MIN}},
        {"IpowI wraps to 0", IpowI, I{2}, I{32}, I{0}},
        // By squaring: a huge exponent takes no time and wraps the same way.
        {"IpowI huge exponent", IpowI, I{3}, I{2000000000}, I{632360961}},
        {"IpowF", IpowF, I{2}, 0.5, std::sqrt(2.0)},
        {"IpowC", IpowC, I{2}, Tcomplex{1, 0}, Tcomplex{2, 0}},
        {"FpowI", FpowI, 2.5, I{2}, 6.25},
        {"FpowI negative base", FpowI, -2.0, I{3}, -8.0},
        {"FpowF", FpowF, 4.0, 0.5, 2.0},
        {"FpowF zero exponent", FpowF, 0.0, 0.0, 1.0},
        {"FpowC", FpowC, std::numbers::e, Tcomplex{0, pi}, Tcomplex{-1, 0}},
        {"CpowI", CpowI, Tcomplex{0, 1}, I{2}, Tcomplex{-1, 0}},
        {"CpowF", CpowF, Tcomplex{0, 2}, 2.0, Tcomplex{-4, 0}},
        {"CpowF of zero", CpowF, Tcomplex{0, 0}, 2.0, Tcomplex{0, 0}},
        {"CpowC", CpowC, Tcomplex{0, 1}, Tcomplex{2, 0}, Tcomplex{-1, 0}},
    });
}

TEST(EqInstructions, ArithmeticFaultsRaise)
{
    struct Fault {
        const char *name;
        Tproc proc;
        Value left, right;
        const char *message;
    };
    // Plain double arithmetic would quietly return infinity or NaN in many of these rows, so the
    // instructions have to test their results: 1.7e308 + 1.7e308 exceeds the largest double, about
    // 1.8e308. The quotient of -2147483648 and -1 is 2147483648, one above the largest integer. A
    // zero base fails in complex powers because they need its logarithm.
    const Fault faults[] = {
        {"IdivI by 0", IdivI, I{1}, I{0}, "Division by zero"},
        {"ImodI by 0", ImodI, I{1}, I{0}, "Division by zero"},
        {"IdivI overflow", IdivI, I{INT_MIN}, I{-1},
         "Integer overflow: -2147483648 div -1 does not fit in 32 bits"},
        {"FdivF by 0", FdivF, 1.0, 0.0, "Floating point division by zero"},
        {"FdivF 0 by 0", FdivF, 0.0, 0.0, "Floating point division by zero"},
        {"IdivF by 0", IdivF, I{1}, 0.0, "Floating point division by zero"},
        {"CdivC by 0", CdivC, Tcomplex{1, 1}, Tcomplex{0, 0}, "Floating point division by zero"},
        {"CdivF by 0", CdivF, Tcomplex{1, 1}, 0.0, "Floating point division by zero"},
        {"FdivC by 0", FdivC, 1.0, Tcomplex{0, 0}, "Floating point division by zero"},
        {"FmultF overflow", FmultF, 1e200, 1e200, "Multiplication: floating point overflow"},
        {"FaddF overflow", FaddF, 1.7e308, 1.7e308, "Addition: floating point overflow"},
        {"CmultC overflow", CmultC, Tcomplex{1e200, 0}, Tcomplex{1e200, 0},
         "Multiplication: floating point overflow"},
        {"FpowF overflow", FpowF, 10.0, 400.0, "Power: floating point overflow"},
        {"FpowF negative base", FpowF, -8.0, 0.5,
         "Power: a negative number to a fractional power has no real value"},
        {"FpowI zero to negative", FpowI, 0.0, I{-1}, "Power: zero to a negative power is a division by zero"},
        {"FpowC zero base", FpowC, 0.0, Tcomplex{1, 1}, "Power: the base of a complex power must be above zero"},
        {"IpowC negative base", IpowC, I{-2}, Tcomplex{1, 1},
         "Power: the base of a complex power must be above zero"},
        {"CpowF zero to negative", CpowF, Tcomplex{0, 0}, -1.0,
         "Power: zero to a negative power is a division by zero"},
        {"CpowC zero base", CpowC, Tcomplex{0, 0}, Tcomplex{1, 0},
         "Evaluting Can't Complete Because Descriminant of 0 Equal Zero"},
    };
    Machine m;
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.name);
        try {
            // The I{0} only fills the type argument: the run is expected to throw before a result
            // is read. The same machine then takes the next row, so an aborted run must not spoil
            // the one after it.
            m.Run(f.proc, {f.left, f.right}, I{0});
            ADD_FAILURE() << "no error";
        } catch (const EMathError &e) {
            EXPECT_STREQ(e.what(), f.message);
        }
    }
}

TEST(EqInstructions, InfinityPassesWithoutANewError)
{
    // Only a fault that arises in the instruction itself is raised.
    Machine m;
    // The infinity comes in as an operand and is handed on. An overflow check that looked at the
    // result alone would wrongly raise here.
    EXPECT_EQ(std::get<double>(m.Run(FaddF, {INFINITY, 1.0}, 0.0)), INFINITY);
}

TEST(EqInstructions, RealComparisons)
{
    using Rel = bool (*)(double, double);
    struct Op {
        const char *name;
        // The four instructions for one relation, by operand types, integer or double on either
        // side. The underscore in i_f is there because "if" is a keyword.
        Tproc ii, i_f, fi, ff;
        Rel rel;
    };
    const Op ops[] = {
        {"eq", IeqI, IeqF, FeqI, FeqF, [](double a, double b) { return a == b; }},
        {"neq", IneqI, IneqF, FneqI, FneqF, [](double a, double b) { return a != b; }},
        {"gt", IgtI, IgtF, FgtI, FgtF, [](double a, double b) { return a > b; }},
        {"gte", IgteI, IgteF, FgteI, FgteF, [](double a, double b) { return a >= b; }},
        {"lt", IltI, IltF, FltI, FltF, [](double a, double b) { return a < b; }},
        {"lte", IlteI, IlteF, FlteI, FlteF, [](double a, double b) { return a <= b; }},
    };
    Machine m;
    for (const Op &op : ops) {
        // The values 1, 2 and 3 lie below, at and above 2. The three answers together identify the
        // relation: "gt" gives 0, 0, 1 and "gte" gives 0, 1, 1, so a swapped instruction cannot
        // pass.
        for (int l : {1, 2, 3}) {
            SCOPED_TRACE(std::string(op.name) + " " + std::to_string(l) + " against 2");
            // A comparison leaves the integer 1 or 0 on the stack, whatever the types of its
            // operands.
            const I want = op.rel(l, 2) ? 1 : 0;
            ExpectValue(m.Run(op.ii, {I{l}, I{2}}, I{0}), want);
            ExpectValue(m.Run(op.i_f, {I{l}, 2.0}, I{0}), want);
            ExpectValue(m.Run(op.fi, {double(l), I{2}}, I{0}), want);
            ExpectValue(m.Run(op.ff, {double(l), 2.0}, I{0}), want);
        }
    }
    // Fractions are not cut when an integer meets a double.
    ExpectValue(m.Run(IltF, {I{2}, 2.5}, I{0}), I{1});
    ExpectValue(m.Run(FgtF, {2.5, 1.0}, I{0}), I{1});
    // The same pair the other way round, which would fail if the instruction took its operands
    // from the stack in the wrong order.
    ExpectValue(m.Run(FgtF, {1.0, 2.5}, I{0}), I{0});
}

TEST(EqInstructions, ComplexComparisons)
{
    // When one side is real, the complex side must have an imaginary part of 0, or every relation
    // except "not equal" gives 0: 1 < 2+i is 0. Otherwise the real parts decide, so 3 > 2+0i is 1.
    // Widening the real side to complex first would change that answer, because CgtC also asks for
    // 0 > 0. Two complex numbers are unequal as soon as one part differs.
    RunTable({
        {"IeqC equal", IeqC, I{2}, Tcomplex{2, 0}, I{1}},
        {"IeqC imaginary", IeqC, I{2}, Tcomplex{2, 1}, I{0}},
        {"IneqC imaginary", IneqC, I{2}, Tcomplex{2, 1}, I{1}},
        {"IneqC equal", IneqC, I{2}, Tcomplex{2, 0}, I{0}},
        {"IgtC", IgtC, I{3}, Tcomplex{2, 0}, I{1}},
        {"IgtC imaginary", IgtC, I{3}, Tcomplex{2, 1}, I{0}},
        {"IgteC", IgteC, I{2}, Tcomplex{2, 0}, I{1}},
        {"IltC", IltC, I{1}, Tcomplex{2, 0}, I{1}},
        {"IlteC imaginary", IlteC, I{1}, Tcomplex{2, -1}, I{0}},
        {"FeqC", FeqC, 2.5, Tcomplex{2.5, 0}, I{1}},
        {"FneqC", FneqC, 2.5, Tcomplex{2, 0}, I{1}},
        {"FgtC", FgtC, 2.5, Tcomplex{2, 0}, I{1}},
        {"FgteC imaginary", FgteC, 2.5, Tcomplex{2, 3}, I{0}},
        {"FltC", FltC, 1.0, Tcomplex{2, 0}, I{1}},
        {"FltC imaginary", FltC, 1.0, Tcomplex{2, 1}, I{0}},
        {"FlteC", FlteC, 2.0, Tcomplex{2, 0}, I{1}},
        {"CeqI", CeqI, Tcomplex{2, 0}, I{2}, I{1}},
        {"CneqI", CneqI, Tcomplex{2, 0}, I{2}, I{0}},
        {"CgtI", CgtI, Tcomplex{3, 0}, I{2}, I{1}},
        {"CgteI imaginary", CgteI, Tcomplex{3, 1}, I{2}, I{0}},
        {"CltI", CltI, Tcomplex{1, 0}, I{2}, I{1}},
        {"ClteI", ClteI, Tcomplex{2, 0}, I{2}, I{1}},
        {"CeqF imaginary", CeqF, Tcomplex{2, 1}, 2.0, I{0}},
        {"CneqF imaginary", CneqF, Tcomplex{2, 1}, 2.0, I{1}},
        {"CneqF equal", CneqF, Tcomplex{2, 0}, 2.0, I{0}},
        {"CgtF", CgtF, Tcomplex{2.5, 0}, 2.0, I{1}},
        {"CgteF imaginary", CgteF, Tcomplex{2, 1}, 1.0, I{0}},
        {"CltF", CltF, Tcomplex{1.5, 0}, 2.0, I{1}},
        {"ClteF", ClteF, Tcomplex{3, 0}, 2.0, I{0}},
        {"CeqC", CeqC, Tcomplex{1, 2}, Tcomplex{1, 2}, I{1}},
        {"CeqC imaginary differs", CeqC, Tcomplex{1, 2}, Tcomplex{1, 3}, I{0}},
        {"CneqC", CneqC, Tcomplex{1, 2}, Tcomplex{1, 3}, I{1}},
        {"CneqC equal", CneqC, Tcomplex{1, 2}, Tcomplex{1, 2}, I{0}},
        // Ordered comparisons need the relation on both parts.
        {"CgtC only real", CgtC, Tcomplex{3, 3}, Tcomplex{2, 4}, I{0}},
        {"CgtC both", CgtC, Tcomplex{3, 5}, Tcomplex{2, 4}, I{1}},
        {"CgteC", CgteC, Tcomplex{2, 4}, Tcomplex{2, 4}, I{1}},
        {"CltC", CltC, Tcomplex{1, 1}, Tcomplex{2, 2}, I{1}},
        {"CltC only imaginary", CltC, Tcomplex{3, 1}, Tcomplex{2, 2}, I{0}},
        {"ClteC", ClteC, Tcomplex{2, 2}, Tcomplex{2, 3}, I{1}},
    });
}

TEST(EqInstructions, LogicAndNegation)
{
    // Logical values are the integers 0 and 1, and the integer forms work bit by bit. 12 is 1100
    // and 10 is 1010 in binary, so "and" gives 1000 = 8, "or" 1110 = 14 and "xor" 0110 = 6.
    RunTable({
        {"BandB", BandB, I{1}, I{1}, I{1}},
        {"BandB false", BandB, I{1}, I{0}, I{0}},
        {"BorB", BorB, I{0}, I{1}, I{1}},
        {"BorB false", BorB, I{0}, I{0}, I{0}},
        {"BxorB", BxorB, I{1}, I{1}, I{0}},
        {"BxorB true", BxorB, I{1}, I{0}, I{1}},
        {"IandI", IandI, I{12}, I{10}, I{8}},
        {"IorI", IorI, I{12}, I{10}, I{14}},
        {"IxorI", IxorI, I{12}, I{10}, I{6}},
    });
    Machine m;
    // Single-operand instructions need their own calls because RunTable pushes two operands. notB
    // swaps 0 and 1, while notI flips all bits: 5 becomes -6. The smallest integer has no positive
    // counterpart in 32 bits, so negating it wraps back to itself.
    ExpectValue(m.Run(notB, {I{1}}, I{0}), I{0});
    ExpectValue(m.Run(notB, {I{0}}, I{0}), I{1});
    ExpectValue(m.Run(notI, {I{5}}, I{0}), I{-6});
    ExpectValue(m.Run(Inegate, {I{5}}, I{0}), I{-5});
    ExpectValue(m.Run(Inegate, {I{INT_MIN}}, I{0}), I{INT_MIN});
    ExpectValue(m.Run(Fnegate, {2.5}, 0.0), -2.5);
    ExpectValue(m.Run(Cnegate, {Tcomplex{1, -2}}, Tcomplex{}), Tcomplex{-1, 2});
}

TEST(EqInstructions, ConversionsAndVariables)
{
    Machine m;
    ExpectValue(m.Run(ItoF, {I{-3}}, 0.0), -3.0);
    ExpectValue(m.Run(ItoC, {I{4}}, Tcomplex{}), Tcomplex{4, 0});
    ExpectValue(m.Run(FtoC, {2.5}, Tcomplex{}), Tcomplex{2.5, 0});
    // ItoC then CaddC: 1 + (0, 1).
    m.rt.ClearCode();
    // Run appends its instruction only after the last operand, so this program is put together by
    // hand. ItoC has to come before the second operand is pushed, since it widens the value on top
    // of the stack from one word to four.
    m.Push(I{1});
    m.rt.Addcode(ItoC);
    m.Push(Tcomplex{0, 1});
    m.rt.Addcode(CaddC);
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    ExpectValue(EqStack::Load<Tcomplex>(m.frame.stack.data()), Tcomplex{1, 1});

    // The code holds the addresses of these variables, so they must stay alive until RunScript has
    // finished.
    I iv = 11;
    double fv = 2.25;
    Tcomplex cv{3, -4};
    m.rt.ClearCode();
    m.rt.Addcode(IVAR, &iv);
    m.rt.Addcode(FVAR, &fv);
    m.rt.Addcode(CVAR, &cv);
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    // The values lie in the order pushed: the integer in word 0, the double in words 1 and 2, the
    // complex number in words 3 to 6, which puts SP at 7. Load is used because a double starting
    // at an odd word may not be aligned for direct access.
    EXPECT_EQ(EqStack::Load<I>(&m.frame.stack[0]), 11);
    EXPECT_EQ(EqStack::Load<double>(&m.frame.stack[1]), 2.25);
    ExpectValue(EqStack::Load<Tcomplex>(&m.frame.stack[3]), cv);
    EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 7);
}

TEST(EqInstructions, SelectionTablesAndNames)
{
    // The tables map an operation and two operand types to the instruction itself, so the function
    // pointers are compared. A boolean operand has no arithmetic instruction and gives null, which
    // a caller must check before adding code.
    EXPECT_EQ(ArithInstruction(TArithOp::add, NTint, NTcomplex), IaddC);
    EXPECT_EQ(ArithInstruction(TArithOp::pow, NTfloat, NTint), FpowI);
    EXPECT_EQ(ArithInstruction(TArithOp::div, NTcomplex, NTfloat), CdivF);
    EXPECT_EQ(ArithInstruction(TArithOp::add, NTbool, NTint), nullptr);
    EXPECT_EQ(CompareInstruction(TCompareOp::lte, NTcomplex, NTcomplex), ClteC);
    EXPECT_EQ(CompareInstruction(TCompareOp::neq, NTint, NTfloat), IneqF);
    // The result type is the wider operand type, in the order integer, double, complex.
    EXPECT_EQ(ArithResult(NTint, NTint), NTint);
    EXPECT_EQ(ArithResult(NTint, NTfloat), NTfloat);
    EXPECT_EQ(ArithResult(NTfloat, NTcomplex), NTcomplex);
    // ASSERT stops the test here, as the lines below dereference the pointer.
    ASSERT_NE(FindInstruction(CLIT), nullptr);
    EXPECT_STREQ(FindInstruction(CLIT)->name, "CLIT");
    // CLIT is followed by two cells, the real and the imaginary part, just as Push writes them. A
    // wrong count would make a reader of the code take a number for an instruction.
    EXPECT_EQ(InlineCells(FindInstruction(CLIT)->data), 2);
    EXPECT_STREQ(FindInstruction(ClteC)->name, "ClteC");
    EXPECT_STREQ(FindInstruction(BRA)->name, "BRA");
}
