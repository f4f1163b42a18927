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
