// The chart collection, chart, curve and marker objects over real chart
// pages, made through a recording shell.
#include <gtest/gtest.h>

#include "automation/AutoCalls.h"
#include "automation/ChartShell.h"

#include "automation/Application.h"
#include "automation/ChartObjects.h"
#include "automation/ClassFactory.h"
#include "automation/CurveObjects.h"
#include "automation/PointObject.h"
#include "chartpages/ChartFrame.h"
#include "charts/ChartModel.h"
#include "charts/SmithChart.h"
#include "charts/SmithReadout.h"
#include "charts/XYchart.h"
#include "ui/TabbedHeader.h"
#include "numeric/Complex.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Reads a property by name through Invoke, the path a script takes, so the tests cover name lookup
// and argument conversion as well as the value. An index goes in args, as in Get(charts, "Item",
// {1}). The reference is used unchecked and must not be null.
TAutoVariant Get(const TAutoRef &o, const char *member, TAutoArgs args = {})
{
    return o->Invoke(QLatin1String(member), TMemberKind::Get, args);
}
TAutoVariant Call(const TAutoRef &o, const char *member, TAutoArgs args = {})
{
    return o->Invoke(QLatin1String(member), TMemberKind::Method, args);
}
// The new value is the last argument. An indexed property takes its index first, so Put(curve,
// "Points", {0, point}) replaces point 0.
void Put(const TAutoRef &o, const char *member, TAutoArgs args)
{
    o->Invoke(QLatin1String(member), TMemberKind::Put, args);
}


TAutoRef Charts(const std::shared_ptr<TCOMTrellin> &app)
{
    return Get(app, "Charts").ToObject();
}

// Makes the application object from its program id, as an automation client does. The cast is
// unchecked, so the id has to name a class whose object is a TCOMTrellin.
std::shared_ptr<TCOMTrellin> App()
{
    return std::static_pointer_cast<TCOMTrellin>(CreateObject(QStringLiteral("Trellin3.COMTrellin")));
}

} // namespace

// The collection takes its list of pages once, at the first read. After that it grows by its own
// Add but not by pages the shell opens.
TEST(ChartObjects, CollectionListsTheProjectsChartsAsFirstRead)
{
    TChartShell s;
    s.Add("Amp", ptsmith);
    s.Add("Gain", ptxy);
    auto app = App();
    const TAutoRef charts = Charts(app);
    EXPECT_EQ(Get(charts, "Count").ToLong(), 2);
    s.Add("Later", ptxy);
    EXPECT_EQ(Get(charts, "Count").ToLong(), 2) << "a page opened after the first read is not listed";
    EXPECT_EQ(Get(Get(charts, "Item", {1}).ToObject(), "Title").ToText(), QStringLiteral("Gain"));
    // Items count from 0, so with two charts listed the index 2 is the first one past the end. It
    // raises an error that carries the index and gives no null object.
    auto [code, text] = Failure([&] { Get(charts, "Item", {2}); });
    EXPECT_EQ(code, hrUnexpected);
    EXPECT_EQ(text, QStringLiteral("List index out of bounds (2)"));
    // The search by title ignores case: "gAIN" finds "Gain", whose type 1 is the XY chart. A title
    // that no chart has gives a null object, not an error.
    EXPECT_EQ(Get(Call(charts, "FindChart", {"gAIN"}).ToObject(), "ChartType").ToLong(), 1);
    EXPECT_EQ(Call(charts, "FindChart", {"none"}).ToObject(), nullptr);

    // 0x100 is 256, whose low byte is 0, so a Smith chart is made although the whole number is
    // neither 0 nor 1.
    const TAutoRef added = Call(charts, "Add", {0x100}).ToObject();
    EXPECT_EQ(Get(added, "ChartType").ToLong(), 0) << "the low byte chooses";
    // Three are the two charts of the first read and the one just added. "Later" is still not
    // among them.
    EXPECT_EQ(Get(charts, "Count").ToLong(), 3);
    EXPECT_EQ(Get(Get(charts, "ActiveChart").ToObject(), "Title").ToText(), Get(added, "Title").ToText());
    // ActiveFrame is static and shared by all pages. Clearing it leaves the pages open but none of
    // them active, and ActiveChart then raises an error.
    TPageFrame::ActiveFrame = nullptr;
    std::tie(code, text) = Failure([&] { Get(charts, "ActiveChart"); });
    EXPECT_EQ(text, QStringLiteral("No Active Chart"));
}

