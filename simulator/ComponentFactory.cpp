#include "simulator/ComponentFactory.h"

#include "simulator/Circuit.h"
#include "simulator/elements/Amplifiers.h"
#include "simulator/elements/Attenuator.h"
#include "simulator/elements/Balun4Port.h"
#include "simulator/elements/BiasElements.h"
#include "simulator/elements/Circulator.h"
#include "simulator/elements/Couplers.h"
#include "simulator/elements/Isolator.h"
#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/Neg2.h"
#include "simulator/elements/PhaseDelay.h"
#include "simulator/elements/PowerDividers.h"
#include "simulator/elements/SubCkt.h"
#include "simulator/elements/Transformers.h"
#include "simulator/elements/Vna2.h"

namespace {

template <class T>
std::unique_ptr<Tcircuit> Make()
{
    return std::make_unique<T>();
}

using TMaker = std::unique_ptr<Tcircuit> (*)();

// The maker of the type's element class; null for a type without one.
TMaker MakerOf(TcompType type)
{
    switch (type) {
    case CIR_PORT: return &Make<Tport>;
    case CIR_RES: return &Make<Tresistor>;
    case CIR_CAP: return &Make<Tcapacitor>;
    case CIR_IND: return &Make<Tinductor>;
    case CIR_SMRES: return &Make<TChipResistor>;
    case CIR_SMCAP: return &Make<TChipcapacitor>;
    case CIR_BIAST: return &Make<Tbiastee>;
    case CIR_DCFEED: return &Make<Tdcfeed>;
    case CIR_DCBLOCK: return &Make<Tdcblock>;
    case CIR_CIRC: return &Make<Tcirculator>;
    case CIR_ATTEN: return &Make<Tattenuator>;
    case CIR_ISOL: return &Make<Tisolator>;
    case CIR_ITRAFO: return &Make<Titrafo>;
    case CIR_STRAFO: return &Make<Tstrafo>;
    case CIR_PSHIFT: return &Make<Tphaseshifter>;
    case CIR_SUBCKT: return &Make<Tsubckt>;
    case CIR_VNA2: return &Make<Tvna2>;
    case CIR_NEG2: return &Make<Tneg2>;
    case CIR_HYBRID: return &Make<THybrid>;
    case CIR_AMPLIFIER: return &Make<Tamplifier>;
    case CIR_OPAMP: return &Make<Topamp>;
    case CIR_SLC: return &Make<TSLC>;
    case CIR_PLC: return &Make<TPLC>;
    case CIR_TLIN: return &Make<Ttline>;
    case CIR_TLINP: return &Make<Ttlinep>;
    case CIR_TLIN4: return &Make<Ttlin4>;
    case CIR_MUT2: return &Make<Tmutual>;
    case CIR_CLIN: return &Make<TClin>;
    case CIR_COUPLER: return &Make<TCoupler>;
    case CIR_PDIV2: return &Make<TPdiv2>;
    case CIR_PDIV4: return &Make<TPdiv4>;
    case CIR_PDIV8: return &Make<TPdiv8>;
    case CIR_BAL4P: return &Make<Tbal4port>;
    case CIR_DELAY: return &Make<Ttimedelay>;
    default: return nullptr;
    }
}

} // namespace

std::unique_ptr<Tcircuit> CreateCircuitOfType(TcompType type)
{
    const TMaker make = MakerOf(type);
    return make ? make() : nullptr;
}

std::unique_ptr<Tcircuit> CreateCircuitByName(const QString &keyword)
{
    return CreateCircuitOfType(GetComponentID(keyword));
}

std::unique_ptr<Tcircuit> DuplicateCircuit(Tcircuit &E)
{
    // Asked of the type, not of a made element: making one per copy would
    // cost the flattening a whole element's memory every time.
    if (!MakerOf(E.Ctype()))
        return nullptr;
    // The class's duplicating constructor copies the fields, shares the
    // property list and gives each copied pin the copy as its element.
    std::unique_ptr<Tcircuit> c = E.clone();
    c->Duplicate = true;
    c->DupSource = &E;
    return c;
}
