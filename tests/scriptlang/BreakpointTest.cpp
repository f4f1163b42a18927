// Modules from files, breakpoints, stepping and stopping a run.
#include "ScriptParser.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "scriptlang/Debugger.h"

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace qelt;
using scripttest::Script;

namespace {

// Line 1 the heading, then one statement a line.
const char *const LoopModule = R"(Proc count(n: Int)
  total := 0;

  For i := 1 To n do
    total := total + i;
  Print(ItoA(total))
EndProc)";

struct Stops {
    std::vector<std::pair<std::string, int>> seen;
    // The callback holds a pointer to this object, so the object has to stay in place for as long
    // as the script may still stop. Assigning OnBreakpoint replaces an earlier handler.
    void Watch(Script &s)
    {
        s.p.OnBreakpoint = [this](const std::string &m, int line) { seen.emplace_back(m, line); };
    }
};

// Copies the code out as plain words, so that code from two moments can be compared with ==.
// Instruction cells are read through Word as well, which makes an instruction swapped for another
// show up as a difference.
std::vector<std::int64_t> Code(const Tmodule &m)
{
    std::vector<std::int64_t> words;
    for (const TCell &c : m.Frame.code)
        words.push_back(c.Word);
    return words;
}

TEST(ScriptBreakpoints, ToggledTwiceLeavesTheCodeUnchanged)
{
    Script s;
    ASSERT_TRUE(s.Compile(LoopModule));
    const Tmodule &m = *s.p.CurrentModule;
    // This has to be a copy taken before the toggle: setting a breakpoint on compiled code changes
    // the cells of the module itself.
    const auto before = Code(m);
    s.p.ToggleBreakpoint(2);
    EXPECT_NE(Code(m), before);
    EXPECT_NE(m.getlineinfo(1).Breakpoint, nullptr);
    s.p.ToggleBreakpoint(2);
    EXPECT_EQ(Code(m), before);
    EXPECT_EQ(m.getlineinfo(1).Breakpoint, nullptr);
    EXPECT_EQ(s.p.Breakpoints.Count(), 0);
}

TEST(ScriptBreakpoints, SetBeforeCompileStopsTheFirstCallThatReachesIt)
{
    Script s;
    Stops stops;
    stops.Watch(s);
    s.p.CurrentModule->Settext(scripttest::SplitLines(LoopModule));
    s.p.ToggleBreakpoint(5); // total := total + i
    ASSERT_TRUE(s.Compile(LoopModule));
    // Command returns true although the run is only suspended; runstate tells a stopped run from a
    // finished one.
    ASSERT_TRUE(s.Command("count(3)"));
    EXPECT_EQ(s.p.Runtime.runstate, rs_bpstopped);
    EXPECT_EQ(stops.seen, (std::vector<std::pair<std::string, int>>{{"Module1", 4}}));
    EXPECT_TRUE(s.p.CurrentModule->getlineinfo(4).Currentline);
    // On from the breakpoint: it stops there twice more, then the run ends.
    s.p.Continue();
    // With n = 3 the body runs for i = 1, 2 and 3. The command makes the first stop, the two
    // Continue calls make the second and third, and one more lets the loop end and print 1 + 2 + 3
    // = 6.
    s.p.Continue();
    EXPECT_EQ(stops.seen.size(), 3u);
    s.p.Continue();
    EXPECT_EQ(s.p.Runtime.runstate, rs_idle);
    EXPECT_EQ(s.printed, (std::vector<std::string>{"6"}));
    EXPECT_FALSE(s.p.CurrentModule->getlineinfo(4).Currentline);
}

