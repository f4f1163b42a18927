/*
 * Checks how script text is cut into tokens and how the line readers take values from it. A test
 * puts text into the parser's Line, and the readers move In2 along it, so a test that reuses a
 * parser has to set In2 back to 1. Failures arrive as EAbort, while the message and the span are
 * read from the Script that owns the parser.
 */
#include "ScriptParser.h"

#include <vector>

using namespace qelt;
using scripttest::Script;

namespace {

// Collects the kinds up to PTEOF, which is not included. A bad token's EAbort passes through to
// the caller.
std::vector<TparseType> Tokens(Script &s, const std::string &text)
{
    s.p.Line = text;
    s.p.In1 = s.p.In2 = 1;
    std::vector<TparseType> kinds;
    while (s.p.GetItem() != PTEOF)
        kinds.push_back(s.p.ParseType);
    return kinds;
}

TEST(ScriptLexer, TokensOfOperatorsNumbersAndWords)
{
    struct Case {
        const char *text;
        std::vector<TparseType> kinds;
    };
    // A type name and a literal can share a kind: "float" and 2.5e-3 are both PTFloat. One
    // backslash is a PTchar, but two start a comment that ends with the line.
    const Case cases[] = {
        {"x<>y", {PTident, PTNEQ, PTident}},
        {"x!=y", {PTident, PTNEQ, PTident}},
        {"a:=b<=c>=d", {PTident, PTassign, PTident, PTLTE, PTident, PTGTE, PTident}},
        {"2.5e-3", {PTFloat}},
        {"12 3.25 7E2", {PTint, PTFloat, PTFloat}},
        {"float FLOAT Float", {PTFloat, PTFloat, PTFloat}},
        {"while WHILE wHiLe", {PTwhile, PTwhile, PTwhile}},
        {"integer string Complex Bool char", {PTint, PTstring, PTCPLX, PTbool, PTchar}},
        {"! & \\ @", {PTexclaim, PTAND, PTchar, PTchar}},
        {"a \\\\ comment to the end\nb", {PTident, PTident}},
        {"'single' \"double\"", {PTstring, PTstring}},
        {"_a1 b_2", {PTident, PTident}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        EXPECT_EQ(Tokens(s, c.text), c.kinds);
    }
}

TEST(ScriptLexer, ItemsOfLiterals)
{
    struct Case {
        const char *text;
        TparseType kind;
        const char *item;
    };
    // Item holds the text without its marks: the i suffix and the quotes are gone, while the case
    // of a name is kept.
    const Case cases[] = {
        {"3i", PTCPLX, "3"},
        {"2.5i", PTCPLX, "2.5"},
        {"\"a b\"", PTstring, "a b"},
        {"'it'", PTstring, "it"},
        {"Name1", PTident, "Name1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        s.p.Line = c.text;
        EXPECT_EQ(s.p.GetItem(), c.kind);
        EXPECT_EQ(s.p.Item, c.item);
    }
}

TEST(ScriptLexer, BadTokensReportWithTheirSpan)
{
    struct Case {
        const char *text;
        const char *message;
        int a, b;
    };
    // Spans count from 1 and end one past the token: "2." fills columns 1 and 2 and gives 1, 3. A
    // string may not cross a line end, so 'abc stops at 5.
    const Case cases[] = {
        {"2. ", "Malformed float", 1, 3},
        {"1e ", "Malformed float", 1, 3},
        {"x 1.e5", "Malformed float", 3, 5},
        {"\"abc", "Unterminated string", 1, 5},
        {"'abc\ndef'", "Unterminated string", 1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        EXPECT_THROW(Tokens(s, c.text), EAbort);
        EXPECT_EQ(s.Error(), c.message);
        EXPECT_EQ(s.span, std::make_pair(c.a, c.b));
    }
}

TEST(ScriptLexer, LineModeSkipsCommentAndEmptyLines)
{
    const auto lexer = TQeltparser::createEx({"! a comment", "", "   ! indented comment", "  1.5 -2  ", "last"});
    lexer->GetLine();
    EXPECT_EQ(lexer->Line, "1.5 -2");
    EXPECT_DOUBLE_EQ(lexer->GetFloat(), 1.5);
    EXPECT_DOUBLE_EQ(lexer->GetFloat(), -2.0);
    lexer->GetLine();
    EXPECT_EQ(lexer->GetIdent(), "last");
    lexer->GetLine();
    // Eot is set by the GetLine that finds no further line, not by the one that reads the last.
    EXPECT_TRUE(lexer->Eot);
}

TEST(ScriptLexer, LineModeReadersReportWhatTheyWanted)
{
    Script s;
    s.p.Line = "abc";
    EXPECT_THROW(s.p.GetFloat(), EAbort);
    EXPECT_EQ(s.Error(), "Expected float value, got abc");
    s.p.Line = "TRUE 1 0";
    s.p.In2 = 1;
    EXPECT_TRUE(s.p.GetBool());
    EXPECT_TRUE(s.p.GetBool());
    EXPECT_FALSE(s.p.GetBool());
    s.p.Line = "; x";
    s.p.In2 = 1;
    EXPECT_THROW(s.p.GetToken(','), EAbort);
    EXPECT_EQ(s.Error(), ", expected");
    // Moves back to the semicolon, so GetItem meets the same text that GetToken refused.
    s.p.In2 = 1;
    EXPECT_THROW(s.p.GetItem(PTcolon), EAbort);
    EXPECT_EQ(s.Error(), "\":\"expected");
}

} // namespace
