/*
 * Checks what the program concludes from a file's name alone: its base name, its page name, its
 * kind and what may be done with it. None of the files needs to exist. The name functions accept
 * both slashes and backslashes, whatever the platform, because projects may hold paths from
 * either. The tables then pin the separate extension tests and the rows that FileKindOf returns;
 * both must agree on which files are supported.
 */
#include <gtest/gtest.h>

#include "data/FileKinds.h"

// The base name ends at the first dot after the folder, so "lna.rev.s2p" gives "lna". The
// extension starts at the last dot, keeps that dot and its case, and is empty when the only dot is
// in a folder's name, as in "C:\\dir.v2\\noext".
TEST(FileKinds, BaseNameTakesEitherSeparator)
{
    EXPECT_EQ(ExtractBaseName("C:\\data\\lna.rev.s2p"), "lna");
    EXPECT_EQ(ExtractBaseName("C:\\data\\lna"), "lna");
    EXPECT_EQ(ExtractBaseName("/home/u/amp.s2p"), "amp");
    EXPECT_EQ(ExtractBaseName("C:\\mixed/dir\\amp.s2p"), "amp");
    EXPECT_EQ(ExtractFileExtAny("C:\\dir.v2\\noext"), "");
    EXPECT_EQ(ExtractFileExtAny("/a.b/c.S2P"), ".S2P");
}

// Here only the last extension goes, unlike in ExtractBaseName: "hfss_19.2.s8p" keeps its "19.2",
// where cutting at the first dot would leave "hfss_19". A name that is nothing but an extension,
// ".s2p", is kept whole, as the page would otherwise have no name.
TEST(FileKinds, APageTakesTheNameLessItsLastExtension)
{
    const struct {
        const char *file, *page;
    } rows[] = {
        {"/home/u/hfss_19.2.s8p", "hfss_19.2"},
        {"C:\\data\\lna.rev.s2p", "lna.rev"},
        {"C:\\dir.v2/amp", "amp"},
        {"/home/u/filter.cmf", "filter"},
        {"/home/u/.s2p", ".s2p"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PageNameOfFile(QString::fromLatin1(row.file)), QString::fromLatin1(row.page)) << row.file;
}

TEST(FileKinds, ExtensionTests)
{
    struct Row {
        const char *name;
        bool touchstone, smith, mdif, load, spl, supported;
    };
    // A name without an extension, or ending in a bare dot, counts as Touchstone. So do "S" alone,
    // "S1" and even "S2PX", but not "S0P" with its zero ports or "SXP" without a number. Each
    // Touchstone or MDIF row is also a Smith chart file. A swept file is a load-pull file too,
    // while ".sp" is load-pull only.
    const Row rows[] = {
        {"a.s2p", true, true, false, false, false, true},
        {"a.S2P", true, true, false, false, false, true},
        {"a.s1p", true, true, false, false, false, true},
        {"a.s4p", true, true, false, false, false, true},
        {"a.s10p", true, true, false, false, false, true},
        {"a.S12P", true, true, false, false, false, true},
        {"a.ts", true, true, false, false, false, true},
        {"a.S", true, true, false, false, false, true},
        {"a.S1", true, true, false, false, false, true},
        {"a.S2PX", true, true, false, false, false, true},
        {"C:\\x\\noext", true, true, false, false, false, true},
        {"dot.", true, true, false, false, false, true},
        {"a.S0P", false, false, false, false, false, false},
        {"a.SXP", false, false, false, false, false, false},
        {"a.SPL", false, false, false, true, true, false},
        {"a.sp", false, false, false, true, false, true},
        {"a.LPC", false, false, false, true, true, true},
        {"a.Mdif", false, true, true, false, false, true},
        {"a.mdf", false, true, true, false, false, true},
        {"a.wqd", false, true, false, false, false, true},
        {"a.cti", false, true, false, false, false, true},
        {"a.prn", false, false, false, false, false, false},
        {"a.pmy", false, false, false, false, false, true},
        {"a.csv", false, false, false, false, false, true},
        {"C:\\d.s2p\\file.txt", false, false, false, false, false, false},
    };
    // The checks do not stop the loop, so one run shows each row that fails, marked with its name.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(IsTouchstoneFile(r.name), r.touchstone);
        EXPECT_EQ(IsSmithChartFile(r.name), r.smith);
        EXPECT_EQ(IsMdifFile(r.name), r.mdif);
        EXPECT_EQ(IsLoadPullFile(r.name), r.load);
        EXPECT_EQ(IsSplFile(r.name), r.spl);
        EXPECT_EQ(IsSupportedFile(r.name), r.supported);
    }
    // These three tests ignore case too.
    EXPECT_TRUE(IsPrnFile("x.PRN"));
    EXPECT_TRUE(IsCsvFile("x.Csv"));
    EXPECT_TRUE(IsXYChartFile("x.PMY"));
}

