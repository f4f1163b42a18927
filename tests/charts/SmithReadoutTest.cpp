/*
 * Tests how a complex reflection becomes what a chart shows: one number per chart type, and the
 * text of a marker. The functions under test take plain values and need no chart, so the tests
 * share no state and can run in any order. Most cases are table rows of input and expected result,
 * and a failing row is named by its trace.
 */
#include "charts/SmithReadout.h"
#include "charts/SmithTypes.h"
#include "numeric/Complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ChartTypeValue, EachTypeOnKnownSamples)
{
    const Tcomplex j(0.0, 1.0);
    // z = (1 + g) / (1 - g), so 1/3 gives (4/3) / (2/3) = 2, while j gives j, hence 0 for GridR
    // and 1 for GridX.
    const Tcomplex third(1.0 / 3, 0.0); // z = 2
    const struct {
        Tcharttype type;
        Tcomplex data;
        double value;
    } rows[] = {
        {Zsmith, j, 1},          {Ysmith, Tcomplex(0.6, 0.8), 1}, {Polar, Tcomplex(-0.5, 0.0), 0.5},
        {LinMag, Tcomplex(0.3, -0.4), 0.5},
        {Logmag, Tcomplex(0.1, 0.0), -20}, {Logmag, Tcomplex(), -1000}, {Logmag, j, 0},
        {GridU, Tcomplex(0.25, -0.5), 0.25}, {GridV, Tcomplex(0.25, -0.5), -0.5},
        {GridR, third, 2},       {GridX, third, 0},       {GridR, j, 0},  {GridX, j, 1},
        {GridX, -j, -1},         {ct_phase, j, 90},       {ct_phase, Tcomplex(-1.0, 0.0), 180},
        // The open circuit is the largest finite resistance, never a short.
        {GridR, Tcomplex(1.0, 0.0), std::numeric_limits<double>::max()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " data " << r.data.r << "," << r.data.i);
        // Doubles next to the largest finite one lie far more than 1e-12 apart, so the
        // open-circuit row passes on that exact value alone.
        EXPECT_NEAR(ChartTypeValue(r.type, r.data), r.value, 1e-12);
    }
}

TEST(ChartTypeValue, NoNumberGivesZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so a type that let it through would fail the comparison with
    // 0.
    for (int t = 0; t < int(ChartTypeCount); ++t)
        EXPECT_EQ(ChartTypeValue(Tcharttype(t), Tcomplex(nan, 0.0)), 0) << t;
    EXPECT_EQ(ChartTypeValue(Logmag, Tcomplex(std::numeric_limits<double>::infinity(), 0.0)), 0);
}

// Every number at the marker digits, zeros kept (2 here).
TEST(MarkerValueText, ImpedanceAndAdmittanceNormalisedOrNot)
{
    const Tcomplex zero;
    const Tcomplex j(0.0, 1.0);
    // The reference is 50, so an admittance of 1 reads 1 / 50 = 0.02. A polar delta subtracts
    // magnitudes and angles separately: 1 - 1 = 0, and 180 - (-90) = 270, shown as -90.
    const struct {
        Tcharttype type;
        Tcomplex P, R;
        bool delta, normalised;
        const char *text;
    } rows[] = {
        {Zsmith, zero, zero, false, true, "1.00 +J0.00"},
        {Zsmith, zero, zero, false, false, "50.00 +J0.00"},
        {Ysmith, zero, zero, false, true, "1.00 +J0.00"},
        {Ysmith, zero, zero, false, false, "0.02 +J0.00"},
        {Zsmith, j, zero, false, true, "0.00 +J1.00"},
        {Zsmith, j, zero, false, false, "0.00 +J50.00"},
        {Ysmith, j, zero, false, true, "0.00 -J1.00"},
        {Ysmith, j, zero, false, false, "0.00 -J0.02"},
        {Zsmith, Tcomplex(0.0, -1.0), zero, false, true, "0.00 -J1.00"},
        // Delta: the reference's impedance is taken off (z = 2 at 1/3).
        {Zsmith, j, Tcomplex(1.0 / 3, 0.0), true, true, "-2.00 +J1.00"},
        {Zsmith, j, Tcomplex(1.0 / 3, 0.0), true, false, "-100.00 +J50.00"},
        // A reference at the centre still counts.
        {Zsmith, j, zero, true, true, "-1.00 +J1.00"},
        // Delta on the admittance chart: the admittance of the difference.
        {Ysmith, Tcomplex(0.5, 0.0), Tcomplex(0.5, 0.0), true, true, "1.00 +J0.00"},
        {Polar, j, zero, false, true, "M1.00 A90.00°"},
        {Polar, Tcomplex(-1.0, 0.0), Tcomplex(0.0, -1.0), true, true, "M0.00 A-90.00°"},
        {Logmag, Tcomplex(0.1, 0.0), zero, false, true, "-20.00dB"},
        {Logmag, Tcomplex(0.1, 0.0), Tcomplex(0.01, 0.0), true, true, "20.00dB"},
        {ct_phase, j, zero, false, true, "90.00dB"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        // The unit text comes from the caller and ends the Logmag and phase readouts, hence
        // 90.00dB.
        EXPECT_EQ(MarkerValueText(r.type, r.P, r.R, r.delta, r.normalised, 50, 2, QStringLiteral("dB")),
                  QString::fromUtf8(r.text));
    }
}

TEST(MarkerValueText, DigitsAreTheMarkerDigits)
{
    const Tcomplex g = ZtoGamma(Tcomplex(1.23456, -0.98765));
    // The digits are decimals, not significant figures: 1.23456 reads 1.235 with 3 and 1.2 with 1.
    EXPECT_EQ(MarkerValueText(Zsmith, g, Tcomplex(), false, true, 50, 3, QString()),
              QStringLiteral("1.235 -J0.988"));
    EXPECT_EQ(MarkerValueText(Zsmith, g, Tcomplex(), false, true, 50, 1, QString()),
              QStringLiteral("1.2 -J1.0"));
}

} // namespace
