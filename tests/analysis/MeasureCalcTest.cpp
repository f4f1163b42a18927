// A measurement's run: which handler runs, which kinds keep their results,
// reading a result between sweep points, the failures a user meets, and the
// user-equation kind over other measurements.
#include "analysis/TestMeasure.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace
{

// Elements are zero-based (row, column), so S21, the wave out of port 2 for one into port 1, is
// m(1, 0). The other three are fixed and non-zero, so only S21 varies along the sweep.
TCmatrix Thru(const Tcomplex &s21)
{
    TCmatrix m(2);
    m(1, 0) = s21;
    m(0, 1) = 0.1;
    m(0, 0) = 0.2;
    m(1, 1) = 0.3;
    return m;
}

// S21 of magnitude 1 + f/10 and phase -10 degrees per GHz, on a Smith chart
// (complex results) over 1, 2, 4 GHz.
TestMeasure Transmission()
{
    TestMeasure m(M_S, 1, 2);
    m.smith = true;
    // The points are unevenly spaced on purpose: a lookup between them has to use the real
    // distances, not the index. At 4 GHz, for instance, S21 has magnitude 1.4 and phase -40
    // degrees.
    m.xsweep = TSweepPoints{{1, 2, 4}, 1e9, 0, ss_list, "GHz"};
    for (double f : m.xsweep->Items)
        m.matrices.push_back(Thru(CPolar(1 + f / 10, -10 * f * kDegToRad)));
    return m;
}

// Returns the message of the failed run, or "no error" when the run succeeds, so a missing failure
// shows up as a plain text mismatch. Exceptions outside ETrellinError are not caught and fail the
// test by themselves.
std::string ErrorOf(TmeasureCalc &m)
{
    try {
        m.Execute();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(MeasureCalc, KindsThatKeepResultsComputeOnceUntilCleared)
{
    // matrixReads rises by one per computing run, not per sweep point. After two runs it is 1 for
    // a kind that keeps its results and 2 for one that computes afresh; Clear forces one more read
    // in both cases.
    for (const auto &[kind, keeps] :
         {std::pair{M_S, true}, std::pair{M_ZIN, true}, std::pair{M_K, false}, std::pair{M_VSWR, false}}) {
        SCOPED_TRACE(MeasureKindInfo(kind).code);
        TestMeasure m = Transmission();
        m.Submeasure = kind;
        m.Execute();
        const TCvector first = m.results;
        m.Execute();
        EXPECT_EQ(m.matrixReads, keeps ? 1 : 2);
        // The second run must replace the results or leave them alone; appending would double the
        // length.
        EXPECT_EQ(m.results.GetLength(), first.GetLength());
        m.Clear();
        EXPECT_EQ(m.results.GetLength(), 0);
        m.Execute();
        EXPECT_EQ(m.matrixReads, keeps ? 2 : 3);
    }
}

TEST(MeasureCalc, AnAssignedHandlerRunsWhateverTheKindSays)
{
    TestMeasure m = Transmission();
    // The kind is still M_S, but the assigned handler wins, so the values must equal those of a
    // real M_K run exactly.
    m.MeasFunc = KindHandler(M_K);
    m.Execute();
    TestMeasure k = Transmission();
    k.Submeasure = M_K;
    k.Execute();
    ASSERT_EQ(m.results.GetLength(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.results[i], k.results[i]);
}

TEST(MeasureCalc, ValuesBetweenAndBeyondTheSweepPoints)
{
    TestMeasure m = Transmission();
    m.Execute();
    const TCvector &r = m.results;
    struct Case {
        double x;
        Tcomplex want;
    };
    // The last two arguments of each interpolation are the sweep points used, which fixes the
    // segment chosen: 0.5 extends the line through 1 and 2, and 6 the line through 2 and 4.
    const Case cases[] = {
        {2, r[1]},                                       // on a point: the result itself
        {3, CInterpolatePolar(r[1], r[2], 3, 2, 4)},     // between points
        {0.5, CInterpolatePolar(r[0], r[1], 0.5, 1, 2)}, // below: from the first two
        {6, CInterpolatePolar(r[1], r[2], 6, 2, 4)},     // beyond: from the last two
        {4, r[2]},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.GetValue(c.x), c.want) << c.x;
    // Magnitude and phase run linearly between points.
    EXPECT_NEAR(CMag(m.GetValue(3)), 1.3, 1e-12);
    // Halfway from 2 to 4 GHz: magnitudes 1.2 and 1.4 give 1.3, phases -20 and -40 degrees give
    // -30. Interpolating real and imaginary parts would miss both.
    EXPECT_NEAR(CAngle(m.GetValue(3)), -30, 1e-12);

    // A single point has no slope, so its value holds for any X. A measurement with neither sweep
    // nor results gives zero instead of raising.
    TestMeasure one = Transmission();
    one.xsweep->Items = {2};
    one.matrices.resize(1);
    one.Execute();
    EXPECT_EQ(one.GetValue(7), one.results[0]);
    TestMeasure none(M_S, 1, 2);
    EXPECT_EQ(none.GetValue(1), Tcomplex{});
}

TEST(MeasureCalc, FailuresNameWhatIsMissing)
{
    struct Case {
        const char *what;
        std::function<void(TestMeasure &)> change;
        std::string message;
    };
    const Case cases[] = {
        {"no X sweep", [](TestMeasure &m) { m.xsweep.reset(); }, "Measurement has no X sweep"},
        {"no source", [](TestMeasure &m) { m.matrices.clear(); },
         "The measurement's source gives no network data"},
        {"port beyond the source", [](TestMeasure &m) { m.FTo = 3; },
         "Port 3 is not a port of the source, which has 2"},
        {"full reflection",
         [](TestMeasure &m) {
             // The port meant is the To port, 2, so its reflection is S22. With |S22| = 1 the
             // ratio (1 + |S22|) / (1 - |S22|) has a zero denominator.
             m.Submeasure = M_VSWR;
             m.matrices[1](1, 1) = Tcomplex{0, 1};
         },
         "Floating point division by zero"},
        {"short circuit has no Y parameters",
         [](TestMeasure &m) {
             m.Submeasure = M_Y;
             // With S = -I the matrix I + S, which has to be inverted for Y, is all zero. Only the
             // second point is changed, so the message must name 2 GHz.
             m.matrices[1] = -MatEye(2);
         },
         "The network has no Y parameters at 2GHz"},
        {"noise without noise data", [](TestMeasure &m) { m.Submeasure = M_NF; },
         "The measurement's source gives no noise data"},
        {"noiseless network",
         [](TestMeasure &m) {
             m.Submeasure = M_FMIN;
             m.noise.assign(3, TCmatrix(2));
         },
         "Noise parameters: the network is noiseless, so it has no optimum source"},
        {"noise temperature 0 K in dB",
         [](TestMeasure &m) {
             m.Submeasure = M_NTMP;
             m.IsdB = true;
             m.noise.assign(3, TCmatrix(2));
         },
         "NTMP: logarithm of zero"},
        {"user equation without equation", [](TestMeasure &m) { m.Submeasure = M_EQ; },
         "UDEQ needs an output equation as its source"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case breaks a fresh measurement, so no change leaks into the next one.
        TestMeasure m = Transmission();
        c.change(m);
        EXPECT_EQ(ErrorOf(m), c.message);
    }
}

TEST(MeasureCalc, UserEquationReadsItsLettersBetweenTheirPoints)
{
    TestMeasure a = Transmission();
    a.Execute();
    TopEquation eq("Equation1");
    // The letter holds a plain pointer to the measurement, so a must outlive eq; the text after it
    // is the name used in messages.
    eq.Vars.push_back({"A", NTcomplex, &a, "S21"});
    eq.Line = "A*2 + X";
    TestMeasure u(M_EQ, 1, 1);
    u.equation = &eq;
    // 1.5 and 3 lie between the points of a, and 5 beyond its last, so the equation must read A by
    // interpolation and extrapolation while X takes the sweep value itself.
    u.xsweep = TSweepPoints{{1, 1.5, 3, 5}, 1e9, 0, ss_list, "GHz"};
    u.smith = true;
    u.Execute();
    EXPECT_TRUE(eq.iscomplex());
    ASSERT_EQ(u.results.GetLength(), 4);
    for (int i = 0; i < 4; ++i) {
        const double x = u.xsweep->Items[static_cast<std::size_t>(i)];
        EXPECT_NEAR(CMag(u.results[i] - (2.0 * a.GetValue(x) + x)), 0, 1e-12) << x;
    }
    // The equation is left holding the last X it was evaluated at.
    EXPECT_EQ(eq.Xval, 5);
    // On an XY chart a complex equation shows the part asked, as every complex kind does.
    u.smith = false;
    for (const TcomplexMod mod : {CM_linmag, CM_im}) {
        u.ComplexMod = mod;
        u.Clear();
        u.Execute();
        // At X = 3, A is 1.3 at -30 degrees, so 2A + 3 is about 5.25 - 1.3j: the magnitude is near
        // 5.41 and the imaginary part -1.3, too far apart to be confused.
        const Tcomplex want = 2.0 * a.GetValue(3) + 3.0;
        EXPECT_NEAR(u.results[2].r, mod == CM_linmag ? CMag(want) : want.i, 1e-12);
    }

    // A letter whose measurement is gone, and an equation that does not compile.
    eq.Vars[0].Source = nullptr;
    u.Clear();
    EXPECT_EQ(ErrorOf(u), "Equation Equation1: the measurement S21 of A does not exist");
    TopEquation bad("Equation2");
    bad.Line = "2 * (X + ";
    u.equation = &bad;
    // Positions start at 1. The line has 9 characters, so 10 is the place just past its end, where
    // the operand is missing.
    EXPECT_EQ(ErrorOf(u), "Equation Equation2: Undefined item at position 10");
    // Positions count characters: the Γ of a letter's name before the fault counts once (it counted its bytes).
    bad.Vars.push_back({"\u0393in", NTcomplex, &a, "S21"});
    bad.Line = "'\u0393in' * (X + ";
    EXPECT_EQ(ErrorOf(u), "Equation Equation2: Undefined item at position 14");
}

TEST(MeasureCalc, EquationBlockRoundTrip)
{
    // The name holds a comma and double quotes, the two characters that could break the quoted
    // text of the block. The comma survives, but the double quotes are written as single ones, so
    // the name does not come back unchanged.
    TopEquation eq("Equation, \"one\"");
    eq.Xvarname = "F";
    eq.Line = "A+F";
    eq.Vars.push_back({"A", NTcomplex, nullptr, "M1"});
    eq.Vars.push_back({"B", NTfloat, nullptr, "K of amp"});
    QStringList lines;
    eq.Write(lines);
    // The type of a letter is written as a number, 5 for NTcomplex and 4 for NTfloat, so
    // renumbering those constants would change the meaning of stored blocks.
    EXPECT_EQ(lines, (QStringList{"Equation=\"Equation, 'one'\"", "  Xvar=\"F\"", "  Text=\"A+F\"",
                                  "  Var=A,5,\"M1\"", "  Var=B,4,\"K of amp\"", "EndEq"}));

    TFileParser f(lines);
    // The caller reads the keyword, which arrives in upper case, and then the name; Load takes
    // over from the line after it.
    ASSERT_EQ(f.GetLine(), "EQUATION");
    TopEquation back(f.GetString().toStdString());
    back.Load(f);
    EXPECT_EQ(back.Name, "Equation, 'one'");
    EXPECT_EQ(back.Xvarname, "F");
    EXPECT_EQ(back.Line, "A+F");
    ASSERT_EQ(back.Vars.size(), 2u);
    EXPECT_EQ(back.Vars[1].Name, "B");
    EXPECT_EQ(back.Vars[1].Ntype, NTfloat);
    EXPECT_EQ(back.Vars[1].SourceName, "K of amp");
    EXPECT_EQ(back.Vars[0].Ntype, NTcomplex);
    // The result is complex because A is, and compiling needs no measurement attached to the
    // letters first.
    EXPECT_EQ(back.Compile(), NTcomplex);
}
