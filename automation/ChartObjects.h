#pragma once
// The chart collection and the chart object. The collection lists the
// project's chart pages as they stood when it was made (and those added
// through it); a chart object wraps one page through a guarded reference, so
// a call after the page closed fails with "object no longer exists".

#include "automation/AutoObject.h"
#include "automation/Enumerable.h"

#include <QPointer>

#include <functional>

class TCOMTrellin;
#include "chartpages/ChartFrame.h"
class TCurvesObject;
class TMarkersObject;

class TChartObject : public TAutoObject {
public:
    TChartObject(TChartFrame *page, std::weak_ptr<TCOMTrellin> parent);
    ~TChartObject() override;

    // The page, or "object no longer exists".
    TChartFrame &Page() const;
    TChartFrame *PageOrNull() const { return FPage; }

    // A sink on the chart's events makes its data changes reach the
    // application object's sink as OnChartChanged.
    void Advise(std::shared_ptr<TEventSink> sink) override;
    void Unadvise(const TEventSink *sink) override;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

    std::shared_ptr<TCurvesObject> Curves();
    std::shared_ptr<TMarkersObject> Markers();
    QString OnChangeText;

private:
    void DataChanged();
    void RemoveHandler();

    QPointer<TChartFrame> FPage;
    std::weak_ptr<TCOMTrellin> FParent;
    std::shared_ptr<TCurvesObject> FCurves;
    std::shared_ptr<TMarkersObject> FMarkers;
    std::shared_ptr<TEventSink> FEvents;
    // The page's handler before ours, called first by ours.
    std::function<void(TChartFrame *)> FPrevious;
    bool FInstalled = false;
};

class TChartsObject : public TAutoObject, public TEnumerable {
public:
    // Filled from the project's chart pages.
    explicit TChartsObject(std::weak_ptr<TCOMTrellin> parent);

    int Count() const { return int(FCharts.size()); }
    std::shared_ptr<TChartObject> Item(int index) const;
    std::shared_ptr<TChartObject> Add(int chartType);
    std::shared_ptr<TChartObject> ActiveChart() const;
    // The first chart whose title is Title in any case; nothing when none.
    std::shared_ptr<TChartObject> FindChart(const QString &title) const;

    // The enumeration: up to count charts from the position; fewer than
    // asked (the platform's S_FALSE) shows in the size of the result.
    std::vector<std::shared_ptr<TChartObject>> Next(int count);
    // False (S_FALSE) when the skip passes the end: the position stays on the last chart.
    bool Skip(int count);
    void Reset() { FIndex = 0; }
    int Position() const { return FIndex; }

    std::vector<TAutoRef> EnumNext(int count) override;
    bool EnumSkip(int count) override { return Skip(count); }
    void EnumReset() override { Reset(); }

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    std::weak_ptr<TCOMTrellin> FParent;
    std::vector<std::shared_ptr<TChartObject>> FCharts;
    int FIndex = 0;
};
