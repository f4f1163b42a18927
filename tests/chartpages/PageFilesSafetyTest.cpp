// Chart pages and their files when things go wrong: every save on a failing
// disk (the write-fault shim) keeps the previous file and the page's changed
// mark; every reader refuses a file beyond the size of its kind; and the
// files fuzzing found (tests/fixtures/fuzz) are refused or held in bounds.
#include "common/WriteFaults.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "charts/JpegWriter.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts chart pages and file readers through failing saves, oversized files and damaged input. The
// save test fills a page, arms a write fault over its folder and compares the disk and the page
// with their state before. The size test stretches a small file past the limit and expects a
// refusal that speaks of size. The last test copies fixtures into a temporary folder and opens
// them there, so the fixtures themselves are not touched.
QString Fuzzed(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/fuzz/") + name; }

// The file as its fuzz driver saw it: without the leading bytes that chose the driver's settings.
QString FuzzedFile(const QTemporaryDir &dir, const char *name, int skip, const QString &as)
{
    // The bytes skipped were never part of the file format, so leaving them in would give the
    // reader different input from the one that was found. The new name gives the copy the
    // extension of its kind.
    const QString fn = dir.filePath(as);
    PutFile(fn, FileBytes(Fuzzed(name)).mid(skip));
    return fn;
}

// Four curves with the names of a full two-port, all on the same 40 frequencies from 1e9 to 4.9e9,
// give the two-port save a complete matrix at each point.
void FillSmith(TSmithChart &ch)
{
    const int s11 = ch.Addcurve("S[1,1]", "GHz");
    const int s21 = ch.Addcurve("S[2,1]", "GHz");
    const int s12 = ch.Addcurve("S[1,2]", "GHz");
    const int s22 = ch.Addcurve("S[2,2]", "GHz");
    for (int i = 0; i < 40; ++i) {
        const double f = 1e9 + i * 1e8;
        ch.Addpoint(s11, f, 0.1, -0.2);
        ch.Addpoint(s21, f, 2.0, 0.5);
        ch.Addpoint(s12, f, 0.01, 0.0);
        ch.Addpoint(s22, f, -0.3, 0.1);
    }
}

void FillXY(TXYchart &ch)
{
    const int c = ch.Addcurve("Gain", LeftScale);
    for (int i = 0; i < 40; ++i)
        ch.Addpoint(c, i, i * 0.5);
}

} // namespace

