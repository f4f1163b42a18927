// One piece of script logic written in VBScript and in JavaScript prints the
// same lines through the same application object: walking the charts,
// changing a title, arithmetic and texts, a loop with an early exit, and an
// automation error caught by the script.
#include <gtest/gtest.h>

#include "automation/ClassFactory.h"
#include "automation/ScriptEngines.h"
#include "automation/vbscript/VbsEngine.h"
#include "chartpages/ChartFrame.h"
#include "ui/ShellServices.h"

#include <memory>
#include <vector>

namespace {

// Runs one script on an engine over a shell of its own holding two charts, and returns what it
// printed. The shell and its pages are made anew for each call, because the scripts rename a chart
// and the second language must start from the same titles.
QStringList RunIn(std::unique_ptr<TScriptEngine> engine, const QString &code, const QString &call)
{
    TRecordingShell shell;
    TShellScope scope{&shell};
    std::vector<std::unique_ptr<TChartFrame>> pages;
    // The shell asks this hook for a page and gets a plain pointer, while the vector keeps
    // ownership. Growing the vector moves the owning pointers but not the frames, so earlier pages
    // stay valid.
    shell.MakePage = [&pages](const QString &name, TpageType kind) {
        pages.push_back(std::make_unique<TChartFrame>(nullptr, name, kind == ptsmith ? gtSmith : gtXY));
        pages.back()->SetTitler(name);
        return pages.back().get();
    };
    shell.AddPage(QStringLiteral("Amp"), ptsmith, false);
    shell.AddPage(QStringLiteral("Gain"), ptxy, false);
    QStringList errors;
    // Set before any code is added, so that a syntax error is also collected for the failure
    // message below.
    engine->OnError = [&errors](const TScriptError &e) { errors << e.Description; };
    engine->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
    // The call is skipped when the code did not load.
    EXPECT_TRUE(engine->AddCode(code) && engine->ExecuteStatement(call)) << errors.join('\n').toStdString();
    return shell.Lines[int(TMessageList::Output)];
}

} // namespace

TEST(ScriptParity, TheSameLogicPrintsTheSameInBothLanguages)
{
    // Charts count from 0, so Charts(1) is "Gain". The loop adds 2.5, 5, 7.5 and 10 and leaves at
    // i = 5, which gives 25. Item(7) is past the two charts and raises the error that the script
    // catches.
    const QString vbs = QStringLiteral(
        "Sub Main\n"
        "  Dim c, i, total\n"
        "  For Each c In Trellin.Charts\n"
        "    Print c.Title & \" \" & c.ChartType\n"
        "  Next\n"
        "  Trellin.Charts(1).Title = \"Gain dB\"\n"
        "  Print Trellin.Charts.Item(1).Title & \" of \" & Trellin.Charts.Count\n"
        "  total = 0\n"
        "  For i = 1 To 10\n"
        "    If i > 4 Then Exit For\n"
        "    total = total + i * 2.5\n"
        "  Next\n"
        "  Print total & \" \" & UCase(\"done\") & \" \" & Len(\"abc\")\n"
        "  On Error Resume Next\n"
        "  Trellin.Charts.Item(7)\n"
        "  Print \"caught: \" & Err.Description\n"
        "End Sub\n");
    // Follows the VBScript step by step, with catch in place of On Error and e.message in place of
    // Err.Description.
    const QString js = QStringLiteral(
        "function Main() {\n"
        "  for (const c of Trellin.Charts)\n"
        "    Print(c.Title + ' ' + c.ChartType);\n"
        "  Trellin.Charts(1).Title = 'Gain dB';\n"
        "  Print(Trellin.Charts.Item(1).Title + ' of ' + Trellin.Charts.Count);\n"
        "  let total = 0;\n"
        "  for (let i = 1; i <= 10; ++i) {\n"
        "    if (i > 4) break;\n"
        "    total += i * 2.5;\n"
        "  }\n"
        "  Print(total + ' ' + 'done'.toUpperCase() + ' ' + 'abc'.length);\n"
        "  try { Trellin.Charts.Item(7); } catch (e) { Print('caught: ' + e.message); }\n"
        "}\n");
    const QStringList fromVbs = RunIn(MakeVbsEngine(), vbs, QStringLiteral("call Main"));
    const QStringList fromJs = RunIn(MakeScriptEngine(1), js, QStringLiteral("Main()"));
    // One side is held against fixed lines before the two are compared, so two runs that go wrong
    // in the same way do not pass.
    EXPECT_EQ(fromVbs, (QStringList{"Amp 0", "Gain 1", "Gain dB of 2", "25 DONE 3",
                                    "caught: List index out of bounds (7)"}));
    EXPECT_EQ(fromJs, fromVbs);
}
