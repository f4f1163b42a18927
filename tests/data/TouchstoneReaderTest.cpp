/*
 * Checks the Touchstone reader against texts whose right values are known: generated by V1Text and
 * RandomTouchstone, or written out by hand with results that can be worked out. Parsed feeds lines
 * to the parser directly, while the encoding, random and thread tests also go through files on
 * disk. ErrorOf turns a failure into its message, so the wording and the line it names are both
 * checked. The later tests hold the reader's routes, from file bytes, by import and from the kept
 * text, to identical values, on one thread or several. S-matrices are expected at 50 ohms whatever
 * reference the text uses, mixed-mode data aside.
 */
#include <gtest/gtest.h>

#include "data/CNumber.h"
#include "data/TouchstoneFile.h"
#include "numeric/FreqUnits.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "numeric/PairFormat.h"
#include "data/ReadCancelled.h"
#include "platform/ReadProgress.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <charconv>
#include <locale.h>
#include <cmath>
#include <random>
#include <sstream>

namespace {

// A well-conditioned S-matrix that differs at every frequency.
TCmatrix SampleS(int n, int k)
{
    // The matrix is not symmetric, so exchanged indices show up: for two ports and k = 0, S21 is
    // 0.15 + j0.15 and S12 is 0.1 - j0.05. Both parts also move with k, so mixed-up records do
    // too.
    TCmatrix s(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s(i, j) = Cmplx((0.3 + 0.01 * k) / (1 + i + 2 * j), 0.2 * (i - j + 0.5 + 0.1 * k) / n);
    return s;
}

QString Pair(const Tcomplex &z, const QString &fmt)
{
    // A format other than "MA" and "DB" falls through to the plain real and imaginary parts.
    const Tcomplex p = fmt == "MA" ? RItoMA(z) : fmt == "DB" ? RItoDB(z) : z;
    return FloatToStrC(p.r) + " " + FloatToStrC(p.i);
}

// S-matrices at 50 ohms written as version 1 text in the given option-line form.
QStringList V1Text(const Tdoublearray &f, const TCmatrixList &S, const QString &unit, QChar param,
                   const QString &fmt, double R)
{
    QStringList out{"! generated", "# " + unit + " " + param + " " + fmt + " R " + FloatToStrC(R)};
    const double factor = FreqMultiplier(unit.toStdString());
    for (std::size_t k = 0; k < S.size(); ++k) {
        // The samples are at 50 ohms, but the numbers in a file refer to the R of its option line,
        // so they are converted first. Reading must undo this, which is what the test relies on.
        const TCmatrix sr = R == 50 ? S[k] : StoS(S[k], Cmplx(50), Cmplx(R));
        // Version 1 holds normalised values: Z is divided by R and Y multiplied by it, so 100 ohms
        // at R 50 is written as 2. H and G come out normalised because they are computed with a
        // reference of 1.
        TCmatrix m = sr;
        if (param == u'Z')
            m = StoZ(sr, Cmplx(R)) / Cmplx(R);
        else if (param == u'Y')
            m = StoY(sr, Cmplx(R)) * Cmplx(R);
        else if (param == u'H')
            m = StoH(sr, Cmplx(1));
        else if (param == u'G')
            m = MatInverse(StoH(sr, Cmplx(1)));
        const int n = m.GetRows();
        QString line = FloatToStrC(f[k] / factor);
        // A two-port goes on one line in the order 11, 21, 12, 22, so m(1, 0) is written before
        // m(0, 1). Larger matrices are written row by row.
        if (n == 2) {
            line += " " + Pair(m(0, 0), fmt) + " " + Pair(m(1, 0), fmt) + " " + Pair(m(0, 1), fmt) + " " +
                    Pair(m(1, 1), fmt);
            out << line;
            continue;
        }
        // Each row on its own line, at most four pairs per line.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // The break comes before the fifth and the ninth pair: a row of ten pairs takes
                // lines of 4, 4 and 2, so a ten-port record fills 30 lines.
                if (j > 0 && j % 4 == 0) {
                    out << line;
                    line = "   ";
                }
                line += " " + Pair(m(i, j), fmt);
            }
            out << line;
            line = "   ";
        }
    }
    return out;
}

// Returns the message, so that a test can compare it whole. "(no error)" makes a missing failure
// show up as an ordinary mismatch, and exceptions of other kinds pass through to the test
// framework.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "(no error)";
}

// ports is what a file's name would have given: -1 for a name without a count, 0 for a version 2
// text that states its own. It has to be set before Translate().
std::unique_ptr<TtouchstoneFile> Parsed(const QStringList &text, int ports)
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Ports = ports;
    d->SetText(text);
    d->Translate(false);
    return d;
}

// A tol of 0 demands equal values. The row counts are checked first because b is read with the
// indices of a.
void ExpectNear(const TCmatrix &a, const TCmatrix &b, double tol)
{
    ASSERT_EQ(a.GetRows(), b.GetRows());
    for (int i = 0; i < a.GetRows(); ++i)
        for (int j = 0; j < a.GetCols(); ++j) {
            EXPECT_NEAR(a(i, j).r, b(i, j).r, tol) << "element " << i + 1 << "," << j + 1;
            EXPECT_NEAR(a(i, j).i, b(i, j).i, tol) << "element " << i + 1 << "," << j + 1;
        }
}

} // namespace

TEST(TouchstoneV1, EveryOptionLineCombination)
{
    for (int n : {1, 2, 3, 4, 10}) {
        const Tdoublearray f{1e6, 2.5e6, 7e6};
        TCmatrixList s{SampleS(n, 0), SampleS(n, 1), SampleS(n, 2)};
        for (const char *unit : {"Hz", "kHz", "MHZ", "ghz"}) {
            for (QChar param : {u'S', u'Y', u'Z', u'H', u'G'}) {
                // H and G exist for two ports only, and the reader refuses them for other counts.
                // That makes 180 combinations for the two-port and 108 for each of the other
                // sizes.
                if ((param == u'H' || param == u'G') && n != 2)
                    continue;
                for (const char *fmt : {"MA", "DB", "RI"}) {
                    for (double R : {50.0, 75.0, 12.5}) {
                        SCOPED_TRACE(QString("%1-port # %2 %3 %4 R %5").arg(n).arg(unit).arg(param).arg(fmt).arg(R)
                                         .toStdString());
                        auto d = Parsed(V1Text(f, s, unit, param, fmt, R), n);
                        ASSERT_EQ(d->Pointcount(), 3);
                        EXPECT_EQ(d->impedance, R);
                        EXPECT_EQ(d->ParamType, QString(param));
                        // In version 1 the unit is held in capitals, so "kHz" comes back as "KHZ".
                        EXPECT_EQ(d->Funits, QString(unit).toUpper());
                        EXPECT_EQ(d->PortRef.size(), std::size_t(n));
                        // The numbers went through decimals and through conversions to R and back,
                        // so they are compared with a small tolerance and not bit for bit.
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_NEAR(d->Frequencies[k], f[k], 1e-6 * f[k]);
                            ExpectNear(d->values[k], s[k], 1e-9);
                        }
                    }
                }
            }
        }
    }
}

