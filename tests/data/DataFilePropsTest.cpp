/*
 * Feeds Touchstone, MDIF and IBIS data to the functions that prepare the properties dialogs and
 * compares the texts and plot pages they return. The first two kinds are set as text and
 * translated in the test, while the IBIS one is imported from a fixture. In each case the data set
 * must be parsed before its properties are asked for, since these are built from the parsed data.
 * Models and blocks are addressed by an index that starts at 0.
 */
#include <gtest/gtest.h>

#include "data/DataFileProps.h"
#include "data/IbisFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "tests/data/LoadPullFixtures.h"

#include <QLocale>

namespace
{

// Gives the names in plotting order, so a comparison checks the order and number of curves as well
// as their names.
QStringList CurveNames(const TPlotPage &p)
{
    QStringList names;
    for (const TPlotCurve &c : p.Curves)
        names << c.Name;
    return names;
}

QStringList SegmentNames(const TPlotCurve &c)
{
    QStringList names;
    for (const TPlotSegment &s : c.Segments)
        names << s.Name;
    return names;
}

} // namespace

TEST(DataFileProps, SnPListsOneRowPerPort)
{
    // The expected texts have a point as decimal sign, so the default locale is fixed first. The
    // setting holds for the whole process.
    QLocale::setDefault(QLocale::c());
    TtouchstoneFile d;
    d.Name = "diff";
    QStringList t{"[Version] 2.0",
                  "# GHz S RI R 50",
                  "[Number of Ports] 4",
                  "[Number of Frequencies] 2",
                  "[Mixed-Mode Order] D1,2 C1,2 S3 S4",
                  "[Network Data]"};
    // Four ports need 4 x 4 complex values per frequency. They follow the frequency's own line as
    // four rows of four real and imaginary pairs, 32 numbers in all.
    for (const char *f : {"1", "2"}) {
        t << f;
        for (int i = 0; i < 4; ++i)
            t << " 0.1 0 0.2 0 0.3 0 0.4 0";
    }
    t << "[End]";
    d.SetText(t);
    d.Translate(false);
    const TSnPProps p = SnPProps(d);
    EXPECT_EQ(p.Caption, "SnP File Properties - diff");
    EXPECT_EQ(p.NoPorts, "4");
    EXPECT_EQ(p.NoPoints, "2");
    EXPECT_EQ(p.MinFreq, "1GHz");
    EXPECT_EQ(p.MaxFreq, "2GHz");
    // Stops the test when the count is wrong, as the lines below index into the list.
    ASSERT_EQ(p.Ports.size(), 4u);
    EXPECT_EQ(p.Ports[0].Port, "1");
    EXPECT_EQ(p.Ports[0].Z, "50.00");
    // Ports follow the [Mixed-Mode Order] line: its first entry, D1,2, belongs to row 0 and its
    // third, S3, to row 2.
    EXPECT_EQ(p.Ports[0].Desig, "D1,2");
    EXPECT_EQ(p.Ports[1].Desig, "C1,2");
    EXPECT_EQ(p.Ports[2].Desig, "S3");
    // The differential and the common entry of the pair 1,2 must show the same GMM text.
    EXPECT_EQ(p.Ports[1].GMM, p.Ports[0].GMM);
}

TEST(DataFileProps, MdifShowsEachBlock)
{
    TmdifFile d;
    d.Name = "amp";
    d.SetText({"VAR Vds = 1.0", "BEGIN ACDATA", "# GHZ S RI R 50",
               "% F n11x n11y n21x n21y n12x n12y n22x n22y", "1 0.5 0 2 0 0.1 0 0.3 0",
               "3 0.5 0 2 0 0.1 0 0.3 0", "END", "BEGIN NDATA", "# GHZ S MA R 50", "% F NFMIN N11X N11Y RN",
               "1 1.0 0.3 45 0.2", "END"});
    d.Translate(false);
    const TMdifProps p = MdifProps(d);
    EXPECT_EQ(p.Caption, "MDIF File Properties amp");
    EXPECT_EQ(p.VarLabel, "Vds");
    EXPECT_EQ(p.NoPorts, "2");
    EXPECT_EQ(p.BlockCount, 2);
    const TMdifBlockProps b0 = MdifBlockProps(d, 0);
    // The label is the variable's value as written in the VAR line, "1.0" and not "1".
    EXPECT_EQ(b0.BlockLabel, "1.0");
    EXPECT_EQ(b0.NoPoints, "2");
    EXPECT_EQ(b0.MinFreq, "1GHz");
    EXPECT_EQ(b0.MaxFreq, "3GHz");
    // The page name joins the data set's name, a dot, the variable's name and its value: "amp" +
    // "." + "Vds" + "1.0".
    EXPECT_EQ(b0.PlotPageName, "amp.Vds1.0");
    // The noise part is a block of its own, with no frequencies and no name.
    const TMdifBlockProps b1 = MdifBlockProps(d, 1);
    EXPECT_EQ(b1.BlockLabel, "");
    // The NDATA row at 1 GHz is not counted as a point here.
    EXPECT_EQ(b1.NoPoints, "0");
    EXPECT_EQ(b1.MinFreq, "");
}

