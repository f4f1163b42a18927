// The painting-order commands on lists of letters, upper case selected.
#include <gtest/gtest.h>

#include "numeric/DrawingOrder.h"

#include <cctype>
#include <string>

namespace {

bool Upper(char c)
{
    // std::isupper is undefined for negative values, which a plain char can hold, hence the cast.
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

} // namespace

TEST(DrawingOrder, EachCommandOnItsCases)
{
    using Command = void (*)(std::vector<char> &, bool (*)(char));
    // The end of a list is its front. BringFront moves the selected letters there in their order,
    // while SendBack puts them at the start one after another, so B and then D come out as "DB".
    // The single steps move a selected run as a whole: "ABc" becomes "cAB", not "AcB". An item
    // already at the end it moves towards stays put.
    const struct {
        const char *name;
        Command command;
        const char *before;
        const char *after;
    } rows[] = {
        {"front keeps the selected order", DrawingOrder::BringFront, "aBcDe", "aceBD"},
        {"back reverses the selected", DrawingOrder::SendBack, "aBcD", "DBac"},
        {"back of 3 and 5 of 6", DrawingOrder::SendBack, "abcDeF", "FDabce"},
        {"forwards one step", DrawingOrder::Bringforwards, "Abc", "bAc"},
        {"forwards at the end", DrawingOrder::Bringforwards, "abC", "abC"},
        {"forwards a run", DrawingOrder::Bringforwards, "ABc", "cAB"},
        {"backwards one step", DrawingOrder::Sendbackwards, "abC", "aCb"},
        {"backwards at the start", DrawingOrder::Sendbackwards, "Abc", "Abc"},
        {"nothing selected", DrawingOrder::SendBack, "abc", "abc"},
        {"empty", DrawingOrder::Bringforwards, "", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string before = r.before;
        std::vector<char> items(before.begin(), before.end());
        r.command(items, Upper);
        EXPECT_EQ(std::string(items.begin(), items.end()), r.after);
    }
}
