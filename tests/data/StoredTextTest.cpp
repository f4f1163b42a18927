// The text a data set keeps: the same lines, whatever the encoding and line
// ends of the file, as the whole text decoded and split, and the same lines
// again when they are read back as bytes.
#include "data/StoredText.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf16(const QString &s, bool bigEndian)
{
    QByteArray r = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (const QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
        r += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return r;
}

} // namespace

TEST(TStoredText, SameLinesAsTheWholeTextDecodedAndSplit)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"one line end", "\n"},
        {"blank lines", "\r\n\r\n"},
        {"every line end", "a\r\nb\nc\rd"},
        {"last line ended", "# GHZ S MA R 50\r\n1 0.5 -10\r\n"},
        {"ended by CR", "ended by CR\r"},
        {"CR CR LF", "CR CR LF\r\r\nx"},
        {"UTF-8 mark", "\xef\xbb\xbf# GHZ S MA R 50\r\n! \xc3\xa9t\xc3\xa9\r\n1 2 3"},
        {"UTF-8 mark, bad byte", "\xef\xbb\xbf! \xb5 not UTF-8\n1 2 3\n"},
        {"UTF-8", "! \xce\xa9 in UTF-8\n1 0.5 -10\n"},
        {"Windows code page", "! \xb5 and \xb0 in a Windows code page\r\n1 0.5 -10\r\n"},
        {"nul inside", QByteArray("nul \0 inside\nend", 16)},
        {"UTF-16 LE", Utf16(QStringLiteral("one\r\ntwo \u00b5\nthree"), false)},
        {"UTF-16 BE", Utf16(QStringLiteral("! \u03a9\r\n1 2 3\r\n"), true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList expected = SplitTextLines(DecodeFileText(c.bytes));
        const TStoredText t = TStoredText::FromFileBytes(c.bytes);
        ASSERT_EQ(t.Count(), expected.size());
        EXPECT_EQ(t.IsEmpty(), expected.isEmpty());
        EXPECT_EQ(t.Lines(), expected);
        EXPECT_EQ(t.Text(), expected.join(u'\n'));
        QByteArray joined;
        for (const QString &l : expected)
            joined += l.toUtf8() + '\n';
        EXPECT_EQ(t.Utf8Text(), joined);
        // What the parsers read: the same lines as the decoded lines give.
        TTextLines fromText(t), fromLines(expected);
        std::string_view a, b;
        while (fromLines.Next(b)) {
            ASSERT_TRUE(fromText.Next(a));
            EXPECT_EQ(a, b);
        }
        EXPECT_FALSE(fromText.Next(a));
        // Set from its own lines (the project's way back), it is the same text.
        const TStoredText back = TStoredText::FromLines(expected);
        EXPECT_TRUE(back == t);
        EXPECT_EQ(back.Lines(), expected);
        EXPECT_TRUE(TStoredText::FromFileBytes(back.Utf8Text()) == t);
    }
}

TEST(TStoredText, LinesAreKeptAsGivenAndComparedByContent)
{
    TStoredText t;
    EXPECT_TRUE(t.IsEmpty());
    t = QStringList{"", "! \u00e9", "   ", "1 2 3"};
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Line(1), QStringLiteral("! \u00e9"));
    EXPECT_EQ(t.Line(2), "   ");
    EXPECT_EQ(t.Text(), QStringLiteral("\n! \u00e9\n   \n1 2 3"));
    EXPECT_FALSE(t == TStoredText::FromLines({"", "! \u00e9", "   ", "1 2 4"}));
    EXPECT_FALSE(t == TStoredText::FromLines({"", "! \u00e9", "   "}));
    // A line end inside a line starts a new one, as a project read back has it.
    EXPECT_EQ(TStoredText::FromLines({"a\r\nb", "c"}).Lines(), (QStringList{"a", "b", "c"}));
}

TEST(TStoredText, RefusesMoreLinesThanATextMayHave)
{
    const QByteArray ends(MaxTextLines, '\n');
    EXPECT_THROW(TStoredText::FromFileBytes(ends), ETrellinError);
}
