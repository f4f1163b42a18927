/*
 * Gives automation clients the chart pages as objects, and a collection to index, search, extend
 * and enumerate them. A chart object does not own its page: it reaches it through Page(), which
 * raises once the page has gone and otherwise first fits the scales to the client's curves. Advise
 * chains a handler onto the page's change notification, which leads through DataChanged to the
 * application's event; Unadvise or destruction puts the earlier handler back. The collection lists
 * the pages present when it is made, adds its own, and keeps a single enumeration position.
 */
#include "automation/ChartObjects.h"

#include "automation/Application.h"
#include "automation/CurveObjects.h"
#include "chartfiles/TouchstoneChart.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/QuickCharts.h"
#include "charts/ChartControl.h"
#include "charts/ChartModel.h"
#include "charts/ScaleRange.h"
#include "charts/SmithChart.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

namespace {

// Touchstone data formats of SaveToFile's ParamType.
const char *const DataFormats = "MA, DB or RI (0, 1 or 2)";

// Gives null for a null page or one that is no chart, which callers have to expect. Each call
// makes a new object, so several can stand over one page, each with its own sink and collections.
std::shared_ptr<TChartObject> ChartOver(TPageFrame *page, const std::weak_ptr<TCOMTrellin> &parent)
{
    auto *chart = qobject_cast<TChartFrame *>(page);
    if (!chart)
        return nullptr;
    return std::make_shared<TChartObject>(chart, parent);
}

} // namespace

// ---- the chart object

TChartObject::TChartObject(TChartFrame *page, std::weak_ptr<TCOMTrellin> parent)
    : FPage(page), FParent(std::move(parent))
{
}

TChartObject::~TChartObject()
{
    // The page must never call a chart object that has gone.
    RemoveHandler();
}

// Asking for the page is not a pure read, even though the method is const: the fitting below may
// change its scales. Handlers call this again each time instead of keeping the reference, since
// the page can close between two calls.
TChartFrame &TChartObject::Page() const
{
    if (!FPage)
        RaiseObjectGone();
    // What the client reads or draws shows the scales fitted to the curves it gave.
    FPage->FitClientCurves();
    return *FPage;
}

std::shared_ptr<TCurvesObject> TChartObject::Curves()
{
    // Made on first use and kept, so that a client gets the same collection each time. The page is
    // asked for only when the collection is made.
    if (!FCurves)
        FCurves = std::make_shared<TCurvesObject>(&Page());
    return FCurves;
}

std::shared_ptr<TMarkersObject> TChartObject::Markers()
{
    if (!FMarkers)
        FMarkers = std::make_shared<TMarkersObject>(&Page());
    return FMarkers;
}

void TChartObject::Advise(std::shared_ptr<TEventSink> sink)
{
    // Asked for first, so that a closed page is reported before the question of a second sink
    // arises.
    TChartFrame &page = Page();
    if (FEvents)
        throw EAutoError(hrAdviseLimit, QStringLiteral("Connection limit reached: the chart's events have a sink"));
    FEvents = std::move(sink);
    // Ours runs after the page's own handler, which stays in charge.
    FPrevious = page.OnDataChanged;
    // The page's handler must not keep this object alive. With a weak reference the object can go
    // while the handler is still installed, and the handler then does no more than call the
    // previous one.
    std::weak_ptr<TAutoObject> self = weak_from_this();
    // The previous handler is copied into the closure, so that calling it does not depend on this
    // object. FPrevious keeps a second copy for RemoveHandler.
    page.OnDataChanged = [self, previous = FPrevious](TChartFrame *p) {
        if (previous)
            previous(p);
        if (auto chart = std::static_pointer_cast<TChartObject>(self.lock()))
            chart->DataChanged();
    };
    FInstalled = true;
}

void TChartObject::Unadvise(const TEventSink *sink)
{
    // A null sink ends whichever connection there is; any other must be the very sink that was
    // advised.
    if (!FEvents || (sink && sink != FEvents.get()))
        throw EAutoError(hrNoConnection, QStringLiteral("No such connection"));
    FEvents.reset();
    RemoveHandler();
}

void TChartObject::RemoveHandler()
{
    // FInstalled guards the page's own handler: without it, destroying an object that never had a
    // sink would put the empty FPrevious in its place. The page is tested directly, because Page()
    // would raise, and this also runs from the destructor.
    if (FInstalled && FPage)
        FPage->OnDataChanged = FPrevious;
    // Cleared even when the page has gone, so that a second call, such as the destructor's after
    // Unadvise, does nothing.
    FInstalled = false;
    FPrevious = nullptr;
}

