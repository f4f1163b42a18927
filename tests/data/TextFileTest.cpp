// The lines of a file's bytes handed out one at a time: the same lines, read
// as UTF-8, as the whole text decoded and split.
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

QStringList AllLines(TTextLines &lines)
{
    // Next() reuses the one view for each line, so a line is copied into a QString before the next
    // one is asked for. The length is passed along, which keeps a nul inside a line.
    QStringList r;
    for (std::string_view l; lines.Next(l);)
        r << QString::fromUtf8(l.data(), qsizetype(l.size()));
    return r;
}

} // namespace

TEST(TTextLines, SameLinesAsTheWholeTextDecodedAndSplit)
{
    // The mark ff fe, then each byte followed by a zero byte: UTF-16, low byte first, for
    // characters below U+0100. So \xb5 becomes b5 00, the micro sign.
    QByteArray utf16 = "\xff\xfe";
    for (const char c : QByteArray("one\r\ntwo \xb5\nthree"))
        utf16 += QByteArray(1, c == '\xb5' ? '\xb5' : c) + QByteArray(1, '\0');
    const QByteArray cases[] = {
        "",
        "\n",
        "\r\n\r\n",
        "a\r\nb\nc\rd",
        "last line ended\r\n",
        "ended by CR\r",
        "CR CR LF\r\r\nx",
        "\xef\xbb\xbf# GHZ S MA R 50\r\n! \xc3\xa9t\xc3\xa9\r\n1 2 3",
        "! \xce\xa9 in UTF-8\n1 0.5 -10\n",
        "! \xb5 and \xb0 in a Windows code page\r\n1 0.5 -10\r\n",
        QByteArray("nul \0 inside\nend", 16),
        utf16,
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QStringList expected = SplitTextLines(DecodeFileText(bytes));
        TTextLines lines(bytes);
        // Left() must start at the full count and reach zero at the end, and Rewind() must give
        // the same lines a second time.
        EXPECT_EQ(lines.Left(), expected.size());
        EXPECT_EQ(AllLines(lines), expected);
        EXPECT_EQ(lines.Left(), 0);
        lines.Rewind();
        EXPECT_EQ(AllLines(lines), expected);

        TTextLines fromList(expected);
        EXPECT_EQ(AllLines(fromList), expected);
    }
}

TEST(TTextLines, RefusesMoreLinesThanATextMayHave)
{
    const QByteArray ends(MaxTextLines, '\n');
    EXPECT_THROW(TTextLines{ends}, ETrellinError);
}
