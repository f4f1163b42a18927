/*
 * Checks that network data files reach a Smith chart unchanged in meaning, and that a chart saved
 * to a file can be read back. Small texts are written to a temporary directory, or an example is
 * taken, and the load fills a chart's curves and a separate noise list that the tests then
 * inspect. Saves go the other way and are mostly checked by loading the result into a second
 * chart. The helpers at the top turn errors into text, compare curves and change reference
 * impedances. Failure cases first load a good file, because what they check is that the bad one
 * leaves chart and noise as they were.
 */
#include <gtest/gtest.h>

#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "data/MdifFile.h"
#include "data/ReadCancelled.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

// Creates the file, or replaces one of the same name, and returns its full path. The name matters
// as much as the text, since the loader takes the port count of most files from the suffix.
// Leaving the function destroys f, which flushes and closes the file, so the caller can load the
// path at once. No text mode is set, so a "\n" stays a single byte on every platform.
QString Write(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString fn = dir.filePath(name);
    QFile f(fn);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return fn;
}

// Runs f and returns the message of its ETrellinError, so that a test can compare text. If nothing
// is thrown the result is "no error", which matches no expected message. Exceptions not derived
// from ETrellinError pass through and fail the test.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "no error";
}

// Lists the legends in curve index order, so comparing the result also fixes the order in which
// curves were added, not just which ones exist.
QStringList Names(const TSmithChart &c)
{
    QStringList r;
    for (int k = 0; k < c.CurveCount(); ++k)
        r << c.GetCurve(k)->Legend;
    return r;
}

// The tolerance applies to the real and imaginary parts separately, not to the distance between
// the two numbers.
void ExpectNear(const Tcomplex &a, const Tcomplex &b, double tol)
{
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.i, b.i, tol);
}

// A reflection coefficient against `from` referred to `to`.
Tcomplex ReferTo(const Tcomplex &g, double from, double to)
{
    // GammaToZ gives an impedance relative to its reference, so multiplying by `from` yields ohms.
    // For g = 0, from = 25 and to = 50, z is 25 ohms and the result is (25 - 50) / (25 + 50) =
    // -1/3.
    const Tcomplex z = GammaToZ(g) * Cmplx(from);
    return (z - Cmplx(to)) / (z + Cmplx(to));
}

// Every curve of a compared with the same-named curve of b, point by point.
void ExpectSameCurves(const TSmithChart &a, const TSmithChart &b, double tol)
{
    // Only the curves of a are walked, so an additional curve in b goes unnoticed. A failed ASSERT
    // leaves this helper but not the calling test. With tol 0 the values must be equal, while
    // frequencies keep their own fixed tolerance.
    for (int k = 0; k < a.CurveCount(); ++k) {
        const TVectCurve *ca = a.GetCurve(k);
        // Passes over curves such as Gopt, which come from noise data and are absent after a save
        // that was given no noise list.
        if (!ca->Legend.startsWith(u'S'))
            continue;
        SCOPED_TRACE(ca->Legend.toStdString());
        const int kb = b.Findcurve(ca->Legend);
        // Stops before a negative index, the sign of a missing curve, is used to fetch one.
        ASSERT_GE(kb, 0);
        const TVectCurve *cb = b.GetCurve(kb);
        ASSERT_EQ(ca->points.size(), cb->points.size());
        for (std::size_t p = 0; p < ca->points.size(); ++p) {
            EXPECT_NEAR(ca->points[p].Frequency, cb->points[p].Frequency, 1e-9);
            ExpectNear(ca->points[p].Data, cb->points[p].Data, tol);
        }
    }
}

// The saves whose text must stay exactly as the program has always written
// it: one to five ports, every kind and format, decimals that meet exact
// halves and negative zeros, uneven frequencies resampled, and a noise block.
struct TSaveCase {
    // The field order is the order of the initialisers in SaveCases, and every field also goes
    // into the case's name. Changing a value therefore changes which section of the fixture the
    // case is compared with.
    int ports;
    int param;  // S, Y, Z, H
    int format; // MA, DB, RI
    // Number of decimals for the values; the frequencies don't follow it.
    int digits;
    int points; // 0: the stored frequencies
    // Reference impedance in ohms that the file is saved against.
    double z0;
};

// Reading one row: {1, 1, 0, 5, 7, 50} is a one-port saved as Y in MA format with five decimals,
// resampled to 7 points, at 50 ohms. The non-zero point counts all differ from the five stored
// frequencies, because an equal count would keep the stored ones. H appears only with two ports.
const TSaveCase SaveCases[] = {
    {1, 0, 2, 1, 0, 50},  {1, 0, 2, 3, 0, 50},  {1, 1, 0, 5, 7, 50}, {1, 2, 1, 9, 0, 25},
    {2, 0, 2, 2, 0, 50},  {2, 0, 0, 6, 0, 50},  {2, 1, 2, 9, 9, 50}, {2, 3, 1, 4, 0, 75},
    {3, 0, 2, 3, 0, 50},  {3, 2, 0, 7, 6, 50},  {5, 0, 2, 3, 0, 50}, {5, 0, 1, 5, 8, 60},
    {5, 1, 2, 9, 0, 50},
};

