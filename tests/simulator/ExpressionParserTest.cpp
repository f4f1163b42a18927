/*
 * Pins down the expression language: operator rules, number and string forms, error texts and
 * positions, and limits on size. AddExpression compiles a text and returns its index, which
 * AsFloat, AsBoolean and AsString take to give a result, while Evaluate compiles and runs in one
 * call. Caller variables are bound by address, so they must outlive their use and can change
 * between evaluations. Names assigned inside an expression belong to the parser and survive
 * ClearExpressions. Bad text raises EParserException and arithmetic faults raise EMathError.
 */
#include <gtest/gtest.h>

#include "UserFormatScope.h"
#include "simulator/expressions/ExpressionParser.h"

#include <cmath>
#include <random>

// With strings, "in" looks for the whole left text among the comma-separated items on the right:
// 'a,b' is not in 'a,b', because the items are a and b, and 'b ' fails because blanks count.
// Comparison with "=" ignores case.
TEST(ExpressionParser, ValuesFollowTheOperatorRules)
{
    struct TCase {
        const char *text;
        double value;
    };
    // The sign binds tighter than the power, so -2^2 is (-2)^2 = 4. Halves round to the even
    // neighbour (2.5 to 2, 3.5 to 4), and div cuts toward zero, so -7 div 2 is -3 with remainder
    // -1. A factorial or intpower argument is rounded first: 2.6! is 3! = 6. Equality has a
    // tolerance but ">" has none, so 1e-31 is both equal to 0 and greater than 0. A condition of
    // 256 counts as false in "if", although it is not zero.
    const TCase cases[] = {
        {"-2^2", 4},           {"2^3", 8},          {"2^-1", 0.5},          {"2^pi", std::pow(2, M_PI)},
        {"round(2.5)", 2},     {"round(3.5)", 4},   {"7 div 2", 3},          {"-7 div 2", -3},
        {"-7 mod 2", -1},      {"5!", 120},         {"0!", 1},               {"2.6!", 6},
        {"if(256, 1, 2)", 2},  {"if(1, 1, 2)", 1},  {"not 0", 1},            {"not 1", 0},
        {"not not 1", 1},      {"6 and 3", 2},      {"6 or 3", 7},           {"6 xor 3", 5},
        {"1e-31 == 0", 1},     {"1e-31 <= 0", 1},   {"1e-31 > 0", 1},        {"1 <> 1", 0},
        {"10 - 4 - 3", 3},     {"2 + 3 * 4", 14},   {"2 * 3 + 4", 10},       {"(2 + 3) * 4", 20},
        {"3 > 1 and 2 < 1", 0}, {"not 3 > 1", 0},   {"2 * max(1, 5) + 1", 11}, {"min(4, 3)", 3},
        {"$ff + 1", 256},      {"50%", 0.5},        {"--3", 3},              {"-+-3", 3},
        {"'abc' in 'x,abc'", 1}, {"'ABC' = 'abc'", 1}, {"'b ' in 'a,b,c'", 0}, {"'a,b' in 'a,b'", 0},
        {"'a' in 'a'", 1},     {"'b' > 'a'", 1},    {"logN(2, 8)", 3},       {"arctan2(1, 0)", M_PI / 2},
        {"intpower(2, 2.6)", 8}, {"sqr(3) + sqrt(16)", 13}, {"degtorad(180)", M_PI}, {"1.5e3 / .5", 3000},
        {"2 in 2", 1},         {"abs(-2) + trunc(-2.7)", 0}, {"exp(0) + ln(1) + log10(100)", 3},
        {"0^0", 1},            {"0^0.5", 0},        {"(-2)^3", -8},
    };
    TExpressionParser p;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(p.Evaluate(c.text), c.value, 1e-12);
    }
}