TEST(TouchstoneV1, LayoutRules)
{
    // Two-port pairs come 11, 21, 12, 22.
    auto d = Parsed({"# GHZ S RI", "1 0.11 0 0.21 0 0.12 0 0.22 0 trailing words are ignored"}, 2);
    EXPECT_DOUBLE_EQ(d->values[0](1, 0).r, 0.21);
    EXPECT_DOUBLE_EQ(d->values[0](0, 1).r, 0.12);
    EXPECT_EQ(d->Factor, 1e9);

    // A three-port on three lines or on one line reads the same.
    auto a = Parsed({"# MHZ S RI R 50", "1 1 0 2 0 3 0", "  4 0 5 0 6 0", "  7 0 8 0 9 0"}, 3);
    auto b = Parsed({"# MHZ S RI R 50", "1 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0"}, 3);
    ExpectNear(a->values[0], b->values[0], 0);
    // Three ports are read row by row, unlike two: the sixth pair is row 2, column 3.
    EXPECT_DOUBLE_EQ(a->values[0](1, 2).r, 6);

    // dB at 75 ohms: converted and renormalised; the file's reference is kept.
    auto c = Parsed({"# MHZ S DB R 75", "100 -6 90 -20 0 -20 0 -6 90"}, 2);
    EXPECT_EQ(c->Factor, 1e6);
    EXPECT_EQ(c->impedance, 75);
    EXPECT_EQ(c->PortRef[1].Impedance, 75);
    // The expected values are built by the same two steps: dB to real and imaginary parts first,
    // then from 75 to 50 ohms. The order matters, since the change of reference needs complex
    // numbers.
    TCmatrix at75(2);
    at75(0, 0) = DBtoRI(Cmplx(-6, 90));
    at75(1, 0) = at75(0, 1) = DBtoRI(Cmplx(-20, 0));
    at75(1, 1) = DBtoRI(Cmplx(-6, 90));
    ExpectNear(c->values[0], StoS(at75, Cmplx(75), Cmplx(50)), 1e-12);

    // Missing option items take the defaults (GHz, S, MA, 50 ohms); a comment may follow.
    auto e = Parsed({"#  ! nothing given", "2 0.5 90"}, 1);
    EXPECT_EQ(e->Factor, 1e9);
    EXPECT_EQ(e->impedance, 50);
    // 0.5 at 90 degrees is j0.5, which shows that the pair was taken as magnitude and angle. Read
    // as RI, the imaginary part would be 90.
    EXPECT_NEAR(e->values[0](0, 0).i, 0.5, 1e-15);

    // A line of separators only counts as blank, in either version.
    auto f = Parsed({"# GHZ S RI", " , ,", "1 0.5 0", ",", "2 0.25 0"}, 1);
    ASSERT_EQ(f->Pointcount(), 2);
    EXPECT_DOUBLE_EQ(f->values[1](0, 0).r, 0.25);
    auto g = Parsed({"[Version] 2.0", "# GHz S RI", "[Number of Ports] 1", "[Number of Frequencies] 1",
                     "[Network Data]", ",", "1 0.5 0", "[End]"},
                    0);
    ASSERT_EQ(g->Pointcount(), 1);
    EXPECT_DOUBLE_EQ(g->values[0](0, 0).r, 0.5);
}

TEST(TouchstoneV1, KnownConversionsToS)
{
    // 1-port Z of 2 (normalised: 100 ohms) and Y of 0.5 (100 ohms) both give S11 = 1/3.
    EXPECT_NEAR(Parsed({"# GHZ Z RI R 50", "1 2 0"}, 1)->values[0](0, 0).r, 1.0 / 3, 1e-12);
    EXPECT_NEAR(Parsed({"# GHZ Y RI R 50", "1 0.5 0"}, 1)->values[0](0, 0).r, 1.0 / 3, 1e-12);
    // At R 25, z = 4 is still 100 ohms.
    EXPECT_NEAR(Parsed({"# GHZ Z RI R 25", "1 4 0"}, 1)->values[0](0, 0).r, 1.0 / 3, 1e-12);
    // The matched through in H: h = [[0, 1], [-1, 0]].
    auto h = Parsed({"# GHZ H RI R 50", "1 0 0 -1 0 1 0 0 0"}, 2);
    EXPECT_NEAR(h->values[0](1, 0).r, 1, 1e-12);
    EXPECT_NEAR(h->values[0](0, 0).r, 0, 1e-12);
}

TEST(TouchstoneV1, NoiseBlock)
{
    // The noise block starts where the frequency falls, here from 3 to 1 GHz. The second noise
    // record goes on in the next line, so a record is complete by its count of values and not at a
    // line end.
    auto d = Parsed({"# GHZ S MA R 50", "1 .5 0 2 0 0 0 .4 0", "2 .5 0 2 0 0 0 .4 0", "3 .5 0 2 0 0 0 .4 0",
                     "! noise", "1 1.0 0.3 45 0.4", "2 3.0103 0.2 90", "  0.2"},
                    2);
    ASSERT_EQ(d->Pointcount(), 3);
    ASSERT_EQ(d->Nfreq.size(), 2u);
    EXPECT_DOUBLE_EQ(d->Nfreq[1], 2e9);
    // The file's figure is in dB and is held as a factor: 3.0103 dB becomes 2. The resistance is a
    // multiple of the reference: 0.4 times 50 is 20 ohms.
    EXPECT_NEAR(d->Fmin[0], std::pow(10, 0.1), 1e-12);
    EXPECT_NEAR(d->Fmin[1], 2, 1e-4);
    EXPECT_NEAR(d->Rn[0], 20, 1e-12);
    EXPECT_NEAR(CMag(d->Sopt[1]), 0.2, 1e-12);
    EXPECT_NEAR(CAngle(d->Sopt[0]), 45, 1e-12);

    // An equal frequency does not start the noise block.
    auto e = Parsed({"# GHZ S MA", "1 .5 0 2 0 0 0 .4 0", "1 .5 0 2 0 0 0 .4 0"}, 2);
    EXPECT_EQ(e->Pointcount(), 2);
    EXPECT_TRUE(e->Nfreq.empty());

    // At 25 ohms Γopt and Rn are referred to 50 ohms.
    auto g = Parsed({"# GHZ S MA R 25", "2 .5 0 2 0 0 0 .4 0", "1 1 0 0 2"}, 2);
    // (25 - 50) / (25 + 50) is -1/3. The noise resistance below is 2 times 25, 50 ohms.
    EXPECT_NEAR(g->Sopt[0].r, -1.0 / 3, 1e-12); // a matched 25-ohm source seen from 50 ohms
    EXPECT_NEAR(g->Rn[0], 50, 1e-12);
}

