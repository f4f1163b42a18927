#pragma once
// An ordered list of (x, y) points with comment lines, a unit text and a
// file name: the point storage of XY chart curves, limit lines, trace
// captures and measurements.

#include "numeric/Vorntypes.h"

#include <QString>
#include <QStringList>

class TFileParser;

class TXYdata {
public:
    TXYdata() = default;
    virtual ~TXYdata() = default;
    TXYdata(const TXYdata &) = delete;
    TXYdata &operator=(const TXYdata &) = delete;

    int count() const { return int(Flist.size()); }
    void Add(double X, double Y);
    // An index outside the list (for insert: outside 0 .. count()) changes nothing.
    void insert(int Aindex, double X, double Y);
    void Delete(int Aindex);
    // Replaces the point when Aindex lies in the list; DataChanged is set either way.
    void ChangePoint(int Aindex, double X, double Y);
    // Overwrite one coordinate without touching DataChanged.
    void SetX(int Aindex, double Avalue);
    void SetY(int Aindex, double Avalue);
    // An index at or past the end gives the last point; (0, 0) for an empty list.
    Tfpoint get(int Aindex) const;
    void put(int Aindex, const Tfpoint &value);
    // Removes all points and all comment lines.
    void Clear();
    // Copies comments, filename, Units and points and fits the line; nothing for nullptr.
    void Assign(const TXYdata *source);

    // Interpolated y at X over points taken as ascending in x; 0 when empty.
    double Value(double X) const;
    // x at Y between the first pair of neighbours whose y range holds Y; 0 when empty.
    double XValue(double Y) const;
    double MinXvalue() const;
    double MaxXvalue() const;
    double Min() const;
    double Max() const;
    // The least-squares line: m the intercept, c the slope.
    void FitLine();

    // Embedded form: Indent + Header + "=" + count, then one "x,y" line per
    // point; nothing at all for an empty list.
    void WriteTo(QStringList &F, const QString &Header, const QString &Indent) const;
    // Reads the embedded form after the caller has read its header line
    // (GetLine): the count from the rest of that line, then that many point
    // lines. Clears the list first, comments included. Raises ETrellinError
    // naming the line when the text ends early or a line is no point, so a
    // wrong count never swallows the next block.
    void ReadFrom(TFileParser &F);

    // Text file form: "'" comment lines, then "x,y" lines. SaveToFile writes
    // nothing until the list has a file name; LoadfromFile does nothing when
    // the file does not exist and raises EConvertError naming the line on a
    // line that is no point (the points before it stay).
    void SaveToFile(const QString &Fn);
    void LoadfromFile(const QString &Fn);

    const Tfpointarray &Points() const { return Flist; }
    bool InList(int Aindex) const;

    Tfpointarray Flist;
    double m = 1;
    double c = 0;
    QStringList Comments;
    bool DataChanged = false;
    QString filename;
    QString Units;
};