TEST(ExpressionParser, ErrorsNameTheirCauseAndPosition)
{
    struct TCase {
        const char *text;
        const char *message;
        int position;
    };
    // Positions count from one and point at the token to blame: the stray bracket in "1+2)" is 4,
    // the unclosed one in "(1+2" is 1. With too few arguments it is the function's name in
    // "max(1)" but the closing bracket, 7, in "max(1,)". "1..5" splits into the numbers "1." and
    // ".5", hence two operands in a row.
    const TCase cases[] = {
        {"2 3", "2 two space limited variables/constants", 1},
        {"foo(1)", "foo is an unknown function", 1},
        {"sin()", "Empty brackets ()", 4},
        {"random()", "Empty brackets ()", 7},
        {"(", "Unequal brackets", 1},
        {"(1+2", "Unequal brackets", 1},
        {"1+2)", "Unequal brackets", 4},
        {"(1)(2)", "Missing operand between )(", 3},
        {"(1) 2", "Missing operand between ) and constant/variable", 3},
        {"pi(2)", "Missing operand between constant/variable and (", 1},
        {"max(1)", "Syntax error: function or operand has too few arguments", 1},
        {"1 +", "Syntax error: function or operand has too few arguments", 3},
        {"max(1,2,3)", "Syntax error: function or operand has too many arguments", 1},
        {"max(1,)", "Syntax error: function or operand has too few arguments", 7},
        {"1, 2", "Syntax error in expression 1, 2", 1},
        {"random 2", "Syntax error in expression random 2", 1},
        {"'a' == 'b'", "== is not a valid string operand", 5},
        {"'a' + 1", "'a' is a string where a number is expected", 1},
        {"sin 2", "Function sin needs its arguments in brackets", 1},
        {"   ", "Empty expression", 1},
        {"1e", "'1e' is not a valid floating point value", 1},
        {"x + .", "'.' is not a valid floating point value", 5},
        {"1..5", "1. two space limited variables/constants", 1},
        {"pi = 4", "pi cannot be assigned", 1},
    };
    TExpressionParser p;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            p.AddExpression(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EParserException &e) {
            // Text and position are compared exactly, so rewording a message in the parser means
            // changing the table too.
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Position, c.position);
        }
    }
    EXPECT_EQ(p.ExpressionCount(), 0) << "a failed compilation appends nothing";
    EXPECT_NEAR(p.Evaluate("pi"), M_PI, 1e-15) << "pi stays untouched";
}

TEST(ExpressionParser, ArithmeticFaultsRaiseAndStopThere)
{
    TExpressionParser p;
    // With -8, x^(1/3), sqrt and ln have no real result, and x+8 gives a zero divisor that is
    // known only when the expression runs. The constant cases overflow instead: 170! is the
    // largest factorial a double holds.
    double x = -8;
    p.DefineVariable("x", &x);
    for (const char *text : {"x^(1/3)", "sqrt(x)", "ln(x)", "1/(x+8)", "(x+8) div (x+8)", "171!", "exp(1000)",
                             "1e300!", "randg(0, x)"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(p.Evaluate(text), EMathError);
    }
    // Folding raises at compile time: the expression is not added.
    EXPECT_THROW(p.AddExpression("1 div 0"), EMathError);
    // An assignment before the faulty record stands.
    p.Evaluate("y = 3");
    // The assignment runs before sqrt(-8) raises, so y holds 5 afterwards and not the earlier 3.
    EXPECT_THROW(p.Evaluate("(y = 5) + sqrt(x)"), EMathError);
    EXPECT_EQ(p.Evaluate("y"), 5);
    // NaN from an unassigned name is no fault.
    EXPECT_TRUE(std::isnan(p.Evaluate("z + 1")));
}

TEST(ExpressionParser, VariablesAssignmentAndReuse)
{
    TExpressionParser p;
    double x = 2;
    p.DefineVariable("x", &x);
    double other = 9;
    // Names ignore case, so this is a second binding of x; had it won, y would be 18 below instead
    // of 4.
    p.DefineVariable("X", &other); // the first binding of a name stays
    const int i = p.AddExpression("y = 2 * x");
    QList<TGeneratedVariable *> gen;
    p.GetGeneratedVars(gen);
    ASSERT_EQ(gen.size(), 1);
    EXPECT_EQ(gen[0]->Name(), "y");
    // Compiling creates y, but it stays NaN until an evaluation assigns it.
    EXPECT_TRUE(std::isnan(gen[0]->Value()));
    EXPECT_EQ(p.EvaluateCurrent(), 4);
    EXPECT_EQ(gen[0]->Value(), 4);
    x = 5; // read through its address: no compiling again
    p.EvaluateAll();
    EXPECT_EQ(gen[0]->Value(), 10);
    // Texts that differ only in case share one compiled expression, so adding one again returns
    // the existing index.
    EXPECT_EQ(p.AddExpression("Y = X"), p.AddExpression("y = x"));
    EXPECT_EQ(p.AddExpression("y = 2 * x"), i);
    // An empty text is no error and gives index -1, which then reads as NaN; a text of blanks
    // raises "Empty expression" instead.
    EXPECT_EQ(p.AddExpression(""), -1);
    EXPECT_EQ(p.CurrentIndex(), -1);
    EXPECT_TRUE(std::isnan(p.Evaluate("")));
    EXPECT_TRUE(std::isnan(p.AsFloat(-1)));
    // Constant parts fold; the random function never does.
    EXPECT_EQ(p.ExpressionSize(p.AddExpression("2 * 3 + 1")), 0);
    // The size counts the operations left to run: 2 + 3 folds into 5, which leaves one
    // multiplication.
    EXPECT_EQ(p.ExpressionSize(p.AddExpression("x * (2 + 3)")), 1);
    const int r = p.AddExpression("random");
    EXPECT_EQ(p.ExpressionSize(r), 1);
    const double a = p.AsFloat(r);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1);
    // Each AsFloat runs the expression again and so draws a new number.
    EXPECT_NE(a, p.AsFloat(r));
    p.ClearExpressions();
    EXPECT_EQ(p.ExpressionCount(), 0);
    // y still has the 10 from EvaluateAll; "y = x" was compiled but not run, or it would be 5.
    EXPECT_EQ(p.Evaluate("y"), 10) << "words outlive their expressions";
}

