// Elements whose S-matrix comes from elsewhere in the project: sub-circuits
// on data sets and schematic pages, and the negated two-port. The live
// analyser element is tested against the simulated analyser with the
// instrument tests.
#include <gtest/gtest.h>

#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/Neg2.h"
#include "simulator/elements/SubCkt.h"
#include "simulator/CircuitBuilder.h"
#include "ui/ShellServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>

namespace {

// A project of named data sets and schematic pages; its data sets are the
// shell's, installed with it.
class TSources : public TSimulatorServices, public TRecordingShell {
public:
    std::vector<TSchematicSource *> Schematics() override { return schematics; }
    // The map's keys are case sensitive, so the sets are walked and compared one by one without
    // regard to case: a sub-circuit on "AMP" finds "amp". An unknown name gives nullptr.
    Tdataset *FindDataSet(const QString &name) override
    {
        for (auto &[n, d] : datasets)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return d.get();
        return nullptr;
    }
    void SweepChanged(const TSweep &) override {}

    // The name is set after the import, so it holds whatever the import leaves there. The project
    // owns the set; adding another under the same name frees the first, and the pointer returned
    // for it is then dead.
    TtouchstoneFile *AddTouchstone(const QString &name, const QString &fn)
    {
        auto t = std::make_unique<TtouchstoneFile>();
        t->ImportFile(fn);
        t->Name = name;
        TtouchstoneFile *r = t.get();
        datasets[name] = std::move(t);
        return r;
    }

    std::map<QString, std::unique_ptr<Tdataset>> datasets;
    // Pages are only borrowed: the test owns them and must declare them so that they outlive their
    // use.
    std::vector<TSchematicSource *> schematics;
    // Declared last, so it is built after the data sets and destroyed before them; while the shell
    // is installed its data sets exist.
    TShellScope shell{this};
};

// A schematic page whose results are a series resistor of R(f) = f / 1e7 ohm.
class TPage : public TSchematicSource {
public:
    TPage()
    {
        // The starting values 1 and 2 differ from what the tests pass in, so a parameter that was
        // not handed over is noticed.
        net.SetParameters({"R1 = 1", "L1 = 2"});
        PlacePort(net, 1, "a");
        PlacePort(net, 2, "b");
    }
    QString Caption() const override { return "Filter"; }
    Tnet *Netlist() override { return &net; }
    std::shared_ptr<const TCmatrixList> Solve(const TSweep &, bool) override { return nullptr; }
    double Getvariable(const QString &) override { return 0; }
    void Setvariable(const QString &, double) override {}
    bool UsesSubcircuit(const QString &) const override { return false; }
    TCmatrix GetSPresults(double f) override
    {
        // z is the resistance over 50 ohm; a series z between matched ports reflects z/(z+2) and
        // passes 2/(z+2). At 1 GHz R is 100 ohm and z is 2, so both are 0.5. The two always add up
        // to 1.
        const double z = f / 1e7 / 50;
        TCmatrix s(2);
        s(0, 0) = s(1, 1) = Tcomplex(z / (z + 2), 0);
        s(0, 1) = s(1, 0) = Tcomplex(2 / (z + 2), 0);
        return s;
    }
    TCmatrix GetSPNresults(double f) override { return TCmatrix(2) + TCmatrix(2) * Tcomplex(f, 0); }