TEST(DataFileProps, IbisTextsAndPlots)
{
    QLocale::setDefault(QLocale::c());
    TIbisFile d;
    d.ImportFile(LoadPullFixture("buf.ibs"));
    const TIbisProps p = IbisProps(d);
    EXPECT_EQ(p.Caption, "IBIS file properties - buf");
    EXPECT_EQ(p.IBISver, "3.2");
    EXPECT_EQ(p.Manufacturer, "Acme");
    EXPECT_EQ(p.Models, (QStringList{"buf1", "in1"}));
    ASSERT_EQ(p.Lpkg.size(), 3);
    EXPECT_TRUE(p.Lpkg[0].startsWith("5n")) << p.Lpkg[0].toStdString();
    const TIbisModelProps m = IbisModelProps(d, 0);
    EXPECT_EQ(m.ModelType, "I/O");
    EXPECT_EQ(m.Vinl, "0.8");

    const TPlotPage iv = IbisIVPlot(d, 0);
    EXPECT_EQ(iv.PageName, "buf.buf1.I-V");
    EXPECT_EQ(iv.Title, "buf1 IV curves");
    EXPECT_EQ(iv.XUnits, "V");
    EXPECT_EQ(iv.LeftUnits, "A");
    // Pull-up has no limits; the missing power clamp gives an empty "_typ" only.
    EXPECT_EQ(CurveNames(iv), (QStringList{"Pulldown_typ", "Pulldown_min", "Pulldown_max", "Pullup_typ",
                                           "GNDclamp_typ", "GNDclamp_min", "GNDclamp_max", "POWclamp_typ"}));
    ASSERT_EQ(iv.Curves[0].Segments.size(), 1u);
    EXPECT_EQ(iv.Curves[0].Segments[0].Points.size(), 3u);
    // Curve 1 is Pulldown_min, by the order checked above.
    EXPECT_DOUBLE_EQ(iv.Curves[1].Segments[0].Points[0].y, -0.08);
    // A missing table still yields a curve with one segment, so code that draws the page can reach
    // Segments[0] but must expect it to have no points.
    EXPECT_TRUE(iv.Curves.back().Segments[0].Points.empty());

    const TPlotPage vt = IbisVTPlot(d, 0);
    EXPECT_EQ(vt.PageName, "buf.buf1.V-T");
    EXPECT_EQ(vt.XUnits, "nS");
    ASSERT_EQ(vt.Curves.size(), 2u);
    EXPECT_EQ(vt.Curves[0].Name, "Rising_50R_0V");
    EXPECT_EQ(vt.Curves[1].Name, "Falling_50R_3.3V");
    // "NA" limits: the typical segment only.
    EXPECT_EQ(SegmentNames(vt.Curves[0]), QStringList{"Typ"});
    EXPECT_EQ(SegmentNames(vt.Curves[1]), (QStringList{"Typ", "Min", "Max"}));
    // Times are scaled along with the unit: the second point lies at 1 ns and is stored as 1.0,
    // not 1e-9.
    EXPECT_DOUBLE_EQ(vt.Curves[0].Segments[0].Points[1].x, 1.0);

    // A model without waveforms plots nothing and keeps seconds.
    const TPlotPage none = IbisVTPlot(d, 1);
    EXPECT_TRUE(none.Curves.empty());
    EXPECT_EQ(none.XUnits, "S");
    // The file has two models, so index 5 is out of range; the answer is an empty page, not an
    // error.
    EXPECT_TRUE(IbisIVPlot(d, 5).Curves.empty());
}
