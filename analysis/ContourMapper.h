#pragma once
// Contour lines of one measured quantity of a load-pull data set, for the
// Smith chart: a thin-plate spline through the scattered points (gathered
// first when there are many, GatherFitPoints), sampled on a square grid over
// the points' box, and the lines of each requested level traced through the
// grid. The crossings, converted from normalised impedance to reflection
// coefficient, are collected as plain segments that a Smith chart curve
// takes over (one named segment per level, further unnamed segments for the
// level's other lines).

#include "numeric/Complex.h"
#include "numeric/Rmatrix.h"
#include "numeric/ThinPlateSpline.h"

#include <memory>
#include <string>
#include <vector>

// Scattered load-pull points: normalised impedances x + jy and one value
// array per measured quantity, each as long as x.
struct TLoadPullPoints {
    std::vector<double> x, y;
    std::vector<std::vector<double>> quantities;
    int Count() const { return static_cast<int>(x.size()); }
};

struct TContourPoint {
    Tcomplex gamma;   // reflection coefficient
    double level = 0; // the contour level, the curve point's frequency value
};

struct TContourSegment {
    std::string name; // the level's text on the first segment of a level, else empty
    std::vector<TContourPoint> points;
};

// Moves each level's label onto a line of its own level and spreads the
// labels (a curve draws a segment's name at its first point): the named
// segment of a level takes the level's longest line and begins at the point
// of its middle half most clear of the labels placed before; a closed line
// is turned to begin there, an open one is cut there, its first part
// following as an unnamed segment.
void PlaceLevelLabels(std::vector<TContourSegment> &segments);

// What a contour run leaves: the segments in the order a curve takes them,
// and the surface they were traced on, for the readout of its value under
// the mouse (none when no surface could be fitted).
class TContourSegments
{
public:
    std::vector<TContourSegment> segments;
    std::shared_ptr<const TThinPlateSpline> Surface;

    void AddSegment(const std::string &name) { segments.push_back({name, {}}); }
    void NewSegment() { segments.push_back({}); }
    // Appends to the last segment (making an unnamed one when there is none).
    void AddPoint(const Tcomplex &gamma, double level);
    int PointCount() const;
};

class TContourMapper
{
public:
    // Keeps the data (not owned); it must outlive the mapper.
    explicit TContourMapper(const TLoadPullPoints &Adata);

    TContourSegments *curve = nullptr;
    int NumberOfX = 0, NumberOfY = 0;
    int XSubPoint = 0, YSubPoint = 0;             // the point at or below the level
    int XReferencePoint = 0, YReferencePoint = 0; // the point above it
    double ContourValue = 0;
    std::unique_ptr<TThinPlateSpline> Tps;
    TRmatrix Oarray; // the sampled grid, [x index][y index]
    const TLoadPullPoints &Data;
    int Cnt = 200;
    int Lastindex = -1;
    // Told how far Solve has come; it may raise to stop it (see TFitProgress).
    TFitProgress Progress;

    // Fits the spline through quantity Measindex and samples it on a
    // Cnt x Cnt grid; without points, or when the fit fails, the grid stays empty.
    void Solve(int Measindex);
    // Takes over a surface already fitted through quantity Measindex (the
    // data set's own), so that contouring it fits nothing again. The grid
    // spans the box of the mapper's points, or the spline's when it has none.
    void Adopt(const TThinPlateSpline &spline, const TRmatrix &grid, int Measindex);
    // One named segment per level (its text in the user's number format),
    // each followed by the lines of that level as traced (PlaceLevelLabels
    // readies them for a chart); Acurve.Surface takes the fitted surface.
    void ContourChart(TContourSegments &Acurve, int MeasIndex, const std::vector<double> &levels);
    void Contour(const TRmatrix &Zgrid, double TourValue);

private:
    void TraceContour(const TRmatrix &Zgrid);
    void Interpolate(double XRef, double YRef, double ZRef, double XSub, double YSub, double ZSub);
    bool Above(double z) const { return z > ContourValue; }
    // Returns the edge mark at [i, j] and sets it.
    bool SwitchSet(int i, int j);

    std::vector<bool> BitArray; // NumberOfX x NumberOfY marks, by rows of x
    // The data box the grid spans: the points' own, or an adopted spline's.
    double FXMin = 0, FXInvRange = 0, FYMin = 0, FYInvRange = 0;
};
