// The code page driven by its own commands: compile, breakpoints from the
// gutter, a run that stops, steps, the symbols window and Stop.
#include "automation/CodeFrame.h"

#include "common/QtPrint.h"
#include "common/WhenSeen.h"

#include "data/FileKinds.h"
#include "data/TouchstoneFile.h"
#include "platform/UserPrompt.h"
#include "scriptlang/ValueHeap.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace qelt;

namespace {

// Types the line into the page's command box and presses Enter.
void Enter(TCodeFrame &page, const QString &line)
{
    page.CommandLine()->setText(line);
    QTest::keyClick(page.CommandLine(), Qt::Key_Return);
}

QAction *Button(TCodeFrame &page, const QString &text)
{
    for (QAction *a : page.ToolBar()->actions())
        if (a->text() == text)
            return a;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// A click on the toolbar button, as a user makes it: a greyed one does nothing.
void Click(TCodeFrame &page, const QString &text)
{
    QTest::mouseClick(page.ToolBar()->widgetForAction(Button(page, text)), Qt::LeftButton);
}

// A click in the gutter beside the 1-based line.
void ClickGutter(TCodeFrame &page, int line)
{
    auto *gutter = page.findChild<QWidget *>(QStringLiteral("gutter"));
    ASSERT_NE(gutter, nullptr);
    const QTextCursor at(page.Editor()->document()->findBlockByNumber(line - 1));
    QTest::mouseClick(gutter, Qt::LeftButton, {}, QPoint(5, page.Editor()->cursorRect(at).center().y()));
}

// A shown page, so that its buttons take clicks.
struct TShownPage {
    TCodeFrame page{nullptr, QStringLiteral("Code1")};
    explicit TShownPage(const char *text)
    {
        page.resize(900, 600);
        page.show();
        page.Editor()->setPlainText(QString::fromLatin1(text));
    }
};

// Ends a run that the test could not end, so that a failure does not hang.
struct TWatchdog {
    QTimer timer;
    bool fired = false;
    explicit TWatchdog(TCodeFrame &page, int ms = 10000)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &page] {
            fired = true;
            page.Compiler().StopRun();
        });
        timer.start(ms);
    }
};

// The row of a symbol under the rows given, by name, unfolded when asked.
QTreeWidgetItem *Row(QTreeWidget *list, QTreeWidgetItem *parent, const QString &name)
{
    const int n = parent ? parent->childCount() : list->topLevelItemCount();
    for (int k = 0; k < n; ++k) {
        QTreeWidgetItem *row = parent ? parent->child(k) : list->topLevelItem(k);
        if (row->text(0) == name)
            return row;
    }
    return nullptr;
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
    EXPECT_EQ(PageNameOfFile(QStringLiteral("/home/u/modules/filter.cmf")), QStringLiteral("filter"));
    EXPECT_EQ(SymbolKindText(STValParam), QStringLiteral("Val Param"));
    EXPECT_EQ(ValueTypeText(NTint), QStringLiteral("Integer"));
    EXPECT_EQ(ValueTypeText(NTMRvector), QString());
}

