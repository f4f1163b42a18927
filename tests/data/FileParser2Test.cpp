/*
 * Exercises the token reader for MDIF text: how it cuts a line into typed tokens, how it moves
 * from line to line, and what its error messages say. Tests of single tokens put their text
 * straight into the public Line field, while tests of line handling build a parser from a list of
 * lines and advance it with GetLine or GetLineX. Reads take text off the front of Line, so the
 * assertions inside a test depend on the order in which they stand.
 */
#include <gtest/gtest.h>

#include "data/FileParser2.h"
#include "numeric/Errors.h"

#include <QString>


using mdif::TFileParser;

namespace {

TFileParser FromText(const QString &text) { return TFileParser(text.split(u'\n')); }

std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(MdifTokenReader, TokenKindsAndValues)
{
    struct Row {
        const char *line;
        mdif::TparseType kind;
        const char *item;
        double value; // checked for numbers only
        const char *rest;
    };
    // The kind follows the digits as written and not the scaled value: "2Meg" stays PTint although
    // floatval becomes 2e6. M alone is milli, so "1.5MHz" gives 1.5e-3; only Meg means 1e6. Item
    // keeps the digits without the suffix.
    const Row rows[] = {
        {"  123 x", mdif::PTint, "123", 123, " x"},
        {"1.5e-3,", mdif::PTFloat, "1.5e-3", 1.5e-3, ","},
        {"-2.25 ", mdif::PTFloat, "-2.25", -2.25, ""},
        {"+7", mdif::PTint, "+7", 7, ""},
        {".5)", mdif::PTFloat, ".5", 0.5, ")"},
        {"1.5MHz x", mdif::PTFloat, "1.5", 1.5e-3, " x"},
        {"2Meg", mdif::PTint, "2", 2e6, ""},
        {"3mil", mdif::PTint, "3", 3 * 2.54e-5, ""},
        {"4k", mdif::PTint, "4", 4e3, ""},
        {"5p", mdif::PTint, "5", 5e-12, ""},
        {"6u 1", mdif::PTint, "6", 6e-6, " 1"},
        {"7n", mdif::PTint, "7", 7e-9, ""},
        {"8f", mdif::PTint, "8", 8e-15, ""},
        {"_ab1 c", mdif::PTident, "_ab1", 0, " c"},
        {"GHZ(", mdif::PTident, "GHZ", 0, "("},
        {"'a b' c", mdif::PTstring, "a b", 0, " c"},
        {"\"open", mdif::PTstring, "open", 0, ""},
        {"-x", mdif::PTchar, "-", 0, "x"},
        {"# GHZ", mdif::PTchar, "#", 0, " GHZ"},
        {"   ", mdif::PTnone, "", 0, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        TFileParser p(QStringList{});
        p.Line = row.line;
        EXPECT_EQ(p.GetItem(true), row.kind);
        EXPECT_EQ(p.Item, row.item);
        if (row.kind == mdif::PTint || row.kind == mdif::PTFloat) {
            EXPECT_DOUBLE_EQ(p.floatval, row.value);
        }
        EXPECT_EQ(p.Line, row.rest);
    }
}

TEST(MdifTokenReader, LookAheadAndSingleCharacters)
{
    TFileParser p(QStringList{});
    p.Line = "= . (x";
    EXPECT_EQ(p.CheckItem(), mdif::PTeq);
    EXPECT_EQ(p.Line, "= . (x");
    EXPECT_TRUE(p.GetToken(u'='));
    EXPECT_EQ(p.CheckItem(), mdif::PTdot);
    EXPECT_TRUE(p.GetToken(u'.'));
    // Another character raises; an identifier is consumed and gives false.
    EXPECT_NE(ErrorOf([&] { p.GetToken(u'#'); }).find("\"#\" is expected here"), std::string::npos);
    // The call that raised had already taken the "(", so this one meets x and reads to the end of
    // the line.
    EXPECT_FALSE(p.GetToken(u'#'));
    EXPECT_EQ(p.Line, "");
}

TEST(MdifTokenReader, LinesSkipCommentsAndReportTheEnd)
{
    auto p = FromText("  first line \n\n! comment\n  second\n! trailing comment");
    // False means a line was read; true means the text has run out.
    EXPECT_FALSE(p.GetLine());
    EXPECT_EQ(p.Line, "first line");
    EXPECT_EQ(p.ln, 1);
    EXPECT_FALSE(p.GetLine());
    EXPECT_EQ(p.Line, "second");
    // ln counts the blank and comment lines passed over too, so "second", the fourth line, gives 4
    // and not 2.
    EXPECT_EQ(p.ln, 4);
    // Only a comment is left: no line, and the text is used up.
    EXPECT_TRUE(p.GetLine());
    EXPECT_EQ(p.Line, "");
    EXPECT_TRUE(p.Eot);
    EXPECT_TRUE(p.GetLine());

    auto q = FromText("a\n\n!c");
    // Back before anything is read does no harm: the next read still gives the first line.
    // GetLineX, unlike GetLine, hands out the blank line as it stands.
    q.Back();
    EXPECT_FALSE(q.GetLineX());
    EXPECT_EQ(q.Line, "a");
    EXPECT_FALSE(q.GetLineX());
    EXPECT_EQ(q.Line, "");
    q.Back();
    EXPECT_EQ(q.ln, 1);
    EXPECT_FALSE(q.checkend());
}

TEST(MdifTokenReader, StringsIntsBoolsAndDelimiters)
{
    TFileParser p(QStringList{});
    p.Line = "  12,abc\tTRUE 1 0 yes";
    EXPECT_EQ(p.GetInt(), 12);
    EXPECT_EQ(p.GetString(), "abc");
    EXPECT_TRUE(p.GetBool());
    EXPECT_TRUE(p.GetBool());
    EXPECT_FALSE(p.GetBool());
    // An unknown word such as "yes" counts as false here and raises nothing.
    EXPECT_FALSE(p.GetBool());
    EXPECT_EQ(p.GetString(), "");
    p.Line = "x1";
    EXPECT_THROW(p.GetInt(), EConvertError);

    p.Line = " Vds (V) = 1.0";
    // The item keeps its blanks, and nm gets the same text in capitals. When the delimiter does
    // not occur, the result is empty and Line stays whole.
    EXPECT_EQ(p.GetItemDelim(u'='), " Vds (V) ");
    EXPECT_EQ(p.nm, " VDS (V) ");
    EXPECT_EQ(p.Line, " 1.0");
    EXPECT_EQ(p.GetItemDelim(u'='), "");
    EXPECT_EQ(p.Line, " 1.0");

    auto q = FromText("key: value");
    EXPECT_EQ(q.GetLineDelim(u':'), "");
    auto r = FromText("key: value\nnext");
    EXPECT_EQ(r.GetLineDelim(u':'), "KEY");
    EXPECT_EQ(r.Line, " value");
}

TEST(MdifTokenReader, ErrorsNameFileLineAndDetail)
{
    auto p = FromText("BEGIN\n 1GHz");
    p.Filename = "/some/folder/amp.mdf";
    p.GetLine();
    p.ExpectItem("BEGIN");
    // BEGIN was the only word on the line, so END is looked for in an empty remainder. The message
    // shows the file name without its folder.
    EXPECT_EQ(ErrorOf([&] { p.ExpectItem("END"); }),
              "amp.mdf, line 1: A name is expected here.");
    p.GetLine();
    // GetFloat is stricter than GetItem, which accepts the "MHz" of "1.5MHz".
    EXPECT_EQ(ErrorOf([&] { p.GetFloat(); }),
              "amp.mdf, line 2: A number ends in a unit letter MDIF does not know: f, p, n, u, m, k, M, G or T is expected.");
    p.Line = "abc";
    EXPECT_EQ(ErrorOf([&] { p.GetFloat(); }),
              "amp.mdf, line 2: 'abc' is not a valid floating point value.");
    // The failed GetFloat has consumed "abc", which is why the line is now at its end.
    EXPECT_EQ(ErrorOf([&] { p.GetFloatx(); }),
              "amp.mdf, line 2: The line ends where a number is expected.");
}

TEST(MdifTokenReader, MissingFileIsAnError)
{
    EXPECT_THROW(TFileParser(QStringLiteral("/nonexistent/x.mdf")), ETrellinError);
}
