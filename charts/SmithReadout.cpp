#include "charts/SmithReadout.h"

#include "charts/AxisFormat.h"
#include "numeric/Complex.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

QString ComplexText(const Tcomplex &z, int digits)
{
    return FormatReadout(digits, z.r) + (z.i < 0 ? QStringLiteral(" -") : QStringLiteral(" +"))
        + QLatin1Char('J') + FormatReadout(digits, std::fabs(z.i));
}

} // namespace

QString MarkerValueText(Tcharttype type, const Tcomplex &P, const Tcomplex &R, bool delta,
                        bool normalised, double impedance, int digits, const QString &leftUnits)
{
    const Tcomplex one(1.0, 0.0);
    switch (type) {
    case Polar: {
        double a = CAngle(P) - CAngle(R);
        if (a > 180)
            a -= 360;
        else if (a < -180)
            a += 360;
        return QLatin1Char('M') + FormatReadout(digits, CMag(P) - CMag(R)) + QStringLiteral(" A")
            + FormatReadout(digits, a) + QChar(0xB0);
    }
    case Ysmith: {
        const Tcomplex d = -(P - R);
        Tcomplex y = (one + d) / (one - d);
        if (!normalised)
            y = CDiv(y, impedance);
        return ComplexText(y, digits);
    }
    case Zsmith: {
        Tcomplex z = (one + P) / (one - P);
        // A delta reads from the reference even when that sits at the centre.
        if (delta)
            z = z - (one + R) / (one - R);
        if (!normalised)
            z = CMul(z, impedance);
        return ComplexText(z, digits);
    }
    default: {
        double v = ChartTypeValue(type, P);
        if (delta)
            v -= ChartTypeValue(type, R);
        return FormatReadout(digits, v) + leftUnits;
    }
    }
}

QString StatusValueText(Tcharttype type, const Tcomplex &gamma, bool normalised, double impedance, int digits,
                        int dbDigits)
{
    const QLocale loc;
    // An open's impedance is the largest finite value: it reads as infinite,
    // not as its 309 digits. Other values too large for fixed digits (a
    // magnitude of 1e308) read in exponent form.
    const auto fixed = [&loc](double v, int d) {
        if (std::isinf(v) || std::fabs(v) == std::numeric_limits<double>::max())
            return QString(v < 0 ? QStringLiteral("-") : QString()) + QChar(0x221E);
        if (!std::isnan(v) && !(std::fabs(v) < 1e15))
            return FormatFixedText(v, 15, d);
        return loc.toString(v, 'f', d);
    };
    const auto complex = [&](const Tcomplex &z) {
        return fixed(z.r, digits) + (z.i < 0 ? QStringLiteral(" -") : QStringLiteral(" +")) + QStringLiteral(" J") +
               fixed(std::fabs(z.i), digits);
    };
    const Tcomplex one(1.0, 0.0);
    const Tcomplex z = GammaToZ(gamma);
    switch (type) {
    case Zsmith: return complex(normalised ? z : CMul(z, impedance));
    case Ysmith: {
        const Tcomplex y = CDiv(one - gamma, one + gamma);
        return complex(normalised ? y : CMul(y, 1 / impedance));
    }
    case Polar: return complex(gamma);
    case Logmag: return fixed(CdB(gamma), dbDigits) + QStringLiteral("dB");
    case LinMag: return fixed(CMag(gamma), dbDigits);
    case GridU: return fixed(gamma.r, digits);
    case GridV: return fixed(gamma.i, digits);
    // The R and X views draw z normalised to the chart's reference; in ohms
    // when "Normalised" is off, as the Z view reads.
    case GridR: return normalised ? fixed(z.r, digits) : fixed(z.r * impedance, digits) + QStringLiteral(" ohm ");
    case GridX: return normalised ? fixed(z.i, digits) : fixed(z.i * impedance, digits) + QStringLiteral(" ohm ");
    case ct_phase: return fixed(CAngle(gamma), digits) + QStringLiteral(" deg ");
    }
    return QString();
}

QString AxisValueText(Tcharttype type, double y, int digits, int dbDigits)
{
    const QLocale loc;
    switch (type) {
    case Zsmith:
    case Ysmith:
    case Polar: return QString();
    case Logmag: return loc.toString(y, 'f', dbDigits) + QStringLiteral("dB");
    case LinMag: return loc.toString(y, 'f', dbDigits);
    // The R and X axes are normalised ("R/Z0", "X/Z0"): no unit.
    case GridU:
    case GridV:
    case GridR:
    case GridX: return loc.toString(y, 'f', digits);
    case ct_phase: return loc.toString(y, 'f', digits) + QStringLiteral(" deg ");
    }
    return QString();
}

