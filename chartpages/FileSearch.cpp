/*
 * Gathers curves that pass a name mask from the files of one type in a folder tree onto a single
 * chart page. RunFileSearch walks the folders and hands each path to TSearchRun::File, which
 * filters by type and name and passes the file to the reader for its type. The reader fills a
 * scratch chart, and the accepted curves are copied from there to the page, which is made when the
 * first of them needs it. Counts, skipped files and the page collect in one TFileSearchResult
 * shared by reference. A reader signals failure by raising; File turns that into a Skipped entry,
 * so one bad file does not end the run.
 */
#include "chartpages/FileSearch.h"

#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "platform/FileMasks.h"
#include "ui/ShellServices.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

const QStringList &SearchFileTypes()
{
    // File compares these strings exactly, case included, to choose a reader. All but "SnP" also
    // serve as the file suffix to look for.
    static const QStringList types{QStringLiteral("wqd"), QStringLiteral("pmy"), QStringLiteral("SnP"),
                                   QStringLiteral("prn")};
    return types;
}

namespace {

// One search in progress. It holds references to the caller's search and result, so both must
// outlive it; the curve mask is built once here because it is tested against many curves.
class TSearchRun {
public:
    TSearchRun(const TFileSearch &s, TFileSearchResult &r)
        : FSearch(s), FResult(r), FCurveMask(s.CurveMask)
    {
    }

    void File(const QString &path);
    // After each folder the page's axes take in what it now holds.
    void Rescale()
    {
        if (FResult.Page) {
            FResult.Page->RescaleX();
            FResult.Page->RescaleLeft();
        }
    }

private:
    TChartFrame &Page(TgraphType kind);
    void Pmy(const QString &path);
    void Prn(const QString &path);
    void Wqd(const QString &path);
    void Snp(const QString &path);
    void CopySmithCurve(const TSmithChart &from, int index, const QString &name, const QString &path);

    const TFileSearch &FSearch;
    TFileSearchResult &FResult;
    TNameMask FCurveMask;
};

// The colour after the last curve's: the files' curves, often of one name
// and one colour each, are told apart on the page.
TColor NextColour(const TXYchart &chart)
{
    // Call this after the new curve has been added: the curve at n - 1 is the new one, so n - 2 is
    // the one before it. With a single curve there is no predecessor and the colour is red.
    const int n = chart.CurveCount();
    return n <= 1 ? clRed : TXYchart::GetnextColor(chart.Getcurve(n - 2)->Color);
}

// Makes the page on the first call and returns the same one afterwards, so the first kind asked
// for decides it. That holds because a run has one file type, and each type draws on one kind of
// chart. Calling it before a curve is accepted would leave an empty page behind a search without
// matches.
TChartFrame &TSearchRun::Page(TgraphType kind)
{
    if (!FResult.Page) {
        TPageFrame *p = ShellServices().AddPage(QStringLiteral("Search"), ChartPageKind(kind).Row.Page, false);
        FResult.Page = qobject_cast<TChartFrame *>(p);
        if (!FResult.Page)
            throw ETrellinError("No chart page for the search results");
    }
    return *FResult.Page;
}

void TSearchRun::Pmy(const QString &path)
{
    TXYchart scratch;
    QString loaded;
    OpenChartFile(path, scratch, loaded);
    const QString base = ExtractBaseName(path);
    for (int i = 0; i < scratch.CurveCount(); ++i) {
        const Tcurve *c = scratch.Getcurve(i);
        // The mask sees the legend as it stands in the file, before the base name is put in front.
        if (!FCurveMask.Accepts(c->Legend))
            continue;
        TXYchart &chart = *Page(gtXY).XY();
        Tcurve *added = chart.Addcurve(*c);
        added->Legend = base + "_" + c->Legend;
        added->Color = NextColour(chart);
        added->Info = path;
        ++FResult.Curves;
    }
}

// A PRN file's curve is named by its first line in double quotes (lines in
// single quotes are remarks); the whole file joins the page when it passes.
void TSearchRun::Prn(const QString &path)
{
    const QStringList lines = ReadTextLines(path, MaxDataFileSize, QStringLiteral("a PRN file"));
    QString name;
    // The final line is not looked at. Without a double-quoted line, the name tested is the
    // trimmed text of the last line the loop reached.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        name = line;
        if (line.startsWith(QLatin1Char('\'')))
            continue;
        if (line.startsWith(QLatin1Char('"'))) {
            // Takes off the opening quote and, if present, the closing one: "Gain" in quotes is
            // matched as Gain.
            name = line.mid(1);
            if (name.endsWith(QLatin1Char('"')))
                name.chop(1);
            break;
        }
    }
    if (!FCurveMask.Accepts(name))
        return;
    // Read once into a scratch chart: a broken file raises before the page exists.
    TXYchart scratch;
    ImportCsvFile(path, scratch, false);
    for (int i = 0; i < scratch.CurveCount(); ++i) {
        TXYchart &chart = *Page(gtXY).XY();
        Tcurve *added = chart.Addcurve(*scratch.Getcurve(i));
        added->Color = NextColour(chart);
        added->Info = path;
        ++FResult.Curves;
    }
}