// A chart of S curves at unevenly spaced frequencies; the values include
// exact halves of the last decimal and negative zeros.
void FillSaveChart(TSmithChart &chart, int ports)
{
    chart.XUnits = "GHZ";
    // The steps are 0.25, 0.75, 1.5 and 0.125, so resampling really has to interpolate. Seven even
    // points from 1 to 3.625 lie 0.4375 apart, which puts the second at 1.4375 GHz, or 1437.5 in a
    // file saved in MHZ.
    static const double freqs[] = {1.0, 1.25, 2.0, 3.5, 3.625};
    // All of these have an exact binary form, so a tie in rounding is a true tie: 0.25 lies midway
    // between 0.2 and 0.3 at one decimal, and 0.0625 midway between 0.062 and 0.063 at three.
    static const double exact[] = {0.25, -0.75, 0.0625, -0.0, 0.125, -0.3125, 0.5};
    for (int i = 1; i <= ports; ++i)
        for (int j = 1; j <= ports; ++j) {
            const int k = chart.Addcurve(QString("S[%1,%2]").arg(i).arg(j), "GHZ");
            for (int p = 0; p < 5; ++p) {
                // The remainder keeps n within 0 to 6, the indices of exact. For S[1,1] at p = 4,
                // n is 14 % 7 = 0 and i + j + p = 6 is divisible by 3, so the real part is
                // exact[0] = 0.25. At p = 3, n is 6 and i * j + p = 4, so the imaginary part is
                // exact[(6 + 3) % 7] = 0.0625.
                const int n = (i * 7 + j * 3 + p) % 7;
                const double re = (i + j + p) % 3 == 0 ? exact[n] : 0.1 * std::sin(1.0 + n + p * i) / j;
                const double im = (i * j + p) % 4 == 0 ? exact[(n + 3) % 7] : -0.2 * std::cos(0.5 * p + i) / i;
                chart.Addpoint(k, freqs[p], re, im);
            }
        }
}

// The first noise frequency, 1, lies below the chart's last one, 3.625. A reader recognises the
// noise block by that drop in frequency, so raising it past the network data would make the save
// fail. The -0.0 checks how a negative zero is written in this block too.
TnoiseDataList SaveNoise()
{
    return {{1.0, 1.25, 12.5, Cmplx(0.25, -0.125)}, {3.0, 1.5, 20, Cmplx(-0.0, 0.5)}};
}

// The text after the two header lines (program and date), which change with every save.
QByteArray WithoutHeader(const QByteArray &text)
{
    // After each round `at` is the start of the following line: for "a\nb\nc" it goes 0, 2, 4 and
    // "c" is returned. If a newline is missing, `at` turns negative and the result is empty, so a
    // truncated save can't pass for a matching one.
    qsizetype at = 0;
    for (int line = 0; line < 2 && at >= 0; ++line) {
        at = text.indexOf('\n', at);
        if (at >= 0)
            ++at;
    }
    return at < 0 ? QByteArray() : text.mid(at);
}

// Builds the heading that the fixture uses for the case, so the wording must stay as it is. The
// first case gives "1 ports, kind 0, format 2, 1 decimals, 0 points, 50 ohms".
QString SaveCaseName(const TSaveCase &c)
{
    return QString("%1 ports, kind %2, format %3, %4 decimals, %5 points, %6 ohms")
        .arg(c.ports).arg(c.param).arg(c.format).arg(c.digits).arg(c.points).arg(c.z0);
}

} // namespace

TEST(TouchstoneChart, TwoPortWithNoiseGivesTheFourCurvesAndGopt)
{
    TSmithChart chart;
    TnoiseDataList noise;
    EXPECT_EQ(LoadTouchstoneChart(Example("amp.s2p"), chart, noise, false), Example("amp.s2p"));
    // Two-port curves follow the column order of the file, in which S21 comes before S12. The
    // indices used below depend on this.
    EXPECT_EQ(Names(chart), QStringList({"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]", "Gopt"}));
    const TColor colours[4] = {clRed, clLime, clFuchsia, clBlue};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(chart.GetCurve(k)->Color, colours[k]);
        EXPECT_EQ(chart.GetCurve(k)->points.size(), 18u);
        EXPECT_EQ(chart.GetCurve(k)->Units, "GHZ");
    }
    EXPECT_EQ(chart.GetCurve(0)->Title, "Freq");
    // The trailing space is part of the expected title and sets it apart from the first curve's
    // "Freq".
    EXPECT_EQ(chart.GetCurve(1)->Title, "Freq ");
    // Gopt gets the colour that follows the last S curve's blue, so it depends on the order of the
    // four colours above.
    EXPECT_EQ(chart.GetCurve(4)->Color, TSmithChartModel::GetNextColor(clBlue));
    EXPECT_EQ(chart.XUnits, "GHZ");
    EXPECT_DOUBLE_EQ(chart.Impedance, 50);
    EXPECT_DOUBLE_EQ(chart.Xmin(), 1);
    EXPECT_DOUBLE_EQ(chart.Xmax(), 18);
    // Opening a file must not count as an edit: nothing is marked as changed and there is nothing
    // to undo.
    EXPECT_FALSE(chart.Loading);
    EXPECT_FALSE(chart.DataChanged);
    EXPECT_FALSE(chart.canundo());
    ASSERT_EQ(noise.size(), 9u);
    EXPECT_DOUBLE_EQ(noise[0].Freq, 2);
    // The file holds Rn relative to the reference impedance, and the noise list holds ohms: 0.326
    // * 50 = 16.3.
    EXPECT_NEAR(noise[0].Rn, 50 * 0.326, 1e-9);
    // contains looks for a whole entry of the list, so the leading space has to be there.
    EXPECT_TRUE(chart.Comments.contains(" Trellin3 example: a FET amplifier stage with noise parameters"));
}

