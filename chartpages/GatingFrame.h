#pragma once
// The "Gate" view of a Smith page: the impulse response of every curve of
// the page on an XY chart with two vertical gate markers, and above it the
// "Gated response", each curve again with everything outside the gate cut
// away. Moving a gate marker gates again at once.

#include "analysis/TimeGating.h"
#include "chartpages/GateMarks.h"

#include <QWidget>

#include <functional>

#include <vector>

class QMenu;
class QSplitter;
class TChartModel;
class TChartPointer;
class TSmithChart;
class TXYchart;

class TGatingFrame : public QWidget {
    Q_OBJECT
public:
    // The view of the page's Smith chart (not owned); the gate starts wide
    // open, from the impulse chart's X minimum (before 0) to its X maximum.
    TGatingFrame(QWidget *Aowner, TSmithChart &Achart);

    // Rebuilds both charts from the page's curves, then gates.
    void Recompute();
    // The gated response from the positions of gate markers 0 and 1.
    void Gate();
    // Fits the gated response's scale to its curves, as a view is when first shown.
    void FitResponse();

    // The menus' commands on the impulse chart (impulse true) or the gated chart.
    void AddVerticalMarker(bool impulse);
    // Deletes the selected marker; the gate markers raise "Can not delete
    // gate markers" and stay.
    void DeleteMarker(bool impulse);
    void MarkerProperties(bool impulse);
    void AddText(bool impulse);
    // "Gating Properties": the gate's start and stop times typed in; OK moves
    // the two gate markers there and gates again.
    void GatingProperties();

    // What the user placed on both charts: the gate and the other vertical
    // markers, the point markers; kept with the page. PlaceMarks puts kept
    // ones back (marks never kept leave the view as it is) and gates again.
    TGateMarks Marks() const;
    void PlaceMarks(const TGateMarks &marks);

    // The gated chart's share of the view's height (0 .. 1), kept through
    // resizes and saved with the page.
    double SplitFraction() const;
    void SetSplitFraction(double fraction);
    // Runs when the user moves the splitter.
    std::function<void(double fraction)> OnSplitMoved;

    TSmithChart *SmithChart1 = nullptr; // the gated response
    TXYchart *ImpulseChart = nullptr;
    QSplitter *Splitter1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    struct TSource {
        TGateSamples Samples;
        TGateImpulse Impulse;
        int GatedCurve = -1;
        // The source's measured band: the resampled points below it (from 0
        // Hz, which the transform needs) are extrapolated, not data, and
        // the gated response is drawn and fitted over the band alone.
        double First = 0, Last = 0;
        bool InBand(double f) const { return f >= First * (1 - 1e-9) && f <= Last * (1 + 1e-9); }
    };
    void BuildMenus(bool impulse);
    TChartModel &Model(bool impulse) const;
    TChartPointer &Pointer(bool impulse) const;
    void Repaint(bool impulse);

    TSmithChart &Fchart;
    std::vector<TSource> Fdata;
    double FSplit = 0.5;
};