    Tnet net;
};

QString Fixture(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/simulator/") + name; }

// A sub-circuit of n pins on the given nets standing on source.
Tsubckt *PlaceSubckt(Tnet &net, const QString &source, const QStringList &nodes)
{
    auto e = std::make_unique<Tsubckt>(int(nodes.size()));
    e->SetPropertyString("NET", source);
    // Pins are numbered from 1, in the order of the given nets.
    int pin = 1;
    for (const QString &n : nodes)
        e->setNode(pin++, n, false);
    // The number is the count of elements already in the net: X0 in an empty one, X1 after one
    // port. The messages expected below depend on this, so adding an element ahead of it changes
    // them.
    e->SetName("X" + QString::number(net.Count()));
    // The net takes ownership; the pointer returned is good for as long as the net keeps the
    // element.
    return static_cast<Tsubckt *>(net.insertCircuit(std::move(e)));
}

// The port S-matrices and, with noise, the noise matrices of net at f.
struct TSolved {
    TCmatrixList Results, Nresults;
};

TSolved Solve(Tnet &net, const Tdoublearray &f, bool noise = false)
{
    Tspsolver solver;
    solver.Subnet = &net;
    solver.solve(f, noise);
    // The solver ends with this function, so its results are copied out.
    return {solver.Results, solver.Nresults};
}

// Returns the text of the exception that f throws. "no error" stands for a normal return, so a
// refusal that does not come fails the comparison with a readable text.
std::string Failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(SubCircuit, TouchstoneSourceGivesTheFilesMatricesAndInterpolatesBetween)
{
    TSources project;
    TSimulatorServicesScope scope(&project);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("amp.s2p"));
    Tnet net;
    PlacePort(net, 1, "a");
    // Written in capitals on purpose: the source is found without regard to case.
    PlaceSubckt(net, "AMP", {"a", "b"});
    PlacePort(net, 2, "b");

    // The file's own points come first, then three between them, so f is not ascending at its end.
    // The results must follow the order in which the frequencies were given.
    Tdoublearray f = amp->Frequencies;
    f.insert(f.end(), {0.65e9, 1.1e9, 1.85e9});
    TSolved solver = Solve(net, f, true);
    for (std::size_t k = 0; k < f.size(); ++k) {
        SCOPED_TRACE(f[k]);
        // The first part is compared with the file's stored matrices, the added points with what
        // the data set itself interpolates.
        const TCmatrix expected = k < amp->values.size() ? amp->values[k] : amp->GetValue(f[k]);
        EXPECT_LT(MaxDeviation(solver.Results[k], expected), 1e-12);
        // A file without noise data makes a noiseless element.
        EXPECT_LT(MaxDeviation(solver.Nresults[k], TCmatrix(2)), 1e-15);
    }
    // Between two points the value lies between them, not on either.
    EXPECT_GT(MaxDeviation(solver.Results.back(), amp->values[4]), 1e-3);
    EXPECT_GT(MaxDeviation(solver.Results.back(), amp->values[5]), 1e-3);
}

TEST(SubCircuit, OutsideItsDataItExtrapolatesAndSaysSoOncePerSolve)
{
    TSources project;
    TSimulatorServicesScope scope(&project);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("amp.s2p"));
    Tnet net;
    QStringList warnings;
    net.OnWarning = [&](Tnet *, const QString &s) { warnings << s; };
    PlacePort(net, 1, "a");
    PlaceSubckt(net, "amp", {"a", "b"});
    PlacePort(net, 2, "b");

    // Both ends of the data, 0.5 and 2 GHz, belong to it and give no warning.
    Solve(net, {0.5e9, 1e9, 2e9});
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    // Three of the four points lie outside, yet one warning is expected, and it names the first of
    // them, 0.1 GHz.
    TSolved outside = Solve(net, {0.1e9, 1e9, 3e9, 4e9});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], "WARNING - X1 extrapolates amp at 100000000 Hz, outside its data from 500000000 Hz "
                           "to 2000000000 Hz");
    // The values beyond the data follow the data set's own extrapolation.
    EXPECT_LT(MaxDeviation(outside.Results[3], amp->GetValue(4e9)), 1e-12);
    // The warning is held back only within one solve; a new solve gives it again, which makes two
    // in all.
    Solve(net, {3e9});
    EXPECT_EQ(warnings.size(), 2);
}

