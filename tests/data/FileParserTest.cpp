/*
 * Tests the keyword-file reader and its helpers: splitting lines into keyword and value, taking
 * items off a line, writing and reading styles, moving between lines, inflating packed files and
 * reading rows of numbers in bulk. GetLine puts the keyword in capitals into nm and leaves the
 * value in Line, from which the item readers then take one item after another. Order therefore
 * matters within each test, and ln, the count of lines consumed, is what moves the reader back and
 * forth. The faster paths for ASCII text and number rows are checked against the slower general
 * ones, which serve as the reference.
 */
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "data/NumberLines.h"
#include "data/TextFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>

#include <bit>
#include <clocale>
#include <cstdint>
#include <zlib.h>

namespace {

QString Fixture(const char *name) { return QString(TRELLIN_FIXTURES) + "/data/" + name; }

TFileParser FromText(const QString &text) { return TFileParser(text.split(u'\n')); }

QByteArray Compressed(const QByteArray &plain)
{
    // compressBound gives the largest size the packed data can have. compress2 then overwrites len
    // with the real size, and the resize below cuts off the unused tail, which would otherwise
    // follow the stream as zero bytes.
    uLongf len = compressBound(uLong(plain.size()));
    QByteArray packed(static_cast<qsizetype>(len), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &len, reinterpret_cast<const Bytef *>(plain.constData()),
              uLong(plain.size()), 9);
    packed.resize(static_cast<qsizetype>(len));
    return packed;
}

} // namespace

TEST(FileParser, KeywordSplitAndQuotedItems)
{
    auto r = FromText("Datafile='x y',SNP,2\nX Y=5\nEnd\nA\tB");
    EXPECT_EQ(r.GetLine(), "DATAFILE");
    // nm is in capitals for comparing; nmraw keeps the spelling of the file.
    EXPECT_EQ(r.nmraw, "Datafile");
    EXPECT_EQ(r.GetString(), "x y");
    EXPECT_EQ(r.GetString(), "SNP");
    EXPECT_EQ(r.GetString(), "2");
    // Reading past the last item gives an empty string and no error, so a caller cannot tell a
    // missing item from an empty one by this alone.
    EXPECT_EQ(r.GetString(), "");
    // "=" wins over an earlier blank.
    EXPECT_EQ(r.GetLine(), "X Y");
    EXPECT_EQ(r.GetInt(), 5);
    // A lone word is both keyword and remainder.
    EXPECT_EQ(r.GetLine(), "END");
    EXPECT_EQ(r.Line, "End");
    EXPECT_EQ(r.GetLine(), "A");
    EXPECT_EQ(r.GetString(), "B");
    EXPECT_EQ(r.GetLine(), "");
    EXPECT_TRUE(r.Eot);
}

TEST(FileParser, KeywordLineSplitterAndFields)
{
    struct TCase {
        const char *line, *keyword, *value;
        bool split;
    };
    // The result tells whether a separator was found. The keyword keeps its case here, and a lone
    // word leaves the value empty, whereas GetLine leaves the word in Line as well.
    const TCase cases[] = {
        {"Size=3,4", "Size", "3,4", true},
        {"Specana 2", "Specana", "2", true},
        {"Scope\t4", "Scope", "4", true},
        {"a b=c", "a b", "c", true}, // "=" first, blanks come second
        {"End", "End", "", false},
        {"=x", "", "x", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.line);
        QString keyword, value;
        EXPECT_EQ(SplitKeywordLine(c.line, keyword, value), c.split);
        EXPECT_EQ(keyword, c.keyword);
        EXPECT_EQ(value, c.value);
    }
    // A comma with a blank after it, or a tab and a blank, make one separator. An empty pair of
    // quotes still counts as a field, while a text of blanks has none.
    EXPECT_EQ(SplitFields("Ch1, Ch2\t \"Math A\",\"\""), (QStringList{"Ch1", "Ch2", "Math A", ""}));
    EXPECT_EQ(SplitFields("  "), QStringList{});
}