TEST(TouchstoneV2, KeywordsOrdersAndMatrixFormats)
{
    const QStringList head{"! two-port", "[Version] 2.0", "# GHz S RI R 50", "[Number of Ports] 2"};
    // A null value leaves the keyword out, which is how the missing order is tested.
    auto order = [&](const char *value) {
        QStringList t = head;
        if (value)
            t << QString("[Two-Port Data Order] ") + value;
        t << "[Number of Frequencies] 1" << "[Network Data]" << "1 0.11 0 0.21 0 0.12 0 0.22 0" << "[End]";
        return t;
    };
    auto rowByRow = Parsed(order("12_21"), 0);
    // 1 stands for 12_21, where the second pair is S12, and 0 for 21_12, where it is S21. The same
    // numbers therefore put 0.21 in different places.
    EXPECT_EQ(rowByRow->TwoPortOrder, 1);
    EXPECT_DOUBLE_EQ(rowByRow->values[0](0, 1).r, 0.21);
    auto exchanged = Parsed(order("21_12"), 0);
    EXPECT_EQ(exchanged->TwoPortOrder, 0);
    EXPECT_DOUBLE_EQ(exchanged->values[0](1, 0).r, 0.21);
    EXPECT_EQ(exchanged->Ports, 2);
    EXPECT_EQ(exchanged->Version, 2);
    EXPECT_EQ(ErrorOf([&] { Parsed(order(nullptr), 0); }),
              "Line 6: Two-Port data order not specified.");

    // Lower and Upper: 1, 2, 3 (or 3, 2, 1) pairs per row, the rest by symmetry.
    const QStringList lower{"[Version] 2.0", "# Hz S RI R 75", "[Number of Ports] 3", "[Number of Frequencies] 1",
                            "[Reference] 75 75 75", "[Matrix Format] Lower", "[Network Data]",
                            "5 11 0", " 21 0 22 0", " 31 0 32 0 33 0 ! third row", "[End]"};
    auto l = Parsed(lower, 0);
    EXPECT_EQ(l->impedance, 75);
    EXPECT_EQ(l->Factor, 1);
    // Version 2 keeps the unit as it is written, where version 1 turns it into capitals.
    EXPECT_EQ(l->Funits, "Hz");
    TCmatrix want(3);
    // An element is named by its larger index, then its smaller one: row 3, column 1 and row 1,
    // column 3 are both 31. This is the full matrix that the lower triangle has to produce.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            want(i, j) = Cmplx(10 * (std::max(i, j) + 1) + std::min(i, j) + 1);
    ExpectNear(l->values[0], StoS(want, Cmplx(75), Cmplx(50)), 1e-9);
    QStringList upper = lower;
    // Index 5 is the format line and 7 to 9 are the three data rows. Being symmetric, the same
    // matrix starts its upper triangle with 11, 21, 31 and must read the same as the lower one.
    upper[5] = "[Matrix Format] Upper";
    upper[7] = "5 11 0 21 0 31 0";
    upper[8] = " 22 0 32 0";
    upper[9] = " 33 0";
    ExpectNear(Parsed(upper, 0)->values[0], l->values[0], 1e-12);
}

TEST(TouchstoneV2, ReferencesMixedModeAndNoise)
{
    // Per-port references: values come back at 50 ohms, the references stay.
    TCmatrix s50 = SampleS(2, 0);
    // The sample is converted to ports of 25 and 100 ohms for the file, and the reader has to
    // bring it back to 50 at both. Unequal references would reveal ports taken in the wrong order.
    TCvector z;
    z.Additem(25, 0);
    z.Additem(100, 0);
    const TCmatrix sFile = StoSPortZ(s50, z);
    // [Reference] has no value on its own line here: the two impedances follow on lines of their
    // own, one for each port.
    QStringList t{"[Version] 2.0", "# MHz S RI", "[Number of Ports] 2", "[Two-Port Data Order] 12_21",
                  "[Number of Frequencies] 1", "[Number of Noise Frequencies] 2", "[Reference]", "25", "100",
                  "[Network Data]",
                  "10 " + Pair(sFile(0, 0), "RI") + " " + Pair(sFile(0, 1), "RI") + " " + Pair(sFile(1, 0), "RI") +
                      " " + Pair(sFile(1, 1), "RI"),
                  "[Noise Data]", "10 1 0.5 30 0.3", "20 2 0.4 40 0.2", "[End]"};
    auto d = Parsed(t, 0);
    EXPECT_EQ(d->PortRef[0].Impedance, 25);
    EXPECT_EQ(d->PortRef[1].Impedance, 100);
    ExpectNear(d->values[0], s50, 1e-12);
    ASSERT_EQ(d->Nfreq.size(), 2u);
    EXPECT_DOUBLE_EQ(d->Nfreq[1], 20e6);
    // 0.2 times 50 is 10 ohms: the noise resistance refers to the option line's reference, 50 by
    // default, and not to the 25 and 100 of the ports.
    EXPECT_NEAR(d->Rn[1], 10, 1e-12);

    // Mixed-mode descriptors; a common mode shares its differential mode's number.
    QStringList mm{"[Version] 2.0", "# MHz S RI R 50", "[Number of Ports] 6", "[Number of Frequencies] 1",
                   "[Mixed-Mode Order] D2,3 D6,5 C2,3 C6,5 S4 S1", "[Network Data]", "5"};
    // The frequency stands alone on its line, and the six matrix rows follow on lines of their
    // own.
    for (int i = 0; i < 6; ++i)
        mm << " 1 0 2 0 3 0 4 0 5 0 6 0";
    mm << "[End]";
    auto m = Parsed(mm, 0);
    EXPECT_EQ(m->MMmode, gmm_mm);
    EXPECT_EQ(m->PortRef[0].PortType, mmpt_D);
    // In D6,5 the first number is the positive port and the second the negative one, even when the
    // first is the larger.
    EXPECT_EQ(m->PortRef[1].PosPort, 6);
    EXPECT_EQ(m->PortRef[1].NegPort, 5);
    EXPECT_EQ(m->PortRef[2].GMMport, m->PortRef[0].GMMport);
    // Numbers go to new modes in the order they are named: D6,5 is the second, so C6,5 has 2 as
    // well, and S1 is the fourth.
    EXPECT_EQ(m->PortRef[3].GMMport, 2);
    EXPECT_EQ(m->PortRef[4].Alpha, u'S');
    EXPECT_EQ(m->PortRef[5].GMMport, 4);

    // Y data in dB, option items in any order.
    auto y = Parsed({"[Version] 2.0", "# db Y GHz", "[Number of Ports] 1", "[Number of Frequencies] 1",
                     "[Network Data]", "1 -40 0", "[End]"},
                    0);
    EXPECT_EQ(y->ParamType, "Y");
    EXPECT_EQ(y->Format, "db");
    // -40 dB is 0.01 siemens, not normalised in version 2. Times 50 that is 0.5, so S11 is 0.5 /
    // 1.5, or 1/3.
    EXPECT_NEAR(y->values[0](0, 0).r, (1 - 50 * 0.01) / (1 + 50 * 0.01), 1e-12);
}