TEST(TouchstoneChart, HertzUnitsAreRaisedAndYDataConverted)
{
    QTemporaryDir dir;
    // Two-port in HZ up to 6 GHz.
    const QString two = Write(dir, "hz.s2p", "# HZ S MA R 50\n1e9 0.5 10 2 20 0.1 30 0.4 40\n6e9 0.5 10 2 20 0.1 30 0.4 40\n");
    TSmithChart chart;
    TnoiseDataList noise;
    LoadTouchstoneChart(two, chart, noise, false);
    // Data in HZ are shown in "GHz": the 6e9 of the file becomes 6 on the axis. The KHZ file below
    // keeps the unit as it wrote it.
    EXPECT_EQ(chart.XUnits, "GHz");
    EXPECT_EQ(chart.GetCurve(3)->Units, "GHz");
    EXPECT_DOUBLE_EQ(chart.GetCurve(0)->points[1].Frequency, 6);
    EXPECT_DOUBLE_EQ(chart.Xmax(), 6);
    ExpectNear(chart.GetCurve(1)->points[0].Data, MAtoRI(Cmplx(2, 20)), 1e-12);

    // One-port Y data with R 75: S for 50 ohms.
    const QString y = Write(dir, "y.s1p", "# KHZ Y RI R 75\n1 0.5 0.25\n");
    // Without merging, each load replaces what the same chart and noise list held before.
    LoadTouchstoneChart(y, chart, noise, false);
    // Y data are converted to S at 50 ohms whatever R says, whereas S data keep their own
    // reference, as the version 2 file further down does with 75.
    EXPECT_DOUBLE_EQ(chart.Impedance, 50);
    EXPECT_EQ(chart.XUnits, "KHZ");
    // The file's y = 0.5 + 0.25i is relative to 1/75 siemens. Its inverse, 1.6 - 0.8i, counts in
    // units of 75 ohms, and the factor 75/50 turns it into 2.4 - 1.2i relative to 50 ohms.
    ExpectNear(chart.GetCurve(0)->points[0].Data, ZtoGamma(CDiv(Cmplx(1), Cmplx(0.5, 0.25)) * Cmplx(75.0 / 50)), 1e-12);

    // Three-port Z data are converted too (a 100-ohm shunt at every port, normalised to 50).
    QString z3 = "# GHZ Z RI R 50\n1";
    // A diagonal entry of 2 at R 50 is 100 ohms, so each reflection is (2 - 1) / (2 + 1) = 1/3 and
    // the transmissions are 0.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            z3 += i == j ? " 2 0" : " 0 0";
    LoadTouchstoneChart(Write(dir, "z.s3p", z3 + "\n"), chart, noise, false);
    ASSERT_EQ(chart.CurveCount(), 9);
    // From three ports on, curves run row by row, so index 1 is S[1,2] here and not S[2,1] as in a
    // two-port.
    EXPECT_EQ(chart.GetCurve(1)->Legend, "S[1,2]");
    ExpectNear(chart.GetCurve(0)->points[0].Data, Cmplx(1.0 / 3), 1e-12);
    ExpectNear(chart.GetCurve(1)->points[0].Data, Cmplx(0), 1e-12);
}

TEST(TouchstoneChart, FourPortsFourPairsToALine)
{
    TSmithChart chart;
    TnoiseDataList noise;
    LoadTouchstoneChart(Example("coupler.s4p"), chart, noise, false);
    // With four ports, S[i,j] sits at index (i - 1) * 4 + j - 1, which makes 4 the curve of S21, 1
    // that of S12 and 15 that of S44.
    ASSERT_EQ(chart.CurveCount(), 16);
    EXPECT_EQ(chart.GetCurve(4)->Legend, "S[2,1]");
    EXPECT_EQ(chart.GetCurve(0)->points.size(), 41u);
    // Reciprocal and symmetric: S21 = S12, S11 = S44.
    ExpectNear(chart.GetCurve(4)->points[20].Data, chart.GetCurve(1)->points[20].Data, 1e-9);
    ExpectNear(chart.GetCurve(0)->points[7].Data, chart.GetCurve(15)->points[7].Data, 1e-9);
}

TEST(TouchstoneChart, MalformedFilesLeaveTheChartAsItWas)
{
    QTemporaryDir dir;
    // A case is a file name, its text and a part of the error expected. The name is test data as
    // well, because its suffix sets the port count that the text is checked against.
    struct Row {
        const char *name;
        const char *file;
        const char *text;
        const char *message;
    };
    const Row rows[] = {
        {"no R", "a.s2p", "# GHZ S MA 50\n1 0 0 0 0 0 0 0 0\n", "a.s2p, line 1: The option line's reference impedance is not \"R\" and a positive number of ohms."},
        {"no option line", "b.s2p", "1 0 0 0 0 0 0 0 0\n", "b.s2p, line 1: The option line (\"# GHz S MA R 50\") is missing."},
        {"empty file", "c.s1p", "", "c.s1p: The option line (\"# GHz S MA R 50\") is missing."},
        {"unknown letter", "d.s2p", "# GHZ Q MA R 50\n", "d.s2p, line 1: The option line's parameter \"Q\" is none of S, Y, Z, G and H."},
        {"H for a one-port", "e.s1p", "# GHZ H MA R 50\n", "e.s1p, line 1: H-parameters are read from two-port files only."},
        {"H for three ports", "f.s3p", "# GHZ H MA R 50\n", "f.s3p, line 1: H-parameters are read from two-port files only."},
        {"zero reference", "g.s2p", "# GHZ S MA R 0\n", "g.s2p, line 1: The option line's reference impedance is not \"R\" and a positive number of ohms."},
        {"short record", "h.s2p", "# GHZ S MA R 50\n1 0 0 0 0\n", "h.s2p, line 2: The record has too few values: it needs a frequency and 8 numbers and holds 4."},
        {"row one value short", "h2.s2p", "# GHZ S MA R 50\n1 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n",
         "The record of line 2 has too few or too many values"},
        {"unknown unit word", "h3.s2p", "#z S r R 5\n5 5 8 5 0 80388825 0 5 0\n", "h3.s2p, line 1: The option line's frequency unit \"z\" is none of Hz, kHz, MHz and GHz."},
        {"singular Z data", "h4.s1p", "# GHz Z RI R 50\n1 0.5 0.2\n2 -1 0\n3 0.2 0\n",
         "The Z-parameters of line 3 have no S-parameter form"},
        {"no data", "h5.s1p", "# GHz S RI R 50\n! nothing measured\n", "No network data in h5.s1p"},
        {"no extension", "noext", "# GHZ S MA R 50\n", "noext: The file's name gives no port count: a Touchstone file's name ends in \".s1p\", \".s2p\", ... \".s16p\" and so on."},
        {"ts file", "i.ts", "# GHZ S MA R 50\n", "i.ts: The file's name gives no port count: a Touchstone file's name ends in \".s1p\", \".s2p\", ... \".s16p\" and so on."},
    };
    // Each case runs as an opening and as a merge, since both must refuse the file before touching
    // the chart.
    for (const bool merge : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (merge ? " merged" : ""));
            // A new chart for each case keeps the effect of one failed load from hiding in the
            // next.
            TSmithChart chart;
            TnoiseDataList noise;
            LoadTouchstoneChart(Example("amp.s2p"), chart, noise, false);
            const QStringList before = Names(chart);
            const QString fn = Write(dir, row.file, row.text);
            // The load after << runs only if the check fails, to show the actual message. In a
            // passing run the file is loaded once.
            EXPECT_NE(ErrorOf([&] { LoadTouchstoneChart(fn, chart, noise, merge); }).find(row.message),
                      std::string::npos)
                << ErrorOf([&] { LoadTouchstoneChart(fn, chart, noise, merge); });
            EXPECT_EQ(Names(chart), before);
            EXPECT_EQ(chart.GetCurve(0)->points.size(), 18u);
            EXPECT_EQ(noise.size(), 9u);
            EXPECT_FALSE(chart.Loading);
        }
    }
}

