#include <gtest/gtest.h>

#include "data/CNumber.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A well-conditioned S-matrix that differs at every frequency.
TCmatrix SampleS(int n, int k)
{
    TCmatrix s(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s(i, j) = Cmplx((0.3 + 0.01 * k) / (1 + i + 2 * j), 0.2 * (i - j + 0.5 + 0.1 * k) / n);
    return s;
}

QString Pair(const Tcomplex &z, const QString &fmt)
{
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
        const TCmatrix sr = R == 50 ? S[k] : StoS(S[k], Cmplx(50), Cmplx(R));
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
        if (n == 2) {
            line += " " + Pair(m(0, 0), fmt) + " " + Pair(m(1, 0), fmt) + " " + Pair(m(0, 1), fmt) + " " +
                    Pair(m(1, 1), fmt);
            out << line;
            continue;
        }
        // Each row on its own line, at most four pairs per line.
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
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

std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "(no error)";
}

std::unique_ptr<TtouchstoneFile> Parsed(const QStringList &text, int ports)
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Ports = ports;
    d->SetText(text);
    d->Translate(false);
    return d;
}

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
                        EXPECT_EQ(d->Funits, QString(unit).toUpper());
                        EXPECT_EQ(d->PortRef.size(), std::size_t(n));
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
    EXPECT_DOUBLE_EQ(a->values[0](1, 2).r, 6);

    // dB at 75 ohms: converted and renormalised; the file's reference is kept.
    auto c = Parsed({"# MHZ S DB R 75", "100 -6 90 -20 0 -20 0 -6 90"}, 2);
    EXPECT_EQ(c->Factor, 1e6);
    EXPECT_EQ(c->impedance, 75);
    EXPECT_EQ(c->PortRef[1].Impedance, 75);
    TCmatrix at75(2);
    at75(0, 0) = DBtoRI(Cmplx(-6, 90));
    at75(1, 0) = at75(0, 1) = DBtoRI(Cmplx(-20, 0));
    at75(1, 1) = DBtoRI(Cmplx(-6, 90));
    ExpectNear(c->values[0], StoS(at75, Cmplx(75), Cmplx(50)), 1e-12);

    // Missing option items take the defaults (GHz, S, MA, 50 ohms); a comment may follow.
    auto e = Parsed({"#  ! nothing given", "2 0.5 90"}, 1);
    EXPECT_EQ(e->Factor, 1e9);
    EXPECT_EQ(e->impedance, 50);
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
    auto d = Parsed({"# GHZ S MA R 50", "1 .5 0 2 0 0 0 .4 0", "2 .5 0 2 0 0 0 .4 0", "3 .5 0 2 0 0 0 .4 0",
                     "! noise", "1 1.0 0.3 45 0.4", "2 3.0103 0.2 90", "  0.2"},
                    2);
    ASSERT_EQ(d->Pointcount(), 3);
    ASSERT_EQ(d->Nfreq.size(), 2u);
    EXPECT_DOUBLE_EQ(d->Nfreq[1], 2e9);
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
    EXPECT_NEAR(g->Sopt[0].r, -1.0 / 3, 1e-12); // a matched 25-ohm source seen from 50 ohms
    EXPECT_NEAR(g->Rn[0], 50, 1e-12);
}

