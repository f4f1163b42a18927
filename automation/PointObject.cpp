#include "automation/PointObject.h"

const TClassBinding &TPointObject::Bindings()
{
    using T = TPointObject;
    using K = TMemberKind;
    static const TClassBinding b{
        "IPoint",
        {
            Bind<T>("Freq", K::Get, [](T &p, const TAutoArgs &) { return p.Freq; }),
            Bind<T>("Freq", K::Put, [](T &p, const TAutoArgs &a) { p.Freq = a[0].ToDouble(); }),
            Bind<T>("re", K::Get, [](T &p, const TAutoArgs &) { return p.Re; }),
            Bind<T>("re", K::Put, [](T &p, const TAutoArgs &a) { p.Re = a[0].ToDouble(); }),
            Bind<T>("im", K::Get, [](T &p, const TAutoArgs &) { return p.Im; }),
            Bind<T>("im", K::Put, [](T &p, const TAutoArgs &a) { p.Im = a[0].ToDouble(); }),
        }};
    return b;
}