TEST(TouchstoneErrors, EveryMessageForItsInput)
{
    struct Row {
        const char *name;
        int ports;
        QStringList text;
        const char *message;
    };
    const QStringList v2{"[Version] 2.0", "# GHz S RI R 50"};
    // The counts in the messages follow from the ports: three ports need 18 numbers after the
    // frequency, and two rows of three pairs hold 12. A row one value short is noticed on the next
    // line, whose frequency would otherwise fill the gap. In the range cases the product with the
    // unit overflows a double: 1e300 GHz would be 1e309 Hz.
    const Row rows[] = {
        {"no port count", -1, {"# GHZ S MA", "1 1 0"}, "The file's name gives no port count: a Touchstone file's name ends in \".s1p\", \".s2p\", ... \".s16p\" and so on."},
        {"no option line", 1, {"! c", "1 1 0"}, "Line 2: The option line (\"# GHz S MA R 50\") is missing."},
        {"H for a one-port", 1, {"# GHZ H MA", "1 1 0"}, "Line 1: H-parameters are read from two-port files only."},
        {"unknown parameter", 1, {"# GHZ Q MA", "1 1 0"}, "Line 1: The option line's parameter \"Q\" is none of S, Y, Z, G and H."},
        {"bad impedance word", 1, {"# GHZ S MA X 50", "1 1 0"}, "Line 1: The option line's reference impedance is not \"R\" and a positive number of ohms."},
        {"complex impedance", 1, {"# GHZ S MA R (50+5j)", "1 1 0"}, "Line 1: The option line's reference impedance is not \"R\" and a positive number of ohms."},
        // A value that is no number asks whether to leave the record out; unattended the read is cancelled.
        {"non-numeric value", 2, {"# GHZ S MA", "1 .5 0 x 0 0 0 .4 0"}, "Line 2: Reading cancelled."},
        {"record cut short", 3, {"# GHZ S MA", "1 1 0 2 0 3 0", " 4 0 5 0 6 0"}, "Line 3: The record of line 2 has too few values: it needs a frequency and 18 numbers and holds 12."},
        {"noise cut short", 2, {"# GHZ S MA", "2 .5 0 2 0 0 0 .4 0", "1 1 0.5"}, "Line 3: The record has too few values: it needs a frequency and 4 numbers and holds 2."},
        // A short row would take the next row's frequency as a value: refused where it happens.
        {"row one value short", 2, {"# GHZ S MA", "1 .5 0 2 0 0 0 .4", "2 .5 0 2 0 0 0 .4 0"}, "Line 3: The record of line 2 has too few or too many values: it needs a frequency and 8 numbers and line 2 holds 7."},
        {"row one value long", 2, {"# GHZ S MA", "1 .5 0 2 0 0 0 .4 0 7", "2 .5 0 2 0 0 0 .4 0"}, "Line 2: The record has too many values: it needs a frequency and 8 numbers and holds 9."},
        {"unknown unit word", 2, {"#z S r R 5", "5 5 8 5 0 80388825 0 5 0"}, "Line 1: The option line's frequency unit \"z\" is none of Hz, kHz, MHz and GHz."},
        {"singular conversion", 1, {"# GHz Z RI R 50", "1 0.5 0", "2 -1 0"}, "Line 3: The Z-parameters of line 3 have no S-parameter form (their matrix is singular)."},
        {"no closing bracket", 0, {"[Version 2.0"}, "Line 1: The keyword \"[Version 2.0\" has no closing \"]\"."},
        {"no version", 0, {"[Number of Ports] 1"}, "Line 1: A Touchstone 2 file begins with its [Version] line."},
        {"G for three ports", 0, v2 + QStringList{"# GHz G", "[Number of Ports] 3"}, "Line 4: G-parameters are read from two-port files only."},
        {"order in a one-port", 0, v2 + QStringList{"[Number of Ports] 1", "[Two-Port Data Order] 12_21"}, "Line 4: \"Two-Port data Order\" Keyword only permitted in 2 port files."},
        {"no frequencies", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 0"}, "Line 4: [Number of Frequencies] is less than 1."},
        {"absurd frequency count", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2000000000", "[Network Data]", "1 1 0", "[End]"}, "Line 4: [Number of Frequencies] 2000000000 is more than the file holds."},
        {"absurd port count", 0, v2 + QStringList{"[Number of Ports] 100000"}, "Line 3: [Number of Ports] 100000 is out of range (1 to 1000)."},
        {"port count no number", 0, v2 + QStringList{"[Number of Ports] two"}, "Line 3: [Number of Ports] \"two\" is not a whole number."},
        {"short network data", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2", "[Network Data]", "1 1 0", "[End]"}, "Line 7: Only 1 of 2 frequencies in [Network Data]."},
        {"record runs into keyword", 0, v2 + QStringList{"[Number of Ports] 3", "[Number of Frequencies] 1", "[Network Data]", "1 1 0 2 0", "[End]"}, "Line 7: The record of line 6 has too few values: it needs a frequency and 18 numbers and holds 4."},
        {"version 2 row too long", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2", "[Network Data]", "1 1 0 3", "2 1 0", "[End]"}, "Line 6: The record has too many values: it needs a frequency and 2 numbers and holds 3."},
        {"no end after noise count", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Number of Noise Frequencies] 1", "[Network Data]", "1 1 0"}, "Line 7: The file ends before its [Noise Data]."},
        {"text after data", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Network Data]", "1 1 0", "2 1 0"}, "Line 7: [End] is expected here: the values end at [Noise Data] or [End]."},
        {"wrong end", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Network Data]", "1 1 0", "[Stop]"}, "Line 7: [End] is expected here, not [Stop]."},
        {"noise keyword missing", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Number of Noise Frequencies] 1", "[Network Data]", "1 1 0", "[End]"}, "Line 8: [Noise Data] is expected here, not [End]."},
        {"no network data", 0, v2 + QStringList{"[Number of Ports] 1", "[End]"}, "Line 4: The file ends before its [Network Data]."},
        {"bracket missing later", 0, v2 + QStringList{"[Number of Ports 1"}, "Line 3: The keyword \"[Number of Ports 1\" has no closing \"]\"."},
        {"reference too early", 0, v2 + QStringList{"[Reference] 50"}, "Line 3: [Reference] must follow [Number of Ports]."},
        // Frequencies that have no value in hertz; before, the data set held them as infinite.
        {"frequency past the range", 1, {"# GHZ S MA", "1 1 0", "1e308 .5 0"}, "Line 3: The frequency 1e+308 GHZ lies beyond the largest number the program holds in hertz (about 1.8e308)."},
        {"noise frequency past the range", 2, {"# MHZ S MA", "2 .5 0 2 0 0 0 .4 0", "1 1 .5 0 .2", "1e306 1 .5 0 .2"}, "Line 4: The frequency 1e+306 MHZ lies beyond the largest number the program holds in hertz (about 1.8e308)."},
        {"version 2 frequency past the range", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Network Data]", "1e300 1 0", "[End]"}, "Line 6: The frequency 1e+300 GHz lies beyond the largest number the program holds in hertz (about 1.8e308)."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The message is compared whole, with its line, so a change of wording in the reader has
        // to be made here too.
        EXPECT_EQ(ErrorOf([&] { Parsed(row.text, row.ports); }), row.message);
    }
}

TEST(TouchstoneErrors, BadFrequencyAsksCancelOrIgnore)
{
    const QStringList text{"# GHZ S MA", "1 .5 0", "oops .6 0", "-2 .7 0", "3 .8 0"};
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    prompt.answers = {pbIgnore, pbIgnore};
    auto d = Parsed(text, 1);
    // The two records with bad frequencies are left out, and those at 1 and 3 GHz remain.
    EXPECT_EQ(d->Pointcount(), 2);
    EXPECT_EQ(d->text.Lines(), text); // the stored text keeps the lines
    ASSERT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(prompt.asked[0], "Illegal non-numeric data in line 3\nPress Ignore to remove line.\nPress Cancel to abort.");

    // Cancel (also the unattended answer) aborts with the line.
    EXPECT_EQ(ErrorOf([&] { Parsed(text, 1); }), "Line 3: Reading cancelled.");
}

TEST(TouchstoneErrors, FailedParseKeepsThePreviousData)
{
    auto d = Parsed({"# GHZ S RI", "1 0.5 0"}, 1);
    // The new text has a good first record before the bad one. The old 0.5 must still be there
    // afterwards, so that 0.25 has not slipped in from a half-finished reading.
    d->SetText({"# GHZ S RI", "1 0.25 0", "2 bad 0"});
    EXPECT_THROW(d->Translate(false), ETrellinError);
    EXPECT_EQ(d->Pointcount(), 1);
    EXPECT_DOUBLE_EQ(d->values[0](0, 0).r, 0.5);
    EXPECT_TRUE(d->changed);
    // The failure reaches every caller that asks for values, not just the first.
    EXPECT_THROW(d->GetValue(1e9), ETrellinError);
    EXPECT_THROW(d->GetValue(1e9), ETrellinError);
}

// The file's bytes and the text the project keeps of them are read by the
// same parser with the same result, whatever the file's encoding and line
// ends, and whatever white space of Unicode stands around the items.
TEST(TouchstoneEncodings, FileBytesAndKeptTextReadAlike)
{
    // The low byte goes first, as the mark ff fe announces. The length 2 is passed so that the
    // array takes exactly the two bytes of the mark.
    const auto utf16 = [](const QString &s) {
        QByteArray b("\xff\xfe", 2);
        for (const QChar c : s)
            b += QByteArray(1, char(c.unicode() & 0xff)) + QByteArray(1, char(c.unicode() >> 8));
        return b;
    };
    // The rows share one file name, and s21 differs from row to row, so values left over from an
    // earlier row would be noticed.
    struct Row {
        const char *name;
        QByteArray bytes;
        QStringList comments;
        double s21;
    };
    // The literal is split after \xb0 because a hex escape takes in as many hex digits as follow,
    // and the C of the unit is one. The UTF-16 row also has a value with a plus sign, and the last
    // row a number too small for a double.
    const Row rows[] = {
        {"ASCII, CR LF", "! plain\r\n# GHZ S RI\r\n1 0.5 0 0.25 0 0.25 0 0.5 0\r\n", {" plain"}, 0.25},
        {"UTF-8 with a mark", "\xef\xbb\xbf! \xc3\xa9t\xc3\xa9\n# GHZ S RI\n1 0.5 0 0.125 0 0.25 0 0.5 0\n", {" \u00e9t\u00e9"}, 0.125},
        {"Windows code page", "! 25\xb0" "C\n# GHZ S RI\n1 0.5 0 0.5 0 0.25 0 0.5 0 ! \xb5m\n", {" 25\u00b0C"}, 0.5},
        // A no-break space is white space to the reader, at either end of a line.
        {"no-break spaces", "\xc2\xa0! nbsp\n\xc2\xa0# GHZ S RI\n1 0.5 0 0.75 0 0.25 0 0.5 0\xc2\xa0\n", {" nbsp"}, 0.75},
        {"UTF-16", utf16("! wide\r\n# GHZ S RI\r\n1 0.5 0 +0.0625 0 0.25 0 0.5 0\r\n"), {" wide"}, 0.0625},
        {"underflow is zero", "# GHZ S RI\n1 0.5 0 1e-400 0 0.25 0 0.5 0", {}, 0},
    };
    QTemporaryDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString fn = dir.filePath("f.s2p");
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        // Closing writes out what is buffered, so the readers below see the whole file.
        f.close();
        // Three routes to the same values: ReadValues takes the file and hands out its comments,
        // ImportFile also keeps the text, and Parsed starts from the lines that were kept.
        TtouchstoneFile fromBytes;
        QStringList comments;
        fromBytes.ReadValues(fn, comments);
        EXPECT_EQ(comments, row.comments);
        TtouchstoneFile kept;
        kept.ImportFile(fn);
        auto fromText = Parsed(kept.text.Lines(), 2);
        for (const TtouchstoneFile *d : {&fromBytes, &kept, fromText.get()}) {
            ASSERT_EQ(d->Pointcount(), 1);
            // Exact comparison works because the values used, 0.25 and 0.0625 among them, are sums
            // of powers of two and need no rounding.
            EXPECT_EQ(d->values[0](1, 0).r, row.s21); // the 1.x order is S11 S21 S12 S22
            EXPECT_EQ(d->values[0](0, 1).r, 0.25);
        }
    }
    // Items no data file means as a number: infinities, NaN, and a text
    // longer than any number, refused in the bytes as in the text.
    for (const char *item : {"inf", "nan", "-Infinity", "1e999", "-2.5e400", "99.9e307"}) {
        SCOPED_TRACE(item);
        double v = 0;
        EXPECT_FALSE(TryStrToFloatC(std::string_view(item), v));
        EXPECT_FALSE(TryStrToFloatC(QString::fromLatin1(item), v));
    }
    // v starts at 1, so a zero below must have been written by the call. Numbers under the
    // smallest double are accepted as 0: 0.0000001e-320 is 1e-327, and the smallest is about
    // 4.9e-324.
    double v = 1;
    for (const char *tiny : {"1e-400", "-0.5e-330", "0.0000001e-320"}) {
        SCOPED_TRACE(tiny);
        EXPECT_TRUE(TryStrToFloatC(std::string_view(tiny), v));
        EXPECT_EQ(v, 0);
    }
    // The item has 202 characters and a perfectly ordinary value, about 0.11, so it is the length
    // that is refused.
    const std::string longItem = "0." + std::string(200, '1');
    EXPECT_FALSE(TryStrToFloatC(std::string_view(longItem), v));
    EXPECT_FALSE(TryStrToFloatC(QString::fromStdString(longItem), v));
}

namespace {

// One seeded random Touchstone text as instruments and solvers write it:
// numbers in several notations, items parted by blanks, tabs or commas,
// rows wrapped after four pairs, comment lines and trailing comments.
struct TRandomFile {
    std::string text;
    std::vector<std::string> comments; // what follows each "!" that opens a line
};

// The choices come from rng in a fixed order, and the caller passes one generator through all its
// files. Adding or removing a draw changes the rest of this text and every text after it.
TRandomFile RandomTouchstone(std::mt19937_64 &rng, int ports, const char *fmt, int version, double R, bool crlf)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const std::string eol = crlf ? "\r\n" : "\n";
    TRandomFile f;
    // Trailing blanks are cut from the recorded comment but not from the text, because the reader
    // trims its lines. " option line follows  " is expected back with its leading blank and
    // without the two at its end.
    const auto comment = [&](const std::string &lead, const std::string &body) {
        f.text += lead + "!" + body + eol;
        f.comments.push_back(body.substr(0, body.find_last_not_of(' ') + 1)); // the line is trimmed
    };
    const auto num = [&](double v) {
        char buf[64];
        // One draw picks the notation: shortest form for 40 percent, then 20 percent each for nine
        // decimals, an exponent form and twelve digits. Rounding here does no harm, because the
        // expected values are later taken from the text and not from v.
        const double pick = unit(rng);
        std::to_chars_result r{};
        if (pick < 0.4)
            r = std::to_chars(buf, buf + sizeof buf, v);
        else if (pick < 0.6)
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 9);
        else if (pick < 0.8)
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
        else
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
        std::string s(buf, r.ptr);
        // The plus sign goes to half of the twelve-digit numbers that are not negative; a second
        // sign in front of a minus would make no number.
        if (pick > 0.9 && v >= 0)
            s.insert(0, "+");
        if (unit(rng) < 0.1)
            for (char &c : s)
                if (c == 'e')
                    c = 'E';
        return s;
    };
    // The comma stands between blanks, so one separator is made of three characters and must not
    // be read as an empty item.
    const auto sep = [&] {
        const double pick = unit(rng);
        return pick < 0.8 ? std::string(" ") : pick < 0.9 ? std::string("\t") : std::string(" , ");
    };
    comment("", " seeded " + std::to_string(ports) + "-port " + fmt);
    if (version == 2) {
        f.text += "[Version] 2.0" + eol;
        f.text += std::string("# GHz S ") + fmt + " R 50" + eol;
        f.text += "[Number of Ports] " + std::to_string(ports) + eol;
        // Only a two-port takes this keyword. The test later finds out which order was drawn by
        // searching the text for it.
        if (ports == 2)
            f.text += std::string("[Two-Port Data Order] ") + (unit(rng) < 0.5 ? "12_21" : "21_12") + eol;
    } else {
        comment("  ", " option line follows  ");
        f.text += std::string("# GHZ S ") + fmt + " R " + num(R) + eol;
    }
    const int points = 40;
    if (version == 2) {
        f.text += "[Number of Frequencies] " + std::to_string(points) + eol;
        f.text += "[Network Data]" + eol;
    }
    double freq = 0.05;
    for (int k = 0; k < points; ++k) {
        // Each step is at least 0.001 GHz, more than the coarsest notation rounds away, so the
        // written frequencies keep rising. A fall would start a noise block in a version 1
        // two-port.
        freq += 0.001 + 0.1 * unit(rng);
        if (unit(rng) < 0.1)
            comment("\t", " between records " + std::to_string(k));
        if (unit(rng) < 0.05)
            f.text += eol; // a blank line
        std::string line = num(freq);
        for (int i = 0; i < ports; ++i)
            for (int j = 0; j < ports; ++j) {
                // Of the sizes used, only five ports reach this break. The fifth pair of a row
                // then shares its line with the first four of the next, so line ends do not fall
                // together with matrix rows.
                if (ports > 2 && j > 0 && j % 4 == 0) {
                    f.text += line + eol;
                    line = " ";
                }
                double a = 0, b = 0;
                if (fmt == std::string("MA")) {
                    a = 0.001 + 0.998 * unit(rng);
                    b = -180 + 360 * unit(rng);
                } else if (fmt == std::string("DB")) {
                    a = -80 * unit(rng);
                    b = -180 + 360 * unit(rng);
                } else {
                    a = -1 + 2 * unit(rng);
                    b = -1 + 2 * unit(rng);
                }
                line += sep() + num(a) + sep() + num(b);
            }
        // This comment is not recorded in f.comments: the reader hands out those that open a line.
        if (unit(rng) < 0.1)
            line += " ! after the data";
        f.text += line + eol;
        if (ports > 2)
            line.clear();
    }
    if (version == 2)
        f.text += "[End]" + eol;
    return f;
}

// The plain reading of such a text: each line cut at its "!", lines of
// keywords and options left out, every other item read by strtod in the
// C locale.
std::vector<double> PlainNumbers(const std::string &text)
{
    // Built once and kept for the whole run. With it strtod_l reads the point as the decimal sign
    // whatever locale the program has set.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    std::vector<double> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Without a "!" find() gives npos, and substr() then keeps the whole line.
        line = line.substr(0, line.find('!'));
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Option and keyword lines hold numbers too, such as the reference or the port count, and
        // these must not end up among the values.
        if (first == std::string::npos || line[first] == '#' || line[first] == '[')
            continue;
        for (char &ch : line)
            if (ch == ',' || ch == '\t' || ch == '\r')
                ch = ' ';
        std::istringstream items(line);
        for (std::string item; items >> item;) {
            char *end = nullptr;
            out.push_back(strtod_l(item.c_str(), &end, c));
            // The item must be used up to its end; otherwise something that is no number has got
            // into the list.
            EXPECT_EQ(*end, '\0') << item;
        }
    }
    return out;
}

} // namespace

