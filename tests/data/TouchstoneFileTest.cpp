/*
 * Checks what a Touchstone data set does with its data once read: values between and beyond the
 * stored frequencies, noise matrices, cloning, reloading, importing and writing. Most tests build
 * the data set in memory through FromText, while those that need files work in a temporary
 * directory that is removed at the end. For the round trips a data set is exported, the written
 * lines are compiled into a second one, and ExpectSameData compares the two. Frequencies are asked
 * for in hertz, although the texts give them in GHz, MHz or kHz.
 */
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>

namespace {

// The port count is set before Compile() because a version 1 text does not state it; 0 is passed
// for a version 2 text, which does. The name "amp" is what the clone and reload checks look for.
std::unique_ptr<TtouchstoneFile> FromText(const QStringList &text, int ports)
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Name = "amp";
    d->Ports = ports;
    d->SetText(text);
    d->Compile();
    return d;
}

// A one-port whose S11 is given per frequency in GHz as (magnitude, degrees).
std::unique_ptr<TtouchstoneFile> OnePort(const std::vector<std::array<double, 3>> &points)
{
    // arg() writes a double with six significant digits by default, so 0.123456789 enters the text
    // as 0.123457. Checks on exact values therefore have to compare with what the data set holds,
    // not with the number given here.
    QStringList t{"# GHZ S MA R 50"};
    for (const auto &p : points)
        t << QString("%1 %2 %3").arg(p[0]).arg(p[1]).arg(p[2]);
    return FromText(t, 1);
}

QStringList ReadLines(const QString &fn)
{
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fn.toStdString();
    return TFileParser::LinesFromBytes(f.readAll());
}

void ExpectSameData(const TtouchstoneFile &a, const TtouchstoneFile &b, double tol)
{
    ASSERT_EQ(a.Pointcount(), b.Pointcount());
    ASSERT_EQ(a.Ports, b.Ports);
    for (int k = 0; k < a.Pointcount(); ++k) {
        // Frequencies are compared relative to their size, while tol is an absolute limit for the
        // matrix and noise values.
        EXPECT_NEAR(a.Frequencies[k], b.Frequencies[k], tol * a.Frequencies[k]);
        for (int i = 0; i < a.Ports; ++i)
            for (int j = 0; j < a.Ports; ++j) {
                EXPECT_NEAR(a.values[k](i, j).r, b.values[k](i, j).r, tol) << "S" << i + 1 << j + 1 << " @" << k;
                EXPECT_NEAR(a.values[k](i, j).i, b.values[k](i, j).i, tol) << "S" << i + 1 << j + 1 << " @" << k;
            }
    }
    ASSERT_EQ(a.Nfreq.size(), b.Nfreq.size());
    for (std::size_t k = 0; k < a.Nfreq.size(); ++k) {
        EXPECT_NEAR(a.Nfreq[k], b.Nfreq[k], tol * a.Nfreq[k]);
        EXPECT_NEAR(a.Fmin[k], b.Fmin[k], tol);
        EXPECT_NEAR(a.Rn[k], b.Rn[k], tol);
        EXPECT_NEAR(a.Sopt[static_cast<int>(k)].r, b.Sopt[static_cast<int>(k)].r, tol);
        EXPECT_NEAR(a.Sopt[static_cast<int>(k)].i, b.Sopt[static_cast<int>(k)].i, tol);
    }
}

} // namespace