// A breakpoint on a line without code is kept in the line's entry, but it has no address at which
// the code could stop. The run therefore passes it and ends as if it were not there.
TEST(ScriptBreakpoints, ALineWithoutCodeNeverStops)
{
    Script s;
    Stops stops;
    stops.Watch(s);
    ASSERT_TRUE(s.Compile(LoopModule));
    s.p.ToggleBreakpoint(3); // the empty line
    EXPECT_EQ(s.p.CurrentModule->getlineinfo(2).Address, nullptr);
    EXPECT_NE(s.p.CurrentModule->getlineinfo(2).Breakpoint, nullptr);
    ASSERT_TRUE(s.Command("count(2)"));
    EXPECT_TRUE(stops.seen.empty());
    EXPECT_EQ(s.p.Runtime.runstate, rs_idle);
}

TEST(ScriptBreakpoints, StepGoesLineByLine)
{
    Script s;
    Stops stops;
    stops.Watch(s);
    ASSERT_TRUE(s.Compile(LoopModule));
    s.p.ToggleBreakpoint(2);
    ASSERT_TRUE(s.Command("count(2)"));
    // The first stop is made by the toggled breakpoint during the command; the loop below adds the
    // stops made by stepping.
    std::vector<int> lines{stops.seen.back().second};
    // The bound on k ends the test with a wrong list, instead of hanging, if stepping never
    // reaches the end of the run.
    for (int k = 0; k < 12 && s.p.Runtime.runstate == rs_bpstopped; ++k) {
        s.p.Step();
        if (s.p.Runtime.runstate == rs_bpstopped)
            lines.push_back(stops.seen.back().second);
    }
    // The empty line 2 has no code; each time round the loop the step
    // stops at its heading and its body (line 4); the last line with code
    // is the routine's end.
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 3, 4, 3, 5, 6}));
    // The last recorded stop is at EndProc, so one further step leaves the routine and the run
    // becomes idle.
    s.p.Step();
    EXPECT_EQ(s.p.Runtime.runstate, rs_idle);
    EXPECT_EQ(s.printed, (std::vector<std::string>{"3"}));
    // Temporary breakpoints do not outlive the run.
    EXPECT_EQ(s.p.Breakpoints.Count(), 1);
}

// Edits shift the breakpoints below them and drop those on deleted lines. The TBreakPoint object
// itself moves along, so a pointer to it stays good until its line goes.
TEST(ScriptBreakpoints, EditingMovesThemWithTheirLines)
{
    Script s;
    ASSERT_TRUE(s.Compile(LoopModule));
    Tmodule &m = *s.p.CurrentModule;
    s.p.ToggleBreakpoint(5);
    s.p.ToggleBreakpoint(6);
    TBreakPoint *bp5 = m.getlineinfo(4).Breakpoint;
    // Two lines go in at entry 2, so the breakpoints at entries 4 and 5 move to 6 and 7. The edit
    // also ends the module's compiled state.
    m.LinesInserted(2, 2);
    EXPECT_FALSE(m.Compiled());
    EXPECT_EQ(m.getlineinfo(6).Breakpoint, bp5);
    EXPECT_EQ(bp5->LineNo, 6);
    EXPECT_EQ(m.getlineinfo(4).Breakpoint, nullptr);
    // Deleting the breakpoint's line takes the breakpoint away.
    m.LinesDeleted(7, 1);
    EXPECT_EQ(s.p.Breakpoints.Count(), 1);
    EXPECT_EQ(s.p.Breakpoints.GetBreakpoint(0)->LineNo, 6);
    // Removing entries 1 and 2 pulls the remaining breakpoint from 6 up to 4. The line table
    // follows the same sums: 7 lines + 2 - 1 - 2 = 6.
    m.LinesDeleted(1, 2);
    EXPECT_EQ(s.p.Breakpoints.GetBreakpoint(0)->LineNo, 4);
    EXPECT_EQ(m.lineinfo.size(), 6u);
}

