#pragma once
// The "Gate" view of a Smith page: the impulse response of every curve of
// the page on an XY chart with two vertical gate markers, and above it the
// "Gated response", each curve again with everything outside the gate cut
// away. Moving a gate marker gates again at once.

#include "analysis/TimeGating.h"

#include <QWidget>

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

    // The menus' commands on the impulse chart (impulse true) or the gated chart.
    void AddVerticalMarker(bool impulse);
    // Deletes the selected marker; the gate markers raise "Can not delete
    // gate markers" and stay.
    void DeleteMarker(bool impulse);
    void MarkerProperties(bool impulse);
    void AddText(bool impulse);

    TSmithChart *SmithChart1 = nullptr; // the gated response
    TXYchart *ImpulseChart = nullptr;
    QSplitter *Splitter1 = nullptr;

private:
    struct TSource {
        TGateSamples Samples;
        TGateImpulse Impulse;
        int GatedCurve = -1;
    };
    void BuildMenus(bool impulse);
    TChartModel &Model(bool impulse) const;
    TChartPointer &Pointer(bool impulse) const;
    void Repaint(bool impulse);

    TSmithChart &Fchart;
    std::vector<TSource> Fdata;
};
