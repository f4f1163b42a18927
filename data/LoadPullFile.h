#pragma once
// The data-set kind "LPF": a load-pull measurement, the quantities measured
// (output power, gain, efficiency, ...) at each of a set of load impedances.
// Two layouts, chosen by the file's extension: the impedance table (".LPD",
// ".LPC": R and jX in ohms per row) and the positions table (".SP", ".LP",
// ".LP2", ".LP3": one reflection coefficient per harmonic per row). The
// contour tool fits a thin-plate spline over the impedances and draws
// contours of one measured column. Load-pull files are only read.

#include "data/Dataset.h"
#include "numeric/Cmatrix.h"
#include "numeric/Rmatrix.h"
#include "numeric/ThinPlateSpline.h"

#include <QStringList>

#include <memory>

class Tloadpullfile : public Tdataset
{
public:
    Tloadpullfile() = default;

    int ftype = 0;    // 0 impedance table, 1 positions table
    int rowcount = 0; // measured positions
    int colcount = 0; // measured quantities
    TCmatrix Gammas;  // rowcount x GammaCount impedances normalised to Z0
    int GammaCount = 0;
    QStringList GammaNames; // "Gamma1", "Gamma2", ...
    double Z0 = 1;
    QStringList measurements; // name of each measured column, in file order
    QStringList Units;        // unit of each measured column; empty where none is given
    zarray aff;               // aff[k][i]: column k at row i
    parray afx, afy;          // real and imaginary parts of impedance column 0, per row
    std::unique_ptr<TThinPlateSpline> T;
    TRmatrix Oarray; // the 200 x 200 value map made by Solve

    void AddText(QStringList &r, const QString &indent) const override;
    // Parses the stored text with the reader of ftype. A failure raises a
    // message naming the line and leaves the data as they were.
    void Translate(bool Check) override;
    void Compile() override { Translate(false); }
    void Reload() override;
    // Reads the file; a failure leaves the data set as it was.
    void ImportFile(const QString &fn) override;
    // Takes the layout from the kind line ("LPF," ftype), then the stored block.
    void Load(TFileParser &r) override;
    QString KindWord() const override { return QStringLiteral("LPF"); }

    // The real or imaginary part of impedance column Index of each row.
    parray Getafx(int Index) const;
    parray Getafy(int Index) const;
    // Fits the spline of measured column Measure and fills the 200 x 200 map
    // over the box of the impedances. Solving the column already solved does
    // nothing; another column, or new data, is solved afresh.
    void Solve(int Measure);
    int SolvedMeasure() const { return FSolved; }

    // The layout of a file name's extension: 0 for ".LPD" and ".LPC", else 1.
    static int LayoutOf(const QString &fn);

    struct TContent;

private:
    TContent Parse();
    void Commit(TContent &&c);
    parray GammaPart(int Index, double Tcomplex::*part) const;
    int FSolved = -1;
};

// What the two load-pull kinds share in reading their tables.
namespace loadpull
{

// The reference of an "IMPEDANCES ... LOAD: 50" comment line: true with the
// value when the line names one. Raises a message naming the line when the
// value is no positive number.
bool ReadLoadReference(const QString &commentLine, int lineNo, double &Z0);

// A column title "Pout[dBm]" gives the name Pout and the unit dBm; a title
// without brackets is the name with an empty unit.
void SplitBracketTitle(const QString &title, QString &name, QString &unit);

// Reads the title line's "Point", "R", "jX" (refused otherwise), then the
// bracketed column titles.
void ReadImpedanceTitles(Tdataset &d, QStringList &names, QStringList &units);

// The next field of the current line as a number. A missing field or one
// that is no number is refused at line lineNo, saying what was found.
double RowFloat(Tdataset &d, int lineNo);

// Refuses line lineNo, saying what the row lacks, when the rest of the
// current line holds fewer values than the columns it is read into: "The
// row holds 2 values where 4 are expected: Re Gamma1, Im Gamma1, Pout, Eff."
void NeedValues(const Tdataset &d, int lineNo, const QStringList &columns);

// The names of the two values of each impedance column: "Re Gamma1", "Im Gamma1", ...
QStringList GammaValueNames(const QStringList &gammaNames);

} // namespace loadpull