// The loop's condition is true for good, so the run can end only through StopRun, called here from
// inside the yield handler. A count of exactly 3 shows that no further yield follows the stop.
TEST(ScriptBreakpoints, StopEndsARunawayProgramThatYields)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc forever\n  while 1 < 2 do x := 1 endwhile\nEndProc"));
    int yields = 0;
    s.p.OnYield = [&] {
        if (++yields == 3)
            s.p.StopRun();
    };
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.Command("forever"));
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(s.p.Runtime.runstate, rs_idle);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A new command runs cleanly afterwards.
    ASSERT_TRUE(s.Eval("2 + 3"));
    EXPECT_EQ(s.p.ResultVal.Ival, 5);
}

TEST(ScriptModules, LoadfileNamesTheModuleAndAsksBeforeReplacing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trellin-script-modules";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "filter.cmf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Loadfile opens it. The carriage returns are there to be stripped: the text read back
    // must not hold them.
    std::ofstream(file) << "Func f: Int\r\n  result := 7\r\nEndProc\r\n";
    Script s;
    TScriptedPrompt prompt;
    // The scope puts the scripted prompt in place of a real question to the user, so it has to
    // stand before the first Loadfile that may ask.
    TPromptScope scope(&prompt);
    Tmodule *m = s.p.Loadfile(file.string());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, "filter");
    EXPECT_EQ(m->Text.size(), 3u);
    EXPECT_EQ(m->Text[1], "  result := 7");
    EXPECT_EQ(s.p.CurrentModule, m);
    ASSERT_TRUE(s.Compile("Func f: Int\n  result := 7\nEndProc", m));

    prompt.answers.push_back(pbCancel);
    // On Cancel the module already loaded is returned, not null, and no second one of that name is
    // added.
    EXPECT_EQ(s.p.Loadfile(file.string()), m);
    EXPECT_EQ(prompt.asked, QStringList{"Module filter already exists. OK to overwrite?"});
    int named = 0;
    for (const auto &module : s.p.ModuleList)
        named += module->Name == "filter";
    EXPECT_EQ(named, 1);

    prompt.answers.push_back(pbOk);
    Tmodule *again = s.p.Loadfile(file.string());
    ASSERT_NE(again, nullptr);
    // The two modules are the one a Script starts with and filter. Replacing must not add a third,
    // and the new text has lost the compiled state given to the old one above.
    EXPECT_EQ(s.p.ModuleList.size(), 2u);
    EXPECT_FALSE(again->Compiled());
    EXPECT_EQ(s.p.Loadfile((dir / "missing.cmf").string()), nullptr);
    EXPECT_EQ(s.p.ModuleList.size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(ScriptDebugger, BreakpointLinesStayOrdered)
{
    TMXdebugger d;
    std::vector<int> changed;
    d.OnBreakpointChange = [&](TMXdebugger &, int line) { changed.push_back(line); };
    for (int line : {5, 3, 9})
        d.ToggleBreakpoint(line);
    EXPECT_EQ(d.Breakpoints(), (std::vector<int>{3, 5, 9}));
    d.ToggleBreakpoint(5);
    EXPECT_EQ(d.Breakpoints(), (std::vector<int>{3, 9}));
    // Each toggle reports its line, whether it sets or removes the breakpoint; the second 5 is the
    // removal.
    EXPECT_EQ(changed, (std::vector<int>{5, 3, 9, 5}));
    EXPECT_EQ(d.GetLineInfos(0), 0u);
    EXPECT_EQ(d.GetLineInfos(3), static_cast<unsigned>(dlBreakpointLine));
    d.ClearAllBreakpoints();
    // The first clear reports -1, meaning no single line. The second finds nothing to clear and
    // reports nothing, so the count is 4 toggles + 1 = 5.
    d.ClearAllBreakpoints();
    EXPECT_EQ(changed.back(), -1);
    EXPECT_EQ(changed.size(), 5u);
}

TEST(ScriptDebugger, StatesAndTheirEvents)
{
    TMXdebugger d;
    d.StepDelayMs = 0;
    std::vector<std::string> events;
    d.OnStateChange = [&](TMXdebugger &, TDebuggerState a, TDebuggerState b) {
        events.push_back("state " + std::to_string(a) + ">" + std::to_string(b));
    };
    d.OnCurrentLineChange = [&](TMXdebugger &) { events.push_back("line"); };
    // A step from the stopped state goes straight to paused in the events: one state change, 0 to
    // 2, then the line event.
    d.Step();
    EXPECT_EQ(d.State(), dsPaused);
    EXPECT_EQ(d.LineToStop(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"state 0>2", "line"}));
    d.SetCurrentLine(4);
    d.Stop();
    EXPECT_EQ(d.State(), dsStopped);
    EXPECT_EQ(d.CurrentLine(), -1);
    EXPECT_EQ(events.back(), "line");
    // Stop reports the state first and then resets the current line to -1, which gives the line
    // event at the end.
    EXPECT_EQ(events[events.size() - 2], "state 2>0");
}

