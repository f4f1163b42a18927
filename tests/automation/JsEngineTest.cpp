// The JavaScript engine over the automation objects: members as the type
// library has them, errors placed on their line, a runaway loop stopped.
#include <gtest/gtest.h>

#include "automation/ClassFactory.h"
#include "automation/ScriptEngines.h"
#include "chartpages/ChartFrame.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <memory>
#include <vector>

namespace {

struct TJsRun {
    TRecordingShell shell;
    TShellScope scope{&shell};
    std::vector<std::unique_ptr<TChartFrame>> pages;
    std::unique_ptr<TScriptEngine> engine = MakeScriptEngine(1);
    std::vector<TScriptError> errors;

    TJsRun()
    {
        shell.MakePage = [this](const QString &name, TpageType kind) {
            pages.push_back(std::make_unique<TChartFrame>(nullptr, name, kind == ptsmith ? gtSmith : gtXY));
            pages.back()->SetTitler(name);
            return pages.back().get();
        };
        engine->OnError = [this](const TScriptError &e) { errors.push_back(e); };
        engine->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
    }
    bool Run(const QString &code) { return engine->AddCode(code) && engine->ExecuteStatement(QStringLiteral("Main()")); }
    QStringList Output() const { return shell.Lines[int(TMessageList::Output)]; }
};

} // namespace

TEST(JsEngine, MembersPropertiesCollectionsAndGlobalNames)
{
    TJsRun r;
    r.shell.AddPage(QStringLiteral("Amp"), ptsmith, false);
    r.shell.AddPage(QStringLiteral("Gain"), ptxy, false);
    const bool ok = r.Run(QStringLiteral(
        "function Main() {\n"
        "  Trellin.Print(Trellin.About());\n"
        "  for (const c of Trellin.Charts) Print(c.Title);\n"
        "  const g = Trellin.charts(1);\n"           // any case; the default member
        "  g.Title = 'Gain Ω ✓ dB';\n"           // text beyond Latin-1 both ways
        "  Print(Trellin.Charts.Item(1).title + ' ' + Trellin.Charts.Count);\n"
        "  Print(Trellin.Charts === Trellin.Charts);\n" // one object, one proxy
        "  Trellin.UVtoDB(null);\n"
        "}\n"));
    // The last line passes no point: the member's own error comes back as the script's.
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.Output(), (QStringList{"Trellin,version.dll", "Amp", "Gain", QString::fromUtf8("Gain Ω ✓ dB 2"), "True"}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].Line, 7);
    EXPECT_TRUE(r.errors[0].SourceText.contains(QStringLiteral("Trellin.UVtoDB")));
    EXPECT_TRUE(r.errors[0].Description.contains(QStringLiteral("Missing IPoint argument"))) << r.errors[0].Description.toStdString();
}

// A member call of the script is a direct round trip to the engine's
// process: it is answered the moment it comes, not when the event loop
// next looks at a socket. Before, each call was a socket notification
// through the main window's event loop, and a loop of calls cost about 150
// times a VBScript page's (bench/ScriptPageBench.cpp measures it).
TEST(JsEngine, MemberCallsAreAnsweredWithoutTheEventLoop)
{
    struct TSocketEvents : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::SockAct;
            return false;
        }
    } events;
    TJsRun r;
    r.shell.AddPage(QStringLiteral("Amp"), ptsmith, false);
    qApp->installEventFilter(&events);
    const bool ok = r.Run(QStringLiteral("function Main() {\n"
                                         "  var n = 0;\n"
                                         "  for (var i = 0; i < 1000; i++) n += Trellin.Charts.Count;\n"
                                         "  Print(n);\n"
                                         "}\n"));
    qApp->removeEventFilter(&events);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.Output(), QStringList{"1000"});
    EXPECT_EQ(events.count, 0) << "socket notifications while 2,000 calls were answered";
}