TEST(FileKinds, OneTableDecidesTheKindAndWhatOpeningDoes)
{
    using K = TFileKind;
    struct Row {
        const char *name;
        TFileKind kind;
        bool dropped, dataSet, opened;
    };
    // The kind does not settle the flags, so each extension needs its own row. ".lp" and ".lp2"
    // are both LoadPull, yet only the first makes a data set and can be opened. ".spl" and ".lpc"
    // are both SweptLoadPull, yet only the second may be dropped. ".cti" can be dropped but not
    // opened, and ".txt" the other way round. In the last row the folder's ".csv" must not count,
    // and "mdif2" is not taken for "mdif".
    const Row rows[] = {
        {"amp.s2p", K::Touchstone, true, false, true},
        {"C:\\x\\noext", K::Touchstone, true, false, true},
        {"a.TS", K::Touchstone, true, false, true},
        {"a.mdif", K::Mdif, true, false, true},
        {"a.WQD", K::SmithChart, true, false, true},
        {"a.cti", K::Cti, true, false, false},
        {"a.pmy", K::XYChart, true, false, true},
        {"a.csv", K::Csv, true, false, true},
        {"a.txt", K::Text, false, false, true},
        {"a.prn", K::Prn, false, false, true},
        {"a.lpd", K::LoadPull, true, true, true},
        {"a.sp", K::LoadPull, true, true, true},
        {"a.LP", K::LoadPull, true, true, true},
        {"a.lp2", K::LoadPull, true, false, false},
        {"a.lp3", K::LoadPull, true, false, false},
        {"a.spl", K::SweptLoadPull, false, true, true},
        {"a.lpc", K::SweptLoadPull, true, true, true},
        {"a.ibs", K::Ibis, false, true, true},
        {"a.cfg", K::Project, false, false, true},
        {"a.vbs", K::Script, false, false, true},
        {"a.js", K::Script, false, false, true},
        {"a.cmf", K::CodeModule, false, false, true},
        {"a.sch", K::Schematic, false, false, true},
        {"a.GEO", K::Geometry, false, false, true},
        {"a.jpg", K::Jpeg, false, false, false},
        {"a.S0P", K::Unknown, false, false, false},
        {"a.doc", K::Unknown, false, false, false},
        {"C:\\d.csv\\file.mdif2", K::Unknown, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A name that matches no row still gets a valid reference, to a row of kind Unknown with
        // all three flags false, so callers need no separate test for failure.
        const TFileKindRow &k = FileKindOf(r.name);
        EXPECT_EQ(k.Kind, r.kind);
        EXPECT_EQ(k.Dropped, r.dropped);
        EXPECT_EQ(k.DataSet, r.dataSet);
        EXPECT_EQ(k.Opened, r.opened);
        // Ties the older yes-or-no question to the table: a file is supported exactly when its row
        // says it may be dropped. A new extension has to keep both in step.
        EXPECT_EQ(IsSupportedFile(r.name), r.dropped);
    }
}
