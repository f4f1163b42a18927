/*
 * Keeps a point list with its comment lines and answers questions about it: interpolation both
 * ways, extremes and a least-squares line. WriteTo and ReadFrom embed the list in a larger text,
 * while SaveToFile and LoadfromFile give it a file of its own. Value, MinXvalue and MaxXvalue take
 * the points as ascending in x, which nothing here sorts or checks, so whoever fills the list must
 * keep that order. The m and c of FitLine describe the points as they were at its last call.
 */
#include "data/XYdata.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

#include <algorithm>

void TXYdata::Add(double X, double Y)
{
    Flist.push_back({X, Y});
    DataChanged = true;
}

// Indices outside the list change nothing: scripts and dialogs pass indices
// through, and a bad one must not corrupt the list.
bool TXYdata::InList(int Aindex) const
{
    return Aindex >= 0 && Aindex < count();
}

void TXYdata::insert(int Aindex, double X, double Y)
{
    // An index equal to count() is allowed here, unlike in InList, and appends: with 3 points, 3
    // is valid and 4 is not.
    if (Aindex < 0 || Aindex > count())
        return;
    Flist.insert(Flist.begin() + Aindex, Tfpoint{X, Y});
    DataChanged = true;
}

void TXYdata::Delete(int Aindex)
{
    if (!InList(Aindex))
        return;
    Flist.erase(Flist.begin() + Aindex);
    DataChanged = true;
}

void TXYdata::ChangePoint(int Aindex, double X, double Y)
{
    if (InList(Aindex))
        Flist[std::size_t(Aindex)] = {X, Y};
    DataChanged = true;
}

void TXYdata::SetX(int Aindex, double Avalue)
{
    if (InList(Aindex))
        Flist[std::size_t(Aindex)].x = Avalue;
}

void TXYdata::SetY(int Aindex, double Avalue)
{
    if (InList(Aindex))
        Flist[std::size_t(Aindex)].y = Avalue;
}

Tfpoint TXYdata::get(int Aindex) const
{
    if (Flist.empty())
        return {};
    if (Aindex >= count())
        return Flist.back();
    // A negative index gives the first point, so the read stays inside the list.
    return Flist[std::size_t(std::max(Aindex, 0))];
}

void TXYdata::put(int Aindex, const Tfpoint &value)
{
    if (!InList(Aindex))
        return;
    Flist[std::size_t(Aindex)] = value;
    DataChanged = true;
}

void TXYdata::Clear()
{
    Flist.clear();
    Comments.clear();
    DataChanged = true;
}

void TXYdata::Assign(const TXYdata *source)
{
    if (!source)
        return;
    Clear();
    Comments = source->Comments;
    filename = source->filename;
    Units = source->Units;
    Flist = source->Flist;
    // The line is worked out from the copied points rather than copied itself, so Flist must be
    // filled first.
    FitLine();
    DataChanged = true;
}

double TXYdata::Value(double X) const
{
    if (Flist.empty())
        return 0;
    if (X <= Flist.front().x)
        return Flist.front().y;
    // X is past the first point here, so k is never the first one and k - 1 exists. The strict
    // comparison makes p1 the last of several points with the same x, which keeps k->x above p1.x.
    // For (0,0), (10,5) and X = 4, k is the second point.
    const auto k = std::find_if(Flist.begin(), Flist.end(), [X](const Tfpoint &p) { return p.x > X; });
    if (k == Flist.end())
        return Flist.back().y;
    const Tfpoint &p1 = *(k - 1);
    return LinInterp(p1.x, k->x, X, p1.y, k->y);
}

double TXYdata::XValue(double Y) const
{
    if (Flist.empty())
        return 0;
    for (std::size_t i = 0; i + 1 < Flist.size(); ++i) {
        const Tfpoint &a = Flist[i];
        const Tfpoint &b = Flist[i + 1];
        if (Y >= std::min(a.y, b.y) && Y <= std::max(a.y, b.y))
            return LinInterp(a.y, b.y, Y, a.x, b.x);
    }
    // No pair holds Y: it lies outside the y range of the points, or there is just one point. The
    // choice of end suits a rising curve, with the last x for a Y above the first y and the first
    // x otherwise.
    return Y > Flist.front().y ? Flist.back().x : Flist.front().x;
}