TEST(ExpressionParser, StringsFunctionsAndResultForms)
{
    TExpressionParser p;
    // The bound string carries its own quotes, like a literal in an expression, and is read again
    // at each evaluation.
    QString s = "'abc'";
    p.DefineStringVariable("s", &s);
    const int in = p.AddExpression("s in 'x,abc'");
    EXPECT_TRUE(p.AsBoolean(in));
    s = "'q'";
    EXPECT_FALSE(p.AsBoolean(in));
    EXPECT_EQ(p.AsString(in), "False");
    EXPECT_EQ(p.AsString(p.AddExpression("2 > 1")), "True");
    EXPECT_EQ(p.AsString(p.AddExpression("1/3")), "0.3333333333");
    // Only results that stand for true or false convert; a third is refused rather than rounded.
    EXPECT_THROW(p.AsBoolean(p.AddExpression("1/3")), EParserException);
    EXPECT_EQ(p.AsHexadecimal(p.AddExpression("255")), "$FF");
    // A function reads its arguments through pointers and leaves its result in Res; the last
    // argument here is the number of operands.
    p.DefineFunction("twice", [](TExpressionRec &r) { r.Res = 2 * *r.Args[0]; }, 1);
    EXPECT_EQ(p.Evaluate("twice(4) + 1"), 9);
    p.ReplaceFunction("twice", TFunction::CreateOper("twice", [](TExpressionRec &r) { r.Res = 3 * *r.Args[0]; },
                                                     1, false, 0));
    EXPECT_EQ(p.Evaluate("twice(5)"), 15);
    EXPECT_THROW(TFunction::CreateOper("five", nullptr, 5, false, 0), EParserException);
}

TEST(ExprWords, ConstantsListsAndMembership)
{
    EXPECT_EQ(TStringConstant("'ab'").AsString(), "ab");
    // Quotes are removed only as a pair, so an unclosed string keeps its opening quote.
    EXPECT_EQ(TStringConstant("'ab").AsString(), "'ab");
    EXPECT_EQ(TStringConstant("'").AsString(), "");
    EXPECT_EQ(TStringConstant("''").AsString(), "");
    // An empty text means no value and gives NaN, while a text that is not a number raises.
    EXPECT_TRUE(std::isnan(TDoubleConstant("c", "").Value()));
    EXPECT_TRUE(std::isnan(TGeneratedVariable("g").Value()));
    EXPECT_THROW(TDoubleConstant("c", "x1"), EParserException);
    TExpressList list;
    EXPECT_NE(list.Add(std::make_unique<TGeneratedVariable>("Beta")), nullptr);
    EXPECT_NE(list.Add(std::make_unique<TGeneratedVariable>("alpha")), nullptr);
    // Add takes ownership but refuses a name already in the list, whatever its case, and returns
    // null.
    EXPECT_EQ(list.Add(std::make_unique<TGeneratedVariable>("BETA")), nullptr);
    ASSERT_EQ(list.count(), 2);
    // The list is sorted by name and not by order of insertion, so an index can shift when a word
    // is added.
    EXPECT_EQ(list.at(0)->Name(), "alpha");
    EXPECT_EQ(list.IndexOf(list.Find("beta")), 1);
    EXPECT_THROW(TLogicalStringOper("==", list.at(0), list.at(1)), EParserException);
}

