/*
 * Holds one property of an element as a number, a whole number or a text, and moves it between the
 * user's display unit, the base unit and two record formats. Value and the limits are stored in
 * base units, while a bound variable's value is taken in the display unit. IsValue tells whether
 * the stored number counts or the text in ValueString, which may name a variable reached through
 * Pvar. TpropertyList owns the properties and binds those variables as it reads records. Memory
 * may come from an element arena, so deletion first finds out where a property lies.
 */
#include "simulator/Property.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "simulator/expressions/Equations.h"

#include <cmath>

namespace {

// The display units in dB of a power.
bool IsDbPower(TUnitType t, int index) { return t == UTpower && index >= 11 && index <= 13; }

// Halves go away from zero. For 3.14159 and two decimals: 314.159 rounds to 314, giving 3.14.
double RoundTo(double x, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(x * f) / f;
}

// A number as a user types it: with a point, or with the user's decimal separator.
bool ReadUserNumber(const QString &s, double &v)
{
    // The point form is tried first, so a number with a point is accepted whatever the user's
    // separator is. With a comma as separator, "2,5" fails here and is read below as "2.5".
    if (ReadDotNumber(s, v))
        return true;
    const QChar sep(UserFormatSettings().DecimalSeparator);
    if (sep == u'.' || !s.contains(sep))
        return false;
    QString t = s;
    t.replace(sep, u'.');
    return ReadDotNumber(t, v);
}

QString UserNumber(double x) { return QString::fromStdString(FloatToStr(x)); }
// Values exactly; limits and tolerances as typed, in fifteen digits.
QString FileNumber(double x) { return FloatToStrC(x); }
QString FileLimit(double x) { return FloatToStrC(x); }
// True is written as -1; FieldBool takes any integer other than 0 as true, and also the words true
// and false.
QString Flag(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// Raises where the text is no number, so a damaged record does not turn into a silent zero.
double FieldFloat(const QString &s)
{
    double v = 0;
    if (!TryStrToFloatC(s.trimmed(), v))
        throw EConvertError("'" + s.toStdString() + "' is not a valid floating point value");
    return v;
}

// A limit or tolerance, in the display unit, that a record can hold: its
// base-unit value is zero or a normal number (a dB limit far below zero
// underflows, one far above overflows), and both stay short of the largest
// double, which the fifteen digits they are written in would round past.
double CheckedLimit(double v, TUnitType unit, int scale)
{
    constexpr double kLargest = 1e300;
    const double base = ToSI(unit, scale, v);
    // The limit is written back in the display unit, so that value has to stay in range too, not
    // just the base one.
    const double back = FromSI(unit, scale, base);
    // Written as a negated "<=" so that a NaN, for which every comparison is false, is refused as
    // well.
    if (!(base == 0 || std::isnormal(base)) || !(std::abs(base) <= kLargest && std::abs(back) <= kLargest))
        throw EConvertError("Property limit " + FloatToStrDot(v) + " is out of range for its unit");
    // Gives back v itself, not the converted value, so the check adds no rounding.
    return v;
}

bool FieldBool(const QString &s)
{
    const QString t = s.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return StrToIntStrict(t) != 0;
}

int FieldOrdinal(const QString &s, int last, const char *what)
{
    const int v = StrToIntStrict(s.trimmed());
    // Checked before the callers cast to an enum, so no kind or unit outside the known ones gets
    // in. The bound last is itself allowed.
    if (v < 0 || v > last)
        throw EConvertError(std::string(what) + " " + std::to_string(v) + " is out of range");
    return v;
}

} // namespace

Tproperty::Tproperty(const QString &Aname) : Name(Aname) {}

void *Tproperty::operator new(std::size_t bytes)
{
    // Gives null when no arena takes the request, and the ordinary heap serves it. The operators
    // below therefore have to find out which of the two a property came from.
    if (void *at = TakeFromElementArena(bytes))
        return at;
    return ::operator new(bytes);
}

// A destroying delete is entered with the property still alive: it can read FHome first, and has
// to run the destructor itself.
void Tproperty::operator delete(Tproperty *p, std::destroying_delete_t)
{
    // Kept past the destructor: the property may lie in it.
    const std::shared_ptr<TMemoryBlock> block = p->FHome.Block();
    p->~Tproperty();
    // Only the address is used by now. Room inside a block is not given back singly; it goes when
    // the last holder lets go of the block.
    if (!block || !block->Holds(p))
        ::operator delete(p);
}

void Tproperty::operator delete(void *at)
{
    // Only for a constructor that threw, in the scope that made the property.
    if (!ElementArenaBlock(at))
        ::operator delete(at);
}

// The array of pointers takes its room from the block the list itself lies in, if there is one.
TpropertyList::TpropertyList() : FItems(TBlockAllocator<std::unique_ptr<Tproperty>>(ElementArenaBlock(this))) {}

std::unique_ptr<Tproperty> Tproperty::Clone() const
{
    auto p = std::make_unique<Tproperty>();
    p->Assign(*this);
    return p;
}

// Copies the shared pointer Pvar, so both properties follow the same variable. FHome is left alone
// because it tells where this property's own memory lies, which the delete operator relies on.
void Tproperty::Assign(const Tproperty &p)
{
    Name = p.Name;
    FminVal = p.FminVal;
    FmaxVal = p.FmaxVal;
    Value = p.Value;
    Valueint = p.Valueint;
    ValueString = p.ValueString;
    Tol = p.Tol;
    Proptype = p.Proptype;
    UnitType = p.UnitType;
    ScaleIndex = p.ScaleIndex;
    Pvar = p.Pvar;
    Visible = p.Visible;
    Isparam = p.Isparam;
    IsValue = p.IsValue;
    Optimize = p.Optimize;
    Percent = p.Percent;
    Yield = p.Yield;
}

// ---------------------------------------------------------------- values and units

double Tproperty::ValueToAbs(double Avalue) const
{
    return ToSI(UnitType, ScaleIndex, Avalue);
}

double Tproperty::BaseToDisplay(double v) const
{
    return FromSI(UnitType, ScaleIndex, v);
}

double Tproperty::GetAbsValue() const
{
    // With no variable bound this falls back on Value, where GetScaledValue raises.
    if (IsValue || !Pvar)
        return Value;
    // The variable holds a number in the display unit: with a unit of nano, a variable of 5 gives
    // 5e-9.
    return ValueToAbs(Pvar->value);
}

void Tproperty::SetAbsValue(double v)
{
    // Takes v in base units without conversion. Pvar and ValueString stay, but with IsValue set
    // the number wins over the variable.
    Value = v;
    IsValue = true;
}

QString Tproperty::UnknownIdentifier() const
{
    return "Unknown identifier -" + ValueString + " in property \"" + Name + "\"";
}

double Tproperty::GetScaledValue() const
{
    if (IsValue) {
        const double d = BaseToDisplay(Value);
        // The conversion to this dB unit goes through a logarithm; five decimals hide its
        // last-digit noise from the user.
        return (UnitType == UTpower && ScaleIndex == 12) ? RoundTo(d, 5) : d;
    }
    if (Pvar)
        return Pvar->value;
    throw ETrellinError(UnknownIdentifier().toStdString());
}

// The counterpart of GetScaledValue: v is in the display unit, and the variable is let go, so the
// property no longer follows it.
void Tproperty::SetScaledValue(double v)
{
    Value = ValueToAbs(v);
    IsValue = true;
    Pvar.reset();
}

// A limit as the user sees it. Units measured from an offset (degrees Celsius
// and Fahrenheit from kelvin) lose the last digits of a small value to the
// offset on every conversion: kept as they are, a limit written and read
// back drifted a little each time. Nine decimals hold any real temperature.
double Tproperty::DisplayLimit(double base) const
{
    const double d = BaseToDisplay(base);
    if (IsDbPower(UnitType, ScaleIndex))
        return RoundTo(d, 6);
    if (UnitType == UTtemp && ScaleIndex > 0)
        return RoundTo(d, 9);
    return d;
}

double Tproperty::GetMinVal() const
{
    // Two zeros mean that there are no limits. This is tested in base units, before any
    // conversion, because zero does not stay zero in every unit: 0 kelvin would come out as
    // -273.15 degrees Celsius.
    if (FminVal == 0 && FmaxVal == 0)
        return 0;
    return DisplayLimit(FminVal);
}

double Tproperty::GetMaxVal() const
{
    if (FminVal == 0 && FmaxVal == 0)
        return 0;
    return DisplayLimit(FmaxVal);
}

void Tproperty::SetMinVal(double v) { FminVal = ValueToAbs(v); }
void Tproperty::SetMaxVal(double v) { FmaxVal = ValueToAbs(v); }

void Tproperty::SetMinMax(double Amin, double Amax)
{
    // The pair 0, 0 is stored as plain zeros, so that the getters recognise it as no limits.
    // Converted from degrees Celsius it would become 273.15 twice and act as a real range. When
    // either one is not zero, both are converted.
    if (Amin != 0 || Amax != 0) {
        SetMinVal(Amin);
        SetMaxVal(Amax);
    } else {
        FminVal = 0;
        FmaxVal = 0;
    }
}

void Tproperty::GetMinMax(double &Amin, double &Amax) const
{
    Amin = GetMinVal();
    Amax = GetMaxVal();
}

QString Tproperty::ScaleText() const
{
    if (UnitType == UTnone)
        return {};
    return QString::fromStdString(UnitName(UnitType, ScaleIndex));
}

bool Tproperty::Tunable() const
{
    // IsValue is tested before GetScaledValue, which would raise for a name with no variable
    // bound. A value of zero makes the property not tunable.
    return Visible && IsValue && (Proptype == PT_Int ? Valueint != 0 : GetScaledValue() != 0);
}

// ---------------------------------------------------------------- what the user types and sees

double Tproperty::Clamped(double v) const
{
    // Works in the display unit, like v. Each limit counts only when it is not zero: with limits 1
    // and 0, 0.5 becomes 1 and 200 stays. The negated comparisons also turn a NaN into the limit.
    const double mn = GetMinVal();
    const double mx = GetMaxVal();
    if (mn != 0 && !(v > mn))
        v = mn;
    if (mx != 0 && !(v < mx))
        v = mx;
    return v;
}

void Tproperty::SetPropScaled(const QString &s)
{
    // The text is kept and IsValue cleared before anything is parsed, so input that is no number,
    // such as a variable's name, stays as text. Pvar is not bound here.
    ValueString = s;
    IsValue = false;
    // Becomes -1 for a text that is not in the list; ValAsText checks for that.
    if (Proptype == PT_list && VarList)
        Valueint = int(VarList->indexOf(s));
    double v = 0;
    if ((Proptype != PT_Float && Proptype != PT_Int) || !ReadUserNumber(s, v))
        return;
    v = Clamped(v);
    if (Proptype == PT_Float) {
        SetScaledValue(v);
    } else {
        // Clamped to the range of int first, because converting a larger double to int is
        // undefined. Under the default rounding mode halves go to the even neighbour: 2.5 gives 2
        // and 3.5 gives 4.
        Valueint = int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
        IsValue = true;
    }
}

void Tproperty::SetProp(const QString &s)
{
    ValueString = s;
    IsValue = false;
    double v = 0;
    if ((Proptype != PT_Float && Proptype != PT_Int) || !ReadUserNumber(s, v))
        return;
    v = Clamped(v);
    // Stores the number as it stands, where SetPropScaled converts it from the display unit: with
    // a unit of nano, 5 stays 5 here and becomes 5e-9 there.
    if (Proptype == PT_Float)
        Value = v;
    else
        Valueint = int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
    IsValue = true;
}

QString Tproperty::ValAsText() const
{
    if (IsValue)
        return Proptype == PT_Float ? UserNumber(GetScaledValue()) : QString::number(Valueint);
    // The index may be -1 or lie past the end of a shorter list; the typed text is shown then.
    if (Proptype == PT_list && VarList && Valueint >= 0 && Valueint < VarList->size())
        return VarList->at(Valueint);
    return ValueString;
}

QString Tproperty::GetText(int prec) const
{
    QString t;
    if (!IsValue || Proptype == PT_string || Proptype == PT_list || Proptype == PT_Net) {
        t = ValueString;
    } else if (Proptype == PT_Int) {
        t = QString::number(Valueint);
    } else {
        t = UserNumber(GetScaledValue());
        const QChar sep(UserFormatSettings().DecimalSeparator);
        const qsizetype p = t.indexOf(sep);
        // Cuts the digits, does not round them: 2.98765 with prec 2 shows as 2.98. A number with
        // an exponent is left whole, since cutting its end would lose the exponent and change its
        // size. A prec of 0 or less shows all digits.
        if (prec > 0 && p >= 0 && !t.contains(u'e', Qt::CaseInsensitive) && t.size() > p + 1 + prec)
            t.truncate(p + 1 + prec);
    }
    // The unit follows a variable's name too, not only a number.
    if (Proptype == PT_Float)
        t += " " + ScaleText();
    return t;
}

QString Tproperty::AbsAsString() const
{
    if (Proptype == PT_Float && IsValue)
        return UserNumber(Value);
    if (Proptype == PT_Int && IsValue)
        return QString::number(Valueint);
    return ValueString;
}

// ---------------------------------------------------------------- records

QString Tproperty::Writestr() const
{
    QString value;
    if (IsValue && Proptype == PT_Float)
        value = FileNumber(Value);
    else if (IsValue && Proptype == PT_Int)
        value = QString::number(Valueint);
    else
        value = QuoteString(ValueString);
    // The order of these fourteen fields is the format: Readstr picks them by position, f[0] to
    // f[13]. A numeric value goes in base units, but the limits go in the display unit, which is
    // why the unit and scale stand before them. Percent has no place here; Write keeps it.
    const QStringList f = {QuoteString(Name),          value,
                           QString::number(Proptype),  QString::number(UnitType),
                           QString::number(ScaleIndex), FileLimit(GetMinVal()),
                           FileLimit(GetMaxVal()),     FileLimit(Tol),
                           Flag(Visible),              Flag(IsValue),
                           Flag(Isparam),              Flag(Tune),
                           Flag(Optimize),             Flag(Yield)};
    return "Property=" + f.join(u',');
}

// False means the line is no property record, and the property is unchanged. A property record
// with a bad field raises instead.
bool Tproperty::Readstr(const QString &line)
{
    TFileParser F(QStringList{line});
    if (F.GetLine() != QLatin1String("PROPERTY"))
        return false;
    QStringList f;
    // A quoted name marks the present format, in which quoted text may itself contain commas.
    if (F.Line.trimmed().startsWith(u'"')) {
        for (int k = 0; k < 14; ++k)
            f << F.GetString();
    } else {
        // An older record: nothing quoted, every field cut at the next ",".
        for (int k = 0; k < 13; ++k)
            f << F.GetItem(u',');
        // After thirteen cuts the rest of the line is the last field, which has no comma behind
        // it.
        f << TrimLine(F.Line);
    }
    // Parse everything, then commit.
    const auto kind = TpropType(FieldOrdinal(f[2], PT_Net, "Property kind"));
    const auto unit = TUnitType(FieldOrdinal(f[3], UTadm, "Unit kind"));
    const int scale = StrToIntStrict(f[4].trimmed());
    const double mn = CheckedLimit(FieldFloat(f[5]), unit, scale);
    const double mx = CheckedLimit(FieldFloat(f[6]), unit, scale);
    const double tol = CheckedLimit(FieldFloat(f[7]), UTnone, 0);
    bool flags[6];
    for (int k = 0; k < 6; ++k)
        flags[k] = FieldBool(f[8 + k]);
    // Only these three kinds can hold a plain value. A list or net record that carries the flag is
    // taken as text.
    const bool plain = flags[1] && (kind == PT_string || kind == PT_Int || kind == PT_Float);
    // Start from the present numbers, so a record that holds text leaves both as they were.
    int vi = Valueint;
    double v = Value;
    if (plain && kind == PT_Int)
        vi = StrToIntStrict(f[1].trimmed());
    else if (plain && kind == PT_Float)
        v = FieldFloat(f[1]);

    Name = f[0];
    Proptype = kind;
    UnitType = unit;
    ScaleIndex = scale;
    // Has to follow UnitType and ScaleIndex: the limits are converted to base units with the
    // property's own unit.
    SetMinMax(mn, mx);
    Tol = tol;
    Visible = flags[0];
    IsValue = plain;
    Isparam = flags[2];
    Tune = flags[3];
    Optimize = flags[4];
    Yield = flags[5];
    Valueint = vi;
    Value = v;
    // For a plain number ValueString keeps its earlier content; for anything else it receives the
    // text, such as the name ReadProperties looks up.
    if (!(plain && (kind == PT_Int || kind == PT_Float)))
        ValueString = f[1];
    return true;
}

// The block form of the record, one key to a line, ended by End. Read goes by the keys, so unlike
// in Writestr the position of a line does not matter, only the order of the values within it.
void Tproperty::Write(QStringList &F, const QString &Indent) const
{
    const QString value = (IsValue && Proptype == PT_Float) ? FileNumber(Value)
                          : (IsValue && Proptype == PT_Int) ? QString::number(Valueint)
                                                             : QuoteString(ValueString);
    F << Indent + "Property=" + QuoteString(Name) << Indent + "  Proptype=" + QString::number(Proptype)
      << Indent + "  Value=" + value << Indent + "  Unittype=" + QString::number(UnitType)
      << Indent + "  Scale=" + QString::number(ScaleIndex)
      << Indent + "  MinMaxTol=" + FileLimit(GetMinVal()) + "," + FileLimit(GetMaxVal()) + "," + FileLimit(Tol)
      << Indent + "  Flags=" + Flag(Visible) + "," + Flag(IsValue) + "," + Flag(Isparam) + "," + Flag(Tune)
      << Indent + "  Stats=" + Flag(Optimize) + "," + Flag(Percent) + "," + Flag(Yield) << Indent + "End";
}

// Fields are stored as their lines arrive, so unlike Readstr an error midway leaves the property
// partly changed. An empty result from GetLine ends the block just as END does.
void Tproperty::Read(TFileParser &F)
{
    // Held as text until the loop ends: whether it is a number depends on Proptype and on the
    // flags, and Write puts the Flags line after the value.
    QString value;
    double mn = 0, mx = 0;
    while (!F.GetLine().isEmpty()) {
        const QString &k = F.nm;
        if (k == "END")
            break;
        if (k == "PROPERTY")
            Name = F.GetString();
        else if (k == "PROPTYPE")
            Proptype = TpropType(FieldOrdinal(F.GetString(), PT_Net, "Property kind"));
        else if (k == "VALUE")
            value = F.GetString();
        else if (k == "UNITTYPE")
            UnitType = TUnitType(FieldOrdinal(F.GetString(), UTadm, "Unit kind"));
        else if (k == "SCALE")
            ScaleIndex = StrToIntStrict(F.GetString());
        else if (k == "MINMAXTOL") {
            mn = FieldFloat(F.GetString());
            mx = FieldFloat(F.GetString());
            Tol = CheckedLimit(FieldFloat(F.GetString()), UTnone, 0);
        } else if (k == "FLAGS") {
            Visible = FieldBool(F.GetString());
            IsValue = FieldBool(F.GetString());
            Isparam = FieldBool(F.GetString());
            Tune = FieldBool(F.GetString());
        } else if (k == "STATS") {
            Optimize = FieldBool(F.GetString());
            Percent = FieldBool(F.GetString());
            Yield = FieldBool(F.GetString());
        }
    }
    // The limits are checked once the unit is known, whatever the order of the lines.
    SetMinMax(CheckedLimit(mn, UnitType, ScaleIndex), CheckedLimit(mx, UnitType, ScaleIndex));
    // The same rule as in Readstr: other kinds keep their value as text, whatever the flag says.
    IsValue = IsValue && (Proptype == PT_string || Proptype == PT_Int || Proptype == PT_Float);
    if (IsValue && Proptype == PT_Int)
        Valueint = StrToIntStrict(value);
    else if (IsValue && Proptype == PT_Float)
        Value = FieldFloat(value);
    else
        ValueString = value;
}

// ---------------------------------------------------------------- the list

Tproperty *TpropertyList::find(const QString &s) const
{
    // Solves ask for every property of every element at every frequency:
    // the exact spelling is tried first, it is the common case.
    for (const auto &p : FItems)
        if (p->Name.size() == s.size() && (p->Name == s || p->Name.compare(s, Qt::CaseInsensitive) == 0))
            return p.get();
    return nullptr;
}

Tproperty *TpropertyList::Add(std::unique_ptr<Tproperty> p)
{
    FItems.push_back(std::move(p));
    // The pointer stays valid while the list grows, since the list stores pointers and not the
    // properties themselves.
    return FItems.back().get();
}

std::unique_ptr<TpropertyList> TpropertyList::dup() const
{
    // Each property is cloned, so changing one in the copy leaves this list alone, but bound
    // variables remain shared.
    auto l = std::make_unique<TpropertyList>();
    for (const auto &p : FItems)
        l->Add(p->Clone());
    return l;
}

void TpropertyList::Assign(const TpropertyList &Asource)
{
    // The loop runs over this list's length and indexes the source with it, so the counts must
    // agree. Properties are matched by position, not by name, and the objects stay where they are,
    // so pointers to them remain good.
    TRELLIN_ASSERT(Asource.count() == count());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->Assign(*Asource.FItems[i]);
}

void TpropertyList::ReadProperties(const QStringList &Plist, TEquations *Eq)
{
    for (const QString &line : Plist) {
        auto p = std::make_unique<Tproperty>();
        // Lines of other kinds are passed over. A damaged property line raises, and the properties
        // read before it are then already in the list.
        if (!p->Readstr(line))
            continue;
        // Only numeric kinds can follow a variable. With no Eq given the name stays unbound, and
        // GetScaledValue raises until Pvar is set or a number is stored.
        if (Eq && !p->IsValue && (p->Proptype == PT_Int || p->Proptype == PT_Float))
            p->Pvar = Eq->GetVar(p->ValueString);
        Add(std::move(p));
    }
}
