// The VBScript engine as a script page drives it: the application object
// added as "Trellin" with its members global, over a recording shell whose
// Output list collects what the scripts Print.
#include <gtest/gtest.h>

#include "automation/ChartShell.h"

#include "automation/ClassFactory.h"
#include "automation/vbscript/VbsEngine.h"
#include "automation/vbscript/VbsInterpreter.h"
#include "platform/UserPrompt.h"

#include <QElapsedTimer>

namespace {

// One engine with the application object and a recording shell, made new for each piece of code so
// that variables, procedures and Err do not carry over. OnError keeps a pointer to this object, so
// a TRun must stay where it was made.
struct TRun {
    // Declared before the engine, so the shell is there when the application object is created and
    // outlives the engine that holds it.
    TChartShell charts;
    std::unique_ptr<TScriptEngine> engine = MakeVbsEngine();
    std::vector<TScriptError> errors;

    TRun()
    {
        engine->OnError = [this](const TScriptError &e) { errors.push_back(e); };
        // The last argument makes the object's members global: scripts can write Print or
        // Charts(0) without "Trellin." before it.
        engine->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
    }
    // The code added, then its Main when it has one; the lines printed, or the errors.
    QString Run(const char *code)
    {
        const QString text = QString::fromUtf8(code);
        // AddCode already runs the statements outside procedures, so code without a Main is
        // finished after it. The search is for exactly "Sub Main", in that case, and code that
        // failed to load does not get its Main called.
        if (engine->AddCode(text) && text.contains(QLatin1String("Sub Main")))
            engine->ExecuteStatement(QStringLiteral("call Main"));
        // Printed lines come first and errors after them, whatever order they happened in.
        QStringList out = charts.shell.Lines[int(TMessageList::Output)];
        // Line and column count from 0, so an overflow in a one-line script reads "error 0:0
        // Overflow".
        for (const TScriptError &e : errors)
            out << QStringLiteral("error %1:%2 %3").arg(e.Line).arg(e.Column).arg(e.Description);
        return out.join(u'|');
    }
};

// A script and what TRun::Run returns for it: its printed lines joined by "|". A script that
// prints a "|" itself adds one more, as the "texts" rows do.
struct TCase {
    const char *name;
    const char *code;
    const char *printed;
};

// Many results are printed run together. In "arrays", "401twoTrue25" is UBound 4, LBound 0, the
// elements 1 and "two", True for an empty element, the second dimension's bound 2 and the element
// 5. In "precedence", -2 ^ 2 is -4 because the power binds tighter than the sign, and 1 + 2 & 3 is
// "33" because & joins after the addition. In "for", the counter is -2 after the loop: it is
// stepped past the limit before the test ends it.
const TCase Corpus[] = {
    {"precedence",
     "Print 2 + 3 * 4 ^ 2 / 8\nPrint -2 ^ 2 & \" \" & 2 ^ -1\nPrint 7 \\ 2 & \",\" & 7 Mod 3 & \",\" & -7 Mod 3\n"
     "Print 1 + 2 & 3\nPrint (Not 0) & \" \" & (True And False Or True) & \" \" & (5 Xor 3)\n"
     "Print (True Eqv False) & \" \" & (False Imp False) & \" \" & (6 And 3) & \" \" & (Not True)\n"
     "Print 2147483647 + 1 & \" \" & \"a\" + \"b\" & \" \" & \"3\" + 4\n"
     "Print (3 < 10) & \" \" & (\"3\" < \"10\") & \" \" & (\"abc\" = \"ABC\") & \" \" & (Empty = 0)",
     "8|-4 0.5|3,1,-1|33|-1 True 6|False True 2 False|2147483648 ab 7|True False False True"},
    {"numbers use the point",
     "Print 1.5 + 1\nPrint CStr(0.1 + 0.2) & \" \" & 1E20 & \" \" & 1 / 3\nPrint CDbl(\"2.25\") * 2 & \" \" & &HFF & \" \" & .5\n"
     "Print Str(-1.25) & \"|\" & Str(2.5)",
     "2.5|0.3 1E+20 0.333333333333333|4.5 255 0.5|-1.25| 2.5"},
    {"null, empty, nothing",
     "Dim o\nPrint IsEmpty(o) & \" \" & IsNull(Null + 1) & \" \" & (\"a\" & Null) & \" \" & TypeName(Nothing)\n"
     "Set o = Nothing\nPrint (o Is Nothing) & \" \" & IsObject(o) & \" \" & (Trellin Is Trellin)",
     "True True a Nothing|True True True"},
    {"arrays",
     "Dim a(2), m(1, 2), d()\na(0) = 1 : a(1) = \"two\"\nm(1, 2) = 5\nReDim Preserve a(4)\n"
     "Print UBound(a) & LBound(a) & a(0) & a(1) & IsEmpty(a(4)) & UBound(m, 2) & m(1, 2)\n"
     "b = a : b(0) = 99 : Print a(0) & \" \" & b(0)\n"
     "ReDim d(1) : d(1) = 3 : ReDim d(2) : Print IsEmpty(d(1)) & \" \" & IsArray(d)\n"
     "For Each x In Array(1, \"b\", 2.5) : Print x : Next",
     "401twoTrue25|1 99|True True|1|b|2.5"},
    {"constants and option explicit",
     "Option Explicit\nConst Greeting = \"hi\", N = 3\nDim i, s\nFor i = 1 To N : s = s & Greeting : Next\nPrint s",
     "hihihi"},
    {"procedures, ByRef and ByVal",
     "Sub Twice(ByRef v)\n  v = v * 2\nEnd Sub\nSub Keep(ByVal v)\n  v = 0\nEnd Sub\nSub Plain(v)\n  v = v + 1\nEnd Sub\n"
     "Function Fact(n)\n  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\n"
     "Function Early(x)\n  Early = \"small\"\n  If x < 10 Then Exit Function\n  Early = \"big\"\nEnd Function\n"
     "Sub Main\n  x = 5\n  Twice x\n  Keep x\n  Print x\n  Call Twice(x)\n  Plain x\n  Print x\n"
     "  Twice (x)\n  Print x\n  Print Fact(10) & \" \" & Early(3) & \" \" & Early(30)\nEnd Sub",
     "10|21|21|3628800 small big"},
    {"if",
     "For Each n In Array(1, 5, 9)\n  If n < 3 Then\n    Print \"low\"\n  ElseIf n < 7 Then\n    Print \"mid\"\n"
     "  Else\n    Print \"high\"\n  End If\nNext\nIf 1 = 2 Then Print \"no\" Else Print \"yes\" : Print \"too\"\n"
     "If Null Then Print \"null is true\"",
     "low|mid|high|yes|too"},
    {"select case",
     "For Each v In Array(1, 4, 7, 12, \"x\", 50)\n  Select Case v\n    Case 1, 2 : Print \"one or two\"\n"
     "    Case 3 To 5 : Print \"three to five\"\n    Case \"x\"\n      Print \"ex\"\n    Case Is > 20 : Print \"big\"\n"
     "    Case 7, 11 To 13\n      Print \"seven or teens\"\n    Case Else\n      Print \"other\"\n  End Select\nNext",
     "one or two|three to five|seven or teens|seven or teens|ex|big"},
    {"for",
     "For i = 10 To 1 Step -4 : s = s & i & \" \" : Next\nPrint s & i\nFor x = 0 To 1 Step 0.5 : t = t & x & \" \" : Next\n"
     "Print t\nFor i = 1 To 10\n  For j = 1 To 10\n    If j = 2 Then Exit For\n  Next\n  If i = 3 Then Exit For\nNext\nPrint i & j\n"
     "For i = 5 To 1 : Print \"never\" : Next",
     "10 6 2 -2|0 0.5 1 |32"},
    {"loops",
     "i = 0\nDo While i < 3 : i = i + 1 : Loop\nDo Until i = 0 : i = i - 1 : Loop\nDo : i = i + 1 : Loop While i < 2\n"
     "Do\n  i = i + 1\nLoop Until i >= 5\nWhile i < 8 : i = i + 1 : Wend\nDo\n  i = i + 1\n  If i > 10 Then Exit Do\nLoop\n"
     "Print i\nDo : k = k + 1 : Loop Until True\nPrint k",
     "11|1"},
    {"on error resume next and Err",
     "Sub Fails\n  x = 1 / 0\n  Print \"not reached\"\nEnd Sub\n"
     "On Error Resume Next\nx = 1 / 0\nPrint Err.Number & \" \" & Err.Description\nErr.Clear\nPrint Err.Number\n"
     "Err.Raise 1000, \"me\", \"custom\"\nPrint Err.Number & \" \" & Err.Source & \" \" & Err.Description\n"
     "Fails\nPrint Err.Number\nSet o = CreateObject(\"Scripting.FileSystemObject\")\n"
     "Print Err.Number & \" \" & Err.Description\nOn Error GoTo 0\nPrint Err.Number",
     "11 Division by zero|0|1000 me custom|11|-2147221164 Class not registered: Scripting.FileSystemObject|0"},
    {"texts",
     "s = \"  Hello, World  \"\nt = Trim(s)\n"
     "Print Len(s) & \" \" & Left(t, 5) & \"|\" & Right(t, 5) & \"|\" & Mid(t, 8) & \"|\" & Mid(t, 1, 2)\n"
     "Print InStr(t, \"o\") & InStr(6, t, \"o\") & InStr(1, t, \"WORLD\", vbTextCompare) & InStrRev(t, \"o\") & InStr(t, \"z\")\n"
     "Print LCase(t) & UCase(t) & \"[\" & LTrim(s) & \"][\" & RTrim(s) & \"]\"\n"
     "Print Replace(\"a-b-c\", \"-\", \"+\") & \" \" & Replace(\"aXbxc\", \"x\", \"\", 1, -1, 1) & \" \" & StrReverse(\"abc\")\n"
     "p = Split(\"1,2,,3\", \",\")\nPrint UBound(p) & \" \" & Join(p, \";\") & \" \" & UBound(Split(\"\"))\n"
     "Print \"[\" & Space(2) & String(3, \"*\") & \"]\" & StrComp(\"a\", \"B\") & StrComp(\"a\", \"A\", 1) & Chr(65) & Asc(\"a\") & ChrW(955) & AscW(\"b\")\n"
     "Print \"say \"\"hi\"\"\" & vbTab & \"|\"",
     "16 Hello|World|World|He|59890|hello, worldHELLO, WORLD[Hello, World  ][  Hello, World]|a+b+c abc cba|"
     "3 1;2;;3 -1|[  ***]10A97λ98|say \"hi\"\t|"},
    {"conversions and maths",
     "Print CInt(2.5) & CInt(3.5) & \" \" & CLng(\"12\") + 1 & \" \" & CBool(\"true\") & CBool(0) & \" \" & CStr(True)\n"
     "Print Int(-2.5) & \" \" & Fix(-2.5) & \" \" & Round(2.5) & \" \" & Round(3.14159, 2) & \" \" & Abs(-3) & Sgn(-2) & Sgn(0)\n"
     "Print Hex(255) & \" \" & Hex(-1) & \" \" & Oct(8) & \" \" & Sqr(16) & Exp(0) & Log(1) & \" \" & Atn(1) * 4\n"
     "Print Round(Sin(0) + Cos(0) + Tan(0), 3) & \" \" & (Rnd >= 0 And Rnd < 1)",
     "24 13 TrueFalse True|-3 -2 2 3.14 3-10|FF FFFFFFFF 10 410 3.14159265358979|1 True"},
    {"types",
     "Print TypeName(1) & TypeName(1.5) & TypeName(\"\") & TypeName(True) & TypeName(Empty) & TypeName(Null) & TypeName(Array())\n"
     "Print VarType(1) & \" \" & VarType(\"a\") & \" \" & VarType(Trellin) & \" \" & TypeName(Trellin)\n"
     "Print IsNumeric(\"1.5\") & IsNumeric(\"x\") & IsNumeric(3) & IsArray(Array()) & IsObject(Trellin)",
     "LongDoubleStringBooleanEmptyNullVariant()|3 8 9 COMTrellin|TrueFalseTrueTrueTrue"},
    {"continuation, separators and comments",
     "x = 1 + _\n    2 ' a comment\nRem a remark\nPrint x : Print \"b\" ' more",
     "3|b"},
    {"automation objects",
     "Print Trellin.About & \" \" & Trellin.Charts.Count\n"
     "For Each c In Trellin.Charts\n  Print c.Title\nNext\n"
     "Set ch = Trellin.Charts(1)\nch.Title = \"Renamed\"\nPrint Trellin.CHARTS.item(1).title & \" \" & Charts(0).Title\n"
     "Set k = Trellin.Charts.Add(0)\nk.Curves.Add \"S11\", 255\nk.Curves(0).AddPointx 1E9, 0.5, -0.25\n"
     "Set p = CreateObject(\"Trellin3.Point\")\np.re = 0.125 : p.Freq = 2E9\nk.Curves(0).Points(0) = p\n"
     "Print k.Curves(0).Points(0).re & \" \" & k.Curves.Items(0).PointCount\nPrint \"via global\"",
     "Trellin,version.dll 2|Amp|Gain|Renamed Amp|0.125 1|via global"},
};

} // namespace