TEST(FileParser, UnquotedItemSeparators)
{
    struct Row {
        const char *name;
        const char *line;
        QStringList items;
    };
    // Blanks before a comma belong to that comma, so "12 , 3.5" has two items. A tab, or a blank
    // after a closing quote, already ends the item, so the comma behind it closes an empty one:
    // "a\t,b" gives a, nothing, b.
    const Row rows[] = {
        {"blanks before comma", "12 , 3.5", {"12", "3.5"}},
        {"two commas", "12,,3", {"12", "", "3"}},
        {"tab then comma", "a\t,b", {"a", "", "b"}},
        {"quoted then blank comma", "\"q\" ,z", {"q", "", "z"}},
        {"other quote inside", "'say \"hi\"',1", {"say \"hi\"", "1"}},
        {"unterminated quote", "\"open end", {"open end"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TFileParser r(QStringList{});
        r.Line = row.line;
        QStringList got;
        for (qsizetype i = 0; i < row.items.size(); ++i)
            got << r.GetString();
        EXPECT_EQ(got, row.items);
        // Reads past the end give empty strings, so the count of items alone proves little; the
        // line must also be used up.
        EXPECT_TRUE(r.LineEmpty());
    }
}

TEST(FileParser, QuotedContinuationAndElementCount)
{
    // A "+" after the closing quote carries the item list on to the next line that is no comment.
    // The rest of the line behind the "+" is dropped, so "ignored" never shows up as an item.
    auto r = FromText("Title=\"first part\"+ ignored\n! comment\n  \"second\",7\nNext=1");
    EXPECT_EQ(r.GetLine(), "TITLE");
    EXPECT_EQ(r.GetString(), "first part");
    EXPECT_EQ(r.GetString(), "second");
    EXPECT_EQ(r.GetInt(), 7);
    EXPECT_EQ(r.GetLine(), "NEXT");

    auto c = FromText("Pen=255,1,2\nOther=1");
    c.GetLine();
    EXPECT_EQ(c.LineElemCount(), 3);
    EXPECT_EQ(c.nm, "PEN");
    EXPECT_EQ(c.GetInt(), 255); // remainder restored
}

TEST(FileParser, NumbersIgnoreTheUserLocale)
{
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer from setlocale may be overwritten by the next call, so the name is copied before
    // the locale changes.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // comma locale where installed; harmless otherwise
    TFileParser r(QStringList{});
    // An integer ends at the first character that does not fit, so "12abc" gives 12. Hexadecimal
    // is accepted as $1F, 0x10 and x10. In a comma locale a reader built on the C library's
    // conversions would stop at the point and read 1.5E3 as 1.
    r.Line = "1.5E3 12abc -7 $1F 0x10 x10 , 2.5e-3";
    EXPECT_DOUBLE_EQ(r.GetFloat(), 1500);
    EXPECT_EQ(r.GetInt(), 12);
    EXPECT_EQ(r.GetInt(), -7);
    EXPECT_EQ(r.GetInt(), 31);
    EXPECT_EQ(r.GetInt(), 16);
    EXPECT_EQ(r.GetInt(), 16);
    EXPECT_DOUBLE_EQ(r.GetFloat(), 2.5e-3);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FileParser, BooleansFontsPensBrushes)
{
    TFileParser r(QStringList{});
    // Any number form here other than 0 is true, words are taken as True or false, and an empty
    // item is false. A word that is neither raises.
    r.Line = "-1,0,True,false,,maybe";
    EXPECT_TRUE(r.GetBool());
    EXPECT_FALSE(r.GetBool());
    EXPECT_TRUE(r.GetBool());
    EXPECT_FALSE(r.GetBool());
    EXPECT_FALSE(r.GetBool());
    EXPECT_THROW(r.GetBool(), EConvertError);

    TFont f;
    // The name runs up to the comma and not to the first blank, or "Times New Roman" would be
    // spread over the colour and size fields.
    r.Line = "Times New Roman,0,12,1";
    r.GetFont(f);
    EXPECT_EQ(f.Name, "Times New Roman");
    EXPECT_EQ(f.Color, 0u);
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Style, fsBold);

    // What the writers produce reads back.
    TFont g{"'Courier'", 0xFF00000Fu, 9, fsItalic | fsUnderline};
    const QString text = FontToStr("Axis", g);
    // Colours are written as signed 32-bit numbers: 0xFF00000F is 4278190095, and less 4294967296
    // that is -16777201. The style is the sum of its flags, here 6. The name already has quotes
    // and gets no second pair.
    EXPECT_EQ(text, "AxisFont='Courier',-16777201,9,6");
    auto p = FromText(text);
    p.GetLine();
    TFont back;
    p.GetFont(back);
    EXPECT_EQ(back.Name, "Courier");
    EXPECT_EQ(back.Color, g.Color);
    EXPECT_EQ(back.Style, g.Style);
    StrToFont("\"Arial\",255,10,8", back);
    EXPECT_EQ(back.Name, "Arial");
    EXPECT_EQ(back.Color, 255u);
    EXPECT_EQ(back.Style, fsStrikeOut);
    EXPECT_THROW(StrToFont("Arial,red,10,0", back), EConvertError);
    // Every colour written reads back, the one of the lowest signed value included.
    StrToFont(FontToStr("", TFont{"Arial", 0x80000000u, 8, 0}).mid(5), back);
    EXPECT_EQ(back.Color, 0x80000000u);
    // 2147483648 is one more than the largest signed 32-bit number. The same bits are valid only
    // as -2147483648, so the positive form raises instead of wrapping round.
    EXPECT_THROW(StrToFont("Arial,2147483648,10,0", back), EConvertError);

    TPen pen{0x00ff00, 2, 3};
    TBrush brush{0x123456, 1};
    // Each reader takes just its own fields, three for the pen and two for the brush, so styles
    // can be joined by commas and read back in the same order.
    r.Line = PenToStr(pen) + "," + BrushToStr(brush);
    TPen pen2;
    TBrush brush2;
    r.Getpen(pen2);
    r.GetBrush(brush2);
    EXPECT_EQ(pen2.Color, pen.Color);
    EXPECT_EQ(pen2.Style, 2);
    EXPECT_EQ(pen2.Width, 3);
    EXPECT_EQ(brush2.Color, brush.Color);
    EXPECT_EQ(brush2.Style, 1);
    // Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation.
    EXPECT_EQ(ColorToQColor(0x0000ff), QColor(255, 0, 0));
    EXPECT_EQ(QColorToColor(QColor(0, 0, 255)), 0xff0000u);
    // A value with 0xFF in the top byte is not split into bytes like the others: by layout this
    // one would be a dark red of 15, but a light grey is expected.
    EXPECT_EQ(ColorToQColor(0xFF00000Fu), QColor(0xf0, 0xf0, 0xf0));
    // Inner double quotes become single ones, since a double quote inside would end the item early
    // when it is read back.
    EXPECT_EQ(QuoteString("a\"b"), "\"a'b\"");
}

TEST(FileParser, Vertices)
{
    EXPECT_EQ(VertexToStr(Tvertex(1.25, -0.5), 0), "1.25,-0.5");
    // The double nearest 2.675 lies slightly below it, so rounding its exact value would give
    // 2.67; the expected text is what a user would round by hand. With 0 as the second argument
    // the number is written with as many digits as it needs.
    EXPECT_EQ(VertexToStr(Tvertex(0.125, 2.675), 2), "0.12,2.68"); // 0.125 ties to even
    EXPECT_EQ(VertexToStr(Tvertex(1e-5, 1e15), 0), "1E-5,1E15");
    TFileParser r(QStringList{});
    r.Line = VertexToStr(Tvertex(3.5, -7.25), 0) + ",9";
    const Tvertex v = r.GetVertex();
    EXPECT_EQ(v.x, 3.5);
    EXPECT_EQ(v.y, -7.25);
    EXPECT_EQ(r.GetInt(), 9);
}

TEST(FileParser, IdentifierAndDelimitedItems)
{
    TFileParser r(QStringList{});
    // Without a delimiter an identifier stops at the first character that cannot belong to it,
    // here the "(", which stays in Line. Other items run on to the next blank or comma.
    r.Line = "abc_1(2) 3.5,x";
    EXPECT_EQ(r.GetItem(), "abc_1");
    EXPECT_EQ(r.Line, "(2) 3.5,x");
    EXPECT_EQ(r.GetItem(), "(2)");
    EXPECT_EQ(r.GetItem(), "3.5");
    r.Line = "abc,";
    EXPECT_EQ(r.GetItem(u','), "abc");
    EXPECT_TRUE(r.Line.isEmpty());
    r.Line = "  one\ttwo three";
    EXPECT_EQ(r.GetNextWS(), "one");
    EXPECT_EQ(r.GetNextWS(), "two");
    EXPECT_EQ(r.GetNextWS(), "three");
}

// A line read an item at a time up to each delimiter: each item trimmed of
// blanks and control characters, the rest of the line left as it stands,
// and the last item the whole rest.
TEST(FileParser, ItemsUpToADelimiterTakeTheLineApartInOrder)
{
    struct TCase {
        const char *name;
        QString line;
        QChar delim;
        QStringList items;  // read one after the other
        QStringList rests;  // the line after each
    };
    // Only the item is trimmed, not what is left: after "a" the rest is still " b ,\tc\t". Once
    // the line is used up, a further read gives an empty item and leaves the line empty, as the
    // last entries of several rows show.
    const TCase cases[] = {
        {"plain fields", "FLOAT,FREQ,F,1e9", u',', {"FLOAT", "FREQ", "F", "1e9"}, {"FREQ,F,1e9", "F,1e9", "1e9", ""}},
        {"blanks and tabs around", " a \t, b ,\tc\t", u',', {"a", "b", "c"}, {" b ,\tc\t", "\tc\t", ""}},
        {"empty items", ",,x,", u',', {"", "", "x", ""}, {",x,", "x,", "", ""}},
        {"no delimiter", "  only one  ", u',', {"only one", ""}, {"", ""}},
        {"another delimiter", "k=v=w", u'=', {"k", "v", "w"}, {"v=w", "w", ""}},
        {"control characters", QString("\x01" "a\x02,b"), u',', {"a", "b"}, {"b", ""}},
        {"a long line", QString(300, u'x') + "," + QString(5, u'y'), u',', {QString(300, u'x'), "yyyyy"},
         {"yyyyy", ""}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFileParser r(QStringList{});
        r.Line = c.line;
        // QString copies share one buffer until one of them is changed. If GetItem cut the line in
        // place without detaching first, the text of this copy would change with it.
        const QString shared = r.Line; // a copy held elsewhere keeps its text
        for (qsizetype i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(r.GetItem(c.delim), c.items[i]) << i;
            EXPECT_EQ(r.Line, c.rests[i]) << i;
        }
        EXPECT_EQ(shared, c.line);
    }
}

TEST(FileParser, WantExpectOptional)
{
    auto r = FromText("Lines=3\nEndData");
    // Optional reads the next line itself. When the keyword differs it keeps that line pending, so
    // the Want below still finds Lines, and its value 3 can be read after that.
    EXPECT_FALSE(r.Optional("Filename"));
    EXPECT_EQ(r.nm, "LINES");
    EXPECT_NO_THROW(r.Want("Lines"));
    EXPECT_EQ(r.GetInt(), 3);
    try {
        r.Expect("EndCurve");
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Line 2: \"EndCurve\" is expected here, not \"Lines\".");
    }
    // The failure is noted in the reader as well as thrown.
    EXPECT_EQ(r.Error, 1);
}

TEST(FileParser, NavigationAndBlocks)
{
    auto r = FromText("A=1\n\n! c\nB=2\n  raw line  \nC=3\nEnd\n\n! trailing");
    // The result 3 matches the lines A, B and the raw line passed on the way, with the blank and
    // the comment left out. ln counts every line, so it stands at 6.
    EXPECT_EQ(r.FindItem("c"), 3);
    EXPECT_EQ(r.ln, 6);
    EXPECT_EQ(r.GetLastLine(), "C=3");
    // Setting ln to 0 rewinds the reader; the next GetLine starts at the first line again.
    r.ln = 0;
    r.GetLine();
    const QStringList block = r.getBlock(4);
    EXPECT_EQ(block, (QStringList{"", "! c", "B=2", "  raw line  "}));
    EXPECT_EQ(r.GetLineAll(), "C=3");
    // Steps back one line, so C is read a second time, now split into keyword and value.
    r.backup();
    EXPECT_EQ(r.GetLine(), "C");
    EXPECT_EQ(r.GetLine(), "END");
    // Only blank and comment lines remain.
    EXPECT_EQ(r.GetLine(), "");
    EXPECT_TRUE(r.Eot);
    // A block longer than what remains raises and does not come back short.
    EXPECT_THROW(r.getBlock(5), ETrellinError);

    auto l = FromText("Curve=1\n x=1\n! skip\n y=2\nEndCurve\nAfter");
    l.GetLine();
    // The list starts with the line already read and ends with the closing keyword, whose case
    // does not matter. Comments are left out and indentation is kept. The reader then stands
    // behind the block.
    EXPECT_EQ(l.getlist("endcurve"), (QStringList{"Curve=1", " x=1", " y=2", "EndCurve"}));
    EXPECT_EQ(l.GetLine(), "AFTER");

    auto s = FromText("a\nb\nTarget=1\nc");
    s.GetLine();
    s.SkipTo("target");
    // SkipTo leaves the value of the line it found in Line, ready for the item readers.
    EXPECT_EQ(s.GetInt(), 1);
}

TEST(FileParser, Version)
{
    EXPECT_EQ(FromText("! VER 3\nTitle\n$VER 9").GetVersion(), 9);
    EXPECT_EQ(FromText("VER=4").GetVersion(), 4);
    EXPECT_EQ(FromText("nothing").GetVersion(), 0);
    // A text without a version gives 0, but VERSION 3 raises a conversion error instead of
    // counting as no version.
    EXPECT_THROW(FromText("VERSION 3").GetVersion(), EConvertError);
}

TEST(FileParser, CompressedFileReadsAsItsPlainTwin)
{
    TFileParser plain(Fixture("keywords.cfg"));
    TFileParser packed(Fixture("keywords_compressed.cfg"));
    // The parser is itself the list of lines. The casts compare the lines alone and leave out the
    // reader's own state, such as Filename, which differs between the two.
    EXPECT_EQ(static_cast<const QStringList &>(packed), static_cast<const QStringList &>(plain));
    EXPECT_EQ(plain.GetVersion(), 9);
    EXPECT_EQ(packed.Filename, Fixture("keywords_compressed.cfg"));

    // From a stream, read from its beginning whatever its position.
    QFile f(Fixture("keywords_compressed.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(5);
    TFileParser fromStream(f);
    EXPECT_EQ(static_cast<const QStringList &>(fromStream), static_cast<const QStringList &>(plain));
}

TEST(FileParser, PlainTextStartingWithXIsNotInflated)
{
    // The letter x is 0x78, which is also the usual first byte of a zlib stream, so that byte
    // alone must not decide whether a file is inflated.
    TFileParser r(Fixture("starts_with_x.cfg"));
    EXPECT_EQ(r.GetLine(), "XSCALE");
    EXPECT_EQ(r.GetInt(), 1);
}

TEST(FileParser, DamagedOrOversizedCompressedFilesFail)
{
    EXPECT_THROW(TFileParser(Fixture("damaged_compressed.cfg")), ETrellinError);
    EXPECT_THROW(TFileParser(Fixture("no such file.cfg")), ETrellinError);

    QByteArray big(5000, 'a');
    uLongf len = compressBound(big.size());
    QByteArray packed(static_cast<qsizetype>(len), '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef *>(packed.data()), &len,
                       reinterpret_cast<const Bytef *>(big.constData()), big.size()),
              Z_OK);
    packed.resize(static_cast<qsizetype>(len));
    // The limit is inclusive: 5000 bytes pass a limit of 5000, and the same data fail one of 4000.
    EXPECT_EQ(InflateKeywordText(packed, 5000), big);
    try {
        InflateKeywordText(packed, 4000);
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_NE(std::string(e.what()).find("expands beyond 4000 bytes"), std::string::npos);
    }
    // A stream cut short is damaged, not silently shorter.
    EXPECT_THROW(InflateKeywordText(packed.left(packed.size() - 6)), ETrellinError);
}

TEST(FileParser, LineEndingsAndEncodings)
{
    // CR LF, a lone CR and a lone LF each end one line, and an end after the last line adds no
    // empty line.
    EXPECT_EQ(TFileParser::LinesFromBytes("a\r\nb\rc\nd\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(TFileParser::LinesFromBytes("\xEF\xBB\xBFName=\xC3\xA9"), QStringList{"Name=\u00e9"});
    // A lone E9 byte is not valid UTF-8, so the text falls back to a single-byte code page, where
    // it is é. The line above gets the same letter from two bytes, with the byte order mark
    // dropped.
    EXPECT_EQ(TFileParser::LinesFromBytes("Name=\xE9"), QStringList{"Name=\u00e9"}); // Windows code page
}

// An ASCII text is split where it stands; the lines must be those of the
// decoded text, whatever its line ends.
TEST(FileParser, AsciiTextsSplitAsDecodedOnes)
{
    // The texts place line ends first, last, doubled and side by side, where two ways of splitting
    // are likeliest to differ. One text contains a zero byte, so its length is given; otherwise it
    // would end after the x.
    const QByteArray texts[] = {"",           "\n",         "\r",          "\r\n",       "a",
                                "a\r\r\nb",    "a\n\n",       "\r\n\r\n",     "a\rb\r",      "Ver=1\r\nEnd\r\n",
                                QByteArray("x\0y\n", 4), "  1,2,3\t\r\n!c", "\x7f\x01\r\n"};
    for (const QByteArray &t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(TFileParser::LinesFromBytes(t), SplitTextLines(DecodeFileText(t)));
    }
}

// A line of plain numbers is read straight from the text, with the values the
// item readers give it; any other line is left to them untouched.
TEST(FileParser, NumberLinesReadAsTheItemReadersReadThem)
{
    struct Case {
        const char *line;
        bool taken;
    };
    // A line is taken only if it has exactly the wanted count of plain numbers with bare commas
    // between them; blanks are allowed just at the two ends. A number too large for a double,
    // 1e999, is left to the item readers, but one too small, 1e-999, is taken.
    const Case cases[] = {
        {"    1000000000,0.5,-0.25", true}, {"1E9,-1.5E-300,1E300", true}, {"\t0,-0,+2.5 \r", true},
        {"1,2", false},                  {"1,2,3,4", false},          {"1, 2,3", false},
        {"1 ,2,3", false},               {"1\t,2,3", false},          {"NAN,1,2", false},
        {"1,INF,2", false},              {"\"1\",2,3", false},        {"1,,3", false},
        {"", false},                     {"! 1,2,3", false},          {"Points=3", false},
        {"1e999,1,2", false},            {"1e-999,1,2", true},        {"0x10,1,2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TFileParser quick(QStringList{c.line, "3,4,5"});
        double v[3] = {-7, -7, -7};
        ASSERT_EQ(TakeNumberLine(quick, v, 3), c.taken);
        if (!c.taken) {
            // A refused line must not be consumed, so that the item readers can still read it from
            // its start.
            EXPECT_EQ(quick.ln, 0);
            continue;
        }
        EXPECT_EQ(quick.ln, 1);
        TFileParser items(QStringList{c.line, "3,4,5"});
        items.GetLineX();
        // Comparing the bits tells -0 from 0, which == takes for equal, and shows up a difference
        // in the last digit.
        for (double x : v)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(items.GetFloat()));
        EXPECT_EQ(quick.Line, items.Line);
        EXPECT_TRUE(TakeNumberLine(quick, v, 3));
        EXPECT_EQ(v[2], 5);
        // Both lines are used up, and the end of the text gives false like an unsuitable line
        // does.
        EXPECT_FALSE(TakeNumberLine(quick, v, 3));
    }
}

// Signed numbers, as instruments and "%+e" writers put them, are read ahead
// on the threads like any others; what a sign makes no number stays with
// the item readers.
TEST(FileParser, NumberLinesReadSignedNumbersAhead)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(4); // a set size: the machine's load does not choose for the test
    // The guard also runs when an ASSERT leaves the test early, so the shared pool does not stay
    // at four threads for later tests.
    const auto restore = qScopeGuard([&] { pool.setMaxThreadCount(threads); });
    struct Case {
        const char *line;
        std::vector<double> values; // empty: left to the item readers
    };
    const Case cases[] = {
        {"+1.000000000e+09 +5.000000000e-01 -2.500000000e-01", {1e9, 0.5, -0.25}},
        {" +0 -0 +.5 +2", {0, -0.0, 0.5, 2}},
        {"+1,+2\t+3", {1, 2, 3}},
        {"+-1 2", {}},
        {"++1 2", {}},
        {"+inf 1", {}},
        {"+ 1 2", {}},
    };
    std::string text;
    const std::size_t n = std::size(cases);
    // Cases are added in whole rounds until the text passes 6 MiB. Line i therefore holds case i %
    // n, which the loop below relies on.
    while (text.size() < (6u << 20))
        for (const Case &c : cases)
            text += std::string(c.line) + "\n";
    TNumberLines ahead;
    ASSERT_TRUE(ahead.Parse(text, 0, qint64(text.size())));
    for (std::size_t i = 0; i < 3 * n; ++i) {
        const Case &c = cases[i % n];
        SCOPED_TRACE(c.line);
        int count = 0;
        // For a line left to the item readers the result is null and the count 0. A caller has to
        // check this before using the values.
        const double *v = ahead.Values(qsizetype(i), count);
        ASSERT_EQ(count, int(c.values.size()));
        ASSERT_EQ(v == nullptr, c.values.empty());
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v[k]), std::bit_cast<std::uint64_t>(c.values[std::size_t(k)]));
    }
}

TEST(FileParser, TextsOfMoreLinesThanMemoryAllowsAreRefused)
{
    // Ten million line ends compress to a few kilobytes; split, each would
    // cost a string of its own. The inflation stops as soon as they are counted.
    const QByteArray ends(MaxTextLines, '\n');
    const QByteArray bomb = Compressed(ends);
    ASSERT_LT(bomb.size(), 20000);
    // The limit has to hold on both ways in: for packed bytes while they are inflated, and for the
    // same line ends given plain.
    for (const QByteArray &bytes : {bomb, ends}) {
        try {
            TFileParser::LinesFromBytes(bytes);
            FAIL() << "split";
        } catch (const ETrellinError &e) {
            EXPECT_NE(std::string(e.what()).find("more than 10000000 lines"), std::string::npos) << e.what();
        }
    }
}

TEST(FileParser, OnlyTheProgramsOwnKindsAreInflated)
{
    QTemporaryDir dir;
    // The text is valid Touchstone, so the failure of packed.s1p below comes from its bytes not
    // being inflated and not from bad content. Both files hold the same bytes and differ in suffix
    // alone.
    const QByteArray touchstone = "# GHz S MA R 50\n1 0.5 0\n2 0.4 10\n";
    for (const char *name : {"packed.s1p", "packed.cfg"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Compressed(touchstone));
    }
    // A keyword file may come compressed ...
    EXPECT_EQ(TFileParser(dir.filePath("packed.cfg")).value(0), "# GHz S MA R 50");
    // ... a Touchstone file never does: its bytes are text, and not Touchstone text.
    TtouchstoneFile d;
    EXPECT_THROW(d.ImportFile(dir.filePath("packed.s1p")), ETrellinError);
    // The failed import leaves no text behind.
    EXPECT_TRUE(d.text.IsEmpty());
}
