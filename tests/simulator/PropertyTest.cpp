/*
 * Pins down how a Tproperty turns text into a value and back. One group of tests drives it the way
 * a user does, through scaled values, typed text and an expression bound to an equation variable.
 * Another sends properties through Writestr and Readstr, or Write and Read, and compares the text
 * as well as the fields, since a stored record has to come back unchanged. Refused input must
 * leave the old value in place. The last test covers TpropertyList, which builds properties from
 * record lines and binds them to the equations passed in.
 */
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "UserFormatScope.h"
#include "simulator/Property.h"
#include "simulator/expressions/Equations.h"

#include <cmath>

namespace {

// Unit and scale are set before SetAbsValue, which takes the value in base units (farads, watts,
// kelvin). The name is "C" whatever the unit, so the error text expected for an inductance further
// down also says "C".
Tproperty Numeric(TUnitType unit, int scale, double value)
{
    Tproperty p("C");
    p.Proptype = PT_Float;
    p.UnitType = unit;
    p.ScaleIndex = scale;
    p.SetAbsValue(value);
    return p;
}


} // namespace

TEST(Property, DisplayUnitsBothWays)
{
    struct TCase {
        const char *name;
        TUnitType unit;
        int scale;
        double base;
        double shown;
    };
    // Base is the stored value and shown the number in the chosen scale. 1 W is 1000 mW, hence 30
    // dBm; 300.15 K less 273.15 is 27 degC; a gain of 100 gives 20 dB, so gain is kept as a power
    // ratio (10 log10). Angles are kept in degrees.
    const TCase cases[] = {
        {"pF", UTCap, 1, 1e-12, 1},       {"dBm", UTpower, 12, 0.001, 0}, {"dBm 30", UTpower, 12, 1, 30},
        {"dBu", UTpower, 11, 1e-6, 0},   {"dBW", UTpower, 13, 10, 10},    {"degC", UTtemp, 1, 300.15, 27},
        {"degF", UTtemp, 2, 255.3722222222222, 0}, {"Rad", UTangle, 1, 180, M_PI}, {"gain dB", UTgain, 1, 100, 20},
        {"MHz", UTFreq, 7, 2.5e6, 2.5},  {"none", UTnone, 0, 7, 7},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tproperty p = Numeric(c.unit, c.scale, c.base);
        EXPECT_NEAR(p.GetScaledValue(), c.shown, 1e-9);
        p.SetScaledValue(c.shown);
        // The tolerance follows the base value because the bases run from 1e-12 to 2.5e6; a fixed
        // 1e-9 would accept anything for the picofarad row.
        EXPECT_NEAR(p.Value, c.base, std::fabs(c.base) * 1e-12);
        EXPECT_TRUE(p.IsValue);
    }
    Tproperty cap = Numeric(UTCap, 1, 0);
    cap.SetScaledValue(4.7);
    EXPECT_DOUBLE_EQ(cap.Value, 4.7e-12);
    EXPECT_EQ(cap.ScaleText(), "pF");
}