TEST(VbsEngine, CorpusPrintsTheExpectedLines)
{
    for (const TCase &c : Corpus) {
        SCOPED_TRACE(c.name);
        // A new run per case, so names such as i, s and o start empty again.
        TRun run;
        // The two charts get positions 0 and 1. The "automation objects" case counts on them: it
        // prints a count of 2, renames number 1 and adds a third chart itself.
        run.charts.Add(QStringLiteral("Amp"), ptsmith);
        run.charts.Add(QStringLiteral("Gain"), ptxy);
        EXPECT_EQ(run.Run(c.code).toStdString(), std::string(c.printed));
    }
}

// A number becomes the same text whichever way a script asks for it: printed
// as it is, through CStr, and joined to a text.
TEST(VbsEngine, NumbersBecomeTextByTheLanguagesRules)
{
    // A number is written with up to 15 significant digits, and goes to exponent form when it
    // would need more than 15 digits before the point or 15 decimals after it. So 1E14 is plain
    // and 1E15 is not; 1 / 3 fits in 15 decimals, while 1 / 30 would need 16 and becomes
    // 3.33333333333333E-02. Rounding to 15 digits also turns 0.1 + 0.2 into 0.3. A negative zero,
    // typed or left by underflow, prints as "0".
    const std::pair<const char *, const char *> rows[] = {
        {"1E20", "1E+20"},
        {"-1.5E300", "-1.5E+300"},
        {"1E15", "1E+15"},
        {"1E14", "100000000000000"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1.23456789012346E+15"},
        {"2147483647 + 1", "2147483648"},
        {"1 / 3", "0.333333333333333"},
        {"1 / 30", "3.33333333333333E-02"},
        {"Exp(-6.7)", "1.23091190267348E-03"},
        {"0.05", "0.05"},
        {"1E-7", "0.0000001"},
        {"1E-15", "0.000000000000001"},
        {"1E-16", "1E-16"},
        {"-2.5E-20", "-2.5E-20"},
        {"0.1 + 0.2", "0.3"},
        {"9.2 * 100", "920"},
        {"2.50", "2.5"},
        {"-0.0", "0"},
        {"-1E-300 / 1E300", "0"},
        {"CDbl(\"1e3\")", "1000"},
    };
    for (const auto &[expression, text] : rows) {
        SCOPED_TRACE(expression);
        TRun run;
        // Stored in a variable first, so the three ways of making text start from the same value.
        // The brackets show that joining adds no blank.
        const std::string code = std::string("x = ") + expression + "\nPrint x\nPrint CStr(x)\nPrint \"[\" & x & \"]\"";
        EXPECT_EQ(run.Run(code.c_str()).toStdString(), std::string(text) + "|" + text + "|[" + text + "]");
    }
}

namespace {

// The place an error must report. A syntax error points at where reading stopped: "x = (1 + 2" is
// ten characters long, so the missing parenthesis is at column 10. A run-time error points at the
// start of its statement: "  a(3) = 1" fails at column 2, not at the subscript.
struct TErrorCase {
    const char *name;
    const char *code;
    int line;
    int column;
    const char *description;
};

// Syntax errors come from AddCode, run-time errors from the statement that failed.
const TErrorCase Errors[] = {
    {"block left open", "x = 1\nIf x Then\n  Print x\n", 3, 0, "Expected 'End'"},
    {"for without next", "For i = 1 To 3\n  Print i", 1, 9, "Expected 'Next'"},
    {"unclosed parenthesis", "x = (1 + 2\nPrint x", 0, 10, "Expected ')'"},
    {"missing expression", "x = 1\ny = ", 1, 4, "Expected expression"},
    {"missing then", "If x Print x", 0, 5, "Expected 'Then'"},
    {"unterminated string", "Print \"abc", 0, 6, "Unterminated string constant"},
    {"end of statement", "x = 1 2", 0, 6, "Expected end of statement"},
    {"exit outside a loop", "Exit For", 0, 5, "Invalid 'exit' statement"},
    {"undefined variable", "Option Explicit\nDim a\nb = 2", 2, 0, "Variable is undefined: 'b'"},
    {"subscript", "Dim a(2)\nSub Main\n  a(1) = 0\n  a(3) = 1\nEnd Sub", 3, 2, "Subscript out of range"},
    {"division by zero", "\n\n  x = 1 / 0", 2, 2, "Division by zero"},
    {"type mismatch", "x = \"a\" * 2", 0, 0, "Type mismatch: 'a'"},
    {"set needs an object", "Set x = 5", 0, 0, "Object required"},
    {"member of nothing", "Dim x\nx.Title = 3", 1, 0, "Object required"},
    {"unknown member", "Sub Main\n  Trellin.Frobnicate 1\nEnd Sub", 1, 2,
     "Object doesn't support this property or method: 'Frobnicate'"},
    {"member's own error", "Print Trellin.Charts(5).Title", 0, 0, "List index out of bounds (5)"},
    {"class not registered", "Set o = CreateObject(\"Excel.Application\")", 0, 0,
     "Class not registered: Excel.Application"},
    {"wrong argument count", "Sub Two(a, b)\nEnd Sub\nTwo 1", 2, 0,
     "Wrong number of arguments or invalid property assignment: 'Two'"},
    {"runaway recursion", "Sub Deep(n)\n  Deep n + 1\nEnd Sub\nSub Main\n  Deep 0\nEnd Sub", 1, 2, "Out of stack space"},
    {"raised by the script", "Err.Raise 513, \"mine\", \"Bad input\"", 0, 0, "Bad input"},
    {"constant", "Const K = 1\nK = 2", 1, 0, "Illegal assignment: 'K'"},
};

} // namespace

TEST(VbsEngine, ErrorsNameTheirLineColumnAndText)
{
    for (const TErrorCase &c : Errors) {
        SCOPED_TRACE(c.name);
        TRun run;
        // The returned text is not needed; the errors are looked at one field at a time.
        run.Run(c.code);
        // Exactly one error per script: code that fails to load is not followed by a call of Main,
        // which would report a second.
        ASSERT_EQ(run.errors.size(), 1u);
        const TScriptError &e = run.errors[0];
        EXPECT_EQ(e.Description.toStdString(), c.description);
        EXPECT_EQ(e.Line, c.line);
        EXPECT_EQ(e.Column, c.column);
        // The error carries the full text of its line, indent included. Where the text ends in a
        // line break, as in the first row, that line is empty.
        EXPECT_EQ(e.SourceText, QString::fromUtf8(c.code).split(u'\n').value(c.line));
    }
}

TEST(VbsEngine, StopEndsARunawayLoopPromptly)
{
    // Three ways a loop could escape Stop: an empty body, On Error Resume Next, which must not
    // swallow the stop, and a loop inside Main, which is reached through ExecuteStatement and not
    // through AddCode.
    for (const char *code : {"While True: Wend", "On Error Resume Next\nDo\nLoop", "Sub Main\n  For i = 1 To 2E9 : Next\nEnd Sub"}) {
        SCOPED_TRACE(code);
        TRun run;
        QElapsedTimer clock;
        clock.start();
        // Answers true from 50 ms on and keeps doing so. The engine has to ask during the loop, as
        // nothing else ends it in time.
        run.engine->ShouldStop = [&] { return clock.elapsed() > 50; };
        run.Run(code);
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_EQ(run.errors[0].Description, QStringLiteral("Script stopped"));
    }
}

TEST(VbsEngine, PageRunsMainAndResetDropsTheCode)
{
    TRun run;
    // A new script page's text.
    EXPECT_TRUE(run.engine->AddCode(QStringLiteral("\r\nSub Main\r\n\r\nend Sub\r\n")));
    // The procedure's name is found although the page writes "end Sub" in mixed case and has CRLF
    // line ends and blank lines.
    EXPECT_TRUE(run.engine->ExecuteStatement(QStringLiteral("call Main")));
    EXPECT_TRUE(run.errors.empty());
    run.engine->Reset();
    // After the reset Main is an unknown name, and calling one is reported as a type mismatch that
    // names it.
    EXPECT_FALSE(run.engine->ExecuteStatement(QStringLiteral("call Main")));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].Description, QStringLiteral("Type mismatch: 'Main'"));
    // The failing text is the statement itself, since there is no page line to quote.
    EXPECT_EQ(run.errors[0].SourceText, QStringLiteral("call Main"));
    // The named objects went with the reset.
    EXPECT_FALSE(run.engine->ExecuteStatement(QStringLiteral("Option Explicit : Trellin.Print 1")));
    // Option Explicit makes the difference visible: without it an unknown Trellin would be an
    // empty variable, and the error would be about a missing object. This is the second error of
    // the run, hence back().
    EXPECT_EQ(run.errors.back().Description, QStringLiteral("Variable is undefined: 'Trellin'"));
}