TEST(ExpressionParser, CommaLocaleUsesSemicolonsAndStillReadsPoints)
{
    // The scope has to come before the parser, which takes its separators from the format in
    // force.
    TUserFormatScope comma(',');
    TExpressionParser p;
    EXPECT_EQ(p.ArgSeparator(), u';');
    // The comma is the decimal sign here, leaving two arguments, 1.5 and 2; read as a separator it
    // would make three, which max refuses.
    EXPECT_EQ(p.Evaluate("max(1,5; 2)"), 2);
    EXPECT_EQ(p.Evaluate("max(1.5; 1)"), 1.5);
    EXPECT_DOUBLE_EQ(p.Evaluate("2^0,5"), std::sqrt(2.0));
    TUserFormatScope point('.');
    TExpressionParser q;
    EXPECT_EQ(q.ArgSeparator(), u',');
    EXPECT_EQ(q.Evaluate("max(1.5; 2)"), 2) << "a semicolon separates arguments everywhere";
}

TEST(ExpressionParser, BoundedAgainstHostileText)
{
    TExpressionParser p;
    // One bracket over the limit has to raise; the text below uses the limit exactly and must
    // still evaluate.
    const QString deep = QString(TExpressionParser::MaxNesting + 1, u'(') + "1" +
                         QString(TExpressionParser::MaxNesting + 1, u')');
    EXPECT_THROW(p.AddExpression(deep), EParserException);
    const QString fine = QString(TExpressionParser::MaxNesting, u'(') + "1" + QString(TExpressionParser::MaxNesting, u')');
    EXPECT_EQ(p.Evaluate(fine), 1);
    QString longText = "1";
    while (longText.size() <= TExpressionParser::MaxExpressionLength)
        longText += "+1";
    EXPECT_THROW(p.AddExpression(longText), EParserException);
    // Cutting to one below the limit leaves a text that ends in a digit, provided the limit is
    // even. With a limit of 10, the nine characters "1+1+1+1+1" give 5, half the limit.
    longText.truncate(TExpressionParser::MaxExpressionLength - 1);
    EXPECT_EQ(p.Evaluate(longText), TExpressionParser::MaxExpressionLength / 2);
    EXPECT_THROW(p.Evaluate("1e300!"), EMathError);
    // This has more hexadecimal digits than 64 bits can hold, and must raise rather than wrap
    // around.
    EXPECT_THROW(p.Evaluate("$ffffffffffffffffff"), EParserException);
}

// Thousands of random expressions from the parser's own alphabet: each one
// either compiles and evaluates, or fails with one of the program's errors.
TEST(ExpressionParser, RandomExpressionsFailCleanly)
{
    const char *atoms[] = {"1", "2.5", "0", "-", "+", "*", "/", "^", "(", ")", ",", ";", "!", "%", "x", "y", "z",
                           "=", "==", "<>", "<", ">=", "not", "and", "or", "div", "mod", "in", "max", "if",
                           "sin", "random", "'a'", "'b,c'", "$1f", "1e3", "pi", " ", "e", ".", "$", "&&", "sqrt",
                           "ln", "randg", "5!", "1e400", "(((", ")))"};
    // The fixed seed repeats the same texts on every run with one standard library; another
    // library's distributions may pick different ones.
    std::mt19937 rng(20240521);
    std::uniform_int_distribution<int> pick(0, int(std::size(atoms)) - 1);
    std::uniform_int_distribution<int> length(1, 24);
    TExpressionParser p;
    double x = 1.5;
    // Only x is bound. y and z become names of the parser, whose values carry over from one text
    // to the next, so a failure may depend on the texts before it.
    p.DefineVariable("x", &x);
    int compiled = 0;
    int refused = 0;
    for (int n = 0; n < 5000; ++n) {
        QString text;
        for (int k = length(rng); k > 0; --k)
            text += QString::fromLatin1(atoms[pick(rng)]);
        try {
            p.Evaluate(text);
            // An exception of another type is not caught here and fails the test.
            ++compiled;
        } catch (const ETrellinError &) {
            ++refused;
        }
        // Keeps the list of compiled expressions short; assigned names stay.
        if (n % 500 == 0)
            p.ClearExpressions();
    }
    // Both bounds guard against a parser that refuses, or accepts, nearly everything and would
    // otherwise pass.
    EXPECT_GT(compiled, 100);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(compiled + refused, 5000);
}
