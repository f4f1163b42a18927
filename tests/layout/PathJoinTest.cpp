// Two paths joined where their ends meet.
#include <gtest/gtest.h>

#include "layout/PathJoin.h"

#include <string>

namespace {

Tpolygon Path(std::initializer_list<Tvertex> points)
{
    Tpolygon p;
    for (const Tvertex &v : points)
        p.AddVertex(v);
    return p;
}

// Coordinates are cut to whole numbers, so 2.0000001 prints as 2 and the tolerance row can't tell
// which of the two nearly equal points was kept.
std::string Text(const Tpolygon &p)
{
    std::string s;
    for (int i = 0; i < p.Fsize; ++i)
        s += (i ? " " : "") + std::to_string(int(p.GetVertex(i).x)) + "," + std::to_string(int(p.GetVertex(i).y));
    return s;
}

} // namespace

TEST(PathJoin, EveryPairOfMeetingEnds)
{
    // Runs from 0,0 to 2,0; the rows place an end of the other path on one of these.
    const Tpolygon a = Path({{0, 0}, {1, 0}, {2, 0}});
    const struct {
        const char *name;
        Tpolygon b;
        const char *joined; // empty: no join
    } rows[] = {
        {"first meets first", Path({{0, 0}, {0, 1}}), "0,1 0,0 1,0 2,0"},
        {"first meets last", Path({{0, 2}, {0, 1}, {0, 0}}), "0,2 0,1 0,0 1,0 2,0"},
        {"last meets first", Path({{2, 0}, {2, 1}}), "0,0 1,0 2,0 2,1"},
        {"last meets last", Path({{3, 3}, {2, 0}}), "0,0 1,0 2,0 3,3"},
        {"within the tolerance", Path({{2.0000001, 0}, {2, 1}}), "0,0 1,0 2,0 2,1"},
        {"apart", Path({{5, 5}, {6, 6}}), ""},
        {"empty", Path({}), ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<Tpolygon> j = JoinPathPoints(a, r.b);
        // A failed join becomes an empty string, matching the rows that expect none.
        EXPECT_EQ(j ? Text(*j) : std::string(), r.joined);
        if (j) {
            // The meeting point is kept once: 3 and 2 points join into 4.
            EXPECT_EQ(j->Fsize, a.Fsize + r.b.Fsize - 1);
        }
    }
    // Both ends meeting (a closed loop): the later of the meeting pairs decides.
    const std::optional<Tpolygon> loop = JoinPathPoints(a, Path({{2, 0}, {1, 1}, {0, 0}}));
    // Both 0,0 and 2,0 meet here; a's last with b's first wins, so b follows a unreversed and 0,0
    // stands at both ends.
    ASSERT_TRUE(loop);
    EXPECT_EQ(Text(*loop), "0,0 1,0 2,0 1,1 0,0");
}
