// Limit lines: the test of a value, the project block and the project list.
#include "chartpages/Limits.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

// Exercises limit lines as data, without a dialog: pass or fail of a value, the text block that
// stores a line, copying, and the list that owns lines by name. Line builds a limit of a given
// kind from its points for the pass tests. Reading a block back takes a fixed order: GetLine steps
// to the heading, ReadLimitName supplies the name for the constructor, and Load takes the rest
// through Endlimit.
TLimit Line(int kind, std::initializer_list<TXYZpoint> points)
{
    TLimit l("L", kind);
    for (const TXYZpoint &p : points)
        l.Addpoint(p.x, p.y, p.z);
    return l;
}

} // namespace

TEST(Limits, NewLimitHasTheDefaults)
{
    TLimit l("mask");
    EXPECT_EQ(l.Gtype, 0);
    EXPECT_EQ(l.Hash, 5);
    EXPECT_TRUE(l.enabled);
    EXPECT_EQ(l.Target, 0);
    EXPECT_EQ(l.Tol, 0);
    EXPECT_EQ(l.count(), 0);
}

TEST(Limits, TestLimitFollowsTheKinds)
{
    struct Case {
        // Kind 0 holds values below the line through the y of the points, kind 1 holds them above
        // it, and kind 2 keeps them between the y and z lines with both edges allowed.
        int kind;
        double x, y;
        bool pass;
    };
    // Points (1, 0 .. 10), (3, 10 .. 20), (5, 20 .. 30).
    const Case cases[] = {
        {0, 0.5, 100, true},   // before the first point everything passes
        {1, 1, -100, true},    // at the first point too
        {0, 2, 4.9, true},     // bound 5 between the first two points
        {0, 2, 5, false},      // strictly below
        {1, 2, 5.1, true},
        {1, 2, 5, false},      // strictly above
        {0, 9, 19.9, true},    // beyond the last point its bound holds
        {0, 9, 20, false},
        {2, 2, 5, true},       // between 5 and 15
        {2, 2, 15, true},
        {2, 2, 4.9, false},
        {2, 2, 15.1, false},
        {2, 5, 30, true},
        {7, 2, 1e9, true},     // an unknown kind passes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.x << " " << c.y);
        // At x = 2, halfway between the points at 1 and 3, the y bound is 0 + (10 - 0) / 2 = 5 and
        // the z bound is 10 + (20 - 10) / 2 = 15. At x = 9 the last point's y of 20 still applies.
        const TLimit l = Line(c.kind, {{1, 0, 10}, {3, 10, 20}, {5, 20, 30}});
        EXPECT_EQ(l.TestLimit(c.x, c.y), c.pass);
    }
    EXPECT_TRUE(Line(0, {}).TestLimit(1, 1e9));
    EXPECT_FALSE(Line(0, {{1, 2, 0}, {1, 4, 0}}).TestLimit(2, 4)); // equal x: the later point's bound
}

TEST(Limits, BlockIsExactAndReadsBack)
{
    TLimit l("Bob's \"mask\"", 2);
    l.Target = 1.5;
    l.Tol = 0.25;
    l.Hash = 20;
    for (int i = 0; i < 9; ++i)
        l.Addpoint(i, -i, i + 0.5);
    QStringList F;
    l.AddText(F, QString());
    // Double quotes delimit the name, so those inside it are written as single quotes and come
    // back that way. Points are packed eight to a line as x,y,z triples, which puts the ninth on a
    // line of its own.
    const QStringList want = {
        "Limit=\"Bob's 'mask'\"", "  Goal=2", "  Target=1.5", "  Tol=0.25", "  Hash=20", "  count=9",
        "  0,0,0.5,1,-1,1.5,2,-2,2.5,3,-3,3.5,4,-4,4.5,5,-5,5.5,6,-6,6.5,7,-7,7.5", "  8,-8,8.5", "Endlimit"};
    EXPECT_EQ(F, want);

    TFileParser P(F);
    P.GetLine();
    TLimit back(ReadLimitName(P));
    back.Load(P);
    EXPECT_EQ(back.Name(), "Bob's 'mask'");
    EXPECT_EQ(back.Gtype, 2);
    EXPECT_EQ(back.Target, 1.5);
    EXPECT_EQ(back.Tol, 0.25);
    EXPECT_EQ(back.Hash, 20);
    ASSERT_EQ(back.count(), 9);
    EXPECT_EQ(back.values[8].z, 8.5);
}

TEST(Limits, EightPointsMakeOneLineAndNoneMakeNone)
{
    for (int n : {0, 8}) {
        SCOPED_TRACE(n);
        TLimit l("m");
        for (int i = 0; i < n; ++i)
            l.Addpoint(i, i, i);
        QStringList F;
        l.AddText(F, "  ");
        // Six lines come before the points and Endlimit follows them: 8 lines for eight points, 7
        // for none. A full line of eight must not leave an empty line after it.
        EXPECT_EQ(F.size(), 6 + (n ? 1 : 0) + 1);
        EXPECT_EQ(F.last(), "  Endlimit");
        TFileParser P(F);
        P.GetLine();
        TLimit back(ReadLimitName(P));
        back.Load(P);
        EXPECT_EQ(back.count(), n);
    }
}

TEST(Limits, OlderSingleQuotedNamesReadAndCutBlocksRaise)
{
    const QStringList block{"Limit='Bob''s mask'", "  Tol=3", "  Hash=20", "  count=1", "  1,2,3"};
    {
        TFileParser P(block);
        P.GetLine();
        TLimit l(ReadLimitName(P));
        // The block stops after its points. Load raises even though all the counted points were
        // there, because Endlimit is required.
        EXPECT_THROW(l.Load(P), ETrellinError);
    }
    TFileParser P(block + QStringList{"Endlimit"});
    P.GetLine();
    TLimit l(ReadLimitName(P));
    l.Load(P);
    // In a single-quoted name a doubled quote stands for one quote.
    EXPECT_EQ(l.Name(), "Bob's mask");
    EXPECT_EQ(l.Tol, 3);
    EXPECT_EQ(l.Hash, 20);
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.values[0].z, 3);
}

TEST(Limits, CloneAndAssign)
{
    TLimit l("m", 1);
    l.Target = 4;
    l.Hash = 9;
    l.Addpoint(1, 2, 3);
    const auto c = l.clone();
    EXPECT_EQ(c->Name(), "m");
    EXPECT_EQ(c->Gtype, 1);
    EXPECT_EQ(c->Hash, 9);
    EXPECT_EQ(c->count(), 1);
    EXPECT_EQ(c->Target, 0); // not copied
}

TEST(Limits, FindTakesTheLastOfANameAndNoneForEmpty)
{
    TLimits list;
    list.Add(std::make_unique<TLimit>("Mask"));
    TLimit *later = list.Add(std::make_unique<TLimit>("mask"));
    EXPECT_EQ(list.find("MASK"), later);
    EXPECT_EQ(list.find(""), nullptr);
    // Names match in any case. Remove takes the first match while find returns the last, so "Mask"
    // goes and the pointer to the later entry stays valid.
    EXPECT_TRUE(list.Remove("mask"));
    EXPECT_EQ(list.find("mask"), later);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Remove("none"));
}