void TChartObject::DataChanged()
{
    const std::shared_ptr<TCOMTrellin> app = FParent.lock();
    // The sink held here only tells that a client wants this chart's changes; the event itself is
    // raised through the application.
    if (!app || !FEvents)
        return;
    // Raised from the page's own change notification: a failing sink must
    // not unwind through the chart's editing code.
    try {
        // The chart passes itself along, so that a client listening to several charts can tell
        // which one changed.
        app->RaiseEvent(QStringLiteral("OnChartChanged"), {TAutoVariant(shared_from_this())});
    } catch (const std::exception &e) {
        ShellServices().AddLine(TMessageList::Errors, QStringLiteral("Automation event OnChartChanged: ")
                                                          + QString::fromStdString(e.what()));
    }
}

namespace {

// Goes through Page(), so the axis members built on it raise for a closed page and see the scales
// already fitted.
TChartControl &Chart(const TChartObject &c) { return c.Page().Control(); }

// A member reading or setting one limit of an axis; a client's own limit
// keeps that axis from following the curves it adds later.
TBoundMember LimitGet(const char *name, TChartAxis axis, bool max)
{
    return Bind<TChartObject>(name, TMemberKind::Get, [axis, max](TChartObject &c, const TAutoArgs &) {
        return max ? Chart(c).AxisMax(axis) : Chart(c).AxisMin(axis);
    });
}
// A limit that leaves no scale (not a number, or not below the other end:
// set the other end first to move a range past it) is refused, as the chart
// settings dialog refuses it.
TBoundMember LimitPut(const char *name, TChartAxis axis, bool max)
{
    // The binding keeps name as a bare pointer, so it has to live as long as the table does; the
    // callers pass string literals.
    return Bind<TChartObject>(name, TMemberKind::Put, [name, axis, max](TChartObject &c, const TAutoArgs &a) {
        const double v = a[0].ToDouble();
        TChartControl &chart = Chart(c);
        // Indexed by the axis value, so the words must stay in the order of TChartAxis.
        static const char *const words[] = {"X", "Left", "Right"};
        // The new limit is tested against the other end as it stands now. With a range of 0 to 10,
        // moving to 20 to 30 works by putting the maximum 30 first; the minimum 20 first would be
        // refused, as it is not below 10.
        const QString why = ScaleRangeError(QLatin1String(words[int(axis)]), max ? chart.AxisMin(axis) : v,
                                            max ? v : chart.AxisMax(axis));
        if (!why.isEmpty())
            throw EAutoError(hrInvalidArg, QStringLiteral("%1 %2 refused: %3").arg(QLatin1String(name)).arg(v).arg(why));
        // Comes after the check, so that a refused limit leaves the axis following the client's
        // curves as before.
        c.Page().ClientSetLimit(axis);
        max ? chart.SetAxisMax(axis, v) : chart.SetAxisMin(axis, v);
    });
}

// The grid divisions the chart settings dialog offers.
int GridInterval(const char *name, std::int32_t v)
{
    // Both ends are allowed. Raising here leaves the old interval in place, because the caller's
    // assignment is then never made.
    if (v < 1 || v > 50)
        throw EAutoError(hrInvalidArg,
                         QStringLiteral("%1 must be 1 to 50 grid divisions, not %2").arg(QLatin1String(name)).arg(v));
    return v;
}

TBoundMember TitleGet(const char *name, TChartAxis axis)
{
    return Bind<TChartObject>(name, TMemberKind::Get,
                              [axis](TChartObject &c, const TAutoArgs &) { return Chart(c).AxisTitle(axis); });
}
TBoundMember TitlePut(const char *name, TChartAxis axis)
{
    return Bind<TChartObject>(name, TMemberKind::Put, [axis](TChartObject &c, const TAutoArgs &a) {
        Chart(c).SetAxisTitle(axis, a[0].ToText());
    });
}

TBoundMember UnitsGet(const char *name, TChartAxis axis)
{
    return Bind<TChartObject>(name, TMemberKind::Get,
                              [axis](TChartObject &c, const TAutoArgs &) { return Chart(c).AxisUnits(axis); });
}
TBoundMember UnitsPut(const char *name, TChartAxis axis)
{
    return Bind<TChartObject>(name, TMemberKind::Put, [axis](TChartObject &c, const TAutoArgs &a) {
        Chart(c).SetAxisUnits(axis, a[0].ToText());
    });
}

void RunFunctionChart(TChartFrame &page, int value)
{
    using TQuick = void (*)(TChartFrame &);
    // The position in this table is the number a client passes, so entries must not be moved or
    // removed: 0 is the stability chart and 9 the phase chart. RXgridChart answers to both 6 and
    // 8.
    static const TQuick charts[] = {StabilityChart, PowerGainChart, VSWRChart, TDRChart,    GroupDelayChart,
                                    UVgridChart,    RXgridChart,    LogMagChart, RXgridChart, PhaseChart};
    // The bound follows the table's size, so an entry added at the end is accepted without a
    // change here.
    if (value < 0 || value >= int(std::size(charts)))
        throw EAutoError(hrInvalidArg, QStringLiteral("Unknown function chart %1").arg(value));
    charts[value](page);
}

} // namespace

