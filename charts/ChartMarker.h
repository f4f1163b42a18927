#pragma once
// Point markers. TChartMarker holds what the XY and the Smith chart's
// markers share; each chart has its own class Tmarker, in the namespace of
// its unit (XYchart::Tmarker, Vectorchart::Tmarker).

#include "charts/SmithTypes.h"
#include "numeric/Complex.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TChartCurve;
class TChartModel;

// What the readout of a marker placed at an X value beyond its curve's data
// shows in place of a value: the data say nothing there, and the end of the
// curve carried on would read as a measured value. Such a marker stands on
// the nearest end of the data.
inline constexpr const char *MarkerOutsideData = "outside the data";
class Tcurve;
class TVectCurve;

class TChartMarker {
public:
    virtual ~TChartMarker() = default;
    TChartMarker(const TChartMarker &) = delete;
    TChartMarker &operator=(const TChartMarker &) = delete;

    // Copies every field except ShowSeg and FcurveNo; nothing for a marker of another class.
    virtual void Assign(const TChartMarker &Amarker) = 0;
    virtual std::unique_ptr<TChartMarker> CloneMarker() const = 0;

    TChartCurve *Curve = nullptr; // the marked curve, not owned
    int Segment = 0;              // -1 for the main list
    int Findex = 0;               // -1 for a marker placed at an X value or frequency
    double xpos = 0;              // readout box offset, fractions of the plot
    double ypos = 0;
    int Height = 0; // readout box size in pixels, written by the painter (0: not drawn)
    int Width = 0;
    int BoxLeft = 0; // readout box corner in pixels, written by the painter
    int BoxTop = 0;
    // Where the box's offsets put its corner in the same pass: the painter
    // moves a box that would cover a point or another box, and a drag
    // starts from where the box is drawn.
    int WishedLeft = 0;
    int WishedTop = 0;
    bool IsDelta = false;
    bool ShowCurve = false;
    bool ShowSeg = false;
    double Freq = 0; // the X value or frequency of a marker placed there
    TChartModel *Parentchart = nullptr;
    // The index of the marker's curve as a chart-file reader found it.
    int FcurveNo = 0;

protected:
    TChartMarker() = default;
    void AssignCommon(const TChartMarker &Amarker);
};

// The X value or frequency a marker stands at: its point's for a marker on a
// point, the value it was placed at for one placed at an X value. 0 for a
// marker whose point is not on its curve.
double MarkerFrequency(const TChartMarker &marker);
// Puts a point marker on the point of its list (its segment, or the main
// points) whose X value lies nearest x. False, and the marker unchanged,
// when x lies outside the list's X values (beyond its first and last by
// more than a millionth of their span) or the list is empty; a marker placed
// at an X value keeps that value and is always true.
bool MoveMarkerTo(TChartMarker &marker, double x);

// The point markers of a curve keep their frequencies while the curve is
// computed again on other points (another sweep, another range): made
// before the points change, Restore puts each on the point nearest its
// frequency once the curve holds its new ones, and takes away with a word in
// the message pane one whose frequency the curve no longer reaches. Markers
// placed at a frequency keep it by themselves. A curve left empty (a run
// that failed) moves nothing.
class TKeptMarkers {
public:
    TKeptMarkers(TChartModel &chart, const TChartCurve *curve);
    // xunits: the unit the message gives the frequency in.
    void Restore(const QString &xunits);

private:
    TChartModel &FChart;
    const TChartCurve *FCurve;
    std::vector<std::pair<TChartMarker *, double>> FKept;
};

namespace XYchart {
class Tmarker final : public TChartMarker {
public:
    Tmarker() = default;
    void Assign(const TChartMarker &Amarker) override;
    std::unique_ptr<TChartMarker> CloneMarker() const override { return clone(); }
    std::unique_ptr<Tmarker> clone() const;
    Tcurve *XYCurve() const;
};
} // namespace XYchart

namespace Vectorchart {
class Tmarker final : public TChartMarker {
public:
    explicit Tmarker(TChartModel *Aparent);
    void Assign(const TChartMarker &Amarker) override;
    std::unique_ptr<TChartMarker> CloneMarker() const override { return Clone(); }
    std::unique_ptr<Tmarker> Clone() const;
    // None for a stability marker.
    TVectCurve *VectCurve() const;

    int Number = 0;
    int angle = 0;
    double Ri = 0; // stability circles of a stability marker: radii and centres
    double Ro = 0;
    Tcomplex Ci;
    Tcomplex Co;
    double lxpos = 0; // readout box offset on the rectangular chart types
    double lypos = 0;
    // The chart type the marker was placed in; it is drawn only there.
    Tcharttype charttype = Zsmith;
};
} // namespace Vectorchart