TEST(TouchstoneFile, InterpolationInMagnitudeAndPhase)
{
    struct Row {
        const char *name;
        std::vector<std::array<double, 3>> points;
        double f, mag, deg;
    };
    // The angle takes the shorter way: from 160 to -120 degrees is 80 degrees upwards, so halfway
    // lies 200, that is -160. Outside the stored range the nearest pair of points is extended in a
    // straight line: 0.5 and 1.0 at 1 and 2 GHz give 1.25 at 2.5 GHz and 0.25 at 0.5 GHz.
    const Row rows[] = {
        {"falling phase wraps", {{1, 1, -170}, {2, 1, 170}}, 1.5e9, 1, 180},
        {"rising phase wraps too", {{1, 1, 170}, {2, 1, -170}}, 1.5e9, 1, 180},
        {"the shorter way through 180", {{1, 1, 160}, {2, 1, -120}}, 1.5e9, 1, -160},
        {"between", {{1, 0.5, 10}, {2, 1.0, 10}}, 1.5e9, 0.75, 10},
        {"above the last", {{1, 0.5, 10}, {2, 1.0, 10}}, 2.5e9, 1.25, 10},
        {"below the first", {{1, 0.5, 10}, {2, 1.0, 10}}, 0.5e9, 0.25, 10},
        {"exactly stored", {{1, 0.5, 10}, {2, 1.0, 20}, {3, 0.2, 30}}, 2e9, 1.0, 20},
        {"one point anywhere", {{1, 0.3, 40}}, 7e9, 0.3, 40},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto d = OnePort(r.points);
        const TCmatrix m = d->GetValue(r.f);
        EXPECT_NEAR(CMag(m(0, 0)), r.mag, 1e-12);
        if (r.mag != 0) {
            // remainder() brings the difference into -180 to 180 degrees, so that 180 and -180
            // count as the same angle.
            EXPECT_NEAR(std::remainder(CAngle(m(0, 0)) - r.deg, 360), 0, 1e-9);
        }
        EXPECT_NEAR(CMag(d->Interpolate(0, 0, r.f)), r.mag, 1e-12);
    }
    // A stored element comes back unchanged, bit for bit.
    auto d = OnePort({{1, 0.123456789, 33.3}, {2, 0.5, 10}});
    EXPECT_EQ(d->GetValue(1e9)(0, 0), d->values[0](0, 0));
    // Without data: a matrix of zeros of the port count.
    TtouchstoneFile empty;
    empty.Ports = 2;
    const TCmatrix z = empty.getInterpolMatrixS(1e9);
    EXPECT_EQ(z.GetRows(), 2);
    EXPECT_EQ(z(1, 0), Cmplx(0));
}

TEST(TouchstoneFile, NoiseCorrelation)
{
    TCmatrix s(2);
    s(0, 0) = Cmplx(0.3, 0.1);
    s(1, 0) = Cmplx(2, 1);
    // A noise factor of 1 with no noise resistance describes a device that adds no noise, so the
    // whole matrix must vanish, whatever the optimum reflection and S are.
    const TCmatrix quiet = TtouchstoneFile::correlationMatrix(1, Cmplx(0.4, 0.2), 0, s);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(CMag(quiet(i, j)), 0, 1e-15);
    const TCmatrix c = TtouchstoneFile::correlationMatrix(2, Cmplx(0), 25, s);
    // K = 4*25/50 = 2: C11 = (|S11|^2 - 1) + 2, C22 = |S21|^2 * (1 + 0).
    EXPECT_NEAR(c(0, 0).r, 0.1 - 1 + 2, 1e-12);
    EXPECT_NEAR(c(1, 1).r, 5, 1e-12);
    EXPECT_EQ(c(1, 0), CConj(c(0, 1)));

    // The frequency falling from 2 back to 1 GHz starts the noise records. 3.0103 dB is a factor
    // of 2 and 0.5 times 50 is 25 ohms, the same input as for c above, and it is constant over
    // frequency, so 1.5 GHz must give c again.
    auto d = FromText({"# GHZ S RI R 50", "1 0.3 0.1 2 1 0 0 0.2 0", "2 0.3 0.1 2 1 0 0 0.2 0", "1 3.0103 0 0 0.5",
                       "3 3.0103 0 0 0.5"},
                      2);
    const TCmatrix cs = d->calcMatrixCs(1.5e9);
    EXPECT_NEAR(cs(0, 0).r, c(0, 0).r, 1e-4);
    EXPECT_NEAR(cs(1, 1).r, c(1, 1).r, 1e-4);
    // No noise data: a noiseless device.
    EXPECT_EQ(OnePort({{1, 0.5, 0}})->calcMatrixCs(1e9)(0, 0), Cmplx(0));
}