const TClassBinding &TChartObject::Bindings()
{
    using T = TChartObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    using X = TChartAxis;
    // Built once and shared by all chart objects, so the handlers keep nothing of their own. A
    // property that can be read and written has two rows of the same name, told apart by their
    // kind.
    static const TClassBinding b{
        "IChart",
        {
            Bind<T>("Title", K::Get, [](T &c, A) { return c.Page().Titler(); }),
            Bind<T>("Title", K::Put, [](T &c, A a) { c.Page().SetTitler(a[0].ToText()); }),
            // 0 for a Smith page, 1 for an XY page: the page's graph type.
            Bind<T>("ChartType", K::Get, [](T &c, A) { return std::int32_t(c.Page().GraphType()); }),
            Bind<T>("Curves", K::Get, [](T &c, A) { return c.Curves(); }),
            Bind<T>("View", K::Get, [](T &c, A) { return std::int32_t(c.Page().view()); }),
            // As a click on its tab, so that the tab strip shows the view; an
            // XY page has its one view.
            Bind<T>("View", K::Put,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        // Converted before the page kind is looked at, so a value that is no
                        // number raises on an XY page too. A number is accepted there and has no
                        // effect.
                        const int n = a[0].ToLong();
                        if (!page.Smith())
                            return;
                        if (n < 0 || n > 9)
                            throw EAutoError(hrInvalidArg,
                                             QStringLiteral("View %1 is refused: a Smith page's views are 0 to 9").arg(n));
                        if (page.GraphTabs)
                            page.GraphTabs->SetTabIndex(n);
                        else
                            page.Setview(n);
                    }),
            Bind<T>("AutoUpdate", K::Get, [](T &c, A) { return Chart(c).AutoUpdate; }),
            Bind<T>("AutoUpdate", K::Put, [](T &c, A a) { Chart(c).AutoUpdate = a[0].ToBool(); }),
            LimitGet("Xmax", X::X, true),
            LimitPut("Xmax", X::X, true),
            LimitGet("Xmin", X::X, false),
            LimitPut("Xmin", X::X, false),
            LimitGet("LeftMax", X::Left, true),
            LimitPut("LeftMax", X::Left, true),
            LimitGet("LeftMin", X::Left, false),
            LimitPut("LeftMin", X::Left, false),
            LimitGet("RightMax", X::Right, true),
            LimitPut("RightMax", X::Right, true),
            LimitGet("RightMin", X::Right, false),
            LimitPut("RightMin", X::Right, false),
            TitleGet("XTitle", X::X),
            TitlePut("XTitle", X::X),
            TitleGet("LeftTitle", X::Left),
            TitlePut("LeftTitle", X::Left),
            TitleGet("RightTitle", X::Right),
            TitlePut("RightTitle", X::Right),
            Bind<T>("FindCurve", K::Method,
                    [](T &c, A a) { return std::int32_t(c.Page().Model().FindCurveByName(a[0].ToText())); }),
            Bind<T>("GetDataFile", K::Method, [](T &c, A) {
                c.Page();
                return QString();
            }),
            UnitsGet("LeftUnits", X::Left),
            UnitsPut("LeftUnits", X::Left),
            UnitsGet("RightUnits", X::Right),
            UnitsPut("RightUnits", X::Right),
            UnitsGet("Xunits", X::X),
            UnitsPut("Xunits", X::X),
            Bind<T>("Xinterval", K::Get, [](T &c, A) { return std::int32_t(Chart(c).Xinterval); }),
            Bind<T>("Xinterval", K::Put, [](T &c, A a) { Chart(c).Xinterval = GridInterval("Xinterval", a[0].ToLong()); }),
            Bind<T>("Yinterval", K::Get, [](T &c, A) { return std::int32_t(Chart(c).Yinterval); }),
            Bind<T>("Yinterval", K::Put, [](T &c, A a) { Chart(c).Yinterval = GridInterval("Yinterval", a[0].ToLong()); }),
            Bind<T>("Comments", K::Get,
                    [](T &c, A) { return c.Page().Model().Comments.join(QStringLiteral("\r\n")); }),
            Bind<T>("Comments", K::Put,
                    [](T &c, A a) {
                        QString text = a[0].ToText();
                        // Reading joins the lines with CR LF; here that is reduced to LF before
                        // splitting, or each line would keep a trailing CR. Text with plain LF
                        // works as well.
                        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                        // Splitting an empty text would give a list of one empty line, so the
                        // empty text is turned into an empty list instead.
                        c.Page().Model().Comments = text.isEmpty() ? QStringList() : text.split(u'\n');
                    }),
            // The text is kept for the client; the page keeps its own change
            // handler, so its edits still mark it changed.
            Bind<T>("Onchangex", K::Get, [](T &c, A) {
                // Called only for its check: the text is kept in this object, so a closed page
                // would otherwise go unnoticed.
                c.Page();
                return c.OnChangeText;
            }),
            Bind<T>("Onchangex", K::Put, [](T &c, A a) {
                c.Page();
                c.OnChangeText = a[0].ToText();
            }),
            Bind<T>("SaveToFile", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        // The three arguments are converted before any branch, so one of the wrong
                        // type raises even where its value is not used, such as the format on an
                        // XY page.
                        const QString name = a[0].ToText();
                        const int fileType = a[1].ToLong();
                        const int format = a[2].ToLong();
                        // File type 0 (and any type on an XY page): the name's extension
                        // decides, as in Save As; a name of no format the page is written
                        // in is refused.
                        if (!page.Smith() || fileType == 0) {
                            page.SaveToFile(name);
                            return;
                        }
                        // Reached only for a Smith page with a file type other than 0. This and
                        // the two checks after it come before the save, so a refused call writes
                        // nothing.
                        if (fileType != 1)
                            throw EAutoError(hrInvalidArg, QStringLiteral("File type %1 is neither 0 (chart file) nor "
                                                                          "1 (Touchstone file)")
                                                               .arg(fileType));
                        if (format < 0 || format > 2)
                            throw EAutoError(hrInvalidArg, QStringLiteral("Parameter type %1 is none of %2")
                                                               .arg(format)
                                                               .arg(QLatin1String(DataFormats)));
                        // Only a Touchstone name of the page's port count takes a Touchstone file.
                        if (const QString why = TouchstoneNameRefusal(name, page.NoPorts); !why.isEmpty())
                            throw EAutoError(hrInvalidArg, why);
                        // Smith() cannot be null here, since pages without a Smith chart returned
                        // above. The file takes its impedance from that chart and its port count
                        // from the page.
                        page.SaveToFile(name, 5, page.Smith()->Impedance, QStringLiteral("GHZ"), 0, 0, page.NoPorts,
                                        format);
                    }),
            Bind<T>("Markers", K::Get, [](T &c, A) { return c.Markers(); }),
            Bind<T>("Paint", K::Method, [](T &c, A) { c.Page().PaintChart(); }),
            Bind<T>("CopyToClipboard", K::Method, [](T &c, A) { c.Page().CopyToClipboard(); }),
            Bind<T>("FunctionChart", K::Method,
                    [](T &c, A a) {
                        TChartFrame &page = c.Page();
                        // The quick-analysis charts read a Smith chart's S-parameters.
                        if (!page.Smith())
                            throw EAutoError(hrUnexpected, QStringLiteral("Function not valid for grid chart"));
                        // The chart functions return nothing, so the new page is recognised by the
                        // active frame changing. It has to be noted before the function runs.
                        TPageFrame *before = TPageFrame::ActiveFrame;
                        RunFunctionChart(page, a[0].ToLong());
                        TPageFrame *after = TPageFrame::ActiveFrame;
                        // A quick chart that found nothing to draw makes no page.
                        if (!after || after == before || after == &page || !after->IsChart())
                            throw EAutoError(hrUnexpected, QStringLiteral("The function made no chart"));
                        // The new chart goes to the client only; it is not added to a chart
                        // collection made earlier.
                        return ChartOver(after, c.FParent);
                    }),
        }};
    return b;
}

