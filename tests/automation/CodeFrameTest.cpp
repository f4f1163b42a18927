// The code page driven by its own commands: compile, breakpoints from the
// gutter, a run that stops, steps, the symbols window and Stop.
#include "automation/CodeFrame.h"

#include "platform/UserPrompt.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

using namespace qelt;

namespace {

// Types the line into the page's command box and presses Enter.
void Enter(TCodeFrame &page, const QString &line)
{
    page.CommandLine()->setText(line);
    QTest::keyClick(page.CommandLine(), Qt::Key_Return);
}

const char *const LoopText = "Proc count(n: Int)\n"
                             "  total := 0;\n"
                             "  For i := 1 To n do\n"
                             "    total := total + i;\n"
                             "  Print(\"total \" + ItoA(total))\n"
                             "EndProc";

TEST(CodePage, GlyphsOfTheGutter)
{
    TBreakPoint bp;
    TCell cell{};
    struct Case {
        bool current, code, breakpoint;
        int glyph;
    };
    const Case cases[] = {{true, true, true, 2},   {true, false, true, 2},   {true, true, false, 1},
                          {false, true, true, 3},  {false, true, false, 0},  {false, false, true, 4},
                          {false, false, false, -1}};
    for (const Case &c : cases) {
        Tlineinfo info;
        info.Currentline = c.current;
        info.Address = c.code ? &cell : nullptr;
        info.Breakpoint = c.breakpoint ? &bp : nullptr;
        EXPECT_EQ(GutterGlyph(info), c.glyph) << c.current << c.code << c.breakpoint;
    }
}

TEST(CodePage, NamesAndTexts)
{
    EXPECT_EQ(BareFileName(QStringLiteral("/home/u/modules/filter.cmf")), QStringLiteral("filter"));
    EXPECT_EQ(SymbolKindText(STValParam), QStringLiteral("Val Param"));
    EXPECT_EQ(ValueTypeText(NTint), QStringLiteral("Integer"));
    EXPECT_EQ(ValueTypeText(NTMRvector), QString());
}

TEST(CodePage, BreakpointStepsSymbolsAndStop)
{
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    page.resize(600, 400);
    page.Editor()->setPlainText(QString::fromLatin1(LoopText));
    page.ToggleBreakpoint(2);
    ASSERT_TRUE(page.Compile()) << page.Messages().join('\n').toStdString();
    const Tmodule &m = *page.Module();
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 3);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 0);

    page.RunCommand(QStringLiteral("count(3)"));
    EXPECT_EQ(page.Debugger().State(), dsPaused);
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Program is paused"));
    EXPECT_EQ(page.CurrentLine(), 2);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Break in module Module1 at line 2"));
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 2);
    EXPECT_EQ(page.Editor()->textCursor().blockNumber(), 1);

    // Two steps: the loop's heading, then its body.
    page.Step();
    EXPECT_EQ(page.CurrentLine(), 3);
    page.Step();
    EXPECT_EQ(page.CurrentLine(), 4);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 1);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 3);

    page.ShowSymbols();
    QTreeWidget *list = page.Symbols().List();
    QTreeWidgetItem *count = nullptr;
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        if (list->topLevelItem(k)->text(0) == QStringLiteral("Module1"))
            count = list->topLevelItem(k);
    ASSERT_NE(count, nullptr);
    list->expandItem(count);
    ASSERT_EQ(count->childCount(), 1);
    QTreeWidgetItem *routine = count->child(0);
    EXPECT_EQ(routine->text(1), QStringLiteral("Proc"));
    list->expandItem(routine);
    QStringList rows;
    for (int k = 0; k < routine->childCount(); ++k)
        rows << routine->child(k)->text(0) + ' ' + routine->child(k)->text(1) + ' ' + routine->child(k)->text(2);
    EXPECT_EQ(rows, (QStringList{"n Val Param Integer", "total Variable Integer", "i Variable Integer"}));
    page.Symbols().close();

    page.Stop();
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Ready"));
    EXPECT_EQ(page.CurrentLine(), -1);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 0);

    // Without the breakpoint the run goes to its end and prints.
    page.ToggleBreakpoint(2);
    page.RunCommand(QStringLiteral("count(4)"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("total 10"));
    page.RunCommand(QStringLiteral("2 * 3.5"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("7"));
}

TEST(CodePage, InsertedLinesMoveTheBreakpointGlyph)
{
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    page.Editor()->setPlainText(QString::fromLatin1(LoopText));
    ASSERT_TRUE(page.Compile());
    page.ToggleBreakpoint(4);
    QTextCursor cursor(page.Editor()->document()->findBlockByNumber(1));
    cursor.insertText(QStringLiteral("\n\n"));
    EXPECT_EQ(page.Module()->getlineinfo(5).Breakpoint, page.Compiler().Breakpoints.GetBreakpoint(0));
    EXPECT_EQ(GutterGlyph(page.Module()->getlineinfo(5)), 4); // not compiled now
    ASSERT_TRUE(page.Compile());
    EXPECT_EQ(GutterGlyph(page.Module()->getlineinfo(5)), 3);
    // Deleting the line takes the breakpoint away.
    QTextCursor line(page.Editor()->document()->findBlockByNumber(4));
    line.movePosition(QTextCursor::EndOfBlock);
    line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.removeSelectedText();
    EXPECT_EQ(page.Compiler().Breakpoints.Count(), 0);
}

TEST(CodePage, CompileErrorsSelectTheFaultyText)
{
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    page.Editor()->setPlainText(QStringLiteral("Proc p\n  x := 1 +\nEndProc"));
    EXPECT_FALSE(page.Compile());
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Undefined item"));
    EXPECT_EQ(page.Editor()->textCursor().selectedText(), QStringLiteral("EndProc"));
}

TEST(CodePage, OpenfileShowsTheModule)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("filter.cmf"));
    std::ofstream(fn.toStdString()) << LoopText;
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ASSERT_TRUE(page.Openfile(fn));
    EXPECT_EQ(page.Mname, QStringLiteral("filter"));
    EXPECT_EQ(page.Editor()->document()->blockCount(), 6);
    EXPECT_TRUE(page.Compile());
    page.RunCommand(QStringLiteral("count(2)"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("total 3"));
}