TEST(TouchstoneFile, NoiseParametersPassingHalfATurnTakeTheShorterWay)
{
    // The amplifier example between 14 and 16 GHz: the optimum source
    // reflection turns from 178 to -158 degrees, through 180.
    auto d = FromText({"# GHZ S MA R 50", "14 0.843093 -119.930 2.205347 89.773 0.096268 18.283 0.525763 -60.884",
                       "16 0.835506 -126.052 1.968414 83.127 0.097984 14.233 0.528926 -65.480",
                       "14 1.090 0.4500 178.00 0.1820", "16 1.210 0.4000 -158.00 0.1580"},
                      2);
    // From 178 to -158 degrees the shorter way is 24 degrees upwards, so halfway lies 190, that is
    // -170. The magnitude is the mean of 0.45 and 0.40.
    const Tcomplex gopt = d->Sopt.Interpolate(d->Nfreq, 15e9);
    EXPECT_NEAR(CAngle(gopt), -170, 1e-9);
    EXPECT_NEAR(CMag(gopt), 0.425, 1e-12);
    // The noise figure from a 50 ohm source: F = 1 + C22 / |S21|^2.
    const double s21 = CMagSqr(d->getInterpolMatrixS(15e9)(1, 0));
    // By hand: a minimum factor of 1.303 plus 4 * 0.17 * 0.1806 / 0.3436 is 1.66, or 2.20 dB.
    // Turning the long way round would put the angle at 10 degrees and the figure near 1.35 dB.
    const double nf = 10 * std::log10(1 + d->calcMatrixCs(15e9)(1, 1).r / s21);
    EXPECT_NEAR(nf, 2.20, 0.02);
}

TEST(TouchstoneFile, PortsCloneReloadAndResults)
{
    // The closing p may be missing after two digits (x.s10) but not after one (x.s2), and a count
    // of 0 is refused. Case and folders do not matter; -1 means that the name gives no count.
    EXPECT_EQ(TtouchstoneFile::Checkextension("x.s2p"), 2);
    EXPECT_EQ(TtouchstoneFile::Checkextension("x.s10p"), 10);
    EXPECT_EQ(TtouchstoneFile::Checkextension("x.s10"), 10);
    EXPECT_EQ(TtouchstoneFile::Checkextension("C:\\d\\x.S1P"), 1);
    for (const char *name : {"x.ts", "x.txt", "x.s2", "x.s0p", "noext"})
        EXPECT_EQ(TtouchstoneFile::Checkextension(name), -1) << name;

    auto d = OnePort({{1, 0.5, 10}, {2, 0.4, 20}});
    d->filename = "/nowhere/amp.s1p";
    auto copy = d->Clone();
    EXPECT_EQ(copy->Name, "Copy of amp");
    EXPECT_TRUE(copy->filename.isEmpty());
    EXPECT_FALSE(copy->changed);
    EXPECT_EQ(static_cast<TtouchstoneFile &>(*copy).Pointcount(), 2);
    EXPECT_NO_THROW(copy->Reload()); // no file name: nothing to do

    // Reloading a vanished file fails and keeps what the data set holds.
    EXPECT_THROW(d->Reload(), ETrellinError);
    EXPECT_EQ(d->Pointcount(), 2);
    EXPECT_EQ(d->Name, "amp");

    d->InitPorts(75);
    ASSERT_EQ(d->PortRef.size(), 1u);
    EXPECT_EQ(d->PortRef[0].Impedance, 75);
    EXPECT_EQ(d->PortRef[0].GMMport, 1);
    EXPECT_EQ(d->GetPortZ()[0], Cmplx(75));
    const TCMatrixVector v = d->GetResultsVector();
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_DOUBLE_EQ(v.MaxFreq(), 2e9);
}

