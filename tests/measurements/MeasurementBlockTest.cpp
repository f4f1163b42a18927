/*
 * Checks how a measurement is stored as a block of text lines and how it is copied. Write turns
 * the fields into lines, and ReadBlock feeds lines to Read through a TFileParser. Charts, sweeps
 * and sources are stored by name, so reading them back needs a TFakeProject alive that knows those
 * names. Compare then tells whether two measurements have the same definition.
 */
#include <gtest/gtest.h>

#include "FakeProject.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <QLocale>

namespace {

// Reads a block as the project loader does: the "Measurement=" line names it.
Tmeasurement ReadBlock(const QStringList &lines)
{
    TFileParser F(lines);
    // The first line has to be taken here, because Read starts after the name and does not set it.
    F.GetLine();
    Tmeasurement m;
    m.Text = F.GetString().toStdString();
    m.Read(F);
    return m;
}

class LocaleScope {
public:
    // FSaved is built before this body runs, and a default-constructed QLocale is the current
    // default. The old locale is therefore saved before it is replaced.
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

} // namespace

TEST(MeasurementBlock, RoundTripsEveryStoredFieldWithPointsInAnyLocale)
{
    // German writes 1.25 as "1,25", so a number formatted through the default locale would fail
    // the checks below.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    TFakeProject project;
    TChartFrame *page = project.AddChart("Noise page", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    TSweep *x = project.AddSweep("amp.Freq", 1, 3, 0.5);
    TSweep *p = project.AddSweep("lengths", 1, 3, 1);

    Tmeasurement m(page, amp);
    m.Text = "amp.NCIR[2]";
    m.Group = MG_Circ;
    m.Submeasure = M_NCIR;
    m.MText = "NCIR";
    m.Mode = MM_port;
    m.Comp = "block.";
    m.ComplexMod = CM_Ang;
    m.IsdB = true;
    // The numbers differ from field to field, so two fields swapped in writing or reading would
    // show.
    m.LPindex = 3;
    m.Value = 1.25;
    m.From = 1;
    m.FTo = 2;
    m.MatrixFrom = 4;
    m.Matrixto = 5;
    m.enabled = false;
    m.Xsweep = x;
    m.Sweep = p;
    QStringList lines;
    m.Write(lines);
    EXPECT_TRUE(lines.contains(" Value=1.25"));
    EXPECT_TRUE(lines.contains(" Group=\"Circle\""));
    EXPECT_TRUE(lines.contains(" SubMeas=\"NCIR\""));
    EXPECT_TRUE(lines.contains(" FromTo=1,2"));
    EXPECT_EQ(lines.first(), "Measurement=\"amp.NCIR[2]\"");
    EXPECT_EQ(lines.last(), "EndMeas");

    const Tmeasurement r = ReadBlock(lines);
    EXPECT_EQ(r.Text, m.Text);
    EXPECT_EQ(r.Chart, page);
    EXPECT_TRUE(r.Source == TMeasureSource(static_cast<Tdataset *>(amp)));
    EXPECT_EQ(r.Xsweep, x);
    EXPECT_EQ(r.Sweep, p);
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(r.Group, MG_Circ);
    EXPECT_EQ(r.Submeasure, M_NCIR);
    EXPECT_EQ(r.MText, "NCIR");
    EXPECT_EQ(r.Comp, "block.");
    EXPECT_EQ(r.ComplexMod, CM_Ang);
    EXPECT_TRUE(r.IsdB);
    EXPECT_EQ(r.LPindex, 3);
    EXPECT_EQ(r.Value, 1.25);
    EXPECT_EQ(r.From, 1);
    EXPECT_EQ(r.FTo, 2);
    EXPECT_EQ(r.MatrixFrom, 4);
    EXPECT_EQ(r.Matrixto, 5);
    // The test did not set MeasFunc on the written measurement; reading derives it from the kind.
    EXPECT_EQ(r.MeasFunc, KindHandler(M_NCIR));
    EXPECT_TRUE(r.Compare(m));
}

TEST(MeasurementBlock, OptionalLinesNamesAndOldFiles)
{
    TFakeProject project;
    TtouchstoneFile *amp = project.AddTouchstone("say \"amp\"", Fixture("analysis/amp.s2p"));
    Tmeasurement m(nullptr, amp);
    // A new measurement takes the project sweep as its X sweep, so it must be cleared here for the
    // line to be left out.
    m.Xsweep = nullptr;
    m.Text = "plain";
    QStringList lines;
    m.Write(lines);
    EXPECT_TRUE(lines.filter(" Chart=").isEmpty());
    EXPECT_TRUE(lines.filter(" Sweep=").isEmpty());
    EXPECT_TRUE(lines.filter("Xsweep=").isEmpty());
    // Values stand between double quotes, so quotes inside a name are written as apostrophes.
    EXPECT_TRUE(lines.contains(" Source=\"say 'amp'\""));

    // Keywords and values in any case, an unknown kind, a decimal comma, no "EndMeas".
    const Tmeasurement r = ReadBlock({"Measurement=\"m\"", " group=\"stability\"", " SUBMEAS=\"mu1\"",
                                      " Value=0,5", " FromTo=2,1", " Source=\"nothing\""});
    EXPECT_EQ(r.Group, MG_Stab);
    EXPECT_EQ(r.Submeasure, M_MU1);
    EXPECT_EQ(r.Value, 0.5);
    EXPECT_EQ(r.From, 2);
    // A source name the project does not know gives an empty source, not an error.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.Source));
    const Tmeasurement u = ReadBlock({"Measurement=\"m\"", " Group=\"None such\"", " SubMeas=\"XYZ\"", "EndMeas"});
    // An unknown group falls back to Port and an unknown kind to S, so the block still loads.
    EXPECT_EQ(u.Group, MG_Port);
    EXPECT_EQ(u.Submeasure, M_S);
}

TEST(MeasurementBlock, AMeasurementWithoutSourceRefusesToBeWritten)
{
    Tmeasurement m;
    m.Text = "orphan";
    QStringList lines{"before"};
    try {
        m.Write(lines);
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Measurement orphan cannot be written: it has no source");
    }
    // The source is checked before the first line is added, so a refused write leaves the caller's
    // list as it was.
    EXPECT_EQ(lines, QStringList{"before"});
}

TEST(MeasurementBlock, AssignCopiesTheDefinitionAndCloneKeepsPageAndSource)
{
    TFakeProject project;
    TChartFrame *page = project.AddChart("p", gtSmith);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    Tmeasurement m(page, amp);
    m.Text = "amp.S[1,1]";
    m.Submeasure = M_Z;
    m.Value = 3;
    m.Comp = "not copied";
    EXPECT_TRUE(m.IsComplex());
    // No X sweep was given, so the constructor took the project's.
    EXPECT_EQ(m.Xsweep, project.projectSweep);
    const std::unique_ptr<Tmeasurement> c = m.Clone();
    EXPECT_TRUE(c->Compare(m));
    EXPECT_EQ(c->Submeasure, M_Z);
    EXPECT_EQ(c->Value, 3);
    // The clone leaves Comp empty and still compares equal to the original, so Compare does not
    // look at this field.
    EXPECT_TRUE(c->Comp.isEmpty());
    c->Text = "other";
    // The name is part of the comparison, so changing it alone makes the two differ.
    EXPECT_FALSE(c->Compare(m));
}