TEST(VbsEngine, ResetFromInsideARunStopsIt)
{
    TRun run;
    int asked = 0;
    run.engine->ShouldStop = [&] {
        // Resets at the second question, while the interpreter is still inside the loop. Waiting
        // for the second shows that the loop went on after the first.
        if (++asked == 2)
            run.engine->Reset();
        // The answer is "go on", so the stop below can come only from the reset.
        return false;
    };
    EXPECT_FALSE(run.engine->AddCode(QStringLiteral("Do\nLoop")));
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].Description, QStringLiteral("Script stopped"));
    // Once reset, the run ends without asking the host again.
    EXPECT_EQ(asked, 2);
}

// The host is asked on a clock, not at every statement, so that a busy loop
// runs at the interpreter's speed; it is still asked while the loop runs.
TEST(VbsEngine, TheHostIsAskedOnAClock)
{
    TRun run;
    int asked = 0;
    // Here to count the questions. The limit is far above what a clocked engine reaches, so the
    // loop runs to its end.
    run.engine->ShouldStop = [&] { return ++asked > 1000000; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(run.engine->AddCode(QStringLiteral("For i = 1 To 300000 : s = s + i : Next\nPrint s")));
    // 300000 * 300001 / 2 = 45000150000. The sum is well past 32 bits, so it also shows that
    // adding carries on in a wider type.
    EXPECT_EQ(run.charts.shell.Lines[int(TMessageList::Output)], QStringList{"45000150000"});
    EXPECT_GE(asked, 1);
    // At most one question per StopInterval of the time measured, plus two to allow for a question
    // at the start and for the division rounding down.
    EXPECT_LE(asked, clock.elapsed() / TVbsInterpreter::StopInterval + 2);
}

// Every text and array a script holds counts against one bound of its heap:
// a loop keeping copies of a 20 MB text ends with "Out of memory" at its
// line once it holds 1 GB, not when the machine runs out; On Error cannot
// hide it, and what it held is given back.
TEST(VbsEngine, AScriptsWholeHeapIsBounded)
{
    // The count is shared by the whole process, so the test compares with the value before the run
    // and not with zero.
    const std::int64_t before = VbsHeapInUse();
    {
        TRun run;
        // Joining i makes a new text on each round, so the copies cannot share one buffer. Ten
        // million characters take 20 MB, so the bound is met after about 50 of the 1001 rounds.
        run.Run("On Error Resume Next\nDim a(1000)\ns = String(10000000, \"x\")\n"
                "For i = 0 To 1000\n  a(i) = s & i\nNext\nPrint \"survived\"");
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_EQ(run.errors[0].Description, QStringLiteral("Out of memory"));
        EXPECT_EQ(run.errors[0].Line, 4);
        // Nothing is printed: with On Error Resume Next an ordinary error would have let the
        // script go on to "survived".
        EXPECT_TRUE(run.charts.shell.Lines[int(TMessageList::Output)].isEmpty());
        // Checked while the run still exists and holds its texts: the request that would pass the
        // bound is refused, not counted first.
        EXPECT_LE(VbsHeapInUse(), VbsMaxHeap);
    }
    // The run has ended with the block above, and the count must be back exactly, so a text or
    // array that is not given back shows here.
    EXPECT_EQ(VbsHeapInUse(), before);
    // Many small arrays count as much as one large one.
    TRun run;
    // Each element is a small array holding a text of about 16 KB. The 100001 of them would need
    // about 1.6 GB, so the bound is met during the loop although no single value is large.
    run.Run("Dim a(100000)\nFor i = 0 To 100000\n  a(i) = Array(String(8000, \"y\"), 1)\nNext");
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].Description, QStringLiteral("Out of memory"));
    EXPECT_EQ(run.errors[0].Line, 2);
}