TEST(JsEngine, ErrorsCarryTheirLineAndText)
{
    struct TCase {
        const char *name;
        const char *code;
        bool syntax; // reported by AddCode
        int line;
        const char *text;
        const char *description;
    };
    const TCase cases[] = {
        {"run-time error on the third line", "function Main() {\n  let a = 1;\n  nosuch(a);\n}\n", false, 2,
         "  nosuch(a);", "nosuch"},
        {"syntax error", "function Main() {\n  let a = ;\n}\n", true, 1, "  let a = ;", "SyntaxError"},
        {"member the object lacks", "function Main() {\n\n  Trellin.Nothing(1);\n}\n", false, 2,
         "  Trellin.Nothing(1);", "not a function"},
        {"error of the program", "function Main() {\n  Trellin.Charts.Item(4);\n}\n", false, 1,
         "  Trellin.Charts.Item(4);", "List index out of bounds (4)"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TJsRun r;
        const bool added = r.engine->AddCode(QString::fromUtf8(c.code));
        EXPECT_EQ(added, !c.syntax);
        if (added) {
            EXPECT_FALSE(r.engine->ExecuteStatement(QStringLiteral("Main()")));
        }
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].Line, c.line);
        EXPECT_EQ(r.errors[0].SourceText, QString::fromUtf8(c.text));
        EXPECT_EQ(r.errors[0].Column, 2); // the line's first character
        EXPECT_TRUE(r.errors[0].Description.contains(QString::fromUtf8(c.description)))
            << r.errors[0].Description.toStdString();
    }
}

TEST(JsEngine, StopEndsALoopThatNeverCallsTheProgram)
{
    TJsRun r;
    QElapsedTimer clock;
    clock.start();
    r.engine->ShouldStop = [&clock] { return clock.elapsed() > 300; };
    EXPECT_FALSE(r.Run(QStringLiteral("function Main() {\n  while (true) {}\n}\n")));
    EXPECT_LT(clock.elapsed(), 1300);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].Description, QStringLiteral("Script stopped"));
    EXPECT_EQ(r.errors[0].Line, -1);
    // The engine runs again once the stop is over.
    r.engine->ShouldStop = nullptr;
    r.errors.clear();
    EXPECT_TRUE(r.engine->ExecuteStatement(QStringLiteral("Print('again')")));
    EXPECT_EQ(r.Output(), QStringList{"again"});
}

// Whatever allocation of the script the engine's bound refuses ends the run
// with "Out of memory", and the engine runs again: plain arrays too, whose
// storage the engine takes in ways it cannot refuse. Before, these ended
// "The JavaScript engine failed: it crashed" with the engine at about half
// its bound.
TEST(JsEngine, AnyAllocationTheBoundRefusesIsOutOfMemory)
{
    for (const char *code : {"var a = new Array(150000000).fill(0);", "var a = new Array(2e8).fill(0);",
                             "var a = Array.from({length: 3e8}, (v, i) => i);"}) {
        SCOPED_TRACE(code);
        TJsRun r;
        EXPECT_FALSE(r.engine->ExecuteStatement(QString::fromLatin1(code)));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].Description.toStdString(), "Out of memory");
        EXPECT_TRUE(r.engine->ExecuteStatement(QStringLiteral("Print('again')")));
        EXPECT_EQ(r.Output(), QStringList{"again"});
    }
}

TEST(JsEngine, ResetDropsCodeAndObjects)
{
    TJsRun r;
    ASSERT_TRUE(r.engine->AddCode(QStringLiteral("var kept = 1;")));
    r.engine->Reset();
    EXPECT_FALSE(r.engine->ExecuteStatement(QStringLiteral("Trellin.Print(kept)")));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_TRUE(r.errors[0].Description.contains(QStringLiteral("ReferenceError")));
    EXPECT_EQ(r.errors[0].Line, -1); // the statement's own error
    EXPECT_EQ(r.errors[0].SourceText, QStringLiteral("Trellin.Print(kept)"));
}

TEST(ScriptEngines, VbscriptWithoutItsEngineSaysSo)
{
    RegisterVbsEngineFactory(nullptr);
    try {
        MakeScriptEngine(0);
        ADD_FAILURE() << "made an engine";
    } catch (const EAutoError &e) {
        EXPECT_EQ(e.Description, QStringLiteral("VBScript engine not available"));
    }
    EXPECT_THROW(MakeScriptEngine(7), EAutoError);
    RegisterVbsEngineFactory([] { return MakeScriptEngine(1); });
    EXPECT_NE(MakeScriptEngine(0), nullptr);
    RegisterVbsEngineFactory(nullptr);
}