// ---- the collection

TChartsObject::TChartsObject(std::weak_ptr<TCOMTrellin> parent) : FParent(std::move(parent))
{
    // A list taken once: pages opened later by other means do not appear in it, and the object of
    // a closed page stays in its place. Pages that are no charts are skipped.
    for (TPageFrame *page : ShellServices().ChartPages())
        if (auto chart = ChartOver(page, FParent))
            FCharts.push_back(chart);
}

std::shared_ptr<TChartObject> TChartsObject::Item(int index) const
{
    return ItemAt(FCharts, index);
}

std::shared_ptr<TChartObject> TChartsObject::Add(int chartType)
{
    // A code of no kind makes an XY chart, as ever.
    const TChartPageKind *coded = FindChartPageKind(chartType & 0xFF);
    // Only the low byte of the code was looked up, so 257 makes the same kind of page as 1.
    const TpageType kind = (coded ? *coded : ChartPageKind(gtXY)).Row.Page;
    TPageFrame *page = ShellServices().AddPage(QStringLiteral("Chart"), kind, false);
    auto chart = ChartOver(page, FParent);
    if (!chart)
        throw EAutoError(hrUnexpected, QStringLiteral("No chart page could be made"));
    // Makes the scales fit the curves the client adds. An axis stops following once the client
    // puts a limit of its own on it.
    chart->Page().FollowClientCurves();
    FCharts.push_back(chart);
    return chart;
}

