// The machine as the script language runs it: stopping at the halt word and
// at nil words, stepping, errors, the bounds of code and stack, and the
// calling convention within a frame and into another frame.
#include "ScriptMachine.h"

#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace scripttest;

TEST(ScriptRuntime, OneInstructionThenHaltStopsIdleOnTheHaltWord)
{
    Machine m;
    m("ILIT", {Int(7)})("Halt");
    EXPECT_EQ(m.rt.RunScript(), &m.frame.code[2]);
    EXPECT_EQ(m.rt.runstate, rs_idle);
    EXPECT_EQ(m.Depth(), 1);
    EXPECT_EQ(m.Top<std::int32_t>(), 7);
}

TEST(ScriptRuntime, NilWordStopsAtTheBreakpointAndContinueRunsOn)
{
    Machine m;
    m("ILIT", {Int(1)})("ILIT", {Int(2)})("IaddI")("Halt");
    const TCell saved = m.frame.code[2];
    m.rt.ChangeData(2, 0);
    EXPECT_EQ(m.rt.RunScript(), &m.frame.code[2]);
    EXPECT_EQ(m.rt.runstate, rs_bpstopped);
    EXPECT_EQ(m.Depth(), 1);
    // The debugger puts the word back and goes on.
    m.frame.code[2] = saved;
    EXPECT_EQ(m.rt.Cont(), &m.frame.code[5]);
    EXPECT_EQ(m.Top<std::int32_t>(), 3);
    EXPECT_EQ(m.rt.runstate, rs_bpstopped); // Cont leaves the state to its caller

    // Step executes one word; Runto stops at an address.
    m.frame.ResetRun(true);
    EXPECT_EQ(m.rt.Step(), &m.frame.code[2]);
    EXPECT_EQ(m.rt.Runto(&m.frame.code[4]), &m.frame.code[4]);
    EXPECT_EQ(m.Depth(), 2);
}

TEST(ScriptRuntime, AnErrorLeavesIPOnTheFailingWord)
{
    Machine m;
    m("ILIT", {Int(1)})("ILIT", {Int(0)})("IdivI")("Halt");
    EXPECT_THROW(m.rt.RunScript(), EMathError);
    EXPECT_EQ(m.frame.IP, &m.frame.code[4]);
    EXPECT_EQ(m.rt.runstate, rs_running);
    // So does an error in a word's data (a push past the stack).
    Machine full(16, 1);
    full("ILIT", {Int(1)})("FLIT", {2.0})("Halt");
    EXPECT_THROW(full.rt.RunScript(), ERangeError);
    EXPECT_EQ(full.frame.IP, &full.frame.code[2]);

    // An error inside a call: the next run starts outside any call.
    Machine call;
    call("ILIT", {Int(1)})("CALL", {&call.frame.code[5]})("Halt");
    call("ENTER", {Int(1), Int(1)})("ILIT", {Int(0)})("ILIT", {Int(0)})("IdivI");
    EXPECT_THROW(call.rt.RunScript(), EMathError);
    EXPECT_NE(call.frame.LP, call.frame.stack.data());
    call.rt.ClearCode();
    call("ILVAR", {Int(0)})("Halt");
    call.frame.stack[0] = 42;
    call.rt.RunScript();
    EXPECT_EQ(call.Top<std::int32_t>(), 42);
    EXPECT_EQ(call.frame.CS, &call.frame);
    EXPECT_TRUE(call.frame.links.empty());
}

TEST(ScriptRuntime, CodeAndStackAreBounded)
{
    // Emission past the last cell is refused and writes nothing.
    Machine small(5, 4);
    small("ILIT", {Int(1)})("ILIT", {Int(2)});
    EXPECT_EQ(small.rt.CP, 4);
    EXPECT_THROW(small("ILIT", {Int(3)}), ERangeError);
    EXPECT_THROW(small.rt.ChangeData(5, 1), ERangeError);
    EXPECT_EQ(small.frame.code[5].Word, 0);
    // Pushes past the last stack word fail with a message; the cells after
    // the stack stay untouched.
    small.rt.ClearCode();
    small("ILIT", {Int(1)})("BRA", {Int(-4)});
    try {
        small.rt.RunScript();
        ADD_FAILURE() << "no error";
    } catch (const ERangeError &e) {
        EXPECT_STREQ(e.what(), "Stack overflow: a run may use at most 4 stack words");
    }
    EXPECT_EQ(small.frame.SP, small.frame.StackEnd());
    // Pops below the first word too.
    Machine under;
    under("IaddI")("Halt");
    EXPECT_THROW(under.rt.RunScript(), ERangeError);
    EXPECT_EQ(under.frame.SP, under.frame.stack.data());
    // After ClearCode the next word goes into cell 0.
    under.rt.ClearCode();
    under("Halt");
    EXPECT_EQ(under.frame.code[0].Proc, &Halt);
}

