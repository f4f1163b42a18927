/*
 * Checks how a data set is written into a project and read back, how damaged blocks are refused,
 * and how its text is read line by line and item by item. AddText writes a block and
 * ReadDatasetBlock rebuilds the data set from it through a TFileParser. The caller must first call
 * GetLine on the parser, which takes the "Datafile" keyword and leaves the rest of the block to
 * the reader. Streams and the list of data sets are covered at the end.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/FileParser.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

#include <clocale>

namespace {

// One frequency of a two-port: 1 GHz followed by four real and imaginary pairs.
const QStringList AmpText = {"! amp", "# GHZ S RI R 50", "1 0.5 0 0.1 0 0.1 0 0.4 0"};

// Builds a parsed two-port set without touching the disk; the file name is just a label here.
// Ports is set before Compile because the text itself does not state the number of ports.
std::unique_ptr<TtouchstoneFile> Amp()
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Name = "amp";
    d->filename = "C:\\data\\amp.s2p";
    d->Ports = 2;
    d->SetText(AmpText);
    d->Compile();
    return d;
}

// Returns the error's message, or "(no error)" when f succeeds, so one comparison covers both a
// wrong message and a missing error. Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(Dataset, ProjectBlockLayoutAndRoundTrip)
{
    auto d = Amp();
    QStringList r;
    d->AddText(r, "");
    EXPECT_EQ(r, (QStringList{"Datafile=\"amp\",SNP,2", "  Filename=\"C:\\data\\amp.s2p\"", "  Lines=3", "! amp",
                              "# GHZ S RI R 50", "1 0.5 0 0.1 0 0.1 0 0.4 0", "EndData"}));

    // Blank, comment and indented stored lines come back exactly; the block
    // after this one is left for the loader.
    d->SetText({"", "! c", "   # GHZ S RI R 50", "1 0.5 0 0.1 0 0.1 0 0.4 0"});
    QStringList project{"! project"};
    d->AddText(project, "");
    project << "NextBlock=1";
    TFileParser p(project);
    // The comment line ahead of the block is skipped, and the keyword comes back in upper case
    // however it was written.
    ASSERT_EQ(p.GetLine(), "DATAFILE");
    auto back = ReadDatasetBlock(p);
    EXPECT_EQ(back->Name, "amp");
    EXPECT_EQ(back->filename, "C:\\data\\amp.s2p");
    EXPECT_EQ(back->text.Lines(), d->text.Lines());
    EXPECT_EQ(back->KindWord(), "SNP");
    EXPECT_FALSE(back->changed); // parsed on load
    // Proves that the reader consumed EndData and stopped there; otherwise the loader would lose
    // the following block.
    EXPECT_EQ(p.GetLine(), "NEXTBLOCK");
}

TEST(Dataset, BlockVariants)
{
    // Without a Filename line the name of the kind line stays the file name.
    TFileParser a(QStringList{"Datafile=\"D:\\m\\lna.s2p\",SNP,2", "  Lines=3", AmpText[0], AmpText[1], AmpText[2],
                              "EndData"});
    a.GetLine();
    auto d = ReadDatasetBlock(a);
    EXPECT_EQ(d->Name, "lna");
    EXPECT_EQ(d->filename, "D:\\m\\lna.s2p");

    // A double quote in a file name is written as an apostrophe.
    auto q = Amp();
    // Names are stored between double quotes, so a quote inside one would end it early on reading.
    q->filename = "a\"b.s2p";
    QStringList r;
    q->AddText(r, "");
    EXPECT_EQ(r[1], "  Filename=\"a'b.s2p\"");

    // Port count 0 on the kind line: taken from the file name's extension.
    TFileParser z(QStringList{"Datafile=\"x.s2p\",SNP,0", "  Lines=3", AmpText[0], AmpText[1], AmpText[2],
                              "EndData"});
    z.GetLine();
    // The "2" in ".s2p" supplies the count.
    EXPECT_EQ(ReadDatasetBlock(z)->Ports, 2);
}

TEST(Dataset, BadBlocksFailWithTheLine)
{
    struct Row {
        const char *name;
        QStringList lines;
        const char *message;
    };
    // The two wrong counts fail different checks. 99999999 exceeds all the lines of the project. 3
    // would fit into the project's seven lines, but taking three would swallow EndData and the
    // next block's first line, so the count is also held against the one line before EndData.
    const Row rows[] = {
        {"no Lines", {"Datafile=\"a\",SNP,2", "  Filename=\"a.s2p\"", "  Count=3"},
         "Line 3: \"Lines\" is expected here, not \"Count\"."},
        {"no EndData", {"Datafile=\"a\",SNP,2", "  Lines=1", "! x", "End"},
         "Line 4: \"EndData\" is expected here, not \"Lines\"."},
        {"count beyond the text", {"Datafile=\"a\",SNP,2", "  Lines=99999999", "! x", "EndData"},
         "Line 2: \"Lines=99999999\" is more than the project holds."},
        {"short block", {"Datafile=\"a\",SNP,2", "  Lines=3", "! x", "EndData", "Datafile=\"b\",SNP,2", "  Lines=0",
                         "EndData"},
         "Line 2: \"Lines=3\" announces more lines than the data block holds (1)."},
        {"unknown kind", {"Datafile=\"a\",XYZ,2", "  Lines=1", "! x", "EndData"},
         "Line 1: Data file kind \"XYZ\" is not supported."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TFileParser p(row.lines);
        p.GetLine();
        EXPECT_EQ(ErrorOf([&] { ReadDatasetBlock(p); }), row.message);
    }
}

TEST(Dataset, LineAndItemReader)
{
    TtouchstoneFile d;
    // The text is assigned directly and never compiled; the test drives the reader by hand through
    // ln, the current line's number counted from 1, and line, the part of it not yet read.
    d.text = QStringList{"", "  ! note", "1.0 , 2.0", "abc_1(x)", "! c", "", "3.5"};
    EXPECT_EQ(d.GetlineX(), "1.0 , 2.0");
    EXPECT_EQ(d.ln, 3);
    EXPECT_EQ(d.GetItem(), "1.0");
    // The first item ended at the blank, so the comma comes next and closes an empty item. Only
    // then is 2.0 reached.
    EXPECT_EQ(d.GetItem(), "");
    EXPECT_DOUBLE_EQ(d.Getfloat(), 2.0);
    d.Getline();
    EXPECT_EQ(d.GetIdent(), "abc_1");
    // An identifier stops at "(", and asking again returns an empty one without consuming
    // anything, which leaves "(x)".
    EXPECT_EQ(d.GetIdent(), "");
    EXPECT_EQ(d.line, "(x)");
    d.line.clear();
    EXPECT_DOUBLE_EQ(d.GetfloatX(), 3.5); // skips the comment line
    d.ln = 2;
    d.Getline();
    EXPECT_EQ(ErrorOf([&] { d.Expect("2.0"); }), "Line 3: \"2.0\" is expected here, not \"1.0\".");
    d.line = "x";
    EXPECT_THROW(d.Getfloat(), EConvertError);
    d.line = "12abc";
    // Getint takes the leading digits and stops at the first other character.
    EXPECT_EQ(d.Getint(), 12);

    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it points to.
    const std::string saved = old ? old : "C";
    // German writes a decimal comma, yet data files must still be read with a point. Where this
    // locale is not installed, the call changes nothing.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    d.line = "2.0";
    EXPECT_DOUBLE_EQ(d.Getfloat(), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Dataset, StreamsAndList)
{
    auto d = Amp();
    const QByteArray m = d->SavetoStream();
    TtouchstoneFile e;
    e.Ports = 2;
    e.LoadFromStream(m);
    EXPECT_EQ(e.text.Lines(), AmpText);
    // The stream is parsed as well as loaded: one data row gives one point.
    EXPECT_EQ(e.Pointcount(), 1);

    Tdatafiles list;
    auto a = Amp();
    auto b = Amp();
    b->Ports = 3;
    // Taken before the move, which leaves b empty. The list then owns the object, so the pointer
    // is good only while the list keeps it.
    Tdataset *last = b.get();
    list.Add(std::move(a));
    list.Add(std::move(b));
    // Both sets are named "amp". The search ignores case and returns the one added last, while the
    // earlier one stays in the list.
    EXPECT_EQ(list.find("AMP"), last);
    EXPECT_EQ(list.find("none"), nullptr);
    EXPECT_EQ(list.Count(), 2);
}