// A run-time error names the routine and the line it struck, and the caret
// goes to that line, as a compile error's does; an error of the command's
// own code has no line. Integer sums wrap, as the language's rules have it.
TEST(CodePage, RunTimeErrorsNameTheirRoutineAndLine)
{
    const char *const text = "Func half(n: Int): Int\n"
                             "  result := 10 div n\n"
                             "EndProc\n"
                             "Proc outer(n: Int)\n"
                             "  Print(ItoA(half(n)))\n"
                             "EndProc\n"
                             "Func root(x: Float): Float\n"
                             "  result := sqrt(x)\n"
                             "EndProc\n"
                             "Func flip(n: Int): Int\n"
                             "  result := n div -1\n"
                             "EndProc\n"
                             "Func sixth(v: Rvector): Float\n"
                             "  result := v[5]\n"
                             "EndProc";
    struct Case {
        const char *name, *command, *message;
        int line; // the caret's 1-based line, 0 where it stays
    };
    const Case cases[] = {
        {"in the routine called", "half(0)", "Division by zero in half at line 2 of module Module1", 2},
        {"in a routine called by another", "outer(0)", "Division by zero in half at line 2 of module Module1", 2},
        {"in a built-in", "root(-1.0)", "sqrt: square root of a negative number in root at line 8 of module Module1", 8},
        {"integer quotient out of range", "flip(-2147483647 - 1)",
         "Integer overflow: -2147483648 div -1 does not fit in 32 bits in flip at line 11 of module Module1", 11},
        {"vector index", "sixth([1.0, 2.0])",
         "Vector index 5 out of range: the vector has 2 elements in sixth at line 14 of module Module1", 14},
        {"the command's own code", "1 div 0", "Division by zero", 0},
        {"an integer sum wraps", "2147483647 + 1", "-2147483648", 0},
    };
    for (const Case &c : cases) {
        TCodeFrame page(nullptr, QStringLiteral("Code1"));
        page.Editor()->setPlainText(QString::fromLatin1(text));
        ASSERT_TRUE(page.Compile()) << page.Messages().join('\n').toStdString();
        page.Editor()->moveCursor(QTextCursor::End);
        Enter(page, QString::fromLatin1(c.command));
        EXPECT_EQ(page.Messages().last(), QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(page.Debugger().State(), dsStopped) << c.name;
        const QTextCursor caret = page.Editor()->textCursor();
        if (c.line > 0) {
            EXPECT_EQ(caret.blockNumber() + 1, c.line) << c.name;
            EXPECT_EQ(caret.selectedText(), caret.block().text().trimmed()) << c.name;
        } else {
            EXPECT_EQ(caret.blockNumber() + 1, page.Editor()->document()->blockCount()) << c.name;
        }
        // The next command runs as if nothing had happened.
        Enter(page, QStringLiteral("half(5)"));
        EXPECT_EQ(page.Messages().last(), QStringLiteral("2")) << c.name;
    }
}

} // namespace
