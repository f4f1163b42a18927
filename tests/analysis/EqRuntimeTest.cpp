// The threaded-code machine: the run loop, stepping, the branch rule and
// the bounds of the code and the stack.
#include "analysis/EqInstructions.h"
#include "analysis/EqRuntime.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

// A frame and the runtime that works on it. The frame is declared first so that it is built before
// the runtime receives its address and is destroyed after it.
struct Machine {
    TRTframe frame;
    Teqruntime rt{&frame};

    // Reads a word counted from the bottom of the stack without looking at SP, so a test must
    // check SP separately to know that the word is still in use.
    std::int32_t IntAt(int word) const { return EqStack::Load<std::int32_t>(&frame.stack[word]); }
    int IP() const { return frame.CellIndex(frame.IP); }
};

} // namespace

TEST(EqRuntime, LiteralThenHaltLeavesValueAndStopsIdleOnHalt)
{
    Machine m;
    m.rt.ClearCode();
    m.rt.Addcode(ILIT, std::int64_t{7});
    m.rt.Addcode(Halt);
    TCell *end = m.rt.RunScript();
    EXPECT_EQ(m.IntAt(0), 7);
    EXPECT_EQ(m.rt.runstate, rs_idle);
    // ILIT sits in cell 0 and its data in cell 1. The run returns the address of the Halt cell
    // itself, not the one behind it.
    EXPECT_EQ(end, &m.frame.code[2]);
    EXPECT_EQ(m.frame.SP, m.frame.stack.data() + 1);
}

TEST(EqRuntime, EmptySecondCellStopsAsBreakpoint)
{
    Machine m;
    m.rt.ClearCode();
    m.rt.Addcode(ILIT, std::int64_t{1});
    m.rt.Addcode(ILIT, std::int64_t{2});
    m.rt.Addcode(Halt);
    // Cell 2 holds the second ILIT. An empty cell stops the run only where an instruction is due;
    // a data cell may well hold 0.
    m.rt.ChangeData(2, 0); // the debugger empties a cell to stop there
    TCell *end = m.rt.RunScript();
    EXPECT_EQ(end, &m.frame.code[2]);
    // This state tells a stop at an empty cell from a normal end at Halt, which leaves rs_idle.
    EXPECT_EQ(m.rt.runstate, rs_bpstopped);
    EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 1);
}

TEST(EqRuntime, EmptyFrameIsNotRun)
{
    Machine m;
    m.rt.ClearCode();
    // With cell 0 empty there is no program, so the state stays idle instead of becoming a
    // breakpoint stop.
    EXPECT_EQ(m.rt.RunScript(), &m.frame.code[0]);
    EXPECT_EQ(m.rt.runstate, rs_idle);
    EXPECT_EQ(m.frame.SP, m.frame.stack.data());
    EXPECT_EQ(m.rt.Step(), &m.frame.code[0]);
    EXPECT_EQ(m.rt.Cont(), &m.frame.code[0]);
}

TEST(EqRuntime, ClearCodeEmptiesCellsAndResetsCP)
{
    Machine m;
    for (int k = 0; k < 50; ++k)
        m.rt.Addcode(ILIT, std::int64_t{k});
    // All the old cells have to go, since an empty cell is what stops a run that has no Halt;
    // leftovers behind a shorter program could be executed.
    m.rt.ClearCode();
    EXPECT_EQ(m.rt.CP, 0);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(m.frame.code[k].Proc, nullptr) << k;
    EXPECT_EQ(m.rt.GetIP(), &m.frame.code[0]);
}

TEST(EqRuntime, BranchRuleOfBRZAndBRA)
{
    // Cells: 0 ILIT 1 | 2 ILIT w | 4 BRZ 5:3 | 6 ILIT 8 | ... BRZ's target is 5 + 3 = 8.
    for (int word : {0, 1}) {
        SCOPED_TRACE(word);
        Machine m;
        m.rt.ClearCode();
        m.rt.Addcode(ILIT, std::int64_t{100});
        m.rt.Addcode(ILIT, std::int64_t{word});
        m.rt.Addcode(BRZ, std::int64_t{3});
        // The offset 3 only makes sense if the next instruction lands in cell 6, so a wrong layout
        // ends the test here.
        ASSERT_EQ(m.rt.CP, 6);
        m.rt.Addcode(ILIT, std::int64_t{6}); // cells 6, 7
        m.rt.Addcode(ILIT, std::int64_t{8}); // cells 8, 9
        m.rt.Addcode(Halt);
        m.rt.RunScript();
        // BRZ pops its word in both outcomes.
        if (word == 0) {
            // The 100 and the 8 remain: the jump went over the ILIT in cells 6 and 7.
            EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 2);
            EXPECT_EQ(m.IntAt(1), 8);
        } else {
            // Without the jump both literals are pushed on top of the 100.
            EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 3);
            EXPECT_EQ(m.IntAt(1), 6);
        }
    }
    // BRA at cell 0, data cell 1, offset 2: continues at 1 + 2 + 1 = 4.
    Machine m;
    m.rt.ClearCode();
    m.rt.Addcode(BRA, std::int64_t{2});
    m.rt.Addcode(ILIT, std::int64_t{5}); // skipped
    m.rt.Addcode(ILIT, std::int64_t{9});
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 1);
    EXPECT_EQ(m.IntAt(0), 9);
}

