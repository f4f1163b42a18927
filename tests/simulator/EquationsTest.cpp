/*
 * Checks how TEquations splits equation text into independent variables, whose line holds a plain
 * number, and derived ones, whose line is an expression. The tests load text with Setequations,
 * read results with GetValue, and use Setvalue to change a number, which runs the expressions
 * again and rewrites that variable's line. Parameters come in as a separate list of shared
 * variables, so a change made through TEquations also shows in the caller's list.
 */
#include <gtest/gtest.h>

#include "UserFormatScope.h"
#include "simulator/expressions/Equations.h"

#include <cmath>

namespace {


pvariable Param(const char *name, double value)
{
    auto p = std::make_shared<Tvariable>();
    p->name = name;
    p->value = value;
    p->index = -1;
    p->isparam = true;
    return p;
}

} // namespace

TEST(Equations, IndependentAndDerivedVariables)
{
    TEquations eq;
    const QStringList text = {"x = 5", "y = x + 1", "z=1e-3", "w = .5", "v = 5 V", "", "u = x * gain"};
    TVariableList params = {Param("gain", 10)};
    EXPECT_THROW(eq.Setequations(&params, &text), EParserException) << "5 V is two operands in a row";
    const QStringList good = {"x = 5", "y = x + 1", "z=1e-3", "w = .5", "", "u = x * gain", "a b = 1"};
    try {
        eq.Setequations(&params, &good);
        ADD_FAILURE() << "a name with a blank is an expression the parser refuses";
    } catch (const EParserException &e) {
        // Line counts from one and includes the blank line, so "a b = 1", item 6 of the list, is
        // reported as 7.
        EXPECT_EQ(e.Line, 7);
        EXPECT_EQ(std::string(e.what()), "a two space limited variables/constants");
    }
    // The four are gain, x, z and w; y and u are derived and not counted.
    EXPECT_EQ(eq.IVcount(), 4) << "the lines before the fault stay";
    const QStringList ok = good.mid(0, 6);
    eq.Setequations(&params, &ok);
    ASSERT_EQ(eq.IVcount(), 4);
    EXPECT_EQ(eq.GetIvar(0).name, "gain");
    EXPECT_EQ(eq.GetIvar(1).name, "x");
    EXPECT_EQ(eq.GetIvar(1).index, 0);
    // Names are looked up without regard to case.
    EXPECT_EQ(eq.GetValue("Z"), 0.001);
    EXPECT_EQ(eq.GetValue("w"), 0.5);
    EXPECT_EQ(eq.GetValue("y"), 6);
    EXPECT_EQ(eq.GetValue("u"), 50);
    // An unknown name reads as 0, so the value alone cannot tell it from a variable that is 0.
    EXPECT_EQ(eq.GetValue("nobody"), 0);
    EXPECT_EQ(eq.Dvariables.size(), 2);
    EXPECT_THROW(eq.GetIvar(4), ERangeError);

    // The change runs y again, 2.5 + 1 = 3.5, and rewrites x's line without blanks; the other
    // lines keep their spelling.
    eq.Setvalue("X", 2.5);
    EXPECT_EQ(eq.GetValue("y"), 3.5);
    EXPECT_EQ(eq.Strings()[0], "x=2.5");
    eq.Setvalue("gain", 2);
    EXPECT_EQ(eq.GetValue("u"), 5);
    EXPECT_EQ(eq.Strings(), QStringList({"x=2.5", "y = x + 1", "z=1e-3", "w = .5", "", "u = x * gain"}))
        << "a parameter leaves the text alone";
    // Setting an unknown name does nothing; the 2 below comes from the earlier change of gain.
    eq.Setvalue("nobody", 1);
    EXPECT_EQ(params[0]->value, 2);
    eq.Setequations(nullptr, nullptr);
    EXPECT_EQ(eq.IVcount(), 0);
    EXPECT_TRUE(eq.Strings().isEmpty());
}

TEST(Equations, LaterAssignmentsAndSharedNames)
{
    TEquations eq;
    // Even a constant sum makes the line an expression: x has a value but is no independent
    // variable, so GetVar finds none.
    const QStringList derived = {"x = 5 + 1"};
    eq.Setequations(nullptr, &derived);
    EXPECT_EQ(eq.IVcount(), 0);
    EXPECT_EQ(eq.GetValue("x"), 6);
    EXPECT_EQ(eq.GetVar("x"), nullptr);
    // y reads x before x's line assigns it: NaN on the first pass, set by the next.
    const QStringList text = {"y = x * 2", "x = 3 + 0", "k = 1"};
    eq.Setequations(nullptr, &text);
    EXPECT_TRUE(std::isnan(eq.GetValue("y")));
    // k appears in neither expression, but setting it runs them all: y now finds x = 3 and becomes
    // 6.
    eq.Setvalue("k", 2);
    EXPECT_EQ(eq.GetValue("y"), 6);
    // An independent line whose name an expression used before keeps the derived variable.
    const QStringList shadow = {"q = 4 + 0", "q = 7"};
    eq.Setequations(nullptr, &shadow);
    EXPECT_EQ(eq.Parser().Evaluate("q"), 4);
}

TEST(Equations, CommaLocaleTextAndWriteBack)
{
    TUserFormatScope comma(',');
    TEquations eq;
    const QStringList text = {"x = 1,5", "t = 2"};
    eq.Setequations(nullptr, &text);
    EXPECT_EQ(eq.IVcount(), 1) << "1,5 is an expression line";
    EXPECT_EQ(eq.GetValue("x"), 1.5);
    // Written as "t=2,25", the line would be read back as an expression, as x is above.
    eq.Setvalue("t", 2.25);
    EXPECT_EQ(eq.Strings()[1], "t=2.25") << "the file keeps a point in every locale";
    const QStringList again = eq.Strings();
    eq.Setequations(nullptr, &again);
    EXPECT_EQ(eq.IVcount(), 1) << "t is still tunable";
}

// A netlist without equations makes no parser until something asks it to
// evaluate: then in the number format the user has at that moment.
TEST(Equations, WithoutTextExpressionsStillEvaluate)
{
    TEquations eq;
    const QStringList none;
    eq.Setequations(nullptr, &none);
    eq.Setvalue("x", 1); // no variable, nothing to evaluate
    EXPECT_EQ(eq.IVcount(), 0);
    EXPECT_TRUE(eq.Dvariables.isEmpty());
    {
        // The parser is made by the first Evaluate, inside this scope, so "1,5 * 2" is 1.5 * 2 =
        // 3.
        TUserFormatScope comma(',');
        EXPECT_EQ(eq.Evaluate("1,5 * 2"), 3);
    }
    EXPECT_EQ(eq.GetValue("x"), 0);
    TVariableList params = {Param("gain", 4)};
    eq.Setequations(&params, &none);
    EXPECT_EQ(eq.Evaluate("gain * 2.5"), 10) << "the parameters are bound without text";
    eq.Setvalue("gain", 2);
    EXPECT_EQ(eq.Evaluate("gain * 2.5"), 5);
    eq.Setequations(nullptr, nullptr);
    EXPECT_EQ(eq.Evaluate("7 - 2"), 5) << "a cleared text evaluates as a new one";
}