TEST(TouchstoneChart, BadLinesAskIgnoreOrCancel)
{
    QTemporaryDir dir;
    const QString fn = Write(dir, "bad.s1p", "# GHZ S RI R 50\n1 0.1 0\nx 0.2 0\n3 0.3 abc\n4 0.4 0\n");
    TScriptedPrompt prompt;
    // Declared after prompt, so the scope ends before the prompt it points to is destroyed.
    TPromptScope scope(&prompt);
    TSmithChart chart;
    TnoiseDataList noise;
    // One answer for each of the two bad lines.
    prompt.answers = {pbIgnore, pbIgnore};
    LoadTouchstoneChart(fn, chart, noise, false);
    // Of the four data lines, the two ignored ones are dropped and the rest of the file is still
    // read.
    EXPECT_EQ(chart.GetCurve(0)->points.size(), 2u);
    ASSERT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(prompt.asked[0], "Illegal non-numeric data in line 3\nPress Ignore to remove line.\nPress Cancel to abort.");
    EXPECT_TRUE(prompt.asked[1].startsWith("Illegal non-numeric data in line 4"));
    // Cancelling at the first bad line throws instead of keeping what was read so far, and the two
    // points of the previous load remain on the chart.
    prompt.answers = {pbCancel};
    EXPECT_THROW(LoadTouchstoneChart(fn, chart, noise, false), EReadCancelled);
    EXPECT_EQ(chart.GetCurve(0)->points.size(), 2u);
}

TEST(TouchstoneChart, MergeConvertsUnitsAndReference)
{
    QTemporaryDir dir;
    TSmithChart chart;
    TnoiseDataList noise;
    LoadTouchstoneChart(Example("amp.s2p"), chart, noise, false);
    // A 1-port in MHZ at 25 ohms: a 25-ohm load reads as 25 ohms on the 50-ohm chart.
    const QString fn = Write(dir, "extra.part.s1p", "# MHZ S RI R 25\n1500 0 0\n2500 0 0\n");
    LoadTouchstoneChart(fn, chart, noise, true);
    // The suffix of a merged curve is the file name up to its first dot, so "extra.part.s1p" gives
    // "_extra". It keeps the new S[1,1] apart from the one already there.
    const int k = chart.Findcurve("S[1,1]_extra");
    // The example fills indices 0 to 4, Gopt included, so the merged curve comes fifth counting
    // from zero.
    ASSERT_EQ(k, 5);
    // 1500 MHz is converted to the chart's GHZ, and the chart's own unit stays as it was.
    EXPECT_DOUBLE_EQ(chart.GetCurve(k)->points[0].Frequency, 1.5);
    // Zero reflection at 25 ohms means a 25-ohm load, which on a 50-ohm chart is (25 - 50) / (25 +
    // 50) = -1/3.
    ExpectNear(chart.GetCurve(k)->points[0].Data, Cmplx(-1.0 / 3), 1e-12);
    EXPECT_DOUBLE_EQ(chart.Impedance, 50);
    EXPECT_EQ(chart.XUnits, "GHZ");
    EXPECT_EQ(chart.CurveCount(), 6);
    EXPECT_TRUE(chart.Comments.contains("*** Merged info from " + fn));
}

TEST(TouchstoneChart, SaveThenReopenGivesTheSameCurves)
{
    QTemporaryDir dir;
    struct Row {
        const char *example;
        int ports;
        int param;  // S, Y, Z
        int format; // MA, DB, RI
    };
    const Row rows[] = {
        {"load.s1p", 1, 0, 2}, {"load.s1p", 1, 1, 0}, {"load.s1p", 1, 2, 1}, {"amp.s2p", 2, 0, 0},
        {"amp.s2p", 2, 1, 2},  {"amp.s2p", 2, 2, 0},  {"amp.s2p", 2, 3, 2},  {"coupler.s4p", 4, 0, 1},
        {"coupler.s4p", 4, 1, 2}, {"coupler.s4p", 4, 2, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.example) + " kind " + std::to_string(row.param) + " format " +
                     std::to_string(row.format));
        TSmithChart a;
        TnoiseDataList noise;
        LoadTouchstoneChart(Example(row.example), a, noise, false);
        // Only the suffix is replaced, for instance by ".s2p", so that the loader can tell the
        // port count when the file is reopened. Rows with equal port counts overwrite each other's
        // file.
        const QString out = TouchstoneFileName(dir.filePath("saved.txt"), row.ports);
        // The 9 is the number of decimals, the 50 the reference in ohms, and the 0 after the kind
        // asks for the stored frequencies.
        SaveTouchstoneChart(out, a, 9, 50, a.XUnits, row.param, 0, row.ports, row.format);
        TSmithChart b;
        LoadTouchstoneChart(out, b, noise, false);
        // The tolerance is wider than nine decimals would suggest, because converting to Y, Z or H
        // and back can magnify the rounding of the written values.
        ExpectSameCurves(a, b, 1e-6);
        EXPECT_EQ(b.XUnits, a.XUnits);
    }
}