// Next, Skip and Reset share one position in the list. Next returns what is left when fewer charts
// remain than were asked for: of three, the first call takes A and B and the second only C.
TEST(ChartObjects, EnumerationStepsAndStopsAtTheEnd)
{
    TChartShell s;
    for (const char *n : {"A", "B", "C"})
        s.Add(n, ptxy);
    auto app = App();
    // The cast reaches the C++ class itself, because the enumeration calls are made here directly
    // and not by name through Invoke.
    auto charts = std::static_pointer_cast<TChartsObject>(Charts(app));
    EXPECT_EQ(charts->Next(2).size(), 2u);
    const auto rest = charts->Next(2);
    ASSERT_EQ(rest.size(), 1u) << "fewer than asked: S_FALSE";
    EXPECT_EQ(rest[0]->Page().Titler(), QStringLiteral("C"));
    charts->Reset();
    // Skipping 5 of 3 charts reports false and leaves the position at 2, the index of the last
    // chart, not at 3. A skip that fits reports true and moves by exactly its count.
    EXPECT_FALSE(charts->Skip(5));
    EXPECT_EQ(charts->Position(), 2);
    charts->Reset();
    EXPECT_TRUE(charts->Skip(1));
    EXPECT_EQ(charts->Position(), 1);
}

TEST(ChartObjects, CurvesAndPointsOnBothKindsOfChart)
{
    TChartShell s;
    auto app = App();
    const TAutoRef charts = Charts(app);
    // Kind 0 is a Smith chart and 1 an XY chart, and the expectations below branch on that number.
    // Application and collection serve both rounds, so the second chart is added beside the first.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind ? "XY" : "Smith");
        const TAutoRef chart = Call(charts, "Add", {kind}).ToObject();
        const TAutoRef curves = Get(chart, "Curves").ToObject();
        // Compares the object pointers: a second read of Curves has to give the same object, not
        // another wrapper of the same curves.
        EXPECT_EQ(Get(chart, "Curves").ToObject(), curves);
        Call(curves, "Add", {"S11", 255});
        ASSERT_EQ(Get(curves, "Count").ToLong(), 1);
        const TAutoRef curve = Get(curves, "Items", {0}).ToObject();
        // The two calls append in different forms, AddPointx from three numbers and AddPoint from
        // a point object. Both count, so the curve then holds points 0 and 1.
        Call(curve, "AddPointx", {1e9, 0.5, -0.25});
        Call(curve, "AddPoint", {std::make_shared<TPointObject>(2e9, 0.25, 0.75)});
        EXPECT_EQ(Get(curve, "PointCount").ToLong(), 2);
        const auto p = std::dynamic_pointer_cast<TPointObject>(Get(curve, "Points", {1}).ToObject());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Freq, 2e9);
        EXPECT_EQ(p->Re, 0.25);
        EXPECT_EQ(p->Im, kind ? 0.0 : 0.75) << "an XY point has no imaginary part";
        Put(curve, "Points", {0, std::make_shared<TPointObject>(5, 6, 7)});
        const auto q = std::dynamic_pointer_cast<TPointObject>(Get(curve, "Points", {0}).ToObject());
        EXPECT_EQ(q->Re, 6);
        EXPECT_EQ(q->Im, kind ? 0.0 : 7.0);
        EXPECT_EQ(Failure([&] { Get(curve, "Points", {2}); }).second, QStringLiteral("List index out of bounds (2)"));
        EXPECT_EQ(Get(curve, "Legend").ToText(), QStringLiteral("S11"));
        EXPECT_EQ(Get(curve, "Color").ToLong(), 255);
        // Both kinds accept the call without an error. The XY curve then reads back 1, and the
        // Smith curve still reads 0, which is why the expected value is the kind itself.
        Put(curve, "Scale", {1});
        EXPECT_EQ(Get(curve, "Scale").ToLong(), kind) << "a Smith curve has one scale";
        Call(curve, "DelPoint", {0});
        EXPECT_EQ(Get(curve, "PointCount").ToLong(), 1);
        // FindCurve gives a position and not an object, so a miss is -1, where FindChart gives a
        // null object.
        EXPECT_EQ(Call(chart, "FindCurve", {"S11"}).ToLong(), 0);
        EXPECT_EQ(Call(chart, "FindCurve", {"S12"}).ToLong(), -1);
        EXPECT_EQ(Call(chart, "GetDataFile", {2}).ToText(), QString());
    }
}

