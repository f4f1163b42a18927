#pragma once
// The element definitions read from the program folder's "Properties.dat" at
// start-up: for each element keyword its reference designator, symbol,
// footprint, help page and default properties. A placed symbol takes its
// designator and its element's first properties from here.
//
// The file is keyword text (data/FileParser.h):
//   VER 2
//   ELEMENT <name> <designator> COMP|SUBST <symbol> <footprint> <description>
//     Help <page>                 optional; <name>.htm otherwise
//     ELEM <earlier element>      copies that element's properties
//     <any key>=<kind>,<unit kind>,<name>,<default>,<min>,<max>,<visible>,<description>
//   END
//   ...
//   END
// Kinds: FLOAT, STRING, INT, LIST, NET. Unit kinds: NONE, LEN, FREQ, RES, CAP,
// IND, VOLT, CURR, POW, PDB (power given in dBm), GAIN, GDB (gain given in
// dB), TIME, TEMP, PHASE, ANG. Minimum and maximum are in the base unit.

#include "numeric/UnitTypes.h"
#include "simulator/Property.h"

#include <QString>

#include <memory>
#include <vector>

enum TelementType { et_comp, et_subst };

struct TdefaultProp {
    QString Name;
    TpropType PropType = PT_string;
    TUnitType UnitType = UTnone;
    QString Value; // the default as written
    double Minval = 0; // base unit
    double maxval = 0;
    bool visible = false;
    QString Description;
    bool IsDB = false; // the default is in dBm (power) or dB (gain)

    // A new property of this default, shown in its kind's default display
    // unit. A numeric default that is no number raises EConvertError.
    std::unique_ptr<Tproperty> MakeProp() const;
    void Assign(const TdefaultProp &p) { *this = p; }
};
using Tplist = std::vector<TdefaultProp>;

struct Telement {
    QString Name; // element keyword
    QString RefDesig;
    int PortCount = 0; // not given by the file
    QString Description;
    TelementType Etype = et_comp;
    QString Symbol; // the symbol library's name for it
    QString Footprint;
    QString Helpfile;
    Tplist PList;
};

// Reads the file into the element table, replacing what it held only when the
// whole file read. Raises "Wrong Version of element definitions file" for a
// version other than 2, "Invalid property type in line " + n for an element
// kind other than COMP and SUBST, and the reader's errors otherwise.
void LoadElementDefinitions(const QString &fileName);
// A copy of the definition whose name equals name in any case; its Name is
// empty when there is none.
Telement FindElement(const QString &name);
// The default property of that name (any case) in element's list, or null.
const TdefaultProp *FindDefaultProp(const Telement &element, const QString &name);
const std::vector<Telement> &ElementDefinitions();
// A new list holding a property made from each default, in file order.
std::unique_ptr<TpropertyList> MakeDefaultProperties(const Telement &element);

// The display unit a property of the kind starts in: MHz, ohm, pF, nH, V,
// mA, S, mm, W, Deg, °C, ratio, S.
int DefaultScaleIndex(TUnitType t);