TEST(SubCircuit, MdifSourceTakesTheChosenBlock)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("bias.mdf");
    {
        QFile out(fn);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("VAR Vds = 1.0\nBEGIN ACDATA\n# GHZ S RI R 50\n% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                  "1 0.5 0 2 0 0.1 0 0.3 0\n2 0 0.5 0 2 0 0.1 0 0.3\nEND\n"
                  "VAR Vds = 2.0\nBEGIN ACDATA\n# GHZ S RI R 50\n% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                  "1 0.1 0 3 0 0 0 0.2 0\n3 0.1 0 3 0 0 0 0.2 0\nEND\n");
    }
    TSources project;
    TSimulatorServicesScope scope(&project);
    auto mdif = std::make_unique<TmdifFile>();
    mdif->ImportFile(fn);
    TmdifFile *m = mdif.get();
    project.datasets["bias"] = std::move(mdif);

    Tnet net;
    PlacePort(net, 1, "a");
    Tsubckt *x = PlaceSubckt(net, "bias", {"a", "b"});
    // The property bears the name of the file's variable, and its Valueint is the block's index
    // from 0, so 1 takes the block with Vds = 2.0.
    Tproperty *block = x->Addproperty("Vds", 0, false);
    block->Proptype = PT_list;
    block->Valueint = 1;
    PlacePort(net, 2, "b");
    const TSolved s = Solve(net, {1e9, 2e9});
    EXPECT_EQ(m->CurrBlk, 1);
    // S21 is 3 in the second block and 2 in the first, so this tells which was used. The second
    // has points at 1 and 3 GHz only; its S11 is 0.1 at both, so 2 GHz must give 0.1 as well.
    EXPECT_NEAR(s.Results[0](1, 0).r, 3, 1e-12);
    EXPECT_NEAR(s.Results[1](0, 0).r, 0.1, 1e-12);

    // With two blocks the valid indexes are 0 and 1. The bad one is refused when the net is
    // solved, not when it is set.
    block->Valueint = 5;
    EXPECT_EQ(Failure([&] { Solve(net, {1e9}); }), "X1: block 5 of bias does not exist (it has 2)");
}

TEST(SubCircuit, SchematicSourceTakesItsParametersAndResults)
{
    TSources project;
    TPage page;
    project.schematics = {&page};
    TSimulatorServicesScope scope(&project);
    // The element stands outside any net here, so the test itself calls InitSP before CalcSP, in
    // the order in which a solve needs them.
    Tsubckt x(2);
    x.SetName("X1");
    // The page is found by its caption "Filter", again without regard to case.
    x.SetPropertyString("NET", "filter");
    x.Addproperty("R1", 47, false);
    x.Addproperty("L1", 3.3e-9, false);
    x.InitSP();
    // InitSP writes the element's properties into the page's parameters of the same name, so 1
    // becomes 47 and 2 becomes 3.3e-9 before any result is asked for.
    EXPECT_EQ(page.net.findParam("R1")->value, 47);
    EXPECT_EQ(page.net.findParam("L1")->value, 3.3e-9);
    x.CalcSP(1e9);
    EXPECT_LT(MaxDeviation(x.MatrixS, page.GetSPresults(1e9)), 1e-15);
    x.CalcNoiseSP(2e9);
    EXPECT_LT(MaxDeviation(x.MatrixN, page.GetSPNresults(2e9)), 1e-15);
}

TEST(SubCircuit, MissingOrMismatchedSourcesAreRefused)
{
    QTemporaryDir dir;
    const QString onePort = dir.filePath("load.s1p");
    {
        QFile out(onePort);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("# GHZ S RI R 50\n1 0.5 0\n2 0.4 0.1\n");
    }
    TSources project;
    TSimulatorServicesScope scope(&project);
    project.AddTouchstone("load", onePort);
    struct TCase {
        const char *source;
        const char *message;
    };
    // An unknown source, and a known one with the wrong number of ports: the file has one, the
    // element two pins.
    for (const TCase &c : {TCase{"Nowhere", "Unable to find subnet Nowhere"},
                           TCase{"load", "X0 has 2 pins but load has 1 ports"}}) {
        SCOPED_TRACE(c.source);
        Tnet net;
        PlaceSubckt(net, c.source, {"a", "b"});
        // Placing the element is accepted in both cases; the refusal comes from the solve, and the
        // message must match word for word.
        EXPECT_EQ(Failure([&] { Solve(net, {1e9}); }), c.message);
    }
}

