#pragma once
// The data-set kind "MDF": blocks of n-port S-parameter and noise data, one
// block per value of a swept variable, read from an MDIF file and kept in the
// project as the file's text. Values are interpolated per block in magnitude
// and phase at any frequency.

#include "data/Dataset.h"
#include "data/MdifGrammar.h"
#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"

#include <QStringList>

#include <vector>

class TmdifFile : public Tdataset {
public:
    TmdifFile() { Ports = 2; }

    int CurrBlk = 0; // the block a sub-circuit element has chosen
    double impedance = 50;
    QString VarName;
    QStringList Varitems;
    std::vector<Tdatablock> Blocks;

    void AddText(QStringList &r, const QString &indent) const override;
    // Parses the stored text. A failure raises and leaves the blocks as they were.
    void Translate(bool Check) override;
    void Compile() override { Translate(false); }
    void Reload() override;
    // Reads the file; a failure leaves the data set as it was.
    void ImportFile(const QString &fn) override;
    QString KindWord() const override { return QStringLiteral("MDF"); }

    int BlockCount() const { return static_cast<int>(Blocks.size()); }
    // Index of the first block whose name equals Aname without regard to case, or -1.
    int FindBlock(const QString &Aname) const;
    // The block's S-matrix at a frequency in Hz; parses the text first when it changed.
    TCmatrix GetValue(int Block, double frequency);
    TCmatrix getInterpolMatrixS(int Block, double frequency) const;
    Tcomplex Interpolate(int Block, int r, int c, double x) const;
    Tcomplex Interpolate_lin(int Block, int r, int c, double x, int idx) const;
    // The 2 x 2 noise correlation matrix of the block at a frequency. An
    // S-data block without noise rows of its own takes those of the nameless
    // noise block that follows it; without any it is noiseless (zero).
    TCmatrix calcMatrixCs(int Block, double frequency) const;
    static TCmatrix correlationMatrix(double Fmin, const Tcomplex &Sopt, double Rn, const TCmatrix &s);
    static Tcomplex interpolateEx(const Tdoublearray &dep, const TCvector &svar, double x);
    static Tcomplex interpolate_linEx(const Tdoublearray &dep, const TCvector &svar, double x, int idx);

private:
    void Commit(TmdifContent &&c);
};
