/*
 * Sorts files into kinds by their names. FileKindOf drops the folder, takes the text from the last
 * point on in upper case and looks it up in kExtensions; an extension the table lacks falls to the
 * Touchstone pattern or to the unknown row. The Is...File tests read that one row, so an extension
 * added to the table reaches them without further code. The tables are constants, and no state is
 * kept between calls.
 */
#include "data/FileKinds.h"

#include <array>

namespace {

struct TExtensionRow {
    const char *Ext; // upper case, point included
    // The rows below give Kind, Dropped, DataSet and Opened in that order, so ".SPL" with false,
    // true, true is refused by the drop filter yet opens as a data set.
    TFileKindRow Row;
};

using K = TFileKind;

// Every extension with a kind of its own; any other is Touchstone when it
// looks like one (TouchstoneLike), else unknown.
constexpr std::array<TExtensionRow, 24> kExtensions = {{
    {".TS", {K::Touchstone, true, false, true}},
    {".MDF", {K::Mdif, true, false, true}},
    {".MDIF", {K::Mdif, true, false, true}},
    {".WQD", {K::SmithChart, true, false, true}},
    {".CTI", {K::Cti, true, false, false}},
    {".PMY", {K::XYChart, true, false, true}},
    {".CSV", {K::Csv, true, false, true}},
    {".TXT", {K::Text, false, false, true}},
    {".PRN", {K::Prn, false, false, true}},
    {".LPD", {K::LoadPull, true, true, true}},
    {".LP", {K::LoadPull, true, true, true}},
    {".SP", {K::LoadPull, true, true, true}},
    {".LP2", {K::LoadPull, true, false, false}},
    {".LP3", {K::LoadPull, true, false, false}},
    {".SPL", {K::SweptLoadPull, false, true, true}},
    {".LPC", {K::SweptLoadPull, true, true, true}},
    {".IBS", {K::Ibis, false, true, true}},
    {".CFG", {K::Project, false, false, true}},
    {".VBS", {K::Script, false, false, true}},
    {".JS", {K::Script, false, false, true}},
    {".CMF", {K::CodeModule, false, false, true}},
    {".JPG", {K::Jpeg, false, false, false}},
    {".SCH", {K::Schematic, false, false, true}},
    {".GEO", {K::Geometry, false, false, true}},
}};

constexpr TFileKindRow kTouchstone{K::Touchstone, true, false, true};
constexpr TFileKindRow kUnknown{};

// ".S" then, as far as the extension reaches, a digit 1 to 9 and a digit or
// "P" (".s2p", ".s12p"; what follows the fourth character is not looked at);
// no extension at all, or "." alone, too.
bool TouchstoneLike(const QString &e)
{
    // Both "data" and "data." end here and count as Touchstone.
    if (e.size() < 2)
        return true;
    if (e[1] != u'S')
        return false;
    // ".S" alone is too short for this test and the next and is accepted; ".SNP" fails here on its
    // "N".
    if (e.size() >= 3 && !(e[2] >= u'1' && e[2] <= u'9'))
        return false;
    if (e.size() >= 4 && !((e[3] >= u'0' && e[3] <= u'9') || e[3] == u'P'))
        return false;
    return true;
}

TFileKind KindOf(const QString &FileName) { return FileKindOf(FileName).Kind; }

} // namespace

const TFileKindRow &FileKindOf(const QString &FileName)
{
    const QString e = ExtractFileExtAny(FileName).toUpper();
    for (const TExtensionRow &r : kExtensions)
        if (e == QLatin1String(r.Ext))
            return r.Row;
    // Both constants and the table rows live as long as the program, so the returned reference
    // stays valid.
    return TouchstoneLike(e) ? kTouchstone : kUnknown;
}

QString ExtractFileNameAny(const QString &FileName)
{
    // A missing separator gives -1, so the larger index is the last separator even in a mixed
    // path: "C:\a/b.ts" gives "b.ts".
    const qsizetype p = qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return p < 0 ? FileName : FileName.mid(p + 1);
}

QString ExtractFileExtAny(const QString &FileName)
{
    // The folder has to go first, or "v1.2/data" would yield ".2/data" as its extension.
    const QString name = ExtractFileNameAny(FileName);
    const qsizetype p = name.lastIndexOf(u'.');
    return p < 0 ? QString() : name.mid(p);
}

QString ExtractBaseName(const QString &FileName)
{
    const QString name = ExtractFileNameAny(FileName);
    // Cuts at the first point, unlike PageNameOfFile: "hfss_19.2.s8p" gives "hfss_19".
    const qsizetype p = name.indexOf(u'.');
    return p < 0 ? name : name.left(p);
}

QString PageNameOfFile(const QString &FileName)
{
    const QString name = ExtractFileNameAny(FileName);
    // A name that is all extension (".s2p") is kept whole rather than left empty.
    const qsizetype p = name.lastIndexOf(u'.');
    return p <= 0 ? name : name.left(p);
}

QString TouchstoneFilePatterns() { return QStringLiteral("*.s[1-9]p;*.s[1-9][0-9]*;*.ts"); }

bool IsTouchstoneFile(const QString &FileName) { return KindOf(FileName) == K::Touchstone; }

bool IsMdifFile(const QString &FileName) { return KindOf(FileName) == K::Mdif; }

bool IsSmithChartFile(const QString &FileName)
{
    const TFileKind k = KindOf(FileName);
    return k == K::Touchstone || k == K::Mdif || k == K::SmithChart || k == K::Cti;
}

bool IsXYChartFile(const QString &FileName) { return KindOf(FileName) == K::XYChart; }

bool IsCsvFile(const QString &FileName) { return KindOf(FileName) == K::Csv; }

bool IsPrnFile(const QString &FileName) { return KindOf(FileName) == K::Prn; }

bool IsLoadPullFile(const QString &FileName)
{
    const TFileKind k = KindOf(FileName);
    return k == K::LoadPull || k == K::SweptLoadPull;
}

bool IsSplFile(const QString &FileName) { return KindOf(FileName) == K::SweptLoadPull; }

bool IsIbisFile(const QString &FileName) { return KindOf(FileName) == K::Ibis; }

bool IsSupportedFile(const QString &FileName) { return FileKindOf(FileName).Dropped; }