// The chart object's axis members and settings on both kinds of chart, read
// back through the object and from the chart itself: limits, titles, units
// (a Smith chart's value axes take theirs from its view, so a client reads
// none and sets none), grid intervals, comments and the auto-update flag.
TEST(ChartObjects, AxesTitlesAndSettingsOnBothKindsOfChart)
{
    TChartShell s;
    auto app = App();
    const TAutoRef charts = Charts(app);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind ? "XY" : "Smith");
        const TAutoRef chart = Call(charts, "Add", {kind}).ToObject();
        // The page that Add has just made is the last one in the shell. One of the two chart
        // pointers below is null, and the assertion stops the test before a lambda could use the
        // wrong one.
        TChartFrame &page = *s.pages.back();
        TSmithChart *smith = page.Smith();
        TXYchart *xy = page.XY();
        ASSERT_TRUE(kind ? xy != nullptr : smith != nullptr);

        // Each row pairs a member with a read of the chart itself, so a setter that only kept its
        // value in the wrapper would fail. The rows run in order, and each value has to fit the
        // opposite limit held at that moment, because a minimum at or above its maximum is
        // refused.
        const struct {
            const char *member;
            double value;
            std::function<double()> held;
        } limits[] = {
            {"Xmin", 1, [&] { return smith ? smith->Xmin() : xy->Xmin(); }},
            {"Xmax", 18, [&] { return smith ? smith->Xmax() : xy->Xmax(); }},
            {"LeftMin", -30, [&] { return smith ? smith->LYmin() : xy->LYmin(); }},
            {"LeftMax", 20, [&] { return smith ? smith->LYmax() : xy->LYmax(); }},
            {"RightMin", -90, [&] { return smith ? smith->RYmin() : xy->RYmin(); }},
            {"RightMax", 90, [&] { return smith ? smith->RYmax() : xy->RYmax(); }},
        };
        for (const auto &l : limits) {
            SCOPED_TRACE(l.member);
            Put(chart, l.member, {l.value});
            // Object and chart have to agree for each limit. That the chart holds exactly the
            // value put is asserted for all but the left limits of a Smith chart: rfind at
            // position 0 tests whether the name begins with "Left".
            EXPECT_EQ(Get(chart, l.member).ToDouble(), l.held());
            if (xy || std::string(l.member).rfind("Left", 0) != 0)
                EXPECT_EQ(l.held(), l.value);
        }

        const struct {
            const char *member;
            std::function<QString()> held;
        } titles[] = {
            {"XTitle", [&] { return smith ? smith->XTitle() : xy->XTitle; }},
            {"LeftTitle", [&] { return smith ? smith->LeftTitle() : xy->LeftTitle; }},
            {"RightTitle", [&] { return smith ? smith->RightTitle() : xy->RightTitle; }},
        };
        // Each title is its member's name with "!" added, such as "XTitle!", so the three texts
        // differ and a setter that wrote to the wrong axis would show.
        for (const auto &t : titles) {
            SCOPED_TRACE(t.member);
            Put(chart, t.member, {QString::fromLatin1(t.member) + "!"});
            EXPECT_EQ(Get(chart, t.member).ToText(), QString::fromLatin1(t.member) + "!");
            EXPECT_EQ(t.held(), QString::fromLatin1(t.member) + "!");
        }

        // Kept before the units are put, so that the comparison below can tell whether the Smith
        // chart's own units were touched.
        const QString smithUnits = smith ? smith->LeftUnits : QString();
        Put(chart, "LeftUnits", {"dBm"});
        Put(chart, "RightUnits", {"deg"});
        Put(chart, "Xunits", {"MHz"});
        // On a Smith chart the calls that put the two value-axis units raise no error, yet the
        // client reads back empty text. The X units are taken on both kinds.
        EXPECT_EQ(Get(chart, "LeftUnits").ToText(), xy ? "dBm" : "");
        EXPECT_EQ(Get(chart, "RightUnits").ToText(), xy ? "deg" : "");
        EXPECT_EQ(Get(chart, "Xunits").ToText(), "MHz");
        EXPECT_EQ(page.XUnits(), "MHz");
        if (smith)
            EXPECT_EQ(smith->LeftUnits, smithUnits) << "the view's units stay";
        else
            EXPECT_EQ(xy->LeftUnits, "dBm");

        Put(chart, "Xinterval", {5});
        Put(chart, "Yinterval", {8});
        EXPECT_EQ(Get(chart, "Xinterval").ToLong(), 5);
        EXPECT_EQ(Get(chart, "Yinterval").ToLong(), 8);
        // The client sees the comments as one text with CR LF between the lines, while the chart
        // holds a list with one entry for each line.
        Put(chart, "Comments", {"first\r\nsecond"});
        EXPECT_EQ(Get(chart, "Comments").ToText(), "first\r\nsecond");
        EXPECT_EQ(smith ? smith->Comments : xy->Comments, (QStringList{"first", "second"}));
        // Both values are put in turn, so at least one of them changes the flag whatever it was at
        // the start.
        for (bool on : {false, true}) {
            Put(chart, "AutoUpdate", {on});
            EXPECT_EQ(Get(chart, "AutoUpdate").ToBool(), on);
        }
    }
}

