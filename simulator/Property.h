#pragma once
// Typed, named properties of a circuit element: a value in the base unit of
// its physical kind (SI; angles in degrees, temperatures in kelvin, power in
// watts, gain as a power ratio), the display unit it is shown and typed in,
// limits, a tolerance and the statistics and tuning flags. A numeric property
// holds either a plain value or the text of a name or expression that the
// netlist's parameters and equations evaluate when the circuit is solved.
//
// The schematic page stores each property as one "Property=" record:
//   Property="name",value,kind,unit kind,display unit,min,max,tol,
//            visible,plain,parameter,tuned,optimise,yield
// Text fields are quoted, so a value such as max(a,b) keeps its commas, and
// numbers always have a point. Records of older versions (nothing quoted,
// fields cut at every ",") are read as they always were.

#include "numeric/Quantities.h"
#include "simulator/ElementArena.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <new>
#include <vector>

class TEquations;
class TFileParser;

enum TpropType { PT_string, PT_Int, PT_Float, PT_cmplx, PT_list, PT_Net };

class Tproperty {
public:
    explicit Tproperty(const QString &Aname = {});
    // Made in the arena of the TelementScope alive on this thread, if any,
    // beside its element (ElementArena.h), else on the heap.
    static void *operator new(std::size_t bytes);
    static void *operator new(std::size_t, void *at) noexcept { return at; }
    void operator delete(Tproperty *p, std::destroying_delete_t);
    static void operator delete(void *at);

    QString Name;
    double FminVal = 0; // base unit; 0 with FmaxVal 0: no limits
    double FmaxVal = 0;
    double Value = 0;   // base unit
    int Valueint = 0;   // integer value; the chosen entry of a list
    QString ValueString;
    double Tol = 0;
    TpropType Proptype = PT_string;
    TUnitType UnitType = UTnone;
    int ScaleIndex = 0; // display unit: index into the unit table of UnitType
    // The equation variable it is bound to, kept alive by the binding: after
    // the equations are set again it reads the last value, never freed memory.
    std::shared_ptr<Tvariable> Pvar;
    bool Visible = false;
    bool Isparam = false;
    bool IsValue = false; // plain value (else ValueString is a name or expression)
    bool Optimize = false;
    bool Tune = false;
    bool Percent = false;
    bool Yield = false;
    const QStringList *VarList = nullptr; // choices of a list, kept by the schematic page

    // Every field but Tune and VarList.
    std::unique_ptr<Tproperty> Clone() const;
    void Assign(const Tproperty &p);

    double GetAbsValue() const;
    void SetAbsValue(double v);
    // The value in the display unit; of a name without a variable it raises
    // "Unknown identifier -" + name + " in property " + "\"" + Name + "\"".
    double GetScaledValue() const;
    void SetScaledValue(double v);
    double GetMinVal() const;
    void SetMinVal(double v);
    double GetMaxVal() const;
    void SetMaxVal(double v);
    void SetMinMax(double Amin, double Amax);
    void GetMinMax(double &Amin, double &Amax) const;
    // A value in the display unit converted to the base unit.
    double ValueToAbs(double Avalue) const;
    QString ScaleText() const;
    // Whether a slider can tune it: shown, a plain value, and not 0 (a
    // slider runs half the value either side).
    bool Tunable() const;

    // What a user types: a number (a point, or the user's decimal separator)
    // becomes a clamped plain value, anything else a name or expression.
    void SetPropScaled(const QString &s);
    void SetProp(const QString &s);
    QString ValAsText() const;
    // The text a symbol shows; prec > 0 cuts the digits after the decimal separator.
    QString GetText(int prec) const;
    QString AbsAsString() const;
    QString GetStringValue() const { return ValueString; }

    QString Writestr() const;
    // Reads a "Property=" record; false (and nothing changed) for another key.
    // A field that is no number raises EConvertError.
    bool Readstr(const QString &line);
    // The multi-line form of the same record.
    void Write(QStringList &F, const QString &Indent) const;
    void Read(TFileParser &F);

    // The text of the "unknown identifier" failure for this property.
    QString UnknownIdentifier() const;

private:
    TarenaHome FHome;
    double BaseToDisplay(double v) const;
    double DisplayLimit(double base) const;
    // v held within the limits (display unit); a zero limit does not hold.
    double Clamped(double v) const;
};

class TpropertyList {
public:
    // Its table beside it when an arena made it (ElementArena.h).
    TpropertyList();
    TpropertyList(const TpropertyList &) = delete;
    TpropertyList &operator=(const TpropertyList &) = delete;

    // The first property of that name (any case), or null.
    Tproperty *find(const QString &s) const;
    Tproperty *getitems(int Aindex) const { return FItems.at(std::size_t(Aindex)).get(); }
    Tproperty *Pitems(int Aindex) const { return getitems(Aindex); }
    int count() const { return int(FItems.size()); }
    Tproperty *Add(std::unique_ptr<Tproperty> p);
    std::unique_ptr<TpropertyList> dup() const;
    // Property i takes the fields of Asource's property i; the lengths must agree.
    void Assign(const TpropertyList &Asource);
    // Appends a property for every "Property=" record; a numeric property that
    // holds no plain value is bound to Eq's variable of that name.
    void ReadProperties(const QStringList &Plist, TEquations *Eq);

private:
    std::vector<std::unique_ptr<Tproperty>, TBlockAllocator<std::unique_ptr<Tproperty>>> FItems;
};