TEST(TouchstoneChart, SaveRefersToZ0AndResamplesOnlyWhenAsked)
{
    QTemporaryDir dir;
    TSmithChart a;
    TnoiseDataList noise;
    LoadTouchstoneChart(Example("load.s1p"), a, noise, false);
    // The save below names "MHZ" itself, so the test relies on the example being in that unit.
    ASSERT_EQ(a.XUnits, "MHZ");
    // Saved at 25 ohms in MHZ: the option line names 25, and reading back refers to 25 ohms.
    const QString out = dir.filePath("load25.s1p");
    SaveTouchstoneChart(out, a, 9, 25, "MHZ", 0, 0, 1, 2);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Saved lines end in "\r\n"; splitting at that pair also checks it, since the exact match on
    // the option line would fail otherwise.
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_TRUE(lines[0].startsWith("!Created by Trellin3"));
    EXPECT_TRUE(lines.contains("# MHZ S RI R 25"));
    // Only data lines start with a digit, so this counts the frequencies: all 101 are written when
    // the point count is 0.
    EXPECT_EQ(lines.filter(QRegularExpression("^\\d")).size(), 101);
    EXPECT_EQ(lines.filter(QRegularExpression("^1000 ")).size(), 1); // the frequency with its own digits
    TSmithChart b;
    LoadTouchstoneChart(out, b, noise, false);
    EXPECT_DOUBLE_EQ(b.Impedance, 25);
    // Back at the chart's 50 ohms by a merge into an empty reference.
    TSmithChart c;
    LoadTouchstoneChart(Example("load.s1p"), c, noise, false);
    LoadTouchstoneChart(out, c, noise, true);
    const TVectCurve *orig = c.GetCurve(0);
    // The merged curve follows the single original one. It went from 50 to 25 ohms in the save and
    // back to 50 in the merge, so every tenth point must agree with the original.
    const TVectCurve *back = c.GetCurve(1);
    for (std::size_t p = 0; p < orig->points.size(); p += 10)
        ExpectNear(orig->points[p].Data, back->points[p].Data, 1e-7);

    const QString eleven = dir.filePath("eleven.s1p");
    // Eleven points instead of 101 force a resampling, and the unit changes from MHZ to GHZ in the
    // same save.
    SaveTouchstoneChart(eleven, a, 5, 50, "GHZ", 0, 11, 1, 0);
    TSmithChart d;
    LoadTouchstoneChart(eleven, d, noise, false);
    ASSERT_EQ(d.GetCurve(0)->points.size(), 11u);
    EXPECT_NEAR(d.GetCurve(0)->points[1].Frequency, 1.2, 1e-9);
    EXPECT_NE(CMag(d.GetCurve(0)->points[1].Data), 0);

    TSmithChart empty;
    EXPECT_EQ(ErrorOf([&] { SaveTouchstoneChart(dir.filePath("x.s1p"), empty, 5, 50, "GHZ", 0, 0, 1, 0); }),
              "Unable to find S[1,1] data");
    // The chart holds S[1,1] only, while a two-port save needs all four curves. The check further
    // down shows that the refused save leaves no file behind.
    EXPECT_EQ(ErrorOf([&] { SaveTouchstoneChart(dir.filePath("x.s2p"), a, 5, 50, "GHZ", 0, 0, 2, 0); }),
              "Invalid Data set");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.s2p")));

    // A count equal to the stored one keeps unevenly spaced frequencies.
    TSmithChart uneven;
    uneven.XUnits = "GHZ";
    const int k = uneven.Addcurve("S[1,1]", "GHZ");
    for (double freq : {1.0, 1.5, 4.0})
        uneven.Addpoint(k, freq, 0.5, -0.1 * freq);
    const QString kept = dir.filePath("uneven.s1p");
    SaveTouchstoneChart(kept, uneven, 5, 50, "GHZ", 0, 3, 1, 2);
    TSmithChart e;
    LoadTouchstoneChart(kept, e, noise, false);
    ASSERT_EQ(e.GetCurve(0)->points.size(), 3u);
    // Even spacing from 1 to 4 would put the middle point at 2.5. Reading 1.5 shows that the
    // stored frequencies were kept.
    EXPECT_NEAR(e.GetCurve(0)->points[1].Frequency, 1.5, 1e-9);
    ExpectNear(e.GetCurve(0)->points[2].Data, Cmplx(0.5, -0.4), 1e-9);
}

TEST(TouchstoneChart, SaveNameChangesOnlyTheSuffix)
{
    // Dots in directory names and inside the base name are left alone; only what follows the last
    // dot of the file name is replaced. A name without a suffix gets one.
    EXPECT_EQ(TouchstoneFileName("/data/run.1/amp.txt", 2), "/data/run.1/amp.s2p");
    EXPECT_EQ(TouchstoneFileName("my.amp.s2p", 2), "my.amp.s2p");
    EXPECT_EQ(TouchstoneFileName("/x/amp", 4), "/x/amp.s4p");
    // From this case on two digits, the suffix has the form ".S12", with a capital S and no
    // closing p.
    EXPECT_EQ(TouchstoneFileName("/x/amp.s2p", 12), "/x/amp.S12");
}

TEST(MdifChart, BlocksBecomeSegmentsOfTheFourCurves)
{
    TSmithChart chart;
    TnoiseDataList noise;
    LoadMdifChart(Example("amp.mdf"), chart, noise);
    EXPECT_EQ(Names(chart), QStringList({"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]", "Gopt"}));
    // Each of the three blocks becomes one segment in all four S curves, and the segment's name
    // carries the block's variable with its value as text.
    for (int k = 0; k < 4; ++k) {
        const TVectCurve *c = chart.GetCurve(k);
        ASSERT_EQ(c->SegmentCount(), 3);
        EXPECT_EQ(c->FSegments[1].Name, "Ids(20e-3)");
        EXPECT_EQ(c->SegPointCount(2), 18);
    }
    EXPECT_EQ(chart.GetCurve(4)->SegmentCount(), 3);
    // Three blocks with nine noise points each go into one list.
    EXPECT_EQ(noise.size(), 27u);
    EXPECT_EQ(chart.XUnits, "GHZ");
    EXPECT_FALSE(chart.Loading);
}