// The wrappers hold a number or a link to their page, not the data. Each use has to check that its
// target is still there and raise an automation error if it has gone.
TEST(ChartObjects, WrappersOutliveWhatTheyReferToSafely)
{
    TChartShell s;
    auto app = App();
    const TAutoRef charts = Charts(app);
    const TAutoRef chart = Call(charts, "Add", {1}).ToObject();
    const TAutoRef curves = Get(chart, "Curves").ToObject();
    Call(curves, "Add", {"a", 1});
    Call(curves, "Add", {"b", 2});
    // This object stands for curve number 1. Deleting curve 0 moves "b" down to number 0, so the
    // object then points past the end of the list and does not follow "b".
    const TAutoRef second = Get(curves, "Items", {1}).ToObject();
    Call(curves, "Delete", {0});
    EXPECT_EQ(Get(curves, "Count").ToLong(), 1);
    EXPECT_EQ(Failure([&] { Get(second, "Legend"); }).second, QStringLiteral("List index out of bounds (1)"))
        << "curve objects keep their number";

    // The object now at position 0 still refers to curve 1, which has gone.
    EXPECT_EQ(Failure([&] { Get(Get(curves, "Items", {0}).ToObject(), "Legend"); }).first, hrUnexpected);

    const TAutoRef chart2 = Call(charts, "Add", {1}).ToObject();
    Call(Get(chart2, "Curves").ToObject(), "Add", {"c", 3});
    const TAutoRef first = Get(Get(chart2, "Curves").ToObject(), "Items", {0}).ToObject();
    const TAutoRef markers = Get(chart2, "Markers").ToObject();
    Call(first, "AddPointx", {1.0, 2.0, 0.0});
    const TAutoRef marker = Call(markers, "Add", {0, 0, 0.0, 0.0, false}).ToObject();
    EXPECT_EQ(Get(marker, "CurveNo").ToLong(), 0);
    // Only the second argument differs from the call that worked above. The curve has a single
    // point, so 0 is accepted and 5 is refused.
    EXPECT_EQ(Failure([&] { Call(markers, "Add", {0, 5, 0.0, 0.0, false}); }).first, hrUnexpected);

    // The page closes under the client.
    s.pages.clear();
    // Chart, curve, marker and curve collection give the same error once their pages are gone. The
    // chart collection itself still answers, and its search then finds nothing and gives null.
    EXPECT_EQ(Failure([&] { Get(chart, "Title"); }).second, QStringLiteral("object no longer exists"));
    EXPECT_EQ(Failure([&] { Get(first, "Legend"); }).second, QStringLiteral("object no longer exists"));
    EXPECT_EQ(Failure([&] { Get(marker, "Freq"); }).second, QStringLiteral("object no longer exists"));
    EXPECT_EQ(Failure([&] { Call(curves, "Add", {"c", 3}); }).second, QStringLiteral("object no longer exists"));
    EXPECT_EQ(Call(charts, "FindChart", {"Chart"}).ToObject(), nullptr);
}

// A marker object carries no value: its curve and frequency name the sample,
// which the client reads from the curve, as a script does.
TEST(ChartObjects, MarkerAtAFrequencyReadsTheValueItsReadoutShows)
{
    TChartShell s;
    TChartFrame *page = s.Add(QStringLiteral("amp"), ptsmith);
    page->OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    auto app = App();
    const TAutoRef chart = Get(Charts(app), "ActiveChart").ToObject();
    // AddX takes a curve number and a frequency: curve 1 at 2 GHz. The marker object then supplies
    // CurveNo and Freq, with which the sample is looked up below.
    const TAutoRef marker = Call(Get(chart, "Markers").ToObject(), "AddX", {1, 2.0}).ToObject();
    const double freq = Get(marker, "Freq").ToDouble();
    const TAutoRef curve = Get(Get(chart, "Curves").ToObject(), "Items", {Get(marker, "CurveNo")}).ToObject();
    TAutoRef sample;
    // Walks the curve until a point's frequency equals the marker's exactly. No tolerance is
    // needed as long as the marker's Freq is the frequency of a stored sample, and the assertion
    // after the loop fails if it is not.
    for (int i = 0; i < Get(curve, "PointCount").ToLong() && !sample; ++i) {
        const TAutoRef p = Get(curve, "Points", {i}).ToObject();
        if (Get(p, "Freq").ToDouble() == freq)
            sample = p;
    }
    ASSERT_NE(sample, nullptr) << "amp.s2p has a row at 2 GHz";
    const Tcomplex value(Get(sample, "re").ToDouble(), Get(sample, "im").ToDouble());

    TSmithChart &smith = *page->Smith();
    ASSERT_EQ(smith.MarkerCount(), 1);
    const QStringList readout = smith.MarkerReadout(*smith.GetMarker(0));
    ASSERT_FALSE(readout.isEmpty());
    // The last readout line holds the value. The expected text is built from the sample the client
    // read, with the chart's own type, impedance, digits and units, so a marker drawn from another
    // sample would differ.
    EXPECT_EQ(readout.last(), MarkerValueText(smith.ChartType(), value, Tcomplex(), false, smith.NormalisedMarkers(),
                                              smith.Impedance, smith.markerDigits, smith.LeftUnits));
    // The file's S21 at 2 GHz: 4.806296 at 160.182 degrees.
    const Tcomplex s21 = MAtoRI(Tcomplex(4.806296, 160.182));
    // As real and imaginary parts, 4.806296 at 160.182 degrees is about -4.522 and 1.629. The
    // tolerance leaves room for rounding in the conversion.
    EXPECT_NEAR(value.r, s21.r, 1e-5);
    EXPECT_NEAR(value.i, s21.i, 1e-5);
}