TEST(PageFilesSafety, SavesOnAFailingDiskKeepThePreviousFileAndThePageChanged)
{
    // One way of saving: the file name, the kind of page it needs, and the call that must raise
    // when the write fails.
    struct TSave {
        const char *name;
        TgraphType kind;
        std::function<void(TChartFrame &, const QString &)> save;
    };
    const TSave saves[] = {
        {"a.wqd", gtSmith, [](TChartFrame &p, const QString &fn) { p.SaveToFile(fn); }},
        {"a.s2p", gtSmith,
         [](TChartFrame &p, const QString &fn) { p.SaveToFile(fn, 6, 50, "GHz", 0, 0, 2, 0); }},
        {"a.csv", gtSmith, [](TChartFrame &p, const QString &fn) { p.SaveToFile(fn); }},
        {"a.pmy", gtXY, [](TChartFrame &p, const QString &fn) { p.SaveToFile(fn); }},
        {"b.csv", gtXY, [](TChartFrame &p, const QString &fn) { p.SaveToFile(fn); }},
        {"a.cst", gtSmith, [](TChartFrame &p, const QString &fn) { SaveChartStyle(p, fn, true, true); }},
        {"a.jpg", gtXY,
         [](TChartFrame &p, const QString &fn) {
             QImage image(200, 150, QImage::Format_RGB32);
             QPainter painter(&image);
             p.XY()->GetCanvas(painter, 200, 150, 0, 0, 0, 0, false);
             SaveJpeg(image, fn);
         }},
    };
    for (const TSave &s : saves) {
        // Seven saves under three faults make 21 runs, each with its own folder and page so that
        // nothing left by one run can affect the next.
        for (TWriteFault fault : {TWriteFault::Fail, TWriteFault::Full, TWriteFault::Sync}) {
            SCOPED_TRACE(std::string(s.name) + " " + WriteFaultName(fault));
            QTemporaryDir dir;
            const QString fn = dir.filePath(s.name);
            // The earlier file has to be written before the fault is armed, or this write would be
            // the one to fail.
            ASSERT_TRUE(PutFile(fn, "the file saved before\r\n"));
            TChartFrame page(nullptr, "page", s.kind);
            // A page has only the chart of its kind, so Smith() is null on an XY page and tells
            // which filler to use.
            if (page.Smith())
                FillSmith(*page.Smith());
            else
                FillXY(*page.XY());
            // Set by hand after filling, so the later check shows that a failed save did not clear
            // the mark.
            page.DataChanged = true;
            TWriteFaultScope shim(dir.path(), 1, fault);
            // With no shim loaded the saves would simply succeed, so this stops the run with the
            // real cause instead of a misleading failure below.
            ASSERT_TRUE(shim.Armed()) << "the write-fault shim is not preloaded";
            EXPECT_THROW(s.save(page, fn), ETrellinError);
            EXPECT_EQ(FileBytes(fn), "the file saved before\r\n");
            EXPECT_TRUE(page.DataChanged);
            // Hidden files are counted too, so a partly written temporary file left beside the
            // target would make this 2.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
}

TEST(PageFilesSafety, EveryReaderRefusesAFileBeyondItsKindsSize)
{
    struct TRead {
        const char *name;
        qint64 size;
        std::function<void(const QString &)> read;
    };
    const auto onSmith = [](const QString &fn) {
        TChartFrame page(nullptr, "page", gtSmith);
        page.OpenFile(fn);
    };
    const auto onXY = [](const QString &fn) {
        TChartFrame page(nullptr, "page", gtXY);
        page.OpenFile(fn);
    };
    // The first two entries call the Touchstone and MDIF readers directly. The others go through a
    // chart page, the style loader or the ini reader, so a size check missing on one route is not
    // covered by another. Each size must stay above the limit for its kind.
    const TRead reads[] = {
        {"big.s2p", 257 * MiB, [](const QString &fn) { TtouchstoneFile().ImportFile(fn); }},
        {"big.mdf", 257 * MiB, [](const QString &fn) { TmdifFile().ImportFile(fn); }},
        {"big2.s2p", 257 * MiB, onSmith},
        {"big.wqd", 257 * MiB, onSmith},
        {"big.csv", 257 * MiB, onSmith},
        {"big.pmy", 257 * MiB, onXY},
        {"big.prn", 257 * MiB, onXY},
        {"big.cst", 17 * MiB,
         [](const QString &fn) {
             TChartFrame page(nullptr, "page", gtXY);
             LoadChartStyle(page, fn);
         }},
        {"big.ini", 17 * MiB, [](const QString &fn) { TIniFile ini(fn); }},
    };
    QTemporaryDir dir;
    for (const TRead &r : reads) {
        SCOPED_TRACE(r.name);
        // Sparse: the size is there, the disk space is not taken.
        const QString fn = dir.filePath(r.name);
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("! header\r\n");
        // Growing the file after the short header fills the rest with zeros, so a reader that got
        // past the size check would meet nonsense.
        ASSERT_TRUE(f.resize(r.size));
        f.close();
        try {
            r.read(fn);
            FAIL() << "read";
        } catch (const ETrellinError &e) {
            // Zeros could also raise a format error, so the text is checked to prove that the size
            // was the reason for refusal.
            EXPECT_NE(std::string(e.what()).find(" MB, the most "), std::string::npos) << e.what();
        }
        // Removed at once, so at most one of the large files exists at a time.
        QFile::remove(fn);
    }
}

TEST(PageFilesSafety, FuzzedFilesAreRefusedOrHeldInBounds)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;

    // An XY chart file asking for 8,421,504 segments with no names for them.
    TChartFrame xy(nullptr, "xy", gtXY);
    try {
        xy.OpenFile(FuzzedFile(dir, "pmy-1.bin", 0, "pmy.pmy"));
        FAIL() << "read";
    } catch (const ETrellinError &e) {
        // The message must carry the count itself, which shows that the reader stopped at the
        // segment count and not at some later error.
        EXPECT_NE(std::string(e.what()).find("8421504 segments"), std::string::npos) << e.what();
    }

    // A style file asking for a grid of 83,886 circles gets the finest grid there is.
    TChartFrame smith(nullptr, "smith", gtSmith);
    LoadChartStyle(smith, FuzzedFile(dir, "cst-1.bin", 0, "style.cst"));
    // Too large a detail is clamped and the file still loads. The next lines check the other end,
    // where -3 becomes 0.
    EXPECT_EQ(smith.Smith()->Detail(), TSmithChart::MaxDetail);
    smith.Smith()->SetDetail(-3);
    EXPECT_EQ(smith.Smith()->Detail(), 0);

    // 2,000 columns of one name: every curve named, each name once.
    TChartFrame table(nullptr, "table", gtXY);
    // The first two bytes of this fixture are driver settings, not table text, and are dropped.
    table.OpenFile(FuzzedFile(dir, "csv-1.bin", 2, "csv.csv"));
    ASSERT_EQ(table.XY()->CurveCount(), 2000);
    EXPECT_EQ(table.XY()->Getcurve(0)->Legend, "a");
    EXPECT_EQ(table.XY()->Getcurve(1)->Legend, "a(1)");
    // The first column keeps the plain name and column i after it gets "(i)", so the last of 2000,
    // at index 1999, ends the series without a gap or a repeat.
    EXPECT_EQ(table.XY()->Getcurve(1999)->Legend, "a(1999)");
}