// Every route of the reader gives, to the last bit, the values a plain
// strtod reading of the file gives when put through the same conversions.
TEST(TouchstoneValues, SameBitsAsAPlainStrtodReading)
{
    std::mt19937_64 rng(20261214);
    QTemporaryDir dir;
    for (int ports : {1, 2, 3, 4, 5})
        for (const char *fmt : {"MA", "DB", "RI"})
            for (int version : {1, 2}) {
                // One case of the set uses 75 ohms, so that the change of reference is covered as
                // well. Elsewhere the values stay as converted from their pairs.
                const double R = version == 1 && ports == 3 ? 75 : 50;
                const bool crlf = (ports + version) % 2 == 0;
                SCOPED_TRACE(QString("%1-port %2, version %3").arg(ports).arg(fmt).arg(version).toStdString());
                const TRandomFile file = RandomTouchstone(rng, ports, fmt, version, R, crlf);
                const std::vector<double> nums = PlainNumbers(file.text);
                // A frequency and two numbers for each element: 9 for two ports, 19 for three. If
                // the count did not divide evenly, the records below would be cut in the wrong
                // places.
                const std::size_t perRecord = 1 + 2 * std::size_t(ports * ports);
                ASSERT_EQ(nums.size() % perRecord, 0u);
                const TPairFormat format = PairFormatOf(fmt);
                // Version 1 has S21 before S12 in a two-port, and version 2 has it when the text
                // says 21_12.
                const bool exchange = ports == 2 && (version == 1 || file.text.find("21_12") != std::string::npos);
                Tdoublearray wantF;
                TCmatrixList wantS;
                for (std::size_t at = 0; at < nums.size(); at += perRecord) {
                    // A frequency is its decimal in hertz, the point moved, not a product.
                    wantF.push_back(ScaleFrequency(nums[at], 1e9, 1));
                    TCmatrix m(ports);
                    for (int i = 0; i < ports; ++i)
                        for (int j = 0; j < ports; ++j) {
                            // The pairs are taken row by row: in the second record of a two-port,
                            // at is 9 and S21 with i = 1, j = 0 starts at 14. Where the file has
                            // the other order, the swap below corrects it.
                            const std::size_t v = at + 1 + 2 * std::size_t(i * ports + j);
                            m(i, j) = PairToRI(format, nums[v], nums[v + 1]);
                        }
                    if (exchange)
                        std::swap(m(0, 1), m(1, 0));
                    // At 50 ohms the conversion is left out, since even one without effect could
                    // change the last bit, and the comparison below is exact.
                    wantS.push_back(R == 50 ? m : StoS(m, Cmplx(R), Cmplx(50)));
                }
                const QString fn = dir.filePath(QString("r.s%1p").arg(ports));
                QFile out(fn);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(file.text.data(), qint64(file.text.size()));
                out.close();

                TtouchstoneFile values;
                QStringList comments;
                values.ReadValues(fn, comments);
                QStringList wantComments;
                for (const std::string &c : file.comments)
                    wantComments << QString::fromStdString(c);
                EXPECT_EQ(comments, wantComments);
                TtouchstoneFile kept;
                kept.ImportFile(fn);
                auto fromText = Parsed(kept.text.Lines(), ports);
                for (const TtouchstoneFile *d : {&values, &kept, fromText.get()}) {
                    ASSERT_EQ(d->Frequencies.size(), wantF.size());
                    ASSERT_EQ(d->values.size(), wantS.size());
                    for (std::size_t k = 0; k < wantF.size(); ++k) {
                        ASSERT_EQ(d->Frequencies[k], wantF[k]) << "record " << k;
                        ASSERT_EQ(d->values[k].GetRows(), ports);
                        for (int i = 0; i < ports; ++i)
                            for (int j = 0; j < ports; ++j) {
                                // Equality without tolerance: a different order of operations in
                                // the reader, even a harmless one, would fail here.
                                ASSERT_EQ(d->values[k](i, j).r, wantS[k](i, j).r) << "record " << k << " S" << i + 1 << j + 1;
                                ASSERT_EQ(d->values[k](i, j).i, wantS[k](i, j).i) << "record " << k << " S" << i + 1 << j + 1;
                            }
                    }
                }
            }
}