TEST(ChartObjects, FunctionChartsAndFilesRefuseWhatTheyCannotDo)
{
    TChartShell s;
    auto app = App();
    const TAutoRef charts = Charts(app);
    const TAutoRef xy = Call(charts, "Add", {1}).ToObject();
    // A grid chart refuses a function chart with a message of its own, while a Smith chart refuses
    // a number it does not know, here 42, as an invalid argument.
    EXPECT_EQ(Failure([&] { Call(xy, "FunctionChart", {3}); }).second,
              QStringLiteral("Function not valid for grid chart"));
    const TAutoRef smith = Call(charts, "Add", {0}).ToObject();
    EXPECT_EQ(Failure([&] { Call(smith, "FunctionChart", {42}); }).first, hrInvalidArg)
        << "no chart is no success";
    EXPECT_EQ(Failure([&] { Call(smith, "SaveToFile", {"/tmp/x.s2p", 7, 0}); }).first, hrInvalidArg);
}

TEST(ChartObjects, ChartEventsReachTheApplicationsSinkAndThePageKeepsItsOwn)
{
    TChartShell s;
    auto app = App();
    struct TSink : TEventSink {
        TAutoArgs last;
        int events = 0;
        // Counts only OnChartChanged but keeps the arguments of whatever event came last, so last
        // is to be read straight after the event under test.
        void Event(const QString &name, const TAutoArgs &args) override
        {
            events += name == QLatin1String("OnChartChanged");
            last = args;
        }
    };
    auto appSink = std::make_shared<TSink>();
    app->Advise(appSink);
    const TAutoRef chart = Call(Charts(app), "Add", {1}).ToObject();
    TChartFrame &page = std::static_pointer_cast<TChartObject>(chart)->Page();
    int pageOwn = 0;
    // Set before the chart is advised, so that there is a page handler to be kept running during
    // the advice and given back after it.
    page.OnDataChanged = [&](TChartFrame *) { ++pageOwn; };
    auto chartSink = std::make_shared<TSink>();
    // The chart passes its changes on while it has a sink of its own. The application's sink gets
    // them through that same link.
    chart->Advise(chartSink);
    Put(chart, "Onchangex", {"MyHandler"});
    EXPECT_EQ(Get(chart, "Onchangex").ToText(), QStringLiteral("MyHandler"));
    // Clears the changed mark first, so that finding it set below is the result of SetDataChanged.
    page.SetModified(false);
    page.Model().SetDataChanged();
    EXPECT_EQ(appSink->events, 1);
    ASSERT_EQ(appSink->last.size(), 1u);
    // The event's one argument is the very chart object the client already holds, so a client can
    // compare references to see which chart changed.
    EXPECT_EQ(appSink->last[0].ToObject(), chart);
    EXPECT_EQ(pageOwn, 1) << "the page's handler still runs";
    EXPECT_TRUE(page.DataChanged) << "and the page is marked changed";
    // The application's sink is still advised, yet its count stays at 1: without a sink on the
    // chart, the change no longer reaches the application. The page's own handler goes on to 2.
    chart->Unadvise(chartSink.get());
    page.Model().SetDataChanged();
    EXPECT_EQ(appSink->events, 1);
    EXPECT_EQ(pageOwn, 2) << "unadvising gives the page its handler back";
}