namespace {

// Func f(a, b: Int): Float := a / b at cell `at`: the result at LP[0..1],
// a at LP[-5], b at LP[-4].
void EmitDivide(Machine &m)
{
    m("ENTER", {Int(2), Int(2)});
    m("ILVAR", {Int(-5)})("ItoF")("ILVAR", {Int(-4)})("ItoF")("FdivF")("LSTORE", {Int(0), Int(2)});
    m("LEAVE", {Int(2)});
}

} // namespace

TEST(ScriptRuntime, AFunctionResultReplacesItsArguments)
{
    Machine m;
    // 99 stays below the call; f(7, 2) leaves 3.5 where 7 was.
    m("ILIT", {Int(99)})("ILIT", {Int(7)})("ILIT", {Int(2)});
    const int call = m.rt.CP;
    m("CALL", {nullptr})("Halt");
    const int f = m.rt.CP;
    EmitDivide(m);
    m.frame.code[static_cast<std::size_t>(call + 1)].Ptr = &m.frame.code[static_cast<std::size_t>(f)];
    EXPECT_EQ(m.rt.RunScript(), &m.frame.code[static_cast<std::size_t>(call + 2)]);
    EXPECT_EQ(m.rt.runstate, rs_idle);
    ASSERT_EQ(m.Depth(), 3);
    EXPECT_EQ(m.frame.stack[0], 99u);
    EXPECT_EQ(m.Top<double>(), 3.5);
    EXPECT_EQ(m.frame.LP, m.frame.stack.data());
    EXPECT_TRUE(m.frame.links.empty());
}

TEST(ScriptRuntime, StatementCallsDropTheirResults)
{
    // A hundred calls of a Float function and of a String function as
    // statements, in the equation language's 101-word stack.
    Machine m(qelt::ScriptCodeCells, StackWords);
    const std::u16string ab = u"ab";
    m("ILIT", {Int(0)});
    std::vector<int> calls;
    For(m, 0, 1, 100, [&] {
        m("ILIT", {Int(7)})("ILIT", {Int(2)});
        calls.push_back(m.rt.CP);
        m("CALL", {nullptr})("DROP", {Int(2)});
        calls.push_back(m.rt.CP);
        m("CALL", {nullptr})("DROPH");
    });
    m("Halt");
    const int divide = m.rt.CP;
    EmitDivide(m);
    // Func s: String := "ab"
    const int text = m.rt.CP;
    m("ENTER", {Int(1), Int(0)})("SLIT", {&ab})("HLSTORE", {Int(0)})("LEAVE", {Int(1)});
    m.frame.code[static_cast<std::size_t>(calls[0] + 1)].Ptr = &m.frame.code[static_cast<std::size_t>(divide)];
    m.frame.code[static_cast<std::size_t>(calls[1] + 1)].Ptr = &m.frame.code[static_cast<std::size_t>(text)];
    m.rt.RunScript();
    EXPECT_EQ(m.rt.runstate, rs_idle);
    EXPECT_EQ(m.Depth(), 1);
    EXPECT_EQ(qelt::Heap().Live(), 0u);
}