TEST(TouchstoneV2, KeywordsOrdersAndMatrixFormats)
{
    const QStringList head{"! two-port", "[Version] 2.0", "# GHz S RI R 50", "[Number of Ports] 2"};
    auto order = [&](const char *value) {
        QStringList t = head;
        if (value)
            t << QString("[Two-Port Data Order] ") + value;
        t << "[Number of Frequencies] 1" << "[Network Data]" << "1 0.11 0 0.21 0 0.12 0 0.22 0" << "[End]";
        return t;
    };
    auto rowByRow = Parsed(order("12_21"), 0);
    EXPECT_EQ(rowByRow->TwoPortOrder, 1);
    EXPECT_DOUBLE_EQ(rowByRow->values[0](0, 1).r, 0.21);
    auto exchanged = Parsed(order("21_12"), 0);
    EXPECT_EQ(exchanged->TwoPortOrder, 0);
    EXPECT_DOUBLE_EQ(exchanged->values[0](1, 0).r, 0.21);
    EXPECT_EQ(exchanged->Ports, 2);
    EXPECT_EQ(exchanged->Version, 2);
    EXPECT_EQ(ErrorOf([&] { Parsed(order(nullptr), 0); }),
              "Error in input file - Line 6\nTwo-Port data order not specified");

    // Lower and Upper: 1, 2, 3 (or 3, 2, 1) pairs per row, the rest by symmetry.
    const QStringList lower{"[Version] 2.0", "# Hz S RI R 75", "[Number of Ports] 3", "[Number of Frequencies] 1",
                            "[Reference] 75 75 75", "[Matrix Format] Lower", "[Network Data]",
                            "5 11 0", " 21 0 22 0", " 31 0 32 0 33 0 ! third row", "[End]"};
    auto l = Parsed(lower, 0);
    EXPECT_EQ(l->impedance, 75);
    EXPECT_EQ(l->Factor, 1);
    EXPECT_EQ(l->Funits, "Hz");
    TCmatrix want(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            want(i, j) = Cmplx(10 * (std::max(i, j) + 1) + std::min(i, j) + 1);
    ExpectNear(l->values[0], StoS(want, Cmplx(75), Cmplx(50)), 1e-9);
    QStringList upper = lower;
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
    TCvector z;
    z.Additem(25, 0);
    z.Additem(100, 0);
    const TCmatrix sFile = StoSPortZ(s50, z);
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
    EXPECT_NEAR(d->Rn[1], 10, 1e-12);

    // Mixed-mode descriptors; a common mode shares its differential mode's number.
    QStringList mm{"[Version] 2.0", "# MHz S RI R 50", "[Number of Ports] 6", "[Number of Frequencies] 1",
                   "[Mixed-Mode Order] D2,3 D6,5 C2,3 C6,5 S4 S1", "[Network Data]", "5"};
    for (int i = 0; i < 6; ++i)
        mm << " 1 0 2 0 3 0 4 0 5 0 6 0";
    mm << "[End]";
    auto m = Parsed(mm, 0);
    EXPECT_EQ(m->MMmode, gmm_mm);
    EXPECT_EQ(m->PortRef[0].PortType, mmpt_D);
    EXPECT_EQ(m->PortRef[1].PosPort, 6);
    EXPECT_EQ(m->PortRef[1].NegPort, 5);
    EXPECT_EQ(m->PortRef[2].GMMport, m->PortRef[0].GMMport);
    EXPECT_EQ(m->PortRef[3].GMMport, 2);
    EXPECT_EQ(m->PortRef[4].Alpha, u'S');
    EXPECT_EQ(m->PortRef[5].GMMport, 4);

    // Y data in dB, option items in any order.
    auto y = Parsed({"[Version] 2.0", "# db Y GHz", "[Number of Ports] 1", "[Number of Frequencies] 1",
                     "[Network Data]", "1 -40 0", "[End]"},
                    0);
    EXPECT_EQ(y->ParamType, "Y");
    EXPECT_EQ(y->Format, "db");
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
    const Row rows[] = {
        {"no port count", -1, {"# GHZ S MA", "1 1 0"}, "Invalid File Type"},
        {"no option line", 1, {"! c", "1 1 0"}, "Error in input file line 2\nDescriptor Line Missing"},
        {"H for a one-port", 1, {"# GHZ H MA", "1 1 0"}, "Error in input file line 1\nH Parameters only supported for S2P files"},
        {"unknown parameter", 1, {"# GHZ Q MA", "1 1 0"}, "Error in input file line 1\nUnsupported file type"},
        {"bad impedance word", 1, {"# GHZ S MA X 50", "1 1 0"}, "Error in input file line 1\nError in Impedance Specifier"},
        {"complex impedance", 1, {"# GHZ S MA R (50+5j)", "1 1 0"}, "Error in input file line 1\nError in Impedance Specifier"},
        // A value that is no number asks whether to leave the record out; unattended the read is cancelled.
        {"non-numeric value", 2, {"# GHZ S MA", "1 .5 0 x 0 0 0 .4 0"}, "Error in input file line 2\nReading cancelled"},
        {"record cut short", 3, {"# GHZ S MA", "1 1 0 2 0 3 0", " 4 0 5 0 6 0"}, "Error in input file line 3\nThe record of line 2 has too few values: it needs a frequency and 18 numbers"},
        {"noise cut short", 2, {"# GHZ S MA", "2 .5 0 2 0 0 0 .4 0", "1 1 0.5"}, "Error in input file line 3\nThe record of line 3 has too few values: it needs a frequency and 4 numbers"},
        // A short row would take the next row's frequency as a value: refused where it happens.
        {"row one value short", 2, {"# GHZ S MA", "1 .5 0 2 0 0 0 .4", "2 .5 0 2 0 0 0 .4 0"}, "Error in input file line 3\nThe record of line 2 has too few or too many values: it holds a frequency and 8 numbers"},
        {"row one value long", 2, {"# GHZ S MA", "1 .5 0 2 0 0 0 .4 0 7", "2 .5 0 2 0 0 0 .4 0"}, "Error in input file line 2\nThe record of line 2 has too many values: it holds a frequency and 8 numbers"},
        {"unknown unit word", 2, {"#z S r R 5", "5 5 8 5 0 80388825 0 5 0"}, "Error in input file line 1\nUnknown frequency unit \"z\" in the option line"},
        {"singular conversion", 1, {"# GHz Z RI R 50", "1 0.5 0", "2 -1 0"}, "Error in input file line 3\nThe Z-parameters of line 3 have no S-parameter form (their matrix is singular)"},
        {"no closing bracket", 0, {"[Version 2.0"}, "Line 1 \"]\" missing"},
        {"no version", 0, {"[Number of Ports] 1"}, "Tourchstone2 [Version] tag missing"},
        {"G for three ports", 0, v2 + QStringList{"# GHz G", "[Number of Ports] 3"}, "Error in input file - Line 4\nG Parameters only supported for 2 ports"},
        {"order in a one-port", 0, v2 + QStringList{"[Number of Ports] 1", "[Two-Port Data Order] 12_21"}, "Error in input file - Line 4\n\"Two-Port data Order\" Keyword only permitted in 2 port files"},
        {"no frequencies", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 0"}, "Error in input file - Line 4\nError: #Frequencies<1"},
        {"absurd frequency count", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2000000000", "[Network Data]", "1 1 0", "[End]"}, "Error in input file - Line 4\n[Number of Frequencies] 2000000000 is more than the file holds"},
        {"absurd port count", 0, v2 + QStringList{"[Number of Ports] 100000"}, "Error in input file - Line 3\n[Number of Ports] 100000 is out of range (1 to 1000)"},
        {"port count no number", 0, v2 + QStringList{"[Number of Ports] two"}, "Error in input file - Line 3\n[Number of Ports] \"two\" is not a whole number"},
        {"short network data", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2", "[Network Data]", "1 1 0", "[End]"}, "Error in input file - Line 7\nOnly 1 of 2 frequencies in [Network Data]"},
        {"record runs into keyword", 0, v2 + QStringList{"[Number of Ports] 3", "[Number of Frequencies] 1", "[Network Data]", "1 1 0 2 0", "[End]"}, "Error in input file - Line 7\nThe record of line 6 has too few values: it needs a frequency and 18 numbers"},
        {"version 2 row too long", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 2", "[Network Data]", "1 1 0 3", "2 1 0", "[End]"}, "Error in input file - Line 6\nThe record of line 6 has too many values: it holds a frequency and 2 numbers"},
        {"no end after noise count", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Number of Noise Frequencies] 1", "[Network Data]", "1 1 0"}, "Error in input file - Line 7\nError in File - line 7 [Noise Data] tag expected"},
        {"text after data", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Network Data]", "1 1 0", "2 1 0"}, "Error in input file - Line 7\nError in File - [End] tag missing"},
        {"wrong end", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Network Data]", "1 1 0", "[Stop]"}, "Error in input file - Line 7\nError in File - [End] tag missing"},
        {"noise keyword missing", 0, v2 + QStringList{"[Number of Ports] 1", "[Number of Frequencies] 1", "[Number of Noise Frequencies] 1", "[Network Data]", "1 1 0", "[End]"}, "Error in input file - Line 8\nError in File - line 8 [Noise Data] tag expected"},
        {"no network data", 0, v2 + QStringList{"[Number of Ports] 1", "[End]"}, "Error in input file - Line 4\nError in File - [Network Data] tag missing"},
        {"bracket missing later", 0, v2 + QStringList{"[Number of Ports 1"}, "Error in input file - Line 3\nLine 3 \"]\" missing"},
        {"reference too early", 0, v2 + QStringList{"[Reference] 50"}, "Error in input file - Line 3\n[Reference] must follow [Number of Ports]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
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
    EXPECT_EQ(d->Pointcount(), 2);
    EXPECT_EQ(d->text.Lines(), text); // the stored text keeps the lines
    ASSERT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(prompt.asked[0], "Illegal non-numeric data in line 3\nPress Ignore to remove line.\nPress Cancel to abort.");

    // Cancel (also the unattended answer) aborts with the line.
    EXPECT_EQ(ErrorOf([&] { Parsed(text, 1); }), "Error in input file line 3\nReading cancelled");
}

TEST(TouchstoneErrors, FailedParseKeepsThePreviousData)
{
    auto d = Parsed({"# GHZ S RI", "1 0.5 0"}, 1);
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
    const auto utf16 = [](const QString &s) {
        QByteArray b("\xff\xfe", 2);
        for (const QChar c : s)
            b += QByteArray(1, char(c.unicode() & 0xff)) + QByteArray(1, char(c.unicode() >> 8));
        return b;
    };
    struct Row {
        const char *name;
        QByteArray bytes;
        QStringList comments;
        double s21;
    };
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
        f.close();
        TtouchstoneFile fromBytes;
        QStringList comments;
        fromBytes.ReadValues(fn, comments);
        EXPECT_EQ(comments, row.comments);
        TtouchstoneFile kept;
        kept.ImportFile(fn);
        auto fromText = Parsed(kept.text.Lines(), 2);
        for (const TtouchstoneFile *d : {&fromBytes, &kept, fromText.get()}) {
            ASSERT_EQ(d->Pointcount(), 1);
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
    double v = 1;
    for (const char *tiny : {"1e-400", "-0.5e-330", "0.0000001e-320"}) {
        SCOPED_TRACE(tiny);
        EXPECT_TRUE(TryStrToFloatC(std::string_view(tiny), v));
        EXPECT_EQ(v, 0);
    }
    const std::string longItem = "0." + std::string(200, '1');
    EXPECT_FALSE(TryStrToFloatC(std::string_view(longItem), v));
    EXPECT_FALSE(TryStrToFloatC(QString::fromStdString(longItem), v));
}
