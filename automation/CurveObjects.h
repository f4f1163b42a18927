#pragma once
// The curve collection, the curve object and the marker collection and
// marker object of a chart. Each refers to its page through a guarded
// reference and to its curve or marker by number, fixed when it was made: a
// number the chart no longer has fails with the list's index message.

#include "automation/AutoObject.h"

#include <QPointer>

#include "chartpages/ChartFrame.h"
class TChartCurve;
class TChartMarker;

class TCurveObject : public TAutoObject {
public:
    TCurveObject(TChartFrame *page, int number) : FPage(page), FNumber(number) {}
    int Number() const { return FNumber; }
    TChartFrame &Page() const;
    TChartCurve &Curve() const;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    QPointer<TChartFrame> FPage;
    int FNumber;
};

class TCurvesObject : public TAutoObject {
public:
    explicit TCurvesObject(TChartFrame *page);
    TChartFrame &Page() const;
    std::vector<std::shared_ptr<TCurveObject>> Items;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    QPointer<TChartFrame> FPage;
};

class TMarkerObject : public TAutoObject {
public:
    TMarkerObject(TChartFrame *page, int number) : FPage(page), FNumber(number) {}
    TChartMarker &Marker() const;
    TChartFrame &Page() const;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    QPointer<TChartFrame> FPage;
    int FNumber;
};

class TMarkersObject : public TAutoObject {
public:
    explicit TMarkersObject(TChartFrame *page);
    TChartFrame &Page() const;
    std::vector<std::shared_ptr<TMarkerObject>> Items;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    QPointer<TChartFrame> FPage;
};