namespace {

// A 16-port text of more than 4 MB, large enough to be parsed ahead on
// threads, with the lines the reader treats apart mixed in: comments on
// their own and after values, a "+" sign from_chars does not take, CR LF
// and lone CR line ends, a blank line, a line of separators, words after a
// record's last value. bad: one record, late in the text, lacks a value.
std::string ManyPortText(bool bad)
{
    std::mt19937_64 rng(47);
    std::uniform_real_distribution<double> mag(0.01, 0.99);
    std::uniform_real_distribution<double> ang(-180, 180);
    std::string out = "! threads\n! caf\xc3\xa9 comment\n# MHZ S MA R 50\n";
    char buf[64];
    const auto num = [&](double v) { out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr); };
    // 620 records of 256 pairs make 158,720 pairs, which takes the text past the 4 MB that the
    // test asserts. Fewer records or shorter numbers could bring it below that size.
    const int n = 16, records = 620;
    for (int k = 0; k < records; ++k) {
        num(1 + 0.25 * k);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // The wrapped lines of a record end in CR LF in some records and in a lone CR in
                // others, so line ends of different kinds meet in one text.
                if (j > 0 && j % 4 == 0)
                    out += k % 97 == 5 ? "\r\n " : k % 89 == 7 ? "\r " : "\n ";
                // Leaves out the last pair of record 600, counted from 0. The frequency of the
                // next record then comes where a value is due, which the reader has to notice.
                if (bad && k == records - 20 && i == n - 1 && j == n - 1)
                    break;
                // The sign goes in front of a magnitude, which is positive here; an angle could be
                // negative.
                out += k % 50 == 3 && i == 2 && j == 1 ? " +" : " ";
                num(mag(rng));
                out += ' ';
                num(ang(rng));
            }
            if (k % 40 == 9 && i == 4)
                out += " ! note \xc3\xa9";
            if (k % 77 == 11 && i == n - 1)
                out += " end of record";
            out += '\n';
        }
        // True for k = 50, 150 and so on to 550, so six comments are added. Together with the two
        // at the top they make up the count the test expects.
        if (k % 100 == 50)
            out += "\n,,,\n! between records\n";
    }
    return out;
}