TEST(Property, WhatTheUserTypes)
{
    Tproperty p = Numeric(UTCap, 1, 1e-12);
    // Limits are in display units, here 1 to 3 pF. Typed numbers outside them are clamped, not
    // refused: 5 becomes 3 and 0.5 becomes 1.
    p.SetMinMax(1, 3);
    p.SetPropScaled("Cbase");
    EXPECT_FALSE(p.IsValue);
    EXPECT_EQ(p.ValueString, "Cbase");
    EXPECT_EQ(p.Value, 1e-12) << "letters leave the value untouched";
    p.SetPropScaled("5");
    EXPECT_TRUE(p.IsValue);
    EXPECT_DOUBLE_EQ(p.GetScaledValue(), 3);
    p.SetPropScaled("0.5");
    EXPECT_DOUBLE_EQ(p.GetScaledValue(), 1);
    {
        TUserFormatScope comma(',');
        p.SetPropScaled("2,5");
        EXPECT_TRUE(p.IsValue);
        EXPECT_DOUBLE_EQ(p.GetScaledValue(), 2.5);
        // With a comma as the user's decimal sign, a point is still accepted.
        p.SetPropScaled("2.25");
        EXPECT_DOUBLE_EQ(p.GetScaledValue(), 2.25);
    }
    Tproperty n("N");
    n.Proptype = PT_Int;
    n.SetPropScaled("2.5");
    EXPECT_EQ(n.Valueint, 2);
    const QStringList choices = {"Open", "Short"};
    Tproperty l("End");
    l.Proptype = PT_list;
    l.VarList = &choices;
    l.SetPropScaled("Short");
    EXPECT_EQ(l.Valueint, 1);
    EXPECT_EQ(l.ValAsText(), "Short");
    // Text that matches no choice gives index -1, so code that indexes VarList with Valueint has
    // to check it first.
    l.SetPropScaled("Load");
    EXPECT_EQ(l.Valueint, -1);

    Tproperty ind = Numeric(UTind, 2, 1.23456e-9);
    // Digits are cut, not rounded: 1.23456 to three decimals would round to 1.235. An argument of
    // 0 shows the value uncut.
    EXPECT_EQ(ind.GetText(3), "1.234 nH");
    EXPECT_EQ(ind.GetText(0), "1.23456 nH");
    ind.SetPropScaled("Lx");
    EXPECT_EQ(ind.GetText(3), "Lx nH");
    try {
        ind.GetScaledValue();
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(std::string(e.what()), "Unknown identifier -Lx in property \"C\"");
    }
    TEquations eq;
    const QStringList text = {"Lx = 4.5"};
    eq.Setequations(nullptr, &text);
    // Until Pvar is bound, evaluating the name throws. Once bound, the variable counts in the
    // property's scale: 4.5 means 4.5 nH, so the absolute value is 4.5e-9.
    ind.Pvar = eq.GetVar("Lx");
    EXPECT_EQ(ind.GetScaledValue(), 4.5);
    EXPECT_DOUBLE_EQ(ind.GetAbsValue(), 4.5e-9);
    eq.Setequations(nullptr, &text); // the old record is released by the equations
    EXPECT_DOUBLE_EQ(ind.GetAbsValue(), 4.5e-9) << "the binding keeps its record alive";
}

TEST(Property, RecordsRoundTrip)
{
    Tproperty limits = Numeric(UTCap, 1, 4.7e-12);
    limits.SetMinMax(1, 100);
    limits.Visible = true;
    limits.Tol = 5;
    Tproperty expr = limits;
    // The comma inside the expression, like the one in the file name below, would split the record
    // if the text were not quoted.
    expr.SetPropScaled("max(a,b)");
    Tproperty text("File");
    text.Proptype = PT_string;
    text.ValueString = "c:\\data\\amp, final.s2p";
    text.IsValue = true;
    Tproperty power = Numeric(UTpower, 12, 1);
    Tproperty count("P");
    count.Proptype = PT_Int;
    count.Valueint = 3;
    count.IsValue = true;
    count.Yield = true;
    for (const Tproperty *p : {&limits, &expr, &text, &power, &count}) {
        SCOPED_TRACE(p->Writestr().toStdString());
        Tproperty back;
        ASSERT_TRUE(back.Readstr(p->Writestr()));
        EXPECT_EQ(back.Name, p->Name);
        EXPECT_EQ(back.IsValue, p->IsValue);
        // A record has a single value field, holding either the number or the text. A numeric
        // property therefore returns with an empty ValueString, and an expression returns with
        // Value 0 even though expr still held 4.7e-12.
        EXPECT_EQ(back.ValueString, p->IsValue && p->Proptype != PT_string ? QString() : p->ValueString);
        EXPECT_EQ(back.Value, p->IsValue ? p->Value : 0);
        EXPECT_EQ(back.Valueint, p->Valueint);
        EXPECT_DOUBLE_EQ(back.GetMinVal(), p->GetMinVal());
        EXPECT_DOUBLE_EQ(back.GetMaxVal(), p->GetMaxVal());
        EXPECT_EQ(back.Tol, p->Tol);
        EXPECT_EQ(back.Proptype, p->Proptype);
        EXPECT_EQ(back.UnitType, p->UnitType);
        EXPECT_EQ(back.ScaleIndex, p->ScaleIndex);
        EXPECT_EQ(back.Visible, p->Visible);
        EXPECT_EQ(back.Yield, p->Yield);
        EXPECT_EQ(back.Writestr(), p->Writestr());
    }
    EXPECT_EQ(power.Writestr(), "Property=\"C\",1,2,9,12,0,0,0,0,-1,0,0,0,0") << "no limits stay no limits";
    {
        // The user's decimal comma must not reach the record, where commas separate the fields.
        TUserFormatScope comma(',');
        EXPECT_EQ(limits.Writestr(), "Property=\"C\",4.7e-12,2,3,1,1,100,5,-1,-1,0,0,0,0");
    }
    // The multi-line form carries the same fields.
    QStringList block;
    expr.Write(block, "  ");
    EXPECT_EQ(block.first(), "  Property=\"C\"");
    TFileParser F(block);
    // The caller consumes the header line and the name; Read continues from the line after it.
    F.GetLine();
    Tproperty again;
    again.Name = F.GetString();
    again.Read(F);
    EXPECT_EQ(again.Writestr(), expr.Writestr());

    Tproperty untouched = limits;
    // A line with another keyword is reported by false, whereas a malformed Property record
    // throws.
    EXPECT_FALSE(untouched.Readstr("Prop=x,1,2,3,1,1,100,5,-1,-1,0,0,0,0"));
    EXPECT_EQ(untouched.Writestr(), limits.Writestr());
}

