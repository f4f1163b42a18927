/*
 * Reads the one real quantity a chart type plots from a complex sample, and writes an edited
 * quantity back into it. The circular types read as a magnitude but cannot be written, so their
 * samples come back unchanged.
 */
#include "charts/SmithTypes.h"

#include "numeric/Complex.h"

#include <cmath>

double ChartTypeValue(Tcharttype type, const Tcomplex &Data)
{
    double v = 0;
    switch (type) {
    case Logmag:
        v = CdB(Data);
        break;
    case GridU:
        v = Data.r;
        break;
    case GridV:
        v = Data.i;
        break;
    case GridR:
        v = GammaToZ(Data).r;
        break;
    case GridX:
        v = GammaToZ(Data).i;
        break;
    case ct_phase:
        v = CAngle(Data);
        break;
    case Zsmith:
    case Ysmith:
    case Polar:
    case LinMag:
        v = CMag(Data);
        break;
    }
    return std::isfinite(v) ? v : 0;
}

Tcomplex WithChartTypeValue(Tcharttype type, const Tcomplex &Data, double v)
{
    Tcomplex out = Data;
    switch (type) {
    case Logmag: {
        const Tcomplex dbAngle = RItoDB(Data);
        out = DBtoRI(Tcomplex(v, dbAngle.i));
        break;
    }
    case LinMag:
        out = CPolar(v, CArg(Data));
        break;
    case GridU:
        out.r = v;
        break;
    case GridV:
        out.i = v;
        break;
    case GridR:
    case GridX: {
        // The edit is made on the impedance and mapped back: a sample of 0 has z = 1, and setting
        // its real part to 3 gives (3 - 1) / (3 + 1) = 0.5.
        Tcomplex z = GammaToZ(Data);
        (type == GridR ? z.r : z.i) = v;
        out = ZtoGamma(z);
        break;
    }
    case Zsmith:
    case Ysmith:
    case Polar:
    case ct_phase:
        break;
    }
    return std::isfinite(out.r) && std::isfinite(out.i) ? out : Data;
}