TEST(ScriptRuntime, ACallRunsARoutineOfAnotherFrameWithItsBranches)
{
    // A module: Func sum(n: Int): Int, 1 + 2 + ... + n by a For loop. Its
    // result at LP[0], i at LP[1], n at LP[-4].
    Machine module;
    module("ENTER", {Int(2), Int(1)});
    module("ILIT", {Int(1)})("LSTORE", {Int(1), Int(1)})("ILVAR", {Int(-4)});
    const int test = module.rt.CP;
    module("FORTEST", {Int(1), Int(0)});
    const int exitCell = module.rt.CP - 1;
    const int body = module.rt.CP;
    module("ILVAR", {Int(0)})("ILVAR", {Int(1)})("IaddI")("LSTORE", {Int(0), Int(1)})("LINC", {Int(1)});
    module("BRA", {Int(0)});
    module.rt.ChangeData(module.rt.CP - 1, test - module.rt.CP);
    module.rt.ChangeData(exitCell, module.rt.CP - exitCell - 1);
    module("LEAVE", {Int(1)});

    // The command frame drives the run: sum(4) + 1.
    Machine command;
    command("ILIT", {Int(4)})("CALL", {&module.frame.code[0]})("ILIT", {Int(1)})("IaddI")("Halt");
    command.rt.RunScript();
    ASSERT_EQ(command.Depth(), 1);
    EXPECT_EQ(command.Top<std::int32_t>(), 11);
    EXPECT_EQ(module.Depth(), 0);

    // A breakpoint in the module's body stops the command's run there.
    const TCell saved = module.frame.code[static_cast<std::size_t>(body)];
    module.frame.code[static_cast<std::size_t>(body)].Proc = nullptr;
    EXPECT_EQ(command.rt.RunScript(), &module.frame.code[static_cast<std::size_t>(body)]);
    EXPECT_EQ(command.rt.runstate, rs_bpstopped);
    EXPECT_EQ(command.frame.CS, &module.frame);
    module.frame.code[static_cast<std::size_t>(body)] = saved;
    command.rt.Cont();
    EXPECT_EQ(command.Top<std::int32_t>(), 11);
}

TEST(ScriptRuntime, BrokenCallsAndReturnsAreRefused)
{
    struct Case {
        const char *name;
        std::function<void(Machine &)> emitCode;
        const char *message;
    };
    const std::int64_t stray = 0x1234;
    const std::vector<Case> cases = {
        {"return without a call", [](Machine &m) { m("LEAVE", {Int(0)}); }, "Return without a call"},
        {"call outside every program", [&](Machine &m) { m("CALL", {reinterpret_cast<const void *>(stray)}); },
         "Call to an address outside every program"},
        {"call into a frame's guard cells",
         [](Machine &m) { m("CALL", {&m.frame.code[static_cast<std::size_t>(m.frame.Cells())]}); },
         "Call to an address outside every program"},
        {"link word overwritten",
         [](Machine &m) {
             // ENTER, then LP[-3] := 5, then LEAVE.
             m("CALL", {&m.frame.code[2]})("ENTER", {Int(0), Int(0)})("ILIT", {Int(5)});
             m("LSTORE", {Int(-3), Int(1)})("LEAVE", {Int(0)});
         },
         "Return without a call"},
        {"result larger than the frame",
         [](Machine &m) { m("CALL", {&m.frame.code[2]})("ENTER", {Int(1), Int(0)})("LEAVE", {Int(2)}); },
         "Return from a broken routine frame"},
        {"ENTER without its arguments", [](Machine &m) { m("ENTER", {Int(0), Int(3)}); },
         "Stack underflow: 4 words wanted"},
        {"branch out of the program", [](Machine &m) { m("BRA", {Int(-5)}); }, "Branch to cell -3 outside the program"},
        {"branch into an instruction's data", [](Machine &m) { m("ILIT", {Int(5)})("BRA", {Int(-3)}); },
         "Branch to cell 1 inside an instruction"},
        {"call into an instruction's data", [](Machine &m) { m("ILIT", {Int(5)})("CALL", {&m.frame.code[1]}); },
         "Call into the data of an instruction"},
        {"local outside the stack", [](Machine &m) { m("ILIT", {Int(1)})("LSTORE", {Int(-1), Int(1)}); },
         "Local variable at offset -1 outside the stack"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(64, 32);
        c.emitCode(m);
        m("Halt");
        try {
            m.rt.RunScript();
            ADD_FAILURE() << "no error";
        } catch (const ERangeError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