double TXYdata::MinXvalue() const
{
    return Flist.empty() ? 0 : Flist.front().x;
}

double TXYdata::MaxXvalue() const
{
    return Flist.empty() ? 0 : Flist.back().x;
}

double TXYdata::Min() const
{
    if (Flist.empty())
        return 0;
    return std::min_element(Flist.begin(), Flist.end(), [](auto &a, auto &b) { return a.y < b.y; })->y;
}

double TXYdata::Max() const
{
    if (Flist.empty())
        return 0;
    return std::max_element(Flist.begin(), Flist.end(), [](auto &a, auto &b) { return a.y < b.y; })->y;
}

void TXYdata::FitLine()
{
    const double n = double(Flist.size());
    double Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    for (const Tfpoint &p : Flist) {
        Sx += p.x;
        Sy += p.y;
        Sxx += p.x * p.x;
        Sxy += p.x * p.y;
    }
    // In exact arithmetic d is zero for no points, one point or points that share one x, and then
    // the fixed line is stored. For (0,1) and (1,3) the sums are Sx 1, Sy 4, Sxx 1 and Sxy 3, so d
    // = 1, m = 1 and c = 2.
    const double d = n * Sxx - Sx * Sx;
    if (d > 0) {
        m = (Sy * Sxx - Sxy * Sx) / d;
        c = (n * Sxy - Sx * Sy) / d;
    } else {
        m = 1;
        c = 0;
    }
}

void TXYdata::WriteTo(QStringList &F, const QString &Header, const QString &Indent) const
{
    if (Flist.empty())
        return;
    F.append(Indent + Header + QLatin1Char('=') + QString::number(count()));
    for (const Tfpoint &p : Flist)
        F.append(Indent + FloatToStrC(p.x) + QLatin1Char(',') + FloatToStrC(p.y));
}

void TXYdata::ReadFrom(TFileParser &F)
{
    const int n = F.GetInt();
    Clear();
    for (int i = 0; i < n; ++i) {
        const QString line = F.GetLineX();
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        double x = 0, y = 0;
        if (line.isEmpty() || comma < 0 || !TryStrToFloatC(QStringView(line).left(comma).trimmed(), x) ||
            !TryStrToFloatC(QStringView(line).mid(comma + 1).trimmed(), y))
            RaiseReadError(F.ln, QStringLiteral("A point \"x,y\" of two numbers is expected here."));
        Add(x, y);
    }
}

void TXYdata::SaveToFile(const QString &Fn)
{
    if (filename.isEmpty())
        return;
    QByteArray bytes;
    for (const QString &line : Comments)
        bytes += '\'' + line.toUtf8() + '\n';
    for (const Tfpoint &p : Flist)
        bytes += (FloatToStrC(p.x) + ',' + FloatToStrC(p.y) + '\n').toLatin1();
    WriteWholeFile(Fn, bytes);
    filename = Fn;
    DataChanged = false;
}

void TXYdata::LoadfromFile(const QString &Fn)
{
    if (!QFileInfo::exists(Fn))
        return;
    // The text is read and split before Clear, so a read that throws leaves the old points in
    // place.
    const QStringList lines = SplitTextLines(DecodeFileText(ReadWholeFile(Fn, MaxDataFileSize, "a data file")));
    Clear();
    int lineNo = 0;
    for (const QString &line : lines) {
        // Comment lines count too, so the number in the message is the line's place in the file.
        ++lineNo;
        if (line.startsWith(QLatin1Char('\''))) {
            Comments.append(line.mid(1));
            continue;
        }
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        try {
            const double x = StrToFloatDot(line.left(comma < 0 ? line.size() : comma).toStdString());
            const double y = StrToFloatDot(comma < 0 ? std::string() : line.mid(comma + 1).toStdString());
            Add(x, y);
        } catch (const EConvertError &) {
            throw EConvertError("\"" + line.toStdString() + "\" is not a valid point (line " +
                                std::to_string(lineNo) + " of " + Fn.toStdString() + ")");
        }
        filename = Fn;
        DataChanged = false;
    }
}
