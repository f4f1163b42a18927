#pragma once
// The data-set kind "SPL": load-pull measurements repeated over swept
// variables (load position, input power, ...) and over frequencies. Two
// layouts: the sweep plan (".spl": a header, a frequency list with the
// points of each variable, then one FREQ block of flagged rows per
// frequency) and the focus layout (".LPC": blocks of power-swept rows, each
// under its "#" load position). Every frequency becomes one TsplItem; the
// contour tool reads slices of it. There is no writer.

#include "data/Dataset.h"
#include "numeric/Cmatrix.h"
#include "numeric/ThinPlateSpline.h"

#include <QStringList>

#include <vector>

// One frequency of a swept load-pull file. Points are numbered with the last
// variable varying fastest.
struct TsplItem {
    double Frequency = 0;
    QString FreqUnits;        // not filled by the readers
    std::vector<int> Vpoints; // points of each swept variable, in variable order
    int Ptot = 0;             // product of Vpoints
    int SrcCount = 0;         // source impedance columns of the file
    int LoadCount = 0;        // load impedance columns of the file
    int GammaCount = 0;       // impedance columns kept (those that change over the sweep)
    int ColCount = 0;         // measured columns, "Compression" included
    TCmatrix Gammas;          // Ptot x GammaCount impedances normalised to Z0
    zarray Aff;               // Aff[k][i]: measured column k at point i
    QStringList MeasNames;
    QStringList Units;
    QStringList GammaNames;
    // Per point: whether the file measured it. A sweep plan's row flagged 0
    // was not: its values are zeros that stand for nothing, and no plot,
    // contour or range may take them for a measurement.
    std::vector<bool> Measured;

    bool IsMeasured(int point) const
    {
        return point >= 0 && point < Ptot &&
               (Measured.empty() || Measured[static_cast<std::size_t>(point)]);
    }

    // The stride of variable Vnum: 1 past the last variable, else the
    // product of Vpoints[k] for k from max(Vnum, 1) to the last.
    int Getmult(int Vnum) const;
    // Vpoints[0] values, value i taken at point offs + Mult·i: the real or
    // imaginary part of impedance column harm, or measured column MeasNo.
    // Raises ERangeError for a point or column the item does not hold.
    parray Getafx(int harm, int Mult, int offs) const;
    parray Getafy(int harm, int Mult, int offs) const;
    parray Getaff(int MeasNo, int Mult, int offs) const;
};

class Tsplfile : public Tdataset
{
public:
    Tsplfile() = default;

    int FreqCount = 0;
    int HarmCount = 0; // the HARMONICS header value; 0 without one
    int Varcount = 0;
    std::vector<TsplItem> Frequencies;
    QStringList VarNames;  // one per variable
    QStringList FreqNames; // one per frequency, as the file labels it
    double Z0 = 50;
    bool Islpc = false; // the text is in the focus layout

    void AddText(QStringList &r, const QString &indent) const override;
    // Parses the stored text in the layout Islpc names. A failure raises a
    // message naming the line and leaves the data as they were.
    void Translate(bool Check) override;
    // Takes the layout from the extension of filename, then parses.
    void Compile() override;
    void Reload() override;
    // Reads the file; a failure leaves the data set as it was.
    void ImportFile(const QString &fn) override;
    QString KindWord() const override { return QStringLiteral("SPL"); }

    struct TContent;

private:
    void Commit(TContent &&c);
};

// The most values (impedance parts and measured values) one frequency of a
// swept load-pull file may hold; a file whose counts ask for more is refused.
inline constexpr long long MaxSweptLoadPullValues = 16'000'000;