TEST(CodePage, BreakpointStepsSymbolsAndStop)
{
    TShownPage shown(LoopText);
    TCodeFrame &page = shown.page;
    ClickGutter(page, 2);
    Click(page, QStringLiteral("Compile"));
    ASSERT_EQ(page.Messages().last(), QStringLiteral("Module Module1 compiled"));
    const Tmodule &m = *page.Module();
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 3);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 0);

    Enter(page, QStringLiteral("count(3)"));
    EXPECT_EQ(page.Debugger().State(), dsPaused);
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Program is paused"));
    EXPECT_EQ(page.CurrentLine(), 2);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Break in module Module1 at line 2"));
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 2);
    EXPECT_EQ(page.Editor()->textCursor().blockNumber(), 1);

    // Two steps: the loop's heading, then its body.
    Click(page, QStringLiteral("Step"));
    EXPECT_EQ(page.CurrentLine(), 3);
    Click(page, QStringLiteral("Step"));
    EXPECT_EQ(page.CurrentLine(), 4);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 1);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(1)), 3);

    Click(page, QStringLiteral("Symbols"));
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

    Click(page, QStringLiteral("Stop"));
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Ready"));
    EXPECT_EQ(page.CurrentLine(), -1);
    EXPECT_EQ(GutterGlyph(m.getlineinfo(3)), 0);

    // Without the breakpoint the run goes to its end and prints.
    ClickGutter(page, 2);
    Enter(page, QStringLiteral("count(4)"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("total 10"));
    Enter(page, QStringLiteral("2 * 3.5"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("7"));
}

TEST(CodePage, InsertedLinesMoveTheBreakpointGlyph)
{
    TShownPage shown(LoopText);
    TCodeFrame &page = shown.page;
    Click(page, QStringLiteral("Compile"));
    ClickGutter(page, 4);
    QTextCursor cursor(page.Editor()->document()->findBlockByNumber(1));
    cursor.insertText(QStringLiteral("\n\n"));
    EXPECT_EQ(page.Module()->getlineinfo(5).Breakpoint, page.Compiler().Breakpoints.GetBreakpoint(0));
    EXPECT_EQ(GutterGlyph(page.Module()->getlineinfo(5)), 4); // not compiled now
    Click(page, QStringLiteral("Compile"));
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
    TShownPage shown("Proc p\n  x := 1 +\nEndProc");
    TCodeFrame &page = shown.page;
    Click(page, QStringLiteral("Compile"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Undefined item at line 3 of module Module1"));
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
    Enter(page, QStringLiteral("count(2)"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("total 3"));
}

// A page's first module gives way to a file of its name; the same file
// opened again into the page asks first: Cancel keeps the page's module,
// OK replaces it, and either way the page runs what it shows (the page
// keeps no module the compiler has freed).
TEST(CodePage, AFileNamedAsTheFirstModuleAndOpenedAgain)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("Module1.cmf"));
    std::ofstream(fn.toStdString()) << LoopText;
    TCodeFrame page(nullptr, QStringLiteral("Module1"));
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ASSERT_TRUE(page.Openfile(fn));
    EXPECT_TRUE(prompt.asked.isEmpty());
    EXPECT_EQ(page.Editor()->document()->blockCount(), 6);
    ASSERT_EQ(page.Compiler().ModuleList.size(), 1u);
    EXPECT_EQ(page.Module(), page.Compiler().ModuleList.front().get());

    const QString question = QStringLiteral("Module Module1 already exists. OK to overwrite?");
    for (const TPromptButton answer : {pbCancel, pbOk}) {
        SCOPED_TRACE(answer == pbOk ? "OK" : "Cancel");
        prompt.answers = {answer};
        EXPECT_EQ(page.Openfile(fn), answer == pbOk);
        EXPECT_EQ(prompt.asked.last(), question);
        ASSERT_EQ(page.Compiler().ModuleList.size(), 1u);
        EXPECT_EQ(page.Module(), page.Compiler().ModuleList.front().get());
        EXPECT_EQ(page.Editor()->document()->blockCount(), 6);
        Enter(page, QStringLiteral("count(3)"));
        EXPECT_EQ(page.Messages().last(), QStringLiteral("total 6"));
    }
}

// The editor as a program's editor: a right click's menu with the edit
// commands and ten bookmarks, shown beside their lines; Enter keeps the
// indent and drops the blanks it leaves at a line's end; Tab writes blanks,
// to under the next word of the line above, else to the next tab stop;
// Save writes no trailing blanks; Page Down keeps the last line in sight.
// Before, the page showed Qt's own menu and none of this was so.
TEST(CodePage, TheEditorsMenuBookmarksAndHabits)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TShownPage shown("");
    TCodeFrame &page = shown.page;
    TScriptEditor *ed = page.Editor();
    ed->setFocus();
    QTest::keyClicks(ed, QStringLiteral("Proc p"));
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClicks(ed, QStringLiteral("  Print(\"a\")   "));
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClicks(ed, QStringLiteral("Print(\"b\")"));
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClick(ed, Qt::Key_Tab);
    QTest::keyClicks(ed, QStringLiteral("x"));
    QTest::keyClick(ed, Qt::Key_Home);
    QTest::keyClick(ed, Qt::Key_Tab);
    EXPECT_EQ(ed->toPlainText(), QStringLiteral("Proc p\n  Print(\"a\")\n  Print(\"b\")\n      x"));
    EXPECT_FALSE(ed->toPlainText().contains(QLatin1Char('\t')));

    // The menu a right click shows, and a bookmark set and found through it.
    QMenu *menu = ed->PopupMenu();
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Cut        Ctrl-X", "Copy     Ctrl-C", "Paste     Ctrl-V", "Delete     Del", "",
                                     "Toggle Bookmark", "Goto Bookmark", "", "Undo"}));
    bool shownOnClick = false;
    QTimer::singleShot(0, [&] {
        shownOnClick = menu->isVisible();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(40, 10), ed->viewport()->mapToGlobal(QPoint(40, 10)));
    QApplication::sendEvent(ed->viewport(), &click);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOnClick; }, 10000));
    const auto sub = [&](const char *title, int n) {
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String(title))
                return a->menu()->actions().value(n);
        return static_cast<QAction *>(nullptr);
    };
    ed->setTextCursor(QTextCursor(ed->document()->findBlockByNumber(1)));
    ed->UpdatePopup();
    EXPECT_FALSE(sub("Goto Bookmark", 7)->isEnabled());
    sub("Toggle Bookmark", 7)->trigger();
    EXPECT_EQ(ed->BookmarkLine(7), 1);
    ed->moveCursor(QTextCursor::End);
    ed->UpdatePopup();
    ASSERT_TRUE(sub("Goto Bookmark", 7)->isEnabled());
    EXPECT_TRUE(sub("Toggle Bookmark", 7)->isChecked());
    sub("Goto Bookmark", 7)->trigger();
    EXPECT_EQ(ed->textCursor().blockNumber(), 1);
    // The gutter shows the bookmark's number beside its line.
    auto *gutter = page.findChild<QWidget *>(QStringLiteral("gutter"));
    ASSERT_NE(gutter, nullptr);
    const QImage picture = gutter->grab().toImage();
    const int y = ed->cursorRect(QTextCursor(ed->document()->findBlockByNumber(1))).center().y();
    EXPECT_EQ(picture.pixelColor(gutter->width() - 3, y), QColor(0x2E, 0x6D, 0xB4));

    // Trailing blanks typed last are not saved.
    ed->moveCursor(QTextCursor::End);
    QTest::keyClicks(ed, QStringLiteral("   "));
    prompt.fileNames = {dir.filePath(QStringLiteral("habits.cmf"))};
    Click(page, QStringLiteral("Save"));
    QFile saved(dir.filePath(QStringLiteral("habits.cmf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("Proc p\r\n  Print(\"a\")\r\n  Print(\"b\")\r\n      x\r\n"));

    // Page Down moves by a page less one line: the line at the foot comes to the top.
    QStringList many;
    for (int k = 1; k <= 200; ++k)
        many << QString::number(k);
    ed->setPlainText(many.join(QLatin1Char('\n')));
    ed->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    const int rows = ed->viewport()->height() / ed->fontMetrics().height();
    ASSERT_GT(rows, 3);
    QTest::keyClick(ed, Qt::Key_PageDown);
    EXPECT_EQ(ed->textCursor().blockNumber(), rows - 1);
    EXPECT_EQ(ed->FirstVisibleBlock().blockNumber(), rows - 1);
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
        TShownPage shown(text);
        TCodeFrame &page = shown.page;
        Click(page, QStringLiteral("Compile"));
        ASSERT_EQ(page.Messages().last(), QStringLiteral("Module Module1 compiled"));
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

// Round, trunc, Ceil and Floor give an Int: a whole number an Int cannot
// hold is the range error, never its low 32 bits.
TEST(CodePage, RoundingBeyondTheIntRangeIsARangeError)
{
    TShownPage shown("Func Whole(x: Float): Int\n"
                     "  result := Round(x)\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    Click(page, QStringLiteral("Compile"));
    ASSERT_EQ(page.Messages().last(), QStringLiteral("Module Module1 compiled"));
    const char *const round = "Round: value outside the integer range";
    const struct {
        const char *command, *message;
    } cases[] = {
        {"Round(2.4e9)", round},
        {"Round(3000000000.0)", round},
        {"Floor(-3000000000.0)", "Floor: value outside the integer range"},
        {"Ceil(2147483648.0)", "Ceil: value outside the integer range"},
        {"trunc(-2147483649.0)", "trunc: value outside the integer range"},
        {"Round(2147483647.5)", round}, // to the even neighbour, 2^31
        {"Ceil(2147483647.2)", "Ceil: value outside the integer range"},
        {"Floor(-2147483648.2)", "Floor: value outside the integer range"},
        {"Round(1.0e20)", round},
        {"Whole(2.4e9)", "Round: value outside the integer range in Whole at line 2 of module Module1"},
        // The ends of the range themselves.
        {"Round(2147483647.4)", "2147483647"},
        {"Round(-2147483648.5)", "-2147483648"},
        {"trunc(-2147483648.9)", "-2147483648"},
        {"Floor(-2147483648.0)", "-2147483648"},
        {"Ceil(2147483646.5)", "2147483647"},
        {"Whole(-2.6)", "-3"},
    };
    for (const auto &c : cases) {
        Enter(page, QString::fromLatin1(c.command));
        EXPECT_EQ(page.Messages().last(), QString::fromLatin1(c.message)) << c.command;
        EXPECT_EQ(page.Debugger().State(), dsStopped) << c.command;
    }
}

const char *const StepText = "Func Twice(n: Int): Int\n"    // 1
                             "  result := 2 * n\n"          // 2
                             "EndProc\n"                    // 3
                             "Proc Main\n"                  // 4
                             "  x := Twice(2);\n"           // 5
                             "  Print(ItoA(x))\n"           // 6
                             "EndProc\n"                    // 7
                             "Func Sign(n: Int): Int\n"     // 8
                             "  if n < 0 then\n"            // 9
                             "    result := -1\n"           // 10
                             "  else\n"                     // 11
                             "    result := 1\n"            // 12
                             "EndProc\n"                    // 13
                             "Proc Spin(n: Int)\n"          // 14
                             "  k := 0;\n"                  // 15
                             "  while k < n do\n"           // 16
                             "    k := k + 1\n"             // 17
                             "  endwhile;\n"                // 18
                             "  Print(\"done \" + ItoA(k))\n" // 19
                             "EndProc\n"                    // 20
                             "Func Fact(n: Int): Int\n"     // 21
                             "  if n <= 1 then\n"           // 22
                             "    result := 1\n"            // 23
                             "  else\n"                     // 24
                             "    result := n * Fact(n - 1)\n" // 25
                             "EndProc\n"                    // 26
                             "Proc Count(n: Int)\n"         // 27
                             "  total := 0;\n"              // 28
                             "  For i := 1 To n do\n"       // 29
                             "    total := total + i;\n"    // 30
                             "  Print(ItoA(total))\n"       // 31
                             "EndProc";                     // 32

// Step stops at the next statement that runs, wherever it is: in the
// routine a line calls, back in the caller after a routine's last line, in
// the part of an if that runs, at a loop's heading each time round, and the
// run ends after the command's last statement. Before, Step went to the
// next line of the text, and ran on to the end when that line did not run.
TEST(CodePage, StepStopsAtTheNextStatementThatRuns)
{
    struct Case {
        const char *name, *command;
        int breakpoint;
        std::vector<int> lines; // the current line after each Step; 0: the run ended
        const char *printed;    // the last message at the end
    };
    const Case cases[] = {
        {"from a routine's last line back to its caller", "Main", 2, {3, 6, 7, 0}, "4"},
        {"into the routine a line calls", "Main", 5, {2, 3, 6, 7, 0}, "4"},
        {"a false if goes on in its else part", "Sign(5)", 9, {11, 12, 13, 0}, "1"},
        {"a true if passes its else part", "Sign(-5)", 9, {10, 13, 0}, "-1"},
        {"endwhile goes back to the loop's test", "Spin(2)", 18, {16, 17, 18, 16, 19, 20, 0}, "done 2"},
        {"a For loop's heading each time round", "Count(2)", 30, {29, 30, 29, 31, 32, 0}, "3"},
        {"recursion steps into the inner call", "Fact(2)", 25, {22, 23, 26, 26, 0}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TShownPage shown(StepText);
        TCodeFrame &page = shown.page;
        TWatchdog watchdog(page);
        ClickGutter(page, c.breakpoint);
        Click(page, QStringLiteral("Compile"));
        ASSERT_EQ(page.Messages().last(), QStringLiteral("Module Module1 compiled"));
        Enter(page, QString::fromLatin1(c.command));
        ASSERT_EQ(page.Debugger().State(), dsPaused);
        ASSERT_EQ(page.CurrentLine(), c.breakpoint);
        std::vector<int> seen;
        for (std::size_t k = 0; k < c.lines.size() && page.Debugger().State() == dsPaused; ++k) {
            Click(page, QStringLiteral("Step"));
            seen.push_back(page.Debugger().State() == dsPaused ? page.CurrentLine() : 0);
            if (seen.back() > 0) {
                EXPECT_EQ(page.Messages().last(),
                          QStringLiteral("Break in module Module1 at line %1").arg(seen.back()));
                EXPECT_EQ(GutterGlyph(page.Module()->getlineinfo(seen.back() - 1)),
                          seen.back() == c.breakpoint ? 2 : 1);
            }
        }
        EXPECT_EQ(seen, c.lines);
        EXPECT_EQ(page.Debugger().State(), dsStopped);
        EXPECT_EQ(page.CurrentLine(), -1);
        // What the run printed, or the command's value, among the stops.
        const QStringList said = page.Messages().filter(QRegularExpression(QStringLiteral("^(?!Break in module )")));
        EXPECT_EQ(said.last(), QString::fromLatin1(c.printed));
        EXPECT_FALSE(watchdog.fired);
    }
}

// A breakpoint on an else line stops as the else part is entered, every
// time it is: Fact(4) stops with n = 4, 3 and 2, never after the then part
// ran. Before, it stopped once, with n = 1, on its way out.
TEST(CodePage, ABreakpointOnElseStopsAsTheElsePartIsEntered)
{
    TShownPage shown(StepText);
    TCodeFrame &page = shown.page;
    TWatchdog watchdog(page);
    Click(page, QStringLiteral("Compile"));
    ClickGutter(page, 24);
    EXPECT_EQ(GutterGlyph(page.Module()->getlineinfo(23)), 3); // a line with code
    Enter(page, QStringLiteral("Fact(4)"));
    QStringList values;
    while (page.Debugger().State() == dsPaused && values.size() < 10) {
        EXPECT_EQ(page.CurrentLine(), 24);
        Click(page, QStringLiteral("Symbols"));
        QTreeWidget *list = page.Symbols().List();
        const QTreeWidgetItem *fact = Row(list, Row(list, nullptr, QStringLiteral("Module1")), QStringLiteral("Fact"));
        const QTreeWidgetItem *n = fact ? Row(list, const_cast<QTreeWidgetItem *>(fact), QStringLiteral("n")) : nullptr;
        values << (n ? n->text(3) : QStringLiteral("none"));
        page.Symbols().close();
        Click(page, QStringLiteral("Continue"));
    }
    EXPECT_EQ(values, (QStringList{"4", "3", "2"}));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("24"));
    // Not taken: the then part runs without a stop.
    Enter(page, QStringLiteral("Fact(1)"));
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("1"));
    EXPECT_FALSE(watchdog.fired);
}

// Output belongs to the page whose run printed it: a run paused on one
// page and resumed after another page ran prints into its own list.
// Before, it printed into the list of the page that ran last.
TEST(CodePage, APausedRunPrintsIntoItsOwnPageAfterAnotherPageRan)
{
    TShownPage b1("Proc Main\n"
                  "  Print(\"b1 one\");\n"
                  "  Print(\"b1 two\");\n"
                  "  Print(\"b1 three\");\n"
                  "  Print(\"b1 four\")\n"
                  "EndProc");
    TShownPage stk("Proc Strs\n"
                   "  Print(\"stk\")\n"
                   "EndProc");
    TCodeFrame &first = b1.page;
    TCodeFrame &second = stk.page;
    ClickGutter(first, 2);
    ClickGutter(first, 3);
    Enter(first, QStringLiteral("Main"));
    ASSERT_EQ(first.Debugger().State(), dsPaused);
    Enter(second, QStringLiteral("Strs"));
    EXPECT_EQ(second.Messages().last(), QStringLiteral("stk"));
    const QStringList secondBefore = second.Messages();

    Click(first, QStringLiteral("Continue"));
    EXPECT_EQ(first.Messages().mid(first.Messages().size() - 2),
              (QStringList{"b1 one", "Break in module Module1 at line 3"}));
    Click(first, QStringLiteral("Step"));
    EXPECT_EQ(first.Messages().mid(first.Messages().size() - 2),
              (QStringList{"b1 two", "Break in module Module1 at line 4"}));
    Click(first, QStringLiteral("Continue"));
    EXPECT_EQ(first.Debugger().State(), dsStopped);
    EXPECT_EQ(first.Messages().mid(first.Messages().size() - 2), (QStringList{"b1 three", "b1 four"}));
    EXPECT_EQ(second.Messages(), secondBefore);
    // Nor do they turn up at the other page's next run.
    Enter(second, QStringLiteral("Strs"));
    EXPECT_EQ(second.Messages().mid(secondBefore.size()), (QStringList{"> Strs", "stk"}));
}

const char *const SpinText = "Proc spin\n"
                             "  n := 0;\n"
                             "  while 1 < 2 do\n"
                             "    n := n + 1\n"
                             "  endwhile\n"
                             "EndProc";

// While a program runs Stop is offered and Run, Compile and the command box
// are not; a click on Stop ends an endless loop. Before, the buttons were
// set once before the run: Stop was greyed and the loop could not be ended.
TEST(CodePage, StopIsOfferedWhileAProgramRunsAndEndsIt)
{
    TShownPage shown(SpinText);
    TCodeFrame &page = shown.page;
    bool stop = false, run = true, compile = true, commandBox = true;
    QTimer::singleShot(200, &page, [&] {
        stop = Button(page, QStringLiteral("Stop"))->isEnabled();
        run = Button(page, QStringLiteral("Run"))->isEnabled();
        compile = Button(page, QStringLiteral("Compile"))->isEnabled();
        commandBox = page.CommandLine()->isEnabled();
        EXPECT_EQ(page.StatusText(), QStringLiteral(" Program is running"));
        Click(page, QStringLiteral("Stop"));
    });
    TWatchdog watchdog(page);
    page.CommandLine()->setText(QStringLiteral("spin"));
    QElapsedTimer clock;
    clock.start();
    Click(page, QStringLiteral("Run"));
    // The click on Stop was due 200 ms into the run: the run ends within a
    // second of it.
    EXPECT_LT(clock.elapsed(), 200 + 1000);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_TRUE(stop);
    EXPECT_FALSE(run);
    EXPECT_FALSE(compile);
    EXPECT_FALSE(commandBox);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Stopped"));
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Ready"));
    EXPECT_FALSE(Button(page, QStringLiteral("Stop"))->isEnabled());
    EXPECT_TRUE(Button(page, QStringLiteral("Run"))->isEnabled());
    // The page runs again after the stop.
    Enter(page, QStringLiteral("3 * 4"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("12"));
}

// The keyboard stays in the command box across a run, although the box is
// greyed while the program runs: the next command typed is a command, not
// an edit of the module. Before, the keys went to the editor, and Ctrl+A
// and a command replaced the module's text.
TEST(CodePage, TheCommandBoxKeepsTheKeyboardAcrossARun)
{
    TShownPage shown(LoopText);
    TCodeFrame &page = shown.page;
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.CommandLine()->setFocus();
    const QString text = page.Editor()->toPlainText();
    for (const char *command : {"count(2)", "2 * 3"}) {
        page.CommandLine()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(command));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(page.Messages().mid(page.Messages().size() - 4),
              (QStringList{"> count(2)", "total 3", "> 2 * 3", "6"}));
    EXPECT_EQ(QApplication::focusWidget(), page.CommandLine());
    EXPECT_EQ(page.Editor()->toPlainText(), text);
}

// A Stop is seen on the clock, not after a count of instructions: here
// each instruction copies megabytes and the loop has fewer than 4,096 of
// them, so before the window was not served until the loop had ended and
// printed "done".
TEST(CodePage, AStopIsSeenWhenEachInstructionIsCostly)
{
    TShownPage shown("Proc grow(n: Int)\n"
                     "  s := \"ab\";\n"
                     "  For i := 1 To 22 do s := s + s;\n"
                     "  For i := 1 To n do t := s + s;\n"
                     "  Print(\"done\")\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    QTimer::singleShot(300, &page, [&] { Click(page, QStringLiteral("Stop")); });
    TWatchdog watchdog(page, 60000);
    QElapsedTimer clock;
    clock.start();
    Enter(page, QStringLiteral("grow(500)"));
    // Stop was due 300 ms into the run, while one instruction copies 32 MB:
    // it is seen within 300 ms.
    EXPECT_LT(clock.elapsed(), 300 + 300);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_FALSE(page.Messages().contains(QStringLiteral("done")));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Stopped"));
}

// What a module prints costs what the page's message list shows, as in the
// main window's lists: a line of 8,388,608 characters shows cut to 10,000
// characters, saying so, as one line; the list keeps 101 lines. What a run
// prints shows while it runs, and Stop ends a run that does nothing but
// print such lines. Before, the list kept every line whole and showed them
// when the run had ended: the long line took 15 s to appear, drawn several
// lines tall, and Stop did nothing meanwhile.
TEST(CodePage, TheMessageListIsBoundedAndStopEndsAPrintingRun)
{
    TShownPage shown("Proc PrintLong\n"
                     "  s := \"ab\";\n"
                     "  For i := 1 To 22 do s := s + s;\n"
                     "  Print(s)\n"
                     "EndProc\n"
                     "Proc PrintMany(n: Int)\n"
                     "  For i := 1 To n do Print(ItoA(i))\n"
                     "EndProc\n"
                     "Proc PrintForever\n"
                     "  s := \"ab\";\n"
                     "  For i := 1 To 22 do s := s + s;\n"
                     "  while 1 = 1 do Print(s) endwhile\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    TWatchdog watchdog(page, 60000);
    const QString cut = QStringLiteral("ab").repeated(5000) + QStringLiteral(" ... [cut: 8378608 more characters not shown]");
    Enter(page, QStringLiteral("PrintLong"));
    EXPECT_EQ(page.Messages().mid(page.Messages().size() - 2), (QStringList{"> PrintLong", cut}));

    Enter(page, QStringLiteral("PrintMany(150)"));
    const QStringList lines = page.Messages();
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.first(), QStringLiteral("50"));
    EXPECT_EQ(lines.last(), QStringLiteral("150"));

    // Stop once the run shows what it printed: before, at a fixed 300 ms,
    // which on a busy machine came before the first line.
    bool shownWhileRunning = false;
    WhenSeen(
        &page, [&] { return page.Messages().contains(cut); },
        [&] {
            shownWhileRunning = page.StatusText() == QStringLiteral(" Program is running");
            Click(page, QStringLiteral("Stop"));
        });
    Enter(page, QStringLiteral("PrintForever"));
    EXPECT_FALSE(watchdog.fired);
    EXPECT_TRUE(shownWhileRunning) << "the lines printed so far show while the run goes on";
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Stopped"));
    EXPECT_LE(page.Messages().size(), 101);
    EXPECT_EQ(page.StatusText(), QStringLiteral(" Ready"));
}

// At a breakpoint set from the gutter, the symbols window shows the values
// of the paused routine's parameters and locals (its row unfolded), and
// they follow the run as it goes on.
TEST(CodePage, ValuesOfLocalsAndParametersAtABreakpoint)
{
    TShownPage shown("Proc count(n: Int; name: String)\n"
                     "  Var v: Rvector;\n"
                     "  total := 0;\n"
                     "  v := [0.5, 1.5];\n"
                     "  For i := 1 To n do\n"
                     "    total := total + i;\n"
                     "  Print(name + ItoA(total))\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    Click(page, QStringLiteral("Compile"));
    ClickGutter(page, 6);
    Enter(page, QStringLiteral("limit := 3"));
    Enter(page, QStringLiteral("count(limit, \"sum \")"));
    ASSERT_EQ(page.Debugger().State(), dsPaused);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Break in module Module1 at line 6"));
    EXPECT_FALSE(Button(page, QStringLiteral("Run"))->isEnabled());
    EXPECT_TRUE(Button(page, QStringLiteral("Continue"))->isEnabled());

    Click(page, QStringLiteral("Symbols"));
    QTreeWidget *list = page.Symbols().List();
    EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Value"));
    QTreeWidgetItem *module = Row(list, nullptr, QStringLiteral("Module1"));
    ASSERT_NE(module, nullptr);
    QTreeWidgetItem *routine = Row(list, module, QStringLiteral("count"));
    ASSERT_NE(routine, nullptr);
    EXPECT_TRUE(routine->isExpanded());
    const auto values = [&] {
        QStringList r;
        for (const char *name : {"n", "name", "v", "total", "i"}) {
            const QTreeWidgetItem *row = Row(list, routine, QString::fromLatin1(name));
            r << (row ? row->text(0) + '=' + row->text(3) : QString());
        }
        return r;
    };
    EXPECT_EQ(values(), (QStringList{"n=3", "name=\"sum \"", "v=[0.5, 1.5]", "total=0", "i=1"}));
    // The names are shown whole, however far in they stand.
    EXPECT_GE(list->columnWidth(0), static_cast<QAbstractItemView *>(list)->sizeHintForColumn(0));
    // An immediate variable is a global: its value shows too.
    ASSERT_NE(Row(list, nullptr, QStringLiteral("limit")), nullptr);
    EXPECT_EQ(Row(list, nullptr, QStringLiteral("limit"))->text(3), QStringLiteral("3"));

    Click(page, QStringLiteral("Continue"));
    ASSERT_EQ(page.Debugger().State(), dsPaused);
    routine = Row(list, Row(list, nullptr, QStringLiteral("Module1")), QStringLiteral("count"));
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(values(), (QStringList{"n=3", "name=\"sum \"", "v=[0.5, 1.5]", "total=1", "i=2"}));

    Click(page, QStringLiteral("Stop"));
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Stopped"));
    // No run, no frame: locals show nothing.
    module = Row(list, nullptr, QStringLiteral("Module1"));
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->isExpanded());
    list->expandItem(module);
    routine = Row(list, module, QStringLiteral("count"));
    ASSERT_NE(routine, nullptr);
    list->expandItem(routine);
    EXPECT_EQ(Row(list, routine, QStringLiteral("total"))->text(3), QString());
    page.Symbols().close();
}

// A string of 8 million characters at a breakpoint: the symbols window
// opens at once and shows its beginning and its length on a row as tall as
// the others, as a long vector shows its first elements and its count.
// Before, the window froze for seconds and drew the whole string.
TEST(CodePage, SymbolsShowTheBeginningOfALongStringAndItsLength)
{
    TShownPage shown("Proc grow\n"
                     "  s := \"ab\";\n"
                     "  For i := 1 To 22 do s := s + s;\n"
                     "  Print(\"built\")\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    Click(page, QStringLiteral("Compile"));
    ClickGutter(page, 4);
    TWatchdog watchdog(page, 60000);
    Enter(page, QStringLiteral("grow"));
    ASSERT_EQ(page.Debugger().State(), dsPaused);
    QElapsedTimer clock;
    clock.start();
    Click(page, QStringLiteral("Symbols"));
    QTreeWidget *list = page.Symbols().List();
    QApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 1000);
    QTreeWidgetItem *routine = Row(list, Row(list, nullptr, QStringLiteral("Module1")), QStringLiteral("grow"));
    ASSERT_NE(routine, nullptr);
    const QTreeWidgetItem *s = Row(list, routine, QStringLiteral("s"));
    const QTreeWidgetItem *i = Row(list, routine, QStringLiteral("i"));
    ASSERT_TRUE(s && i);
    EXPECT_EQ(s->text(3), '"' + QStringLiteral("ab").repeated(30) + QStringLiteral("...\" (8388608 characters)"));
    EXPECT_EQ(list->visualItemRect(s).height(), list->visualItemRect(i).height());
    Click(page, QStringLiteral("Stop"));
    page.Symbols().close();
}

// Save As writes the module where the user says and names the page after
// it; the file opens again into a page that runs it. Save then writes
// without asking.
TEST(CodePage, SaveAsAndSaveWriteTheModuleThatOpensAgain)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TShownPage shown("");
    TCodeFrame &page = shown.page;
    EXPECT_FALSE(page.IsModified());
    page.Editor()->insertPlainText(QStringLiteral("Func twice(n: Int): Int\n  result := 2 * n\nEndProc"));
    EXPECT_TRUE(page.IsModified());
    prompt.fileNames = {dir.filePath(QStringLiteral("twice"))};
    Click(page, QStringLiteral("Save As"));
    const QString fn = dir.filePath(QStringLiteral("twice.cmf"));
    EXPECT_EQ(page.Filename, fn);
    EXPECT_EQ(page.Mname, QStringLiteral("twice"));
    EXPECT_FALSE(page.IsModified());

    page.Editor()->moveCursor(QTextCursor::End);
    page.Editor()->insertPlainText(QStringLiteral("\nFunc thrice(n: Int): Int\n  result := 3 * n\nEndProc"));
    EXPECT_TRUE(page.IsModified());
    Click(page, QStringLiteral("Save"));
    EXPECT_TRUE(prompt.fileNames.empty());
    EXPECT_FALSE(page.IsModified());

    TCodeFrame again(nullptr, QStringLiteral("Code2"));
    ASSERT_TRUE(again.Openfile(fn));
    EXPECT_EQ(again.Editor()->toPlainText(), page.Editor()->toPlainText());
    EXPECT_FALSE(again.IsModified());
    Enter(again, QStringLiteral("twice(4) + thrice(5)"));
    EXPECT_EQ(again.Messages().last(), QStringLiteral("23"));

    // A file that cannot be written says so and keeps the page as it is.
    page.Editor()->insertPlainText(QStringLiteral("\n"));
    prompt.fileNames = {dir.filePath(QStringLiteral("no such folder/twice.cmf"))};
    Click(page, QStringLiteral("Save As"));
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.last().startsWith(QStringLiteral("Cannot create file"))) << prompt.shown.last().toStdString();
    EXPECT_EQ(page.Filename, fn);
    EXPECT_TRUE(page.IsModified());
}

// The gutter numbers the lines (and grows with their count); the editor
// colours the language's keywords, strings and comments.
TEST(CodePage, LineNumbersAndColours)
{
    TShownPage shown("Proc p \\\\ a comment\n  Print(\"if then\")\nEndProc");
    TCodeFrame &page = shown.page;
    auto *gutter = page.findChild<QWidget *>(QStringLiteral("gutter"));
    ASSERT_NE(gutter, nullptr);
    const int narrow = gutter->width();
    QString many;
    for (int k = 0; k < 1200; ++k)
        many += QStringLiteral("\n");
    page.Editor()->moveCursor(QTextCursor::End);
    page.Editor()->insertPlainText(many);
    EXPECT_GT(gutter->width(), narrow);
    EXPECT_EQ(page.Editor()->viewport()->x(), gutter->x() + gutter->width());

    // The format of each character: keywords are bold, strings and
    // comments have colours of their own, and a keyword in a string is none.
    const auto formatAt = [&](int line, int column) {
        const QTextBlock block = page.Editor()->document()->findBlockByNumber(line - 1);
        for (const QTextLayout::FormatRange &r : block.layout()->formats())
            if (column >= r.start && column < r.start + r.length)
                return r.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formatAt(1, 0).fontWeight(), QFont::Bold);  // Proc
    EXPECT_EQ(formatAt(3, 0).fontWeight(), QFont::Bold);  // EndProc
    EXPECT_NE(formatAt(1, 5).fontWeight(), QFont::Bold);  // p
    EXPECT_EQ(formatAt(1, 10).foreground(), formatAt(1, 18).foreground()); // the comment
    EXPECT_TRUE(formatAt(1, 10).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(formatAt(2, 10).hasProperty(QTextFormat::ForegroundBrush)); // in the string
    EXPECT_NE(formatAt(2, 10).fontWeight(), QFont::Bold);                  // "then" in the string
    EXPECT_NE(formatAt(2, 10).foreground(), formatAt(1, 10).foreground());
}

// The example module prints the gain at two markers: the values the
// program itself reads from examples/amp.s2p at those frequencies.
TEST(CodePage, TheExampleModulePrintsTheMarkersOfTheAmplifier)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    ASSERT_TRUE(page.Openfile(QStringLiteral(TRELLIN_EXAMPLES "/ampmarker.cmf")));
    Enter(page, QStringLiteral("Main"));
    const QStringList messages = page.Messages();
    ASSERT_GE(messages.size(), 2) << messages.join('\n').toStdString();
    TtouchstoneFile amp;
    amp.ImportFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    const QRegularExpression line(QStringLiteral("^S21 at ([0-9.]+) GHz: ([-0-9.]+) dB, angle ([-0-9.]+) degrees$"));
    for (int k = 0; k < 2; ++k) {
        const QRegularExpressionMatch m = line.match(messages[messages.size() - 2 + k]);
        ASSERT_TRUE(m.hasMatch()) << messages[messages.size() - 2 + k].toStdString();
        const double ghz = m.captured(1).toDouble();
        EXPECT_DOUBLE_EQ(ghz, k == 0 ? 5.0 : 5.5);
        const Tcomplex s21 = amp.Interpolate(1, 0, ghz * 1e9);
        EXPECT_NEAR(m.captured(2).toDouble(), 20 * std::log10(CMag(s21)), 1e-6);
        EXPECT_NEAR(m.captured(3).toDouble(), CAngle(s21), 1e-6);
    }
}

// A marker of the example module beyond the data says so, as the other
// marker examples do, and the data's own ends give the file's values.
// Before, Marker(20) printed a made-up 3.995 dB, read off a line drawn on
// past 18 GHz.
TEST(CodePage, TheExampleModuleSaysWhenAMarkerIsBeyondTheData)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TCodeFrame page(nullptr, QStringLiteral("Code1"));
    ASSERT_TRUE(page.Openfile(QStringLiteral(TRELLIN_EXAMPLES "/ampmarker.cmf")));
    TtouchstoneFile amp;
    amp.ImportFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    const QRegularExpression value(QStringLiteral("^S21 at ([0-9.]+) GHz: ([-0-9.]+) dB, angle ([-0-9.]+) degrees$"));
    const struct {
        const char *command;
        double ghz;         // a value is printed at this frequency
        const char *outside; // or this line
    } markers[] = {{"Marker(20)", 0, "S21 at 20 GHz: outside the data (1 to 18 GHz)"},
                   {"Marker(0.5)", 0, "S21 at 0.5 GHz: outside the data (1 to 18 GHz)"},
                   {"Marker(18.001)", 0, "S21 at 18.001 GHz: outside the data (1 to 18 GHz)"},
                   {"Marker(18)", 18, nullptr},
                   {"Marker(1)", 1, nullptr}};
    for (const auto &m : markers) {
        SCOPED_TRACE(m.command);
        Enter(page, QString::fromLatin1(m.command));
        const QString printed = page.Messages().last();
        if (m.outside) {
            EXPECT_EQ(printed, QString::fromLatin1(m.outside));
            continue;
        }
        const QRegularExpressionMatch got = value.match(printed);
        ASSERT_TRUE(got.hasMatch()) << printed.toStdString();
        const Tcomplex s21 = amp.Interpolate(1, 0, m.ghz * 1e9);
        EXPECT_NEAR(got.captured(2).toDouble(), 20 * std::log10(CMag(s21)), 1e-6);
        EXPECT_NEAR(got.captured(3).toDouble(), CAngle(s21), 1e-6);
    }
}

} // namespace