// A search or a trim of any text a script may hold is one short call: Stop
// is not seen inside a call of a built-in, and these texts took a plain
// search the product of their lengths (InStr, InStrRev, Split and Replace
// each about 10^13 steps; Trim one step per blank, each moving the rest of
// the text). The results are the language's, with either compare mode.
TEST(VbsEngine, ASearchOrATrimOfAnyTextEndsAtOnce)
{
    TRun run;
    // s is all "a" and t begins with "b", so t is not found: the positions are 0, Split gives one
    // piece and Replace leaves 8000000 characters. In s & t it is found once when case is ignored,
    // and its 1000001 characters become one "x", hence 8000001. "635" is three short searches: "C"
    // is at 6 by exact case and at 3 without it, and the last "b" without case is at 5.
    EXPECT_EQ(run.Run("s = String(8000000, \"a\")\nt = \"b\" & String(1000000, \"a\")\n"
                      "Print InStr(s, t) & \" \" & InStr(1, s, t, 1) & \" \" & InStrRev(s, t) & \" \" & "
                      "InStrRev(s, UCase(t), -1, 1)\n"
                      "Print UBound(Split(s, t)) & \" \" & Len(Replace(s, t, \"x\")) & \" \" & "
                      "Len(Replace(s & t, UCase(t), \"x\", 1, -1, 1))\n"
                      "Print Len(Trim(Space(8000000) & \"x\" & Space(8000000))) & \" \" & Len(LTrim(Space(8000000)))\n"
                      "Print InStr(\"abcABC\", \"C\") & InStr(1, \"abcABC\", \"C\", 1) & InStrRev(\"abcABC\", \"b\", -1, 1) & "
                      "\" \" & Trim(\"  a b  \") & \"|\" & RTrim(\" a \") & \"|\" & LTrim(\" a \") & \"|\""),
              QStringLiteral("0 0 0 0|0 8000000 8000001|1 0|635 a b| a|a |"));
}