std::shared_ptr<TChartObject> TChartsObject::ActiveChart() const
{
    TPageFrame *page = TPageFrame::ActiveFrame;
    if (!page || !page->IsChart())
        throw EAutoError(hrUnexpected, QStringLiteral("No Active Chart"));
    // A new object at each call, not the one this collection may hold for the same page, so a sink
    // advised on one is unknown to the other.
    return ChartOver(page, FParent);
}

std::shared_ptr<TChartObject> TChartsObject::FindChart(const QString &title) const
{
    // The first match in list order wins, and case is ignored: "gain" finds "Gain". PageOrNull is
    // used because a closed page should be passed over here, where Page() would end the search
    // with an error.
    for (const auto &chart : FCharts)
        if (TChartFrame *page = chart->PageOrNull())
            if (page->Titler().toUpper() == title.toUpper())
                return chart;
    // No match is nothing, not an error, so the client has to test the result.
    return nullptr;
}

std::vector<std::shared_ptr<TChartObject>> TChartsObject::Next(int count)
{
    std::vector<std::shared_ptr<TChartObject>> out;
    // Stops at the end of the list with fewer than asked: at position 2 of 4 charts, a count of 5
    // gives two and leaves the position at 4. A count of zero or less gives none and moves
    // nothing.
    while (int(out.size()) < count && FIndex < Count())
        out.push_back(FCharts[std::size_t(FIndex++)]);
    return out;
}

std::vector<TAutoRef> TChartsObject::EnumNext(int count)
{
    // The loop is left to Next. The pointers are then copied one by one into base-class pointers,
    // since a vector of one pointer type does not convert to a vector of the other.
    const auto charts = Next(count);
    return {charts.begin(), charts.end()};
}

bool TChartsObject::Skip(int count)
{
    // Added in 64 bits, because a large count from a client could overflow an int. Landing exactly
    // on the end is still a success.
    if (count < 0 || FIndex + qint64(count) > Count()) {
        // A refused skip moves to the last chart: at position 2 of 4, a skip of 3 returns false
        // and leaves 3, so the next read gives the last one. The maximum keeps an empty list at 0
        // instead of -1.
        FIndex = std::max(0, Count() - 1);
        return false;
    }
    FIndex += count;
    return true;
}

const TClassBinding &TChartsObject::Bindings()
{
    using T = TChartsObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    static const TClassBinding b{
        "ICharts",
        {
            Bind<T>("Count", K::Get, [](T &c, A) { return std::int32_t(c.Count()); }),
            Bind<T>("Item", K::Get, [](T &c, A a) { return c.Item(a[0].ToLong()); }),
            Bind<T>("Add", K::Method, [](T &c, A a) { return c.Add(a[0].ToLong()); }),
            Bind<T>("_NewEnum", K::Get,
                    [](T &c, A) {
                        // The collection is its own enumerator, so the position is reset before it
                        // is handed out. Two loops over the same collection object share that
                        // position.
                        c.Reset();
                        return c.shared_from_this();
                    }),
            Bind<T>("ActiveChart", K::Get, [](T &c, A) { return c.ActiveChart(); }),
            Bind<T>("FindChart", K::Method, [](T &c, A a) { return c.FindChart(a[0].ToText()); }),
        }};
    return b;
}