TEST(MdifChart, ZAndYColumnsGiveTheSameSOnBothRoutes)
{
    // Blocks written as Z and Y (both, over two "%" lines), Y alone and Z
    // alone; the S-matrices scikit-rf makes of the same network are the reference.
    const QString fn = QString(TRELLIN_FIXTURES) + "/data/mdif_zy.mdf";
    QFile f(QString(TRELLIN_FIXTURES) + "/data/mdif_zy_expected.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray freqs = expected["freqs"].toArray();
    // The nesting is block, frequency, row, column, and then a pair of real and imaginary part.
    const QJsonArray blocks = expected["s"].toArray();

    // The first route reads the data set directly and the second goes through the chart, so a
    // difference between them points to the step that fills the curves.
    TmdifFile set;
    set.ImportFile(fn);
    ASSERT_EQ(set.BlockCount(), 3);
    EXPECT_EQ(set.Ports, 2);
    EXPECT_EQ(set.impedance, 50);
    TSmithChart chart;
    TnoiseDataList noise;
    LoadMdifChart(fn, chart, noise);
    ASSERT_EQ(Names(chart), QStringList({"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}));
    EXPECT_EQ(chart.XUnits, "GHz");
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < freqs.size(); ++k)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    SCOPED_TRACE(QString("block %1 point %2 S%3%4").arg(b).arg(k).arg(i + 1).arg(j + 1).toStdString());
                    const QJsonArray v = blocks[b].toArray()[k].toArray()[i].toArray()[j].toArray();
                    const Tcomplex want{v[0].toDouble(), v[1].toDouble()};
                    const double hz = freqs[k].toDouble();
                    ExpectNear(set.Blocks[std::size_t(b)].Values[std::size_t(k)](i, j), want, 1e-9);
                    // FindScurve counts ports from 1, whereas the matrix and the reference arrays
                    // count from 0.
                    const TVectCurve *c = chart.GetCurve(chart.FindScurve(i + 1, j + 1));
                    const Tvectorpoint &p = c->FSegments[std::size_t(b)].Values[std::size_t(k)];
                    // The reference frequencies are in hertz and the chart is in GHz.
                    EXPECT_DOUBLE_EQ(p.Frequency, hz / 1e9);
                    ExpectNear(p.Data, want, 1e-9);
                }

    // A block that names Z but not all of it is refused at its column line.
    QTemporaryDir dir;
    // Only three of the four Z columns are named. Without Z22 the matrix can't be converted to S,
    // so the whole file is refused.
    const QString part = Write(dir, "part.mdf",
                               "BEGIN SP\n% freq(real) Z[1,1](complex) Z[1,2](complex) Z[2,1](complex)\n"
                               "1e9 1 0 2 0 3 0\nEND\n");
    EXPECT_NE(ErrorOf([&] { LoadMdifChart(part, chart, noise); }).find("Z22 is missing or given twice"),
              std::string::npos);
    EXPECT_EQ(chart.CurveCount(), 4) << "the page keeps what it showed";
}

TEST(TouchstoneChart, VersionTwoDefaultsAndEveryParameterKind)
{
    QTemporaryDir dir;
    TSmithChart chart;
    TnoiseDataList noise;
    // A version 2.0 file named .ts, with a reference of its own for all ports.
    LoadTouchstoneChart(Write(dir, "v2.ts",
                              "[Version] 2.0\n# MHz S RI R 75\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
                              "[Number of Frequencies] 2\n[Network Data]\n100 0.1 0 0.21 0 0.12 0 0.2 0\n"
                              "200 0.1 0 0.21 0 0.12 0 0.2 0\n[End]\n"),
                        chart, noise, false);
    EXPECT_EQ(Names(chart), QStringList({"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}));
    EXPECT_EQ(chart.XUnits, "MHz");
    EXPECT_DOUBLE_EQ(chart.Impedance, 75);
    // The values 0.21 and 0.12 spell out their positions, so a swap of S21 and S12 would show. The
    // file's 21_12 order puts S21 first.
    ExpectNear(chart.GetCurve(1)->points[0].Data, Cmplx(0.21), 1e-12);
    ExpectNear(chart.GetCurve(2)->points[1].Data, Cmplx(0.12), 1e-12);

    // An option line that leaves items out takes GHZ S MA R 50.
    LoadTouchstoneChart(Write(dir, "bare.s1p", "#\n1 0.5 90\n2 0.5 80\n"), chart, noise, false);
    EXPECT_EQ(chart.XUnits, "GHZ");
    EXPECT_DOUBLE_EQ(chart.Impedance, 50);
    ExpectNear(chart.GetCurve(0)->points[0].Data, MAtoRI(Cmplx(0.5, 90)), 1e-12);
    // The omitted items are filled in one by one: this line gives a unit and a format, and takes S
    // and R 50 by default.
    LoadTouchstoneChart(Write(dir, "mhz.s1p", "# MHZ RI\n1 0.5 0.25\n"), chart, noise, false);
    EXPECT_EQ(chart.XUnits, "MHZ");
    ExpectNear(chart.GetCurve(0)->points[0].Data, Cmplx(0.5, 0.25), 1e-12);

    // Y, Z, H and G data of one network (a series 100-ohm resistor) give the same S at 50 ohms.
    TCmatrix z(2);
    z(0, 0) = z(0, 1) = z(1, 0) = z(1, 1) = Cmplx(1e9); // stands in for the open shunt
    TCmatrix y(2);
    // A series resistor of 100 ohms has 1/100 siemens on the diagonal and the negative of it
    // elsewhere. The determinant is 0, so this network has no Z matrix, which is why the kinds
    // below are Y, H and G. At 50 ohms its four S values are all 0.5.
    y(0, 0) = y(1, 1) = Cmplx(0.01);
    y(0, 1) = y(1, 0) = Cmplx(-0.01);
    const TCmatrix s = YtoS(y, Cmplx(50));
    const TCmatrix h = StoH(s, Cmplx(50));
    // G relates the same port quantities as H with the two sides exchanged, so it is the inverse
    // matrix. That of H exists here, as its determinant is 1.
    const TCmatrix g = MatInverse(h);
    const auto row = [](const TCmatrix &m, double scale11, double scale22, double scale12) {
        // 11, 21, 12, 22 as real and imaginary parts, normalised to R 50.
        QString r = "1";
        // Normalising depends on the unit of each entry. Ohms are divided by 50, siemens
        // multiplied by 50 and plain ratios left alone, so 0.01 siemens is written as 0.5, while
        // H11, 100 ohms, becomes 2.
        const double sc[2][2] = {{scale11, scale12}, {scale12, scale22}};
        // Two-port records list 21 before 12. Seventeen significant digits let each double be read
        // back unchanged.
        for (auto [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            r += QString(" %1 %2").arg(m(i, j).r * sc[i][j], 0, 'g', 17).arg(m(i, j).i * sc[i][j], 0, 'g', 17);
        return r + "\n";
    };
    struct Kind {
        const char *letter;
        QString data;
    };
    const Kind kinds[] = {{"Y", row(y, 50, 50, 50)},
                          {"H", row(h, 1.0 / 50, 50, 1)},
                          {"G", row(g, 50, 1.0 / 50, 1)}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.letter);
        LoadTouchstoneChart(Write(dir, QString("k%1.s2p").arg(k.letter),
                                  QString("# GHZ %1 RI R 50\n").arg(k.letter) + k.data),
                            chart, noise, false);
        EXPECT_DOUBLE_EQ(chart.Impedance, 50);
        // Maps the curve index to the matrix: c = 1 gives s(1, 0), which is S21, and c = 2 gives
        // s(0, 1), which is S12.
        for (int c = 0; c < 4; ++c)
            ExpectNear(chart.GetCurve(c)->points[0].Data, s(c % 2, c / 2), 1e-9);
    }
}

TEST(TouchstoneChart, SingularConversionLeavesThePageAsItWasAlsoInAMerge)
{
    // Z = -50 ohms at 2 GHz has no reflection coefficient.
    QTemporaryDir dir;
    // At -1 relative to the reference, the divisor z + 1 of the reflection is 0. The points before
    // and after convert well, so the load fails midway and has to discard what it already
    // converted.
    const QString fn = Write(dir, "z.s1p", "# GHz Z RI R 50\n1 0.5 0.2\n2 -1 0\n3 0.2 0\n");
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "opened");
        TSmithChart chart;
        TnoiseDataList noise;
        LoadTouchstoneChart(Example("amp.s2p"), chart, noise, false);
        const std::string m = ErrorOf([&] { LoadTouchstoneChart(fn, chart, noise, merge); });
        EXPECT_EQ(m, "z.s1p, line 3: The Z-parameters of line 3 have no S-parameter form (their matrix is singular).");
        // The error must be worded for the user and not be the text of an internal check.
        EXPECT_EQ(m.find("Assertion"), std::string::npos);
        EXPECT_EQ(chart.CurveCount(), 5);
        EXPECT_EQ(chart.GetCurve(0)->points.size(), 18u);
        // A failed merge must not leave its "Merged info" line in the comments either.
        EXPECT_EQ(chart.Comments.filter("Merged").size(), 0);
    }
}

TEST(TouchstoneChart, SaveWritesTheNoiseBlockOfATwoPort)
{
    QTemporaryDir dir;
    TSmithChart a;
    TnoiseDataList noise;
    LoadTouchstoneChart(Example("amp.s2p"), a, noise, false);
    ASSERT_EQ(noise.size(), 9u);
    for (const double z0 : {50.0, 25.0}) {
        SCOPED_TRACE(z0);
        const QString out = dir.filePath("amp_saved.s2p");
        // The last argument is what adds the noise block; saves that leave it out write network
        // data alone.
        SaveTouchstoneChart(out, a, 9, z0, "GHZ", 0, 0, 2, 0, &noise);
        TSmithChart b;
        TnoiseDataList back;
        LoadTouchstoneChart(out, b, back, false);
        ASSERT_EQ(back.size(), noise.size());
        EXPECT_EQ(Names(b), Names(a));
        for (std::size_t k = 0; k < noise.size(); ++k) {
            EXPECT_NEAR(back[k].Freq, noise[k].Freq, 1e-9);
            EXPECT_NEAR(back[k].Fmin, noise[k].Fmin, 1e-8);
            // Rn stands in the file relative to the reference, so rounding is multiplied by that
            // reference on reading. Hence the wider tolerance.
            EXPECT_NEAR(back[k].Rn, noise[k].Rn, 1e-6);
            // Against the saved reference, referred back to the chart's 50 ohms.
            ExpectNear(ReferTo(back[k].Gopt, b.Impedance, 50), noise[k].Gopt, 1e-8);
        }
    }
    // A noise block that would read as data is refused, not lost silently.
    TnoiseDataList late = noise;
    // The example's last network frequency is also 18. A noise block is recognised by its first
    // frequency falling back below the end of the data, which 18 doesn't do.
    late.front().Freq = 18;
    EXPECT_NE(ErrorOf([&] { SaveTouchstoneChart(dir.filePath("late.s2p"), a, 9, 50, "GHZ", 0, 0, 2, 0, &late); })
                  .find("The noise data cannot be written"),
              std::string::npos);
}

// The saved text, compared byte for byte with what the program wrote before
// its writer was made to build bytes directly (the fixture), so that files
// saved before and after stay interchangeable. The frequencies are written
// with the digits they need whatever the values' decimals ("1437.5", where
// "1437.50000" was written and "1438" at no decimals).
TEST(TouchstoneChart, SavedTextStaysByteForByteTheSame)
{
    QFile fixture(TRELLIN_FIXTURES "/chartpages/touchstone_saves.txt");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray expected = fixture.readAll();
    QTemporaryDir dir;
    for (const TSaveCase &c : SaveCases) {
        const QString name = SaveCaseName(c);
        SCOPED_TRACE(name.toStdString());
        TSmithChart chart;
        FillSaveChart(chart, c.ports);
        const TnoiseDataList noise = SaveNoise();
        // The port count comes from the argument here, so the name needs no matching suffix.
        const QString out = dir.filePath("x.txt");
        // The chart is in GHZ and the save in MHZ, so every case also converts units: 1.25 becomes
        // 1250. Noise is handed over for two-ports only.
        SaveTouchstoneChart(out, chart, c.digits, c.z0, "MHZ", c.param, c.points, c.ports, c.format,
                            c.ports == 2 ? &noise : nullptr);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = "=== " + name.toUtf8() + "\r\n";
        const qsizetype at = expected.indexOf(head);
        ASSERT_GE(at, 0);
        // A section ends where the next "=== " begins. For the last one `next` is negative, and a
        // length of -1 takes the text to its end.
        const qsizetype next = expected.indexOf("=== ", at + head.size());
        EXPECT_EQ(WithoutHeader(f.readAll()).toStdString(),
                  expected.mid(at + head.size(), next < 0 ? -1 : next - at - head.size()).toStdString());
    }
}

// A sixteen-port file (four pairs a line, a padding line after each record)
// read, saved and read again gives the same values.
TEST(TouchstoneChart, SixteenPortsReadSavedAndReadAgainKeepTheirValues)
{
    QTemporaryDir dir;
    QString text = "! sixteen ports\n# GHZ S RI R 50\n";
    for (int f = 1; f <= 3; ++f) {
        text += QString::number(f);
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                // Starts a new line after every four pairs, so each row of 16 takes four lines.
                if (j > 0 && j % 4 == 0)
                    text += "\n ";
                // Both numbers keep nine digits over the whole range of i, j and f, so every value
                // has exactly nine decimals and a save with nine decimals loses nothing.
                text += QString(" 0.%1 -0.%2").arg(100000000 + 7919 * (i * 16 + j) + f).arg(123456789 - 31 * i * j);
            }
            text += "\n";
        }
    }
    const QString in = Write(dir, "big.s16p", text);
    TSmithChart a;
    TnoiseDataList noise;
    LoadTouchstoneChart(in, a, noise, false);
    ASSERT_EQ(a.CurveCount(), 256);
    // Index 17 is row 2, column 2. Its digits are 100000000 + 7919 * 17 + 3 = 100134626.
    EXPECT_EQ(a.GetCurve(17)->points[2].Data.r, 0.100134626); // S[2,2] at 3 GHz
    const QString out = dir.filePath("again.s16p");
    SaveTouchstoneChart(out, a, 9, 50, "GHZ", 0, 0, 16, 2);
    TSmithChart b;
    LoadTouchstoneChart(out, b, noise, false);
    // Tolerance 0 is possible because the kind and the reference stay the same and RI needs no
    // conversion.
    ExpectSameCurves(a, b, 0);
}

// A file large enough for its matrices and its curves' points to share a
// block each: the values are those written, in the data set and on the
// chart, and a curve copied to another chart outlives the chart and the
// data set it came from.
TEST(TouchstoneChart, LargeFileKeepsItsValuesAndCopiesOutliveTheirSource)
{
    QTemporaryDir dir;
    const int points = 6000;
    // Gives each place in the file a value that can be computed again for the checks. The moduli
    // 997 and 991 differ, so real and imaginary parts repeat at different intervals and a shifted
    // matrix or point would show.
    const auto value = [](int f, int i, int j) {
        return Tcomplex{0.001 * ((f * 7 + i * 4 + j) % 997), -0.0005 * ((f * 3 + i + 5 * j) % 991)};
    };
    QByteArray text = "! four ports\n# MHZ S RI R 50\n";
    for (int f = 0; f < points; ++f) {
        text += QByteArray::number(100 + f);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const Tcomplex v = value(f, i, j);
                text += ' ' + QByteArray::number(v.r, 'g', 17) + ' ' + QByteArray::number(v.i, 'g', 17);
            }
            text += '\n';
        }
    }
    const QString fn = dir.filePath("large.s4p");
    QFile out(fn);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // out stays in scope to the end of the test, so it must be closed here for the buffered end of
    // the file to be on disk before the first read.
    out.close();

    TtouchstoneFile d;
    QStringList comments;
    d.ReadValues(fn, comments);
    ASSERT_EQ(d.Pointcount(), points);
    // Declared outside the block below so that it outlives the chart it copies from.
    TSmithChart copy;
    {
        TSmithChart chart;
        TnoiseDataList noise;
        LoadTouchstoneChart(fn, chart, noise, false);
        ASSERT_EQ(chart.CurveCount(), 16);
        // The first two, the middle and the last point, to catch errors at the ends of the stored
        // data as well as inside.
        for (const int f : {0, 1, points / 2, points - 1}) {
            SCOPED_TRACE(f);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const Tcomplex v = value(f, i, j);
                    // Equality without a tolerance holds because 17 significant digits bring back
                    // the same double, and S data at R 50 are not converted.
                    EXPECT_EQ(d.values[std::size_t(f)](i, j).r, v.r);
                    EXPECT_EQ(d.values[std::size_t(f)](i, j).i, v.i);
                    const Tvectorpoint &p = chart.GetCurve(chart.FindScurve(i + 1, j + 1))->points[std::size_t(f)];
                    EXPECT_EQ(p.Data.r, v.r);
                    EXPECT_EQ(p.Data.i, v.i);
                    EXPECT_EQ(p.Frequency, 100 + f);
                }
        }
        const int k = copy.Addcurve(QStringLiteral("S[2,3]"), QStringLiteral("MHz"));
        copy.GetCurve(k)->Assign(*chart.GetCurve(chart.FindScurve(2, 3)));
        // A matrix copied out of the data set is its own.
        auto gone = std::make_unique<TtouchstoneFile>();
        gone->ReadValues(fn, comments);
        const TCmatrix kept = gone->values.back();
        // The data set is destroyed before the copied matrix is read, so a copy that still pointed
        // into it would be caught.
        gone.reset();
        EXPECT_EQ(kept(3, 1).r, value(points - 1, 3, 1).r);
    }
    const TVectCurve *c = copy.GetCurve(0);
    ASSERT_EQ(c->points.size(), std::size_t(points));
    // S[2,3] is (1, 2) counted from zero. At the last point the real part is 0.001 * (41999 % 997)
    // = 0.125 and the imaginary part -0.0005 * (18008 % 991) = -0.085. The source chart is already
    // gone here.
    EXPECT_EQ(c->points.back().Data.r, value(points - 1, 1, 2).r);
    EXPECT_EQ(c->points.back().Data.i, value(points - 1, 1, 2).i);
}