// Dates, times and number formats as the language has them, dates in ISO
// form whatever the locale.
TEST(VbsEngine, DatesAndFormatsFollowTheLanguage)
{
    // A date at midnight prints without its time, and a time on day zero, 1899-12-30, without its
    // date; 25 hours therefore show as 1899-12-31 01:00:00. Parts out of range carry over, so day
    // 0 of March is the last of February, while DateAdd stops at the month's end. DateDiff counts
    // the boundaries crossed, not whole spans: one minute from 10:59 to 11:00 is 1 hour. In
    // CDate(-1.25) the fraction still counts forward from midnight, giving 06:00 on the 29th.
    const std::pair<const char *, const char *> rows[] = {
        {"DateSerial(2025, 10, 5)", "2025-10-05"},
        {"DateSerial(2025, 13, 1)", "2026-01-01"},
        {"DateSerial(2024, 3, 0)", "2024-02-29"},
        {"DateSerial(99, 1, 1)", "1999-01-01"},
        {"TimeSerial(14, 30, 5)", "14:30:05"},
        {"TimeSerial(25, 0, 0)", "1899-12-31 01:00:00"},
        {"CDate(\"2025-10-05 14:30\")", "2025-10-05 14:30:00"},
        {"CDate(\"10/5/2025\")", "2025-10-05"},
        {"CDate(\"October 5, 2025\") + 1", "2025-10-06"},
        {"CDate(\"2:30 PM\")", "14:30:00"},
        {"CDate(45935.5)", "2025-10-05 12:00:00"},
        {"CDbl(CDate(\"2025-10-05\"))", "45935"},
        {"CDate(-1.25)", "1899-12-29 06:00:00"},
        {"DateAdd(\"m\", 1, \"2025-01-31\")", "2025-02-28"},
        {"DateAdd(\"yyyy\", 1, \"2024-02-29\")", "2025-02-28"},
        {"DateAdd(\"q\", -1, \"2025-05-15\")", "2025-02-15"},
        {"DateAdd(\"ww\", 2, \"2025-10-05\")", "2025-10-19"},
        {"DateAdd(\"h\", 30, \"2025-10-05 12:00\")", "2025-10-06 18:00:00"},
        {"DateAdd(\"n\", -90, \"2025-10-05\")", "2025-10-04 22:30:00"},
        {"DateDiff(\"d\", \"2025-01-01\", \"2025-12-31\")", "364"},
        {"DateDiff(\"yyyy\", \"2024-12-31\", \"2025-01-01\")", "1"},
        {"DateDiff(\"m\", \"2025-03-31\", \"2025-01-01\")", "-2"},
        {"DateDiff(\"h\", \"10:59\", \"11:00\")", "1"},
        {"DateDiff(\"s\", \"2025-10-05\", \"2025-10-05 00:01:05\")", "65"},
        {"DateDiff(\"w\", \"2025-10-01\", \"2025-10-20\")", "2"},
        {"DateDiff(\"ww\", \"2025-10-04\", \"2025-10-05\")", "1"},
        {"DatePart(\"q\", \"2025-10-05\") & DatePart(\"y\", \"2025-02-01\")", "432"},
        {"CDate(\"2025-10-05\") - CDate(\"2025-10-01\")", "4"},
        {"Year(\"2025-10-05 14:30:15\") & Month(\"2025-10-05\") & Day(\"2025-10-05\")", "2025105"},
        {"Hour(\"14:30:15\") & Minute(\"14:30:15\") & Second(\"14:30:15\")", "143015"},
        {"Weekday(\"2025-10-05\") & Weekday(\"2025-10-05\", vbMonday)", "17"},
        {"WeekdayName(1) & MonthName(10, True) & WeekdayName(1, True, vbMonday)", "SundayOctMon"},
        {"FormatDateTime(\"2025-10-05 14:30:15\", vbLongDate)", "Sunday, October 5, 2025"},
        {"FormatDateTime(\"2025-10-05 14:30:15\", vbShortDate)", "2025-10-05"},
        {"FormatDateTime(\"2025-10-05 14:30:15\", vbLongTime)", "14:30:15"},
        {"FormatDateTime(\"2025-10-05 14:30:15\", vbShortTime)", "14:30"},
        {"DateValue(\"2025-10-05 14:30\") & \"|\" & TimeValue(\"2025-10-05 14:30\")", "2025-10-05|14:30:00"},
        {"IsDate(\"2025-02-29\") & IsDate(\"2024-02-29\") & IsDate(\"soon\") & IsDate(Now)", "FalseTrueFalseTrue"},
        {"TypeName(Now) & VarType(Date) & TypeName(Time)", "Date7Date"},
        {"Year(Now) = Year(Date) And DateValue(Now) = Date And Timer >= 0", "True"},
        {"FormatNumber(1234567.891)", "1,234,567.89"},
        {"FormatNumber(2.345, 2)", "2.35"},
        {"FormatNumber(-0.5, 0)", "-1"},
        {"FormatNumber(-0.001, 2)", "0.00"},
        {"FormatNumber(0.5, 3, vbFalse)", ".500"},
        {"FormatNumber(-1234.5, 1, vbTrue, vbTrue, vbFalse)", "(1234.5)"},
        {"FormatNumber(1E20, 0)", "100,000,000,000,000,000,000"},
        {"FormatPercent(0.12345)", "12.35%"},
        {"FormatPercent(1, 0)", "100%"},
        {"FormatCurrency(1234.5)", "$1,234.50"},
        {"FormatCurrency(-3, 2, vbTrue, vbTrue)", "($3.00)"},
        {"Round(2.5) & Round(3.5) & \" \" & CSng(0.1) & \" \" & CSng(1 / 3)", "24 0.1 0.3333333"},
    };
    // The number formats round a half away from zero, so -0.5 with no decimals is "-1", while
    // Round goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A value that rounds to
    // nothing loses its sign, as -0.001 becomes "0.00".
    for (const auto &[expression, text] : rows) {
        SCOPED_TRACE(expression);
        TRun run;
        const std::string code = std::string("Print ") + expression;
        EXPECT_EQ(run.Run(code.c_str()).toStdString(), text);
    }
    // Dates end with the year 9999, so year 10000 and 2025 plus 9000 years overflow. A day the
    // calendar lacks, such as February 30, is a text that cannot be converted, and a wrong
    // interval or month number is a bad argument.
    const std::pair<const char *, const char *> faults[] = {
        {"CDate(\"2025-02-30\")", "Type mismatch: '2025-02-30'"},
        {"DateAdd(\"x\", 1, Now)", "Invalid procedure call or argument"},
        {"DateSerial(10000, 1, 1)", "Overflow"},
        {"MonthName(13)", "Invalid procedure call or argument"},
        {"DateAdd(\"yyyy\", 9000, \"2025-01-01\")", "Overflow"},
    };
    for (const auto &[expression, description] : faults) {
        SCOPED_TRACE(expression);
        TRun run;
        const std::string code = std::string("Print ") + expression;
        // The whole result is the error, so nothing was printed. Its place is 0:0 because the one
        // statement starts the text.
        EXPECT_EQ(run.Run(code.c_str()).toStdString(), std::string("error 0:0 ") + description);
    }
}