namespace {

// Lines from..to (1-based) of the editor deleted and typed again: the
// breakpoint lines among them go, as the user's edit takes them.
void RetypeLines(TCodeFrame &page, int from, int to)
{
    QTextDocument &doc = *page.Editor()->document();
    QTextCursor cursor(doc.findBlockByNumber(from - 1));
    cursor.movePosition(QTextCursor::StartOfBlock);
    QTextCursor end(doc.findBlockByNumber(to - 1));
    end.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition(end.position(), QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    cursor.removeSelectedText();
    cursor.insertText(text);
}

bool Enabled(TCodeFrame &page, const char *button) { return Button(page, QString::fromLatin1(button))->isEnabled(); }

} // namespace

// Paused at a breakpoint, the lines around it typed again, Continue showed
// "Program is running" for ever with Step and Continue greyed (the pause's
// breakpoint had gone with its line). Continue now goes on with the code as
// compiled and says so; Step says why it cannot; a breakpoint taken off the
// paused line lets both go on.
TEST(CodePage, AfterAnEditAtABreakpointContinueGoesOnAndStepSaysWhyNot)
{
    struct TCase {
        const char *name;
        bool edit; // the lines retyped, else the breakpoint clicked off
    };
    for (const TCase &c : {TCase{"lines retyped", true}, TCase{"breakpoint taken off", false}}) {
        SCOPED_TRACE(c.name);
        TShownPage shown(LoopText);
        TCodeFrame &page = shown.page;
        TWatchdog watchdog(page);
        ClickGutter(page, 4);
        Click(page, QStringLiteral("Compile"));
        Enter(page, QStringLiteral("count(3)"));
        ASSERT_EQ(page.Debugger().State(), dsPaused);
        ASSERT_EQ(page.CurrentLine(), 4);
        if (c.edit)
            RetypeLines(page, 3, 5);
        else
            ClickGutter(page, 4);

        Click(page, QStringLiteral("Step"));
        EXPECT_EQ(page.Debugger().State(), dsPaused);
        if (c.edit) {
            EXPECT_EQ(page.Messages().last(),
                      "Module Module1 changed since the paused run was compiled, so its lines no longer match the "
                      "code: Continue runs on with the code as it was compiled, Stop ends the run");
        } else {
            // The loop goes round: its heading runs next.
            EXPECT_EQ(page.CurrentLine(), 3);
        }
        EXPECT_TRUE(Enabled(page, "Step"));
        EXPECT_TRUE(Enabled(page, "Continue"));

        Click(page, QStringLiteral("Continue"));
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(page.Debugger().State(), dsStopped);
        EXPECT_EQ(page.StatusText(), QStringLiteral(" Ready"));
        EXPECT_EQ(page.Messages().last(), QStringLiteral("total 6"));
        if (c.edit) {
            EXPECT_TRUE(page.Messages().contains(
                "Module Module1 changed while the run was paused: it goes on with the code as it was compiled; "
                "compile to run the new text"));
        }
        EXPECT_TRUE(Enabled(page, "Run"));
        // The edited text compiles and runs.
        Enter(page, QStringLiteral("count(4)"));
        EXPECT_EQ(page.Messages().last(), QStringLiteral("total 10"));
    }
}

// A compile error's mark moved one character on for each non-ASCII
// character before it (30 Ω in a comment selected the whole module), and
// the message named no line: the mark is on the faulty token, and the
// message says its line.
TEST(CodePage, CompileErrorsAreMarkedAtTheirCharacterAndNameTheirLine)
{
    struct TCase {
        const char *name, *text, *selected;
        int line;
    };
    const TCase cases[] = {
        {"Ω ° Γ ä in a comment", "\\\\ Z = 50 \u03A9 at 30\u00B0, \u0393 and \u00E4\nProc p\n  x := 1 +\nEndProc", "EndProc", 4},
        {"thirty Ω", "\\\\ \u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9"
                     "\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\u03A9\n"
                     "Proc p\n  x := 1 +\nEndProc",
         "EndProc", 4},
        {"in a string on the line", "Proc p\n  s := \"\u03A9\u00E4\" + 1 * ;\nEndProc", ";", 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TCodeFrame page(nullptr, QStringLiteral("Code1"));
        page.Editor()->setPlainText(QString::fromUtf8(c.text));
        EXPECT_FALSE(page.Compile());
        const QString message = page.Messages().last();
        EXPECT_TRUE(message.endsWith(QStringLiteral(" at line %1 of module Module1").arg(c.line)))
            << message.toStdString();
        const QTextCursor mark = page.Editor()->textCursor();
        EXPECT_EQ(mark.selectedText(), QString::fromUtf8(c.selected));
        EXPECT_EQ(mark.blockNumber() + 1, c.line);
    }
}

// A run that stopped at a breakpoint showed "Break in module ..." above what
// the line before it printed, and an expression that passed a breakpoint
// printed nothing when its run ended: the lines come in the order they
// happened, and the value at the end.
TEST(CodePage, OutputInTheOrderItHappenedAndAnExpressionsValueAfterABreakpoint)
{
    TShownPage shown("Func Fact(n: Int): Int\n"
                     "  Print(\"in \" + ItoA(n));\n"
                     "  if n < 2 then result := 1 else result := n * Fact(n - 1)\n"
                     "EndProc");
    TCodeFrame &page = shown.page;
    TWatchdog watchdog(page);
    Click(page, QStringLiteral("Compile"));
    Enter(page, QStringLiteral("Fact(5) + 1"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("121"));
    ClickGutter(page, 3);
    const qsizetype before = page.Messages().size();
    Enter(page, QStringLiteral("Fact(2) + 1"));
    EXPECT_EQ(page.Messages().mid(before),
              (QStringList{"> Fact(2) + 1", "in 2", "Break in module Module1 at line 3"}));
    Click(page, QStringLiteral("Continue"));
    EXPECT_EQ(page.Messages().mid(before + 3), (QStringList{"in 1", "Break in module Module1 at line 3"}));
    Click(page, QStringLiteral("Continue"));
    EXPECT_EQ(page.Messages().mid(before + 5), QStringList{"3"});
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    // Stepped to its end, the same.
    Enter(page, QStringLiteral("Fact(1) * 7"));
    ASSERT_EQ(page.Debugger().State(), dsPaused);
    for (int k = 0; k < 5 && page.Debugger().State() == dsPaused; ++k)
        Click(page, QStringLiteral("Step"));
    EXPECT_EQ(page.Debugger().State(), dsStopped);
    EXPECT_EQ(page.Messages().last(), QStringLiteral("7"));
    // A stopped run prints no value.
    Enter(page, QStringLiteral("Fact(1) * 9"));
    Click(page, QStringLiteral("Stop"));
    EXPECT_EQ(page.Messages().last(), QStringLiteral("Stopped"));
    EXPECT_FALSE(watchdog.fired);
}