// A marker a client adds, moves or deletes shows on the page without the
// client asking for a paint, on a Smith chart as on an XY chart.
TEST(ChartObjects, MarkerChangesAreDrawn)
{
    struct TPaints : QObject {
        int count = 0;
        // Returns false so that the event still reaches the widget and the chart is painted as
        // usual; the filter only counts.
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    };
    const struct {
        const char *name;
        TpageType kind;
        std::function<void(const TAutoRef &markers)> change;
    } rows[] = {
        {"Smith Add", ptsmith, [](const TAutoRef &m) { Call(m, "Add", {0, 3, 0.0, 0.0, false}); }},
        {"Smith AddX", ptsmith, [](const TAutoRef &m) { Call(m, "AddX", {0, 2.0}); }},
        {"XY AddX", ptxy, [](const TAutoRef &m) { Call(m, "AddX", {0, 2.0}); }},
        {"Smith Freq", ptsmith, [](const TAutoRef &m) { Put(Get(m, "Items", {0}).ToObject(), "Freq", {4.0}); }},
        {"Smith Delete", ptsmith, [](const TAutoRef &m) { Call(m, "Delete", {0}); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TChartShell s;
        TChartFrame *page = s.Add(QStringLiteral("amp"), row.kind);
        auto app = App();
        const TAutoRef chart = Get(Charts(app), "ActiveChart").ToObject();
        if (row.kind == ptsmith) {
            page->OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
        } else {
            Call(Get(chart, "Curves").ToObject(), "Add", {"gain", 1});
            const TAutoRef gain = Get(Get(chart, "Curves").ToObject(), "Items", {0}).ToObject();
            // Gives points at 1, 2 and 5 with the values 9, 8 and 5, so that the frequencies 2.0
            // and 5.0 used for markers below lie within the curve's data.
            for (double f : {1.0, 2.0, 5.0})
                Call(gain, "AddPointx", {f, 10 - f, 0.0});
        }
        page->resize(600, 400);
        page->show();
        const TAutoRef markers = Get(chart, "Markers").ToObject();
        // The rows that move or delete marker 0 need one to exist. Running the event loop then
        // uses up the paints caused by showing the page and adding this marker, before the
        // counting begins.
        Call(markers, "AddX", {0, 5.0});
        QCoreApplication::processEvents();
        // Declared after the shell, so it is destroyed before the page. Qt removes a destroyed
        // filter object from the widget it watched.
        TPaints paints;
        page->chart()->installEventFilter(&paints);
        row.change(markers);
        // Qt delivers a requested repaint through the event loop, so no paint need have been
        // counted before this call. At least one is asked for, since Qt may merge or repeat them.
        QCoreApplication::processEvents();
        EXPECT_GE(paints.count, 1);
    }
}

// Setters take only what a page can draw: each value that leaves no scale,
// no point or no marker is refused with an automation error naming it, and
// the page keeps what it had.
TEST(ChartObjects, SettersRefuseWhatNoPageCanDraw)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (TpageType kind : {ptsmith, ptxy}) {
        SCOPED_TRACE(kind == ptsmith ? "Smith" : "XY");
        TChartShell s;
        TChartFrame *page = s.Add(QStringLiteral("amp"), kind);
        if (kind == ptsmith)
            page->OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
        auto app = App();
        const TAutoRef chart = Get(Charts(app), "ActiveChart").ToObject();
        const TAutoRef curves = Get(chart, "Curves").ToObject();
        if (kind == ptxy) {
            Call(curves, "Add", {"Gain", 255});
            // Eighteen points at 1 to 18, with values from 9 down to -8. The frequencies 0.5 and
            // 99 in the rows below therefore lie outside the data.
            for (int f = 1; f <= 18; ++f)
                Call(Get(curves, "Items", {0}).ToObject(), "AddPointx", {double(f), 10.0 - f, 0.0});
        }
        const TAutoRef curve = Get(curves, "Items", {0}).ToObject();
        const TAutoRef markers = Get(chart, "Markers").ToObject();
        Put(chart, "Xmax", {18.0});
        Put(chart, "Xmin", {1.0});
        Put(chart, "LeftMax", {20.0});
        Put(chart, "LeftMin", {-30.0});
        const TAutoRef marker = Call(markers, "AddX", {0, 2.0}).ToObject();
        const int points = Get(curve, "PointCount").ToLong();
        // Reads the four limits through the object, once before the refused calls and once after
        // them, so that one comparison covers every row.
        const auto scale = [&] {
            return std::vector<double>{Get(chart, "Xmin").ToDouble(), Get(chart, "Xmax").ToDouble(),
                                       Get(chart, "LeftMin").ToDouble(), Get(chart, "LeftMax").ToDouble()};
        };
        const std::vector<double> before = scale();

        // The rows run one after another on the same page, and the messages quote its limits. "X
        // Max (18)" in the second row thus also shows that the refused Xmax of 1 in the first left
        // 18 in place.
        const struct {
            const char *name;
            std::function<void()> call;
            const char *says;
        } rows[] = {
            {"Xmax = Xmin", [&] { Put(chart, "Xmax", {1.0}); }, "X Max (1) must be above X Min (1)."},
            {"Xmin past Xmax", [&] { Put(chart, "Xmin", {30.0}); }, "X Max (18) must be above X Min (30)."},
            {"inverted left", [&] { Put(chart, "LeftMax", {-40.0}); }, "Left Max (-40) must be above Left Min"},
            {"NaN limit", [&] { Put(chart, "LeftMin", {nan}); }, "LeftMin nan refused: Left Min must be a number."},
            {"grid 0", [&] { Put(chart, "Xinterval", {0}); }, "Xinterval must be 1 to 50 grid divisions, not 0"},
            {"grid -3", [&] { Put(chart, "Yinterval", {-3}); }, "Yinterval must be 1 to 50 grid divisions, not -3"},
            {"NaN point", [&] { Call(curve, "AddPointx", {nan, 1.0, 0.0}); }, "The point (nan, 1, 0) is refused"},
            {"Inf point", [&] { Call(curve, "AddPoint", {std::make_shared<TPointObject>(3, inf, 0)}); },
             "The point (3, inf, 0) is refused"},
            {"NaN put", [&] { Put(curve, "Points", {0, std::make_shared<TPointObject>(1, 0, nan)}); },
             "The point (1, 0, nan) is refused"},
            {"marker at NaN", [&] { Call(markers, "AddX", {0, nan}); }, "The marker frequency nan is refused"},
            {"marker past the data", [&] { Call(markers, "AddX", {0, 99.0}); },
             "The marker frequency 99 is refused: "},
            {"Freq past the data", [&] { Put(marker, "Freq", {0.5}); }, "The marker frequency 0.5 is refused: "},
            {"Index 999", [&] { Put(marker, "Index", {999}); }, "Marker index 999 is refused: "},
            {"Index -7", [&] { Put(marker, "Index", {-7}); }, "Marker index -7 is refused: "},
            {"Xpos NaN", [&] { Put(marker, "Xpos", {nan}); }, "Xpos nan is refused"},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            const auto [code, text] = Failure(row.call);
            EXPECT_EQ(code, hrInvalidArg) << text.toStdString();
            // The text need only contain the row's words, since some messages go on to give the
            // reason after them.
            EXPECT_TRUE(text.contains(QLatin1String(row.says))) << text.toStdString();
        }
        EXPECT_EQ(scale(), before);
        EXPECT_EQ(Get(curve, "PointCount").ToLong(), points);
        EXPECT_EQ(Get(markers, "Count").ToLong(), 1);
        EXPECT_EQ(Get(marker, "Freq").ToDouble(), 2.0);
        if (kind == ptsmith) {
            // A view is set as a click on its tab sets it; no page has view 42.
            EXPECT_EQ(Failure([&] { Put(chart, "View", {42}); }).second,
                      QStringLiteral("View 42 is refused: a Smith page's views are 0 to 9"));
            Put(chart, "View", {3});
            EXPECT_EQ(page->view(), 3);
            ASSERT_NE(page->GraphTabs, nullptr);
            EXPECT_EQ(page->GraphTabs->TabIndex(), 3) << "the tab strip shows the view";
        }
        // What a page can draw is still taken, the other end first to move a range past it.
        Put(chart, "Xmax", {40.0});
        // An Xmin of 30 was refused above while Xmax was 18. It is accepted now because Xmax has
        // first gone to 40.
        Put(chart, "Xmin", {30.0});
        EXPECT_EQ(Get(chart, "Xmin").ToDouble(), 30.0);
        // Indexes count from 0, so points - 1 is the highest one accepted; on the XY page, with
        // its 18 points, that is 17.
        Put(marker, "Index", {points - 1});
        EXPECT_EQ(Get(marker, "Index").ToLong(), points - 1);
    }
}

// An MDIF page's curves hold their points in one segment per block: a
// script reads the first block's, as the chart draws them, and a Touchstone
// save through the automation call writes that block's data.
TEST(ChartObjects, AnMdifPageReadsAndSavesLikeAnyOther)
{
    QTemporaryDir dir;
    TChartShell s;
    TChartFrame *page = s.Add(QStringLiteral("gmdif"), ptsmith);
    page->OpenFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/mdif/test_2p_gmdif.mdf"));
    const TVectCurve &s21 = *page->Smith()->FindcurveX(QStringLiteral("S[2,1]"));
    ASSERT_GT(s21.SegmentCount(), 0);
    // A reference into the open page's curve and not a copy, so the page must stay open and
    // unchanged while block is in use.
    const TvectorpointArray &block = s21.FSegments.front().Values;
    ASSERT_GT(block.size(), 2u);
    auto app = App();
    const TAutoRef chart = Get(Charts(app), "ActiveChart").ToObject();
    // FindCurve's position goes straight in as the index for Items. A miss would be -1, so the
    // curve has to exist under this exact name.
    const TAutoRef curve = Get(Get(chart, "Curves").ToObject(), "Items", {Call(chart, "FindCurve", {"S[2,1]"})}).ToObject();
    ASSERT_EQ(Get(curve, "PointCount").ToLong(), int(block.size()));
    const auto last = std::dynamic_pointer_cast<TPointObject>(Get(curve, "Points", {int(block.size()) - 1}).ToObject());
    EXPECT_EQ(last->Freq, block.back().Frequency);
    EXPECT_EQ(last->Re, block.back().Data.r);

    const QString name = dir.filePath("gmdif.s2p");
    Call(chart, "SaveToFile", {name, 1, 2});
    // A separate frame reads the saved file back, so the comparison rests on what was written and
    // not on data the first page still holds.
    TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
    back.OpenFile(name);
    const TVectCurve *read = back.Smith()->FindcurveX(QStringLiteral("S[2,1]"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->points.size(), block.size());
    // The magnitude of the complex difference limits the real and the imaginary error together.
    // The small tolerance allows for numbers rounded on their way through the text file.
    for (std::size_t p = 0; p < block.size(); ++p)
        EXPECT_NEAR(CMag(read->points[p].Data - block[p].Data), 0, 1e-5) << p;
}

// SaveToFile writes what the name says: with file type 0 the extension
// decides, as in Save As (a Touchstone name a Touchstone file, ".wqd" the
// chart file); a name of another format, or of another port count, is
// refused with the reason and nothing is written.
TEST(ChartObjects, SaveToFileWritesWhatTheNameSays)
{
    QTemporaryDir dir;
    TChartShell s;
    TChartFrame *smith = s.Add(QStringLiteral("amp"), ptsmith);
    smith->OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    auto app = App();
    const TAutoRef chart = Get(Charts(app), "ActiveChart").ToObject();
    // Returns the whole text of the file, or empty text when it cannot be opened, which then fails
    // the check for the option line.
    const auto starts = [](const QString &fn) {
        QFile f(fn);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };

    const QString s2p = dir.filePath("x.s2p");
    Call(chart, "SaveToFile", {s2p, 0, 0});
    // The Touchstone option line: frequencies in GHz, S-parameters as magnitude and angle, and a
    // reference of 50 ohms.
    EXPECT_TRUE(starts(s2p).contains("# GHZ S MA R 50")) << starts(s2p).toStdString();
    TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
    back.OpenFile(s2p);
    EXPECT_EQ(back.Curvecount(), 5) << "four S curves and Gopt";
    const QString wqd = dir.filePath("x.wqd");
    Call(chart, "SaveToFile", {wqd, 0, 0});
    EXPECT_FALSE(starts(wqd).contains("#")) << "the chart file";

    // Type 0 lets the extension decide and type 1 asks for Touchstone version 1. The .s4p name is
    // tried with both, because naming the type does not lift the check on the port count.
    const struct {
        const char *name;
        int type;
        TpageType page;
        const char *says;
    } rows[] = {
        {"y.s4p", 0, ptsmith, "y.s4p names 4 ports where the page holds 2"},
        {"y.s4p", 1, ptsmith, "y.s4p names 4 ports where the page holds 2"},
        {"y.wqd", 1, ptsmith, "y.wqd is no Touchstone version 1 name"},
        {"y.pmy", 0, ptsmith, "y.pmy is no name a Smith chart page is saved under"},
        {"y.s2p", 0, ptxy, "y.s2p is no name an XY chart page is saved under"},
        {"y.wqd", 0, ptxy, "y.wqd is no name an XY chart page is saved under"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " type " << row.type);
        TAutoRef target = chart;
        if (row.page == ptxy) {
            // A page added by the shell becomes the active one, so ActiveChart gives the new XY
            // page here, while chart still stands for the Smith page.
            s.Add(QStringLiteral("xy"), ptxy);
            target = Get(Charts(app), "ActiveChart").ToObject();
        }
        const auto [code, text] = Failure([&] { Call(target, "SaveToFile", {dir.filePath(row.name), row.type, 0}); });
        EXPECT_TRUE(text.contains(QLatin1String(row.says))) << text.toStdString();
        EXPECT_NE(code, 0u);
        // A refusal has to come before the file is created. Some names occur in two rows, and a
        // file left by the first would fail the second as well.
        EXPECT_FALSE(QFile::exists(dir.filePath(row.name)));
    }
}
