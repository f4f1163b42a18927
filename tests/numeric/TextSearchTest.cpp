// The linear-time text search against the standard library's plain one:
// every place, forwards and backwards, in texts of a few letters where
// patterns repeat, and the texts on which a plain search takes the product
// of the lengths.
#include "numeric/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::u16string Random(std::mt19937 &rng, std::size_t n, char16_t letters)
{
    std::u16string s(n, u'a');
    for (char16_t &c : s)
        c = char16_t(u'a' + rng() % letters);
    return s;
}

} // namespace

TEST(TextSearch, FindsWhatThePlainSearchFinds)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const char16_t letters = char16_t(1 + round % 3);
        const std::u16string text = Random(rng, rng() % 40, letters);
        // Half the patterns are cut from the text, so that they are found.
        std::u16string what = Random(rng, rng() % 8, letters);
        if (round % 2 == 0 && !text.empty()) {
            const std::size_t at = rng() % text.size();
            what = text.substr(at, rng() % (text.size() - at + 1));
        }
        for (std::size_t from = 0; from <= text.size() + 1; ++from) {
            SCOPED_TRACE(std::string(text.begin(), text.end()) + " / " + std::string(what.begin(), what.end()) +
                         " from " + std::to_string(from));
            const std::size_t first = text.find(what, from);
            ASSERT_EQ(FindText(text, what, from), first == std::u16string::npos ? NoText : first);
            const std::size_t last = text.rfind(what, from);
            ASSERT_EQ(FindLastText(text, what, from), last == std::u16string::npos ? NoText : last);
        }
        const std::size_t last = text.rfind(what);
        ASSERT_EQ(FindLastText(text, what), last == std::u16string::npos ? NoText : last);
    }
}

// A plain search of these takes about 10^13 steps; this one about 10^7.
TEST(TextSearch, TextsThatStallAPlainSearch)
{
    const std::size_t n = 8'000'000, m = 1'000'000;
    const std::u16string text(n, u'a');
    const struct {
        const char *name;
        std::u16string what;
    } cases[] = {{"a b then a's", u"b" + std::u16string(m - 1, u'a')},
                 {"a's then a b", std::u16string(m - 1, u'a') + u"b"},
                 {"a b in the middle", std::u16string(m / 2, u'a') + u"b" + std::u16string(m / 2, u'a')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindText(text, c.what), NoText);
        EXPECT_EQ(FindLastText(text, c.what), NoText);
    }
    const std::u16string found = std::u16string(n - 1, u'a') + u"b";
    EXPECT_EQ(FindText(found, cases[1].what), n - m);
    EXPECT_EQ(FindLastText(found, cases[1].what), n - m);
    EXPECT_EQ(FindText(found, std::u16string(m, u'a')), 0u);
    EXPECT_EQ(FindLastText(found, std::u16string(m, u'a')), n - 1 - m);
}