// What one reading leaves behind, in a form that can be compared. An empty failure means that it
// went through.
struct TThreadsRead {
    Tdoublearray f;
    TCmatrixList s;
    QStringList comments;
    std::string failure;
};

TThreadsRead ReadOnThreads(const QString &fn, int threads)
{
    // The thread limit belongs to the whole process, so it is noted here and put back after the
    // reading, also when that fails with the program's error.
    const int before = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    TThreadsRead r;
    try {
        TtouchstoneFile d;
        d.ReadValues(fn, r.comments);
        // Copied only after ReadValues returns, so f and s stay empty for a reading that failed.
        r.f = d.Frequencies;
        r.s = d.values;
    } catch (const ETrellinError &e) {
        r.failure = e.what();
    }
    QThreadPool::globalInstance()->setMaxThreadCount(before);
    return r;
}

} // namespace

// A large text parsed ahead on several threads gives the values, comments
// and failures of the reading on one thread, and a read stopped through
// the progress leaves the data set as it was.
TEST(TouchstoneThreads, SameValuesMessagesAndCancelAsOneThread)
{
    QTemporaryDir dir;
    for (const bool bad : {false, true}) {
        SCOPED_TRACE(bad ? "a record short" : "well formed");
        const std::string text = ManyPortText(bad);
        ASSERT_GT(text.size(), 4u << 20);
        const QString fn = dir.filePath("big.s16p");
        QFile out(fn);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), qint64(text.size()));
        out.close();
        const TThreadsRead one = ReadOnThreads(fn, 1);
        const TThreadsRead many = ReadOnThreads(fn, 4);
        // The message names its line, so the reading on four threads has to find the same fault in
        // the same place as the one on a single thread.
        EXPECT_EQ(many.failure, one.failure);
        EXPECT_EQ(many.comments, one.comments);
        if (bad) {
            EXPECT_NE(one.failure.find("too few or too many values"), std::string::npos) << one.failure;
            continue;
        }
        ASSERT_TRUE(one.failure.empty()) << one.failure;
        // Two comments at the top and six between records. The notes after values do not count, as
        // they do not open a line.
        EXPECT_EQ(one.comments.size(), 2 + 6);
        ASSERT_EQ(one.f.size(), 620u);
        ASSERT_EQ(many.f, one.f);
        ASSERT_EQ(many.s.size(), one.s.size());
        for (std::size_t k = 0; k < one.s.size(); ++k)
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j) {
                    // Compared without tolerance: splitting the work must not change a single bit.
                    ASSERT_EQ(many.s[k](i, j).r, one.s[k](i, j).r) << k;
                    ASSERT_EQ(many.s[k](i, j).i, one.s[k](i, j).i) << k;
                }

        for (const int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const QString small = dir.filePath("small.s2p");
            QFile two(small);
            ASSERT_TRUE(two.open(QIODevice::WriteOnly | QIODevice::Truncate));
            two.write("# GHZ S RI\n1 0.5 0 0.1 0 0.1 0 0.5 0\n2 0.4 0 0.2 0 0.2 0 0.4 0\n");
            two.close();
            TtouchstoneFile d;
            QStringList comments;
            // Gives the data set two points and two ports first, so that there is something to
            // lose when the large reading is stopped.
            d.ReadValues(small, comments);
            const int points = d.Pointcount();
            ASSERT_EQ(points, 2);
            TScriptedReadProgress progress;
            // The second report asks for the stop. The scope opens after the small file was read,
            // so the reports counted here come from the large one.
            progress.CancelAt = 2;
            TReadProgressScope scope(&progress);
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            EXPECT_THROW(d.ReadValues(fn, comments), EReadCancelled);
            // Puts the pool back to the number of threads that Qt uses by default.
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            // No further report may come once the reading was told to stop, with one thread or
            // with four.
            EXPECT_EQ(progress.Reports, 2);
            EXPECT_EQ(d.Pointcount(), points);
            // Still the 2 of the small file, not the 16 that the name of the large one gives.
            EXPECT_EQ(d.Ports, 2);
        }
    }
}