// Run returns once the handler pauses it, so the yields tell how long it ran. A single-step mode
// left over from the first run would end the second after fewer than two yields.
TEST(ScriptDebugger, ARunAfterAnEndedRunKeepsRunning)
{
    TMXdebugger d;
    d.StepDelayMs = 0;
    int yields = 0;
    d.OnYield = [&](TMXdebugger &dbg) {
        if (++yields == 2)
            dbg.Pause();
    };
    d.Run();
    EXPECT_EQ(d.State(), dsPaused);
    EXPECT_EQ(yields, 2);
    d.Stop();
    yields = 0;
    d.Run();
    // It ran until the host paused it, not just one step.
    EXPECT_EQ(yields, 2);
    // A breakpoint on the current line pauses a run at once.
    d.Stop();
    d.ToggleBreakpoint(7);
    d.SetCurrentLine(7);
    yields = 0;
    // The breakpoint is looked at before the first yield, so the handler is not called at all.
    d.Run();
    EXPECT_EQ(d.State(), dsPaused);
    EXPECT_EQ(yields, 0);
}

} // namespace

namespace {

// Routine p is sound and is compiled before the error in q, yet it must go as well. With no symbol
// left, the command p is read as the start of an assignment, hence the message about ":=".
TEST(ScriptBreakpoints, AFailedCompileLeavesNothingCallable)
{
    Script s;
    EXPECT_FALSE(s.Compile("Proc p\n  x := 1\nEndProc\nProc q\n  y := \nEndProc"));
    EXPECT_EQ(s.p.ModuleList.front()->Symbols->Count(), 0);
    EXPECT_FALSE(s.Command("p"));
    EXPECT_EQ(s.Error(), "\":=\"expected");
}

TEST(ScriptBreakpoints, ARunTimeErrorEndsTheSteppedRun)
{
    Script s;
    ASSERT_TRUE(s.Compile("Proc p(d: Int)\n  x := 1;\n  x := x / d\nEndProc"));
    s.p.ToggleBreakpoint(2);
    ASSERT_TRUE(s.Command("p(0)"));
    ASSERT_EQ(s.p.Runtime.runstate, rs_bpstopped);
    s.p.Step();
    ASSERT_EQ(s.p.Runtime.runstate, rs_bpstopped);
    // With d = 0 the division on the third line fails, and the error leaves through Step itself.
    // The current-line mark and the temporary breakpoints must still be cleared, leaving just the
    // toggled one.
    EXPECT_THROW(s.p.Step(), EMathError);
    EXPECT_EQ(s.p.Breakpoints.CurrentBreakpoint, nullptr);
    EXPECT_EQ(s.p.Breakpoints.Count(), 1);
    EXPECT_FALSE(s.p.CurrentModule->getlineinfo(1).Currentline);
    // The same breakpoint must stop a fresh call, which shows that the failed run left the code
    // and the run state usable.
    ASSERT_TRUE(s.Command("p(1)"));
    EXPECT_EQ(s.p.Runtime.runstate, rs_bpstopped);
}

} // namespace