TEST(Property, OlderUnquotedRecordsReadAsBefore)
{
    Tproperty p;
    ASSERT_TRUE(p.Readstr("Property=C , 4.7e-12 ,2,3,1,1,100,5,-1,-1,0,0,0, true"));
    EXPECT_EQ(p.Name, "C");
    EXPECT_DOUBLE_EQ(p.Value, 4.7e-12);
    EXPECT_DOUBLE_EQ(p.GetMaxVal(), 100);
    EXPECT_TRUE(p.Yield);
    ASSERT_TRUE(p.Readstr("Property=L,Lbase,2,4,2,0,0,0,-1,0,0,0,0,0"));
    EXPECT_FALSE(p.IsValue);
    EXPECT_EQ(p.ValueString, "Lbase");
    ASSERT_TRUE(p.Readstr("Property=X,'a' in 'b',0,0,0,0,0,0,-1,0,0,0,0,0"));
    EXPECT_EQ(p.ValueString, "'a' in 'b'") << "a leading quote of an old record is text";
    // In turn: a type that is no number, a limit that is no number, an unknown flag word, a type
    // out of range, and text in the value field while the tenth field says it is a number.
    for (const char *bad : {"Property=C,1,two,3,1,1,100,5,-1,-1,0,0,0,0", "Property=C,1,2,3,1,x,100,5,-1,-1,0,0,0,0",
                            "Property=C,1,2,3,1,1,100,5,-1,maybe,0,0,0,0", "Property=C,1,9,3,1,1,100,5,-1,-1,0,0,0,0",
                            "Property=\"C\",x,2,3,1,1,100,5,-1,-1,0,0,0,0"}) {
        SCOPED_TRACE(bad);
        Tproperty q = Numeric(UTCap, 1, 1e-12);
        EXPECT_THROW(q.Readstr(bad), EConvertError);
        EXPECT_EQ(q.Value, 1e-12) << "a refused record changes nothing";
    }
}