TEST(TouchstoneFile, ImportKeepsTheOldDataOnFailure)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("lna.rev.s2p");
    {
        // The inner block closes the file, so its bytes are written out before ImportFile opens
        // it.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("! lna\n# MHZ S MA R 50\n100 .5 10 2 20 .1 30 .4 40\n");
    }
    TtouchstoneFile d;
    d.ImportFile(good);
    // The data set is named after the part before the first dot, so "lna.rev.s2p" gives "lna".
    EXPECT_EQ(d.Name, "lna");
    EXPECT_EQ(d.Ports, 2);
    EXPECT_EQ(d.filename, good);
    // A bad record, another port count, and a name that gives none.
    for (const char *name : {"bad.s2p", "bad.s4p", "bad.txt"}) {
        SCOPED_TRACE(name);
        const QString bad = dir.filePath(name);
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("# MHZ S MA R 50\n100 .5 10 2 20\n200 .5 x 2 20 .1 30 .4 40\n");
        g.close();
        EXPECT_THROW(d.ImportFile(bad), ETrellinError);
        EXPECT_EQ(d.Name, "lna");
        EXPECT_EQ(d.filename, good);
        EXPECT_EQ(d.Ports, 2);
        EXPECT_EQ(d.text.Count(), 3);
        EXPECT_EQ(d.Pointcount(), 1);
        // The old text and the old values still belong together after a failed import, so no new
        // compilation is due.
        EXPECT_FALSE(d.changed);
    }
}

TEST(TouchstoneFile, WritersRoundTrip)
{
    QTemporaryDir dir;
    struct Row {
        const char *name;
        int ports;
        QStringList text;
    };
    QStringList four{"[Version] 2.0", "# MHz S RI R 50", "[Number of Ports] 4", "[Number of Frequencies] 2",
                     "[Reference] 50 75 25 50", "[Network Data]"};
    for (int k = 0; k < 2; ++k) {
        four << QString::number(100.000001 + k * 1e-6);
        for (int i = 0; i < 4; ++i) {
            QString row;
            // Seventeen significant digits carry a double through text unchanged, so a loss found
            // later comes from the export and not from this input.
            for (int j = 0; j < 4; ++j)
                row += QString(" %1 %2").arg(1e-7 * (1 + i + j + k), 0, 'g', 17).arg(0.1 * (i - j), 0, 'g', 17);
            four << row;
        }
    }
    four << "[End]";
    const Row rows[] = {
        {"one-port", 1, {"# GHZ S DB R 50", "1 -3 45", "1.5 -80 -179.5"}},
        {"two-port at 75 ohms with noise", 2,
         {"# MHZ S MA R 75", "100 .5 10 2 20 .1 30 .4 40", "200 .45 15 1.9 25 .11 35 .41 45", "100 2 .5 45 .3",
          "200 2.5 .4 50 .35"}},
        {"three-port", 3, {"# KHZ Z RI R 50", "1 1 0 .2 .1 .3 0", " .2 .1 2 0 .1 0", " .3 0 .1 0 3 0"}},
        {"four-port, close frequencies, tiny values, port references", 0, four},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto d = FromText(r.text, r.ports);
        for (int version : {1, 2}) {
            SCOPED_TRACE(version);
            // The name is given with .txt and the returned one is used from here on, because the
            // export may change the ending or add a number.
            const QString written = d->Exportfile(dir.filePath(QString("rt%1_%2.txt").arg(r.ports).arg(version)),
                                                  version);
            const QStringList lines = ReadLines(written);
            auto back = std::make_unique<TtouchstoneFile>();
            // A version 1 file has its port count in the ending of its name. A version 2 file
            // states it in the text, so the reader starts from 0 and has to find it there.
            back->Ports = version == 2 ? 0 : TtouchstoneFile::Checkextension(written);
            back->SetText(lines);
            back->Compile();
            ExpectSameData(*d, *back, 1e-12);
            // The option line names the reference the values are written at.
            for (const QString &l : lines) {
                if (l.startsWith("#")) {
                    EXPECT_TRUE(l.endsWith(" R " + QString::number(d->impedance))) << l.toStdString();
                }
            }
            if (version == 2 && d->Ports == 2) {
                EXPECT_TRUE(lines.contains("[Two-Port Data Order] 12_21"));
            }
            if (version == 2 && d->Ports == 4) {
                // The differing port references are looked for in version 2 only: the option line
                // of version 1 has room for a single one.
                EXPECT_EQ(back->PortRef[1].Impedance, 75);
                EXPECT_EQ(back->PortRef[2].Impedance, 25);
            }
        }
    }
}