TEST(EqRuntime, BranchOutsideTheCodeIsRefused)
{
    Machine m;
    m.rt.ClearCode();
    // The target would be 1 - 10 + 1 = -8, in front of the code.
    m.rt.Addcode(BRA, std::int64_t{-10});
    m.rt.Addcode(Halt);
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
    // Patching the data cell moves the target to 1 + 1000 + 1 = 1002, past the end.
    m.rt.ChangeData(1, 1000);
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
}

TEST(EqRuntime, StepRuntoAndContKeepTheirPlace)
{
    Machine m;
    m.rt.ClearCode();
    for (int k = 1; k <= 4; ++k)
        m.rt.Addcode(ILIT, std::int64_t{k});
    m.rt.Addcode(Halt);
    m.rt.Addcode(ILIT, std::int64_t{99}); // after Halt: never run
    // Step, Runto and Cont go on from the IP and SP in the frame, so the start is set by hand
    // here.
    m.frame.IP = &m.frame.code[0];
    m.frame.SP = m.frame.stack.data();
    EXPECT_EQ(m.rt.Step(), &m.frame.code[2]);
    EXPECT_EQ(m.IntAt(0), 1);
    // The target cell is not executed: cells 2 and 4 run, which makes three values with the one
    // from Step.
    EXPECT_EQ(m.rt.Runto(&m.frame.code[6]), &m.frame.code[6]);
    EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 3);
    EXPECT_EQ(m.rt.Cont(), &m.frame.code[8]);
    EXPECT_EQ(m.frame.SP - m.frame.stack.data(), 4);
    EXPECT_EQ(m.rt.runstate, rs_idle);
    // Runto passes Halt and stops in front of the empty cell.
    EXPECT_EQ(m.rt.Runto(&m.frame.code[50]), &m.frame.code[11]);
    // The 99 went on top of the four earlier values; its ILIT takes cells 9 and 10, so cell 11 is
    // the first empty one.
    EXPECT_EQ(m.IntAt(4), 99);
}

TEST(EqRuntime, EmittingBeyondTheCodeIsRefused)
{
    Machine m;
    m.rt.ClearCode();
    // 50 instructions of two cells and the Halt fill all 101 cells.
    for (int k = 0; k < 50; ++k)
        m.rt.Addcode(ILIT, std::int64_t{k});
    m.rt.Addcode(Halt);
    EXPECT_EQ(m.rt.CP, CodeCells);
    EXPECT_FALSE(m.rt.Fits(1));
    EXPECT_THROW(m.rt.Addcode(Halt), ERangeError);
    EXPECT_THROW(m.rt.AddPointer(nullptr), ERangeError);
    // CodeCells is one past the last valid index.
    EXPECT_THROW(m.rt.ChangeData(CodeCells, 1), ERangeError);
    const double d = 1.0;
    EXPECT_THROW(m.rt.AddData(&d, sizeof d), ERangeError);
    // A full program still runs and stops at its Halt.
    m.rt.RunScript();
    EXPECT_EQ(m.IntAt(49), 49);

    // An instruction with data needs both cells free.
    m.rt.ClearCode();
    for (int k = 0; k < CodeCells - 1; ++k)
        m.rt.Addcode(Halt);
    // One cell is still free, but the instruction is refused as a whole and CP does not move, so
    // no ILIT is left without its data.
    EXPECT_THROW(m.rt.Addcode(ILIT, std::int64_t{1}), ERangeError);
    EXPECT_EQ(m.rt.CP, CodeCells - 1);
}

TEST(EqRuntime, AddDataCopiesWholeCells)
{
    Machine m;
    m.rt.ClearCode();
    m.rt.Addcode(CLIT);
    const double parts[2] = {1.5, -2.5};
    // The size is given in bytes: two doubles fill two cells and take CP from 1 to 3.
    m.rt.AddData(parts, sizeof parts);
    EXPECT_EQ(m.rt.CP, 3);
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    const Tcomplex z = EqStack::Load<Tcomplex>(m.frame.stack.data());
    EXPECT_EQ(z.r, 1.5);
    EXPECT_EQ(z.i, -2.5);
}

TEST(EqRuntime, PushingBeyondTheStackIsRefused)
{
    Machine m;
    m.rt.ClearCode();
    // A loop that pushes forever: ILIT then BRA back to cell 0.
    m.rt.Addcode(ILIT, std::int64_t{1});
    // The data cell is 3, so the target is 3 - 4 + 1 = 0.
    m.rt.Addcode(BRA, std::int64_t{-4});
    m.rt.Addcode(Halt);
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
    // The stack was filled to its last word, and the refused push left SP at the end instead of
    // beyond it.
    EXPECT_EQ(m.frame.SP, m.frame.StackEnd());
    // The next run starts afresh.
    m.rt.ClearCode();
    m.rt.Addcode(ILIT, std::int64_t{3});
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    EXPECT_EQ(m.IntAt(0), 3);
}

TEST(EqRuntime, LocalVariablesAddressFromLP)
{
    Machine m;
    m.frame.stack[10] = 42;
    // The offset counts from LP: 8 + 2 reaches word 10. The result is pushed at word 0, so the
    // local itself is not overwritten.
    m.frame.LP = &m.frame.stack[8];
    m.rt.ClearCode();
    m.rt.Addcode(ILVAR, std::int64_t{2});
    m.rt.Addcode(Halt);
    m.rt.RunScript();
    EXPECT_EQ(m.IntAt(0), 42);
    m.rt.ChangeData(1, StackWords);
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
    // 8 - 9 is -1, one word below the stack; the offset before it lay beyond the top.
    m.rt.ChangeData(1, -9);
    EXPECT_THROW(m.rt.RunScript(), ERangeError);
}