TEST(Property, LimitsThatCannotBeWrittenBackAreRefused)
{
    // A dB limit far above zero overflows its watts, one far below underflows
    // them, and a limit or tolerance next to the largest double rounds past it
    // in fifteen digits: each would be written as a record that no longer reads.
    const struct {
        const char *name;
        const char *record;
    } rows[] = {
        {"dBm minimum overflows", "Property=\"P\",1,2,9,12,1e79,0,0,-1,-1,0,0,0,0"},
        {"dBm maximum underflows", "Property=\"P\",1,2,9,12,0,-4000,0,-1,-1,0,0,0,0"},
        {"dBm limit to a denormal", "Property=\"P\",1,2,9,12,-3200,0,0,-1,-1,0,0,0,0"},
        {"linear maximum at the largest double", "Property=\"C\",1,2,3,0,0,1.7976931348623157e308,0,-1,-1,0,0,0,0"},
        {"GHz maximum beyond range in hertz", "Property=\"F\",1,2,1,8,0,1e299,0,-1,-1,0,0,0,0"},
        {"tolerance at the largest double", "Property=\"C\",1,2,3,1,1,100,1.7976931348623157e308,-1,-1,0,0,0,0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Tproperty p = Numeric(UTCap, 1, 1e-12);
        EXPECT_THROW(p.Readstr(row.record), EConvertError);
        EXPECT_EQ(p.Value, 1e-12) << "a refused record changes nothing";
    }
    // The multi-line form is held to the same limits, whatever the order of its lines.
    TFileParser F(QStringList{"  MinMaxTol=1e79,0,0", "  Unittype=9", "  Scale=12", "End"});
    Tproperty q;
    EXPECT_THROW(q.Read(F), EConvertError);
    // Limits in range of a dB unit still read back the same.
    Tproperty ok;
    ASSERT_TRUE(ok.Readstr("Property=\"P\",1,2,9,12,-300,300,0,-1,-1,0,0,0,0"));
    EXPECT_DOUBLE_EQ(ok.GetMinVal(), -300);
    EXPECT_DOUBLE_EQ(ok.GetMaxVal(), 300);
    Tproperty back;
    ASSERT_TRUE(back.Readstr(ok.Writestr()));
    EXPECT_EQ(back.Writestr(), ok.Writestr());
}

TEST(Property, TemperatureLimitsReadBackTheSameEveryTime)
{
    // Celsius and Fahrenheit are kelvin less an offset, which takes the last
    // digits of a small limit: written and read again, the text must not move.
    const char *records[] = {"Property=\"C-\",0,2,11,2,0,11,0,-1,-1,0,0,0,0",
                             "Property=\"T\",0,2,11,1,-40,0.001,0,-1,-1,0,0,0,0"};
    // Near 273 K doubles lie about 5.7e-14 apart, so 0.001 degC recovered by subtraction is
    // already wrong around the eleventh digit.
    for (const char *record : records) {
        SCOPED_TRACE(record);
        Tproperty p;
        ASSERT_TRUE(p.Readstr(record));
        QString text = p.Writestr();
        for (int round = 0; round < 5; ++round) {
            Tproperty back;
            ASSERT_TRUE(back.Readstr(text));
            EXPECT_EQ(back.Writestr(), text);
            text = back.Writestr();
        }
        Tproperty first;
        ASSERT_TRUE(first.Readstr(record));
        // Compared exactly, since the limit must equal the number in the record's seventh field
        // (section counts from 0).
        EXPECT_EQ(first.GetMaxVal(), QString::fromLatin1(record).section(u',', 6, 6).toDouble());
    }
}

TEST(Property, ListsCopyAndBind)
{
    TEquations eq;
    const QStringList text = {"Lb = 2"};
    eq.Setequations(nullptr, &text);
    TpropertyList list;
    // The Comment line is skipped, which leaves two properties. Lookup ignores case, and L
    // evaluates to 2 through the variable Lb.
    list.ReadProperties({"Property=\"L\",\"Lb\",2,4,2,0,0,0,-1,0,0,-1,0,0", "Comment=not a property",
                         "Property=\"N\",3,1,0,0,0,0,0,0,-1,0,0,0,0"},
                        &eq);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.find("l")->GetScaledValue(), 2);
    EXPECT_TRUE(list.find("L")->Tune);
    auto copy = list.dup();
    EXPECT_FALSE(copy->find("L")->Tune) << "a clone is not tuned";
    // Changing the copy and assigning it back shows that Assign carries over values, here 7 in
    // place of 3.
    copy->find("N")->Valueint = 7;
    list.Assign(*copy);
    EXPECT_EQ(list.find("N")->Valueint, 7);
    EXPECT_EQ(list.find("missing"), nullptr);
}