TEST(TouchstoneFile, ExportNamesAndLocale)
{
    QTemporaryDir dir;
    auto d = FromText({"# GHZ S MA R 50", "1.25 .5 10 2 20 .1 30 .4 40"}, 2);
    // The ending follows the port count, and a file that exists is not overwritten: a number in
    // brackets is added, counting up past the names already taken.
    EXPECT_EQ(d->Exportfile(dir.filePath("data.txt"), 1), dir.filePath("data.s2p"));
    EXPECT_EQ(d->Exportfile(dir.filePath("data.txt"), 1), dir.filePath("data(1).s2p"));
    EXPECT_EQ(d->Exportfile(dir.filePath("data.s2p"), 1), dir.filePath("data(2).s2p"));

    // Numbers keep the point under a comma locale; the one-port writes MA as its option line says.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The string must be copied before the next setlocale() call, which may overwrite the buffer
    // that old points to.
    const std::string saved = old ? old : "C";
    // On a system without this locale the call changes nothing, and the Qt default set above is
    // then the one comma locale in force.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    auto one = FromText({"# GHZ S RI R 50", "1.5 0.5 0"}, 1);
    const QStringList lines = ReadLines(one->Exportfile(dir.filePath("one"), 1));
    // Both settings hold for the whole process, so they are put back before the results are
    // checked and before other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(lines[1], "# GHZ S MA R 50");
    // 0.5 + j0 reads the same as magnitude 0.5 at 0 degrees, so this line fits the MA option line
    // although the input was RI.
    EXPECT_EQ(lines[2], "1.5 0.5 0");

    // An unwritable target raises.
    EXPECT_THROW(d->Exportfile(dir.filePath("no/such/dir/x.ts"), 2), ETrellinError);
}

TEST(TouchstoneFile, CaptureText)
{
    const Tdoublearray f{1e9, 2e9};
    TCmatrixList m;
    for (int k = 0; k < 2; ++k) {
        TCmatrix s(4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                s(i, j) = Cmplx(1e-5 * (i + 1), 0.01 * (j - i) + k * 0.001);
        m.push_back(s);
    }
    // The capture's fixed form reads back to the same data, tiny values included.
    auto d = FromText(BuildTouchstoneText(f, m), 4);
    ASSERT_EQ(d->Pointcount(), 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(d->values[1](i, j).r, m[1](i, j).r, 1e-15);
            EXPECT_NEAR(d->values[1](i, j).i, m[1](i, j).i, 1e-15);
        }

    // Y and Z at 75 ohms, dB, MHz: the reader gets the same S back.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        TTouchstoneTextFormat fmt;
        // Twelve digits and the conversion to 75 ohms and back leave some rounding, hence the
        // limit of 1e-9 below where the fixed form is held to 1e-15.
        fmt.RefZ = 75;
        fmt.DataFormat = 1;
        fmt.Digits = 12;
        fmt.ParamKind = kind;
        fmt.FreqUnit = 3;
        const QStringList text = TouchstoneLines(f, m, fmt);
        EXPECT_TRUE(text[2].startsWith("# MHZ "));
        auto e = FromText(text, 4);
        ASSERT_EQ(e->Pointcount(), 2);
        EXPECT_DOUBLE_EQ(e->Frequencies[1], 2e9);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(CMag(e->values[0](i, j) - m[0](i, j)), 0, 1e-9);
    }
    // Four elements per line, each matrix row on a new line.
    const QStringList text = BuildTouchstoneText(f, m);
    // Three lines of heading, then two frequencies of four rows: 11 lines.
    EXPECT_EQ(text.size(), 3 + 2 * 4);
}