void TSearchRun::CopySmithCurve(const TSmithChart &from, int index, const QString &name, const QString &path)
{
    TSmithChart &chart = *Page(gtSmith).Smith();
    // The first curve sets the page's frequency unit, in the unit table's own spelling when the
    // unit is known there; later curves are converted to it.
    if (chart.CurveCount() == 0) {
        const TFreqUnit *unit = FindFreqUnit(from.XUnits.toStdString());
        chart.XUnits = unit ? QString::fromLatin1(unit->Text) : from.XUnits;
    }
    TVectCurve copy(nullptr, name, from.GetCurve(index)->Units, 0);
    copy.Assign(*from.GetCurve(index));
    // Every curve of the page is in the page's frequency unit.
    const TFreqUnit *was = FindFreqUnit(from.XUnits.toStdString());
    const TFreqUnit *now = FindFreqUnit(chart.XUnits.toStdString());
    // Scaled only when both units are known and differ; otherwise the numbers stay as read. For a
    // file in MHz on a page in GHz, k is 1e6 / 1e9 = 0.001, so a point at 500 becomes 0.5.
    if (was && now && was->Hertz != now->Hertz) {
        const double k = was->Hertz / now->Hertz;
        for (Tvectorpoint &p : copy.points)
            p.Frequency *= k;
        // The segments hold points of their own, which need the same factor or they would part
        // from the main curve.
        for (TVsegment &s : copy.FSegments)
            for (Tvectorpoint &p : s.Values)
                p.Frequency *= k;
        copy.Units = chart.XUnits;
    }
    // Set after Assign, so the prefixed name stands whatever legend the source curve brought
    // along.
    copy.Legend = name;
    // Curves of many files share names and colours: each takes the next colour.
    copy.Color = chart.CurveCount() == 0 ? clRed : TSmithChartModel::GetNextColor(chart.GetCurve(chart.CurveCount() - 1)->Color);
    const int at = chart.Addcurve(copy);
    chart.GetCurve(at)->Info = path;
    ++FResult.Curves;
}

void TSearchRun::Wqd(const QString &path)
{
    TSmithChart scratch;
    TSmithChartPage page;
    // The loader writes through this pointer, so the curves land in the scratch chart and not on
    // the search page.
    page.chart = &scratch;
    QString read;
    LoadSmithChartFile(path, page, false, read);
    const QString base = ExtractBaseName(path);
    for (int i = 0; i < scratch.CurveCount(); ++i)
        if (FCurveMask.Accepts(scratch.GetCurve(i)->Legend))
            CopySmithCurve(scratch, i, base + "_" + scratch.GetCurve(i)->Legend, path);
}

// The curve S[To,From] holds the parameter of that name: the wave out of
// port To for a wave into port From.
void TSearchRun::Snp(const QString &path)
{
    TSmithChart scratch;
    TnoiseDataList noise;
    LoadTouchstoneChart(path, scratch, noise, false);
    // The receiving port comes first: ToPort 2 and FromPort 1 look for "S[2,1]". A file with too
    // few ports has no such curve and is reported as skipped by the raise below.
    const QString param = QStringLiteral("S[%1,%2]").arg(FSearch.ToPort).arg(FSearch.FromPort);
    const int index = scratch.Findcurve(param);
    if (index < 0)
        throw ETrellinError(("The file has no " + param).toStdString());
    CopySmithCurve(scratch, index, ExtractBaseName(path) + "_" + param, path);
}

void TSearchRun::File(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString type = FSearch.Type;
    if (type == QLatin1String("SnP")) {
        // Touchstone suffixes vary with the port count, so no single suffix can be compared as for
        // the other types.
        if (!IsTouchstoneFile(path) || !TNameMask(FSearch.FileMask).Accepts(name))
            return;
    } else if (QFileInfo(path).suffix().compare(type, Qt::CaseInsensitive) != 0
               || !TNameMask(FSearch.FileMask).Accepts(name)) {
        return;
    }
    // Counted before reading, so files that end up in Skipped are included.
    ++FResult.Files;
    try {
        if (type == QLatin1String("pmy"))
            Pmy(path);
        else if (type == QLatin1String("prn"))
            Prn(path);
        else if (type == QLatin1String("wqd"))
            Wqd(path);
        else
            Snp(path);
    } catch (const std::exception &e) {
        // Line breaks become spaces so that each skipped file takes one line in the list and in
        // the message pane.
        const QString why = QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        FResult.Skipped << path + ": " + why;
        ShellServices().AddLine(TMessageList::Messages, "Search: " + path + " skipped - " + why);
    }
}

} // namespace

TFileSearchResult RunFileSearch(const TFileSearch &search, const std::function<void(const QString &path)> &status)
{
    // A folder that is not there is said, not searched as if empty.
    if (!search.Folder.trimmed().isEmpty() && !QFileInfo(search.Folder.trimmed()).isDir())
        throw ETrellinError(("The search folder \"" + QDir::toNativeSeparators(search.Folder.trimmed()) +
                             "\" does not exist: choose a folder that is there.")
                                .toStdString());
    TFileSearchResult result;
    const TFolderWalk walk = TFolderWalk::Run(search.Folder, search.SubFolders);
    TSearchRun run(search, result);
    for (const TFolderWalk::TFolder &folder : walk.Folders) {
        for (const QString &path : folder.Files) {
            // Asked before each file, never within one; whatever was gathered up to then is handed
            // back.
            if (ShellServices().AbortRequested())
                return result;
            if (status)
                status(path);
            run.File(path);
        }
        run.Rescale();
    }
    result.Truncated = walk.Truncated;
    if (!walk.Truncated.isEmpty())
        ShellServices().AddLine(TMessageList::Messages, "Search: " + walk.Truncated);
    return result;
}
