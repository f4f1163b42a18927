#pragma once
// Small types shared by nearly every subsystem, and the text routines for
// numbers: the general 15-digit number text, the fixed-point form used in the
// program's own files, engineering prefixes and a few array helpers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using TColor = std::uint32_t;

struct Tfpoint {
    double x = 0;
    double y = 0;
};

struct TXYZpoint {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Integer rectangle; bot is the bottom edge.
struct TGextents {
    int left = 0;
    int bot = 0;
    int right = 0;
    int top = 0;
};

// Integer point of the platform's drawing plane.
struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

using Tdoublearray = std::vector<double>;
using Tfpointarray = std::vector<Tfpoint>;
using TXYZarray = std::vector<TXYZpoint>;
using Tpointarray = std::vector<TPoint>;
using TstringArray = std::vector<std::string>;

enum TInstType {
    IT_unknown,
    IT_vna,
    IT_scalar,
    IT_specana,
    IT_scope,
    IT_powmeter,
    IT_SigGen,
    IT_NFmeter,
    IT_dmm,
    IT_psu,
    IT_amp
};

// A vertical marker of a chart.
struct TVmarker {
    double Value = 0;
    double Width = 0;
    TColor color = 0;
    int ReadoutType = 0;
    int Fno = 0; // index the chart gave the marker when it was added
    bool EnableReadouts = false;

    // Copies everything but Fno, which stays the target's own.
    void Assign(const TVmarker &Asource);
};

// A named list of XYZ points: the base of the limit lines.
class TXYlimit {
public:
    TXYlimit() = default;
    TXYlimit(const TXYlimit &) = default;
    TXYlimit &operator=(const TXYlimit &) = default;
    virtual ~TXYlimit() = default;

    std::string name;
    TXYZarray values;
    int Gtype = 0;
    int Hash = 0;
    bool enabled = false;

    void Addpoint(double x, double y, double z);
    void Assign(const TXYlimit &Asource);
    // A copy whose Hash is 0.
    std::unique_ptr<TXYlimit> Clone() const;
};

// Number format of a conversion: only the decimal separator matters here.
struct TFormatSettings {
    char DecimalSeparator = '.';
};

// The fixed format of the program's own files: always a point.
extern const TFormatSettings DotFormatSettings;

// The user's number format. The application sets it once at start-up from the
// user's locale; it is a point until then.
const TFormatSettings &UserFormatSettings();
void SetUserFormatSettings(const TFormatSettings &fs);

Tfpoint Fpoint(double x, double y);
TXYZpoint XYZpoint(double x, double y, double z);

// General number text: 15 significant digits, trailing zeros dropped,
// scientific form ("1E15", "1.5E-5") outside the fixed range.
std::string FloatToStrGeneral(double x, const TFormatSettings &fs);
// General number text in the user's number format.
std::string FloatToStr(double x);
std::string FloatToStrDot(double x);
// The same texts appended to out, for writers of many numbers.
void AppendFloatGeneral(std::string &out, double x, const TFormatSettings &fs);
void AppendFloatDot(std::string &out, double x);

// Reads a number with the given decimal separator; surrounding blanks are
// allowed. Raises EConvertError on text that is no number.
double StrToFloatFmt(const std::string &text, const TFormatSettings &fs);
double StrToFloat(const std::string &text);
double StrToFloatDot(const std::string &text);

// x rounded to n decimals (ties to even) as general text in the user's
// format; raises ERangeError for n outside -20..20.
std::string FloatToStrRound(int n, double x);

// Integer from an instrument reply: decimal, or hexadecimal after "$", "x"
// or "0x". Raises ETrellinError on bad text or overflow.
int ParseInt(const std::string &text);

std::string FreqToStr(double x);
std::string ResToStr(double x);
std::string CapToStr(double x);
std::string IndToStr(double x);
// Sets prefix to the SI prefix letter of x and replaces x by the factor that
// brings it into [1, 1000) in magnitude.
void SIPrefix(double &x, std::string &prefix);
double FreqMultiplier(const std::string &unitword);

double LinInterp(double x1, double x2, double x, double y1, double y2);
double InterpolatePoints(const Tfpointarray &pts, double x);

void ResizeArray(int n, Tdoublearray &a);
double ArrayMean(const Tdoublearray &a);
double ArraySum(const Tdoublearray &a);
double ArrayMin(const Tdoublearray &a);
double ArrayMax(const Tdoublearray &a);
void DBToPowerArray(const Tdoublearray &a, Tdoublearray &b);
void AppendValue(Tdoublearray &a, double x);
// The lower sample k of the pair [k, k + 1] that brackets x among the n >= 2
// ascending abscissae xs: the last k with x >= xs[k], 0 below the first,
// n - 2 above the last. exact says x is xs[k] itself (k is then not moved).
int BracketingSample(const Tdoublearray &xs, int n, double x, bool &exact);
double InterpolateSegment(const Tdoublearray &xs, const Tdoublearray &ys, int k, double x);
double InterpolateArray(const Tdoublearray &xs, const Tdoublearray &ys, double x);
