#pragma once
// The data-set kind "SNP": an n-port's network data over frequency and, for
// two-ports, its noise parameters, read from a Touchstone file (1.x or 2.0)
// or captured from an analyser, and kept in the project as the file's text.
//
// Whatever the file holds (S, Y, Z, H or G data at any reference), `values`
// hold S-parameters referred to 50 ohms at every port, the reference every
// consumer assumes; `impedance` and `PortRef` keep the file's own references
// for display and for export, where the values are referred back to them.
// Mixed-mode data are kept as read.

#include "data/Dataset.h"
#include "numeric/CMatrixVector.h"
#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"

#include <QStringList>

#include <vector>

class TTextLines;

enum TMMmode { gmm_se, gmm_gmm, gmm_mm };
enum TMMportType { mmpt_S, mmpt_D, mmpt_C };

// One port's reference and mixed-mode description; port numbers from 1.
struct TportOrder {
    double Impedance = 50;
    QChar Alpha = u'S';
    TMMportType PortType = mmpt_S;
    int PosPort = 0;
    int NegPort = 0;
    int GMMport = 0;
};

// Format of the capture text written by TouchstoneLines.
struct TTouchstoneTextFormat {
    double RefZ = 50;
    int DataFormat = 0; // 0 MA, 1 DB, 2 RI
    int Digits = 5;     // decimals of every number; negative: as many as reading back exactly needs
    int ParamKind = 0;  // 0 S, 1 Y, 2 Z
    int FreqUnit = 2;   // 0 PHZ, 1 THZ, 2 GHZ, 3 MHZ, 4 KHZ, other HZ
};

// Largest port count a file may announce.
inline constexpr int MaxTouchstonePorts = 1000;

class TtouchstoneFile : public Tdataset {
public:
    TtouchstoneFile() = default;

    int Version = 1;
    int TwoPortOrder = -1; // -1 not given, 0 "21_12", 1 any other
    TMMmode MMmode = gmm_se;
    std::vector<TportOrder> PortRef;
    double impedance = 50;
    double Factor = 1e9;
    QString Funits = QStringLiteral("GHZ");
    QString Format = QStringLiteral("MA");
    QString ParamType = QStringLiteral("S"); // parameter letter of the file, before conversion to S
    Tdoublearray Nfreq;
    Tdoublearray Fmin; // minimum noise factor as a ratio
    Tdoublearray Rn;   // ohms
    TCvector Sopt;     // referred to 50 ohms
    Tdoublearray Frequencies; // filled directly (capture), they must ascend
    TCmatrixList values;

    void AddText(QStringList &r, const QString &indent) const override;
    // Parses the stored text while `changed` is set. A failure raises the
    // error with the line it happened on and leaves the data as they were.
    void Translate(bool check) override;
    void Compile() override { Translate(false); }
    void Reload() override;
    std::unique_ptr<Tdataset> Clone() const override;
    // Reads the file and keeps its text for the project.
    void ImportFile(const QString &fn) override;
    // Reads the values of a file without keeping its text, for a reader that
    // takes the values and drops the data set (a chart opening the file);
    // comments receives the text after the "!" of every comment line.
    void ReadValues(const QString &fn, QStringList &comments);
    void Load(TFileParser &r) override;
    QString KindWord() const override { return QStringLiteral("SNP"); }

    TCmatrix GetValue(double frequency);
    TCmatrix getInterpolMatrixS(double frequency) const;
    Tcomplex Interpolate(int r, int c, double x) const;
    Tcomplex Interpolate_lin(int r, int c, double x, int idx) const;
    TCmatrix calcMatrixCs(double frequency) const;
    static TCmatrix correlationMatrix(double Fmin, const Tcomplex &Sopt, double Rn, const TCmatrix &s);
    int Pointcount() const { return static_cast<int>(values.size()); }
    void InitPorts(double Z);
    TCvector GetPortZ() const;
    TCMatrixVector GetResultsVector() const;

    // Writes the data set as Touchstone 2.0 (AVersion 2) or 1.x (any other);
    // returns the name written. Version 1 never overwrites an existing file:
    // it picks "name(1).s2p" ... "name(98).s2p" instead.
    QString Exportfile(const QString &fn, int AVersion);
    // The port count a file name announces (".s2p" 2, ".s10" 10), or -1.
    static int Checkextension(const QString &Name);

    // Everything the readers fill, parsed apart from the data set so that a
    // failure leaves the data set as it was.
    struct TParsed;

private:
    // Translate without naming the file in a refusal: its caller names it.
    void TranslateText(bool check);
    static TParsed Parse(TTextLines &lines, int ports, int version, int twoPortOrder);
    void Commit(TParsed &&p);
    // The last index whose frequency is not above x, or -1 below all.
    int LastNotAbove(double x) const;
    bool FAscending = true; // Frequencies ascend, so lookups may bisect
    QStringList Version1Lines();
    QStringList Version2Lines();
};

// Version 1 text of captured frequencies (Hz) and S-matrices (50 ohms).
QStringList TouchstoneLines(const Tdoublearray &frequencies, const TCmatrixList &matrices,
                            const TTouchstoneTextFormat &format);
// The same data as a CSV table under the same comment and option lines: a
// header "Freq" and, row by row, each element's two quoted column names
// ("S[1,2](dB)", "S[1,2](ang)"), then a line per frequency. The conversions'
// errors propagate.
QStringList TouchstoneCsvLines(const Tdoublearray &frequencies, const TCmatrixList &matrices,
                               const TTouchstoneTextFormat &format);
// The capture's fixed form: 50 ohms, MA, S, GHZ, numbers to full precision.
QStringList BuildTouchstoneText(const Tdoublearray &frequencies, const TCmatrixList &matrices);

// Renormalises S from per-port reference resistances to 50 ohms at every port.
TCmatrix RenormalisePortsTo50(const TCmatrix &S, const std::vector<double> &Zport);