// As a user would build it: two two-port files joined by a line give what
// scikit-rf computes for the same cascade (tests/fixtures/simulator/make_cascade.py).
TEST(SubCircuit, TwoDataSetsJoinedByALineMatchScikitRf)
{
    TSources project;
    TSimulatorServicesScope scope(&project);
    project.AddTouchstone("amp", Fixture("amp.s2p"));
    project.AddTouchstone("pad", Fixture("pad.s2p"));
    Tnet net;
    PlacePort(net, 1, "in");
    PlaceSubckt(net, "amp", {"in", "a"});
    // The line is a quarter wave long at 1 GHz and its 35 ohm do not match the 50 ohm files, so
    // reflections between the two take part in the result.
    Place<Ttline>(net, {"a", "b"}, {{"Z", 35}, {"EL", 90}, {"F0", 1e9}, {"A", 0}});
    PlaceSubckt(net, "pad", {"b", "out"});
    PlacePort(net, 2, "out");

    QFile ref(Fixture("cascade.txt"));
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly | QIODevice::Text));
    Tdoublearray f;
    std::vector<TCmatrix> expected;
    QTextStream in(&ref);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('!'))
            continue;
        const QStringList v = line.split(' ', Qt::SkipEmptyParts);
        // Each line holds the frequency and four pairs of real and imaginary part, in the order
        // S11, S21, S12, S22; so element (1, 0) is filled before (0, 1).
        ASSERT_EQ(v.size(), 9);
        f.push_back(v[0].toDouble());
        TCmatrix s(2);
        s(0, 0) = Tcomplex(v[1].toDouble(), v[2].toDouble());
        s(1, 0) = Tcomplex(v[3].toDouble(), v[4].toDouble());
        s(0, 1) = Tcomplex(v[5].toDouble(), v[6].toDouble());
        s(1, 1) = Tcomplex(v[7].toDouble(), v[8].toDouble());
        expected.push_back(s);
    }
    // Guards the loop below, which would pass without checking anything if the file gave no lines.
    ASSERT_EQ(f.size(), 6u);
    const TSolved solver = Solve(net, f);
    for (std::size_t k = 0; k < f.size(); ++k) {
        SCOPED_TRACE(f[k]);
        EXPECT_LT(MaxDeviation(solver.Results[k], expected[k]), 1e-9);
    }
}

// With no source set there is nothing to negate, so the element passes everything and reflects
// nothing, at zero frequency as well.
TEST(NegatedTwoPort, WithoutASourceItIsAThrough)
{
    Tneg2 n;
    n.InitSP();
    for (double f : {0.0, 1e6, 1e9, 1e11}) {
        n.CalcSP(f);
        EXPECT_EQ(CMag(n.MatrixS(0, 0)), 0);
        EXPECT_EQ(CMag(n.MatrixS(1, 1)), 0);
        EXPECT_EQ(n.MatrixS(0, 1).r, 1);
        EXPECT_EQ(n.MatrixS(1, 0).r, 1);
    }
}

TEST(NegatedTwoPort, NegatesItsSourcesAdmittanceAndCancelsItInParallel)
{
    TSources project;
    TSimulatorServicesScope scope(&project);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("amp.s2p"));
    // The look-up goes through the installed services, so the scope above must already be in
    // place.
    const TsubnetSource source = FindSubnetSource("amp");
    ASSERT_EQ(source.Dataset, amp);

    Tnet net;
    PlacePort(net, 1, "a");
    PlaceSubckt(net, "amp", {"a", "b"});
    auto neg = std::make_unique<Tneg2>();
    // The same two nets as the sub-circuit's, which puts the negation in parallel with its source.
    neg->setNode(1, "a", false);
    neg->setNode(2, "b", false);
    // The source says what to negate and the callback fetches its S-parameters; both are set
    // before the element is first calculated.
    neg->src = source;
    neg->OnGetSparams = SubnetSparams;
    Tneg2 *n = static_cast<Tneg2 *>(net.insertCircuit(std::move(neg)));
    PlacePort(net, 2, "b");

    n->InitSP();
    n->CalcSP(1.3e9);
    // The comparison is made in admittances because that is what the element negates; its S-matrix
    // is not simply the negative of the source's.
    const TCmatrix Y = StoY(amp->GetValue(1.3e9), Tcomplex(50, 0));
    EXPECT_LT(MaxDeviation(StoY(n->MatrixS, Tcomplex(50, 0)), Y * Tcomplex(-1, 0)), 1e-12);

    // Source and negation side by side: no admittance is left, an open at both ports.
    TCmatrix open;
    // In parallel the admittances add, Y + (-Y) = 0. An open port reflects everything and passes
    // nothing, so S11 and S22 are 1 and the others 0, which is the unit matrix.
    open.eye(2);
    const TSolved s = Solve(net, {0.8e9, 1.3e9});
    for (const TCmatrix &r : s.Results)
        EXPECT_LT(MaxDeviation(r, open), 1e-9);
}