TEST(VbsEngine, MsgBoxAndInputBoxAskThroughThePrompt)
{
    TScriptedPrompt prompt;
    // Set up before the run, so that the boxes the script opens are answered by the test and do
    // not wait for a user.
    TPromptScope scope(&prompt);
    // Used up in order by the boxes that ask something. The plain MsgBox takes none, so Yes goes
    // to "Go on?" and prints 6, and Cancel goes to "Retry?" and prints 2.
    prompt.answers = {pbYes, pbCancel};
    // One text for two input boxes. The first gets "42", and adding 1 makes it the number 43; the
    // second finds none left and returns an empty text, printed as "[]".
    prompt.texts = {QStringLiteral("42")};
    TRun run;
    EXPECT_EQ(run.Run("MsgBox \"Done\"\nPrint MsgBox(\"Go on?\", vbYesNo + vbQuestion)\n"
                      "Print MsgBox(\"Retry?\", vbRetryCancel)\nPrint InputBox(\"Value?\", \"Title\", \"1\") + 1\n"
                      "Print \"[\" & InputBox(\"Again?\") & \"]\"")
                  .toStdString(),
              "6|2|43|[]");
    // A message without a choice is recorded apart from the questions; message boxes with a choice
    // and input boxes share the other list, in the order they were opened.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Done")});
    EXPECT_EQ(prompt.asked, QStringList({QStringLiteral("Go on?"), QStringLiteral("Retry?"), QStringLiteral("Value?"),
                                         QStringLiteral("Again?")}));
}
