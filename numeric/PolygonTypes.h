#pragma once
// Plane geometry of the drawing editors: a point, a segment, a bounding box
// and a growable polygon with its editing operations. Coordinates are in the
// editor's units with y growing upwards (positive angles turn
// counter-clockwise). Vertices compare equal within 1e-6.

#include <string>
#include <vector>

struct Tvertex {
    double x = 0;
    double y = 0;

    constexpr Tvertex() = default;
    // A number stands for the vertex (v, v).
    constexpr Tvertex(double v) : x(v), y(v) {}
    constexpr Tvertex(double ax, double ay) : x(ax), y(ay) {}

    Tvertex &operator+=(const Tvertex &v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Tvertex &operator-=(const Tvertex &v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }

    // "x,y", each as general number text in the user's number format.
    std::string AsString() const;
};

constexpr double kVertexTolerance = 1e-6;

inline Tvertex operator+(Tvertex a, const Tvertex &b) { return {a.x + b.x, a.y + b.y}; }
inline Tvertex operator-(Tvertex a, const Tvertex &b) { return {a.x - b.x, a.y - b.y}; }
inline Tvertex operator*(Tvertex a, const Tvertex &b) { return {a.x * b.x, a.y * b.y}; }
inline Tvertex operator/(Tvertex a, const Tvertex &b) { return {a.x / b.x, a.y / b.y}; }
inline Tvertex operator-(const Tvertex &a) { return {-a.x, -a.y}; }
// Equal when both coordinates differ by less than the tolerance.
bool operator==(const Tvertex &a, const Tvertex &b);
// Unequal when some coordinate differs by more than the tolerance; a
// difference of exactly the tolerance is neither equal nor unequal.
bool operator!=(const Tvertex &a, const Tvertex &b);

struct TLineSeg {
    Tvertex P1;
    Tvertex P2;

    double Length() const;
    // Direction from P1 to P2 in radians.
    double Angle() const;
    // Lengthens the segment by a: at P1 when bit 0 of What is set, at P2 when bit 1 is.
    void Extend(double a, int What);
    // Crossing point of the two infinite lines (LineIntersection).
    Tvertex Intersect(const TLineSeg &p2) const;
};

TLineSeg LineSeg(const Tvertex &P1, const Tvertex &P2);

struct TPextents {
    double Left = 0;
    double top = 0;
    double Right = 0;
    double bot = 0;

    void clear();
    // Widens the box to hold e.
    void Merge(const TPextents &e);
};

class Tpolygon {
public:
    Tpolygon() = default;
    explicit Tpolygon(int Asize);

    void SetSize(int Asize);
    void Clear();
    Tpolygon Copy() const;
    Tpolygon Slice(int Start, int Acount) const;

    const Tvertex &GetVertex(int Aindex) const { return FVertices[static_cast<std::size_t>(Aindex)]; }
    void SetVertex(int Aindex, const Tvertex &Avalue) { FVertices[static_cast<std::size_t>(Aindex)] = Avalue; }
    const Tvertex &First() const { return GetVertex(0); }
    const Tvertex &Last() const { return GetVertex(Fsize - 1); }
    TLineSeg GetSegment(int Aindex) const;

    void AddVertex(const Tvertex &Avertex);
    void AddVertex(double x, double y) { AddVertex(Tvertex(x, y)); }
    void Append(const Tpolygon &P);
    void Insert(int Apos, const Tvertex &Val);
    void DeleteVertex(int Apos);
    // Opens a gap of Size vertices at Apos for the caller to fill.
    void expand(int Apos, int Size);
    void CloseEnd();
    bool HasEndVertex(const Tvertex &pt) const;

    TPextents Getextents() const;
    Tvertex GetCenter();
    Tvertex Centralize();
    double Getwidth() const;
    double Getheight() const;
    // Signed area, positive for counter-clockwise order.
    double Area() const;
    bool IsClockwise() const { return Area() < 0; }
    int Lowest() const;
    Tvertex LowestVal() const;
    // Even-odd rule; points on an edge may fall either way.
    bool PointInside(const Tvertex &pt) const;
    bool Encloses(const Tpolygon &P) const;

    void Translate(const Tvertex &Aoffset);
    void Scale(const Tvertex &Ascale);
    // Scale about the origin; nothing happens for exactly 1, or a Value equal to (1, 1).
    void Mult(double Value);
    void Mult(const Tvertex &Value);
    // Scale about the centre of the extents, with Mult's exception for 1.
    void Magnify(double Value);
    void Magnify(const Tvertex &Value);
    // Turns about the origin by Angle degrees.
    void Rotate(double Angle);
    void FlipX();
    void FlipY();

    void Rect(double width, double height);
    // 360 div delta vertices at delta-degree steps; delta <= 0 gives none.
    void Ellipse(double width, double height, int delta);
    // The band of an elliptic arc, one vertex per degree on each edge; a
    // sweep past 360 degrees counts as 360, one that is no number gives none.
    void Arc(double width, double height, double start, double delta, double Thickness);
    // Points on the circle from Start to Stop degrees in steps of Prec; a
    // Prec that is not positive, or a non-finite angle, gives no points.
    void ArcToPoly(const Tvertex &Pos, double Rad, double Start, double Stop, double Prec);

    void Simplify(double Tol, bool Opt, bool Trunc);
    void Optimise(bool diag);
    void Orthagonol();
    // Joins an open outline that shares an end point with this one.
    void Merge(const Tpolygon &P);
    // Joins a hole to this outline by a bridge straight down from its lowest vertex.
    void MergeHole(const Tpolygon &Hole);

    std::vector<Tvertex> FVertices;
    int Fsize = 0;
    int Falloc = 0;
    Tvertex Fcenter;
    TPextents FExtents;
    // The layout editors' layer and source object; not owned.
    void *Layer = nullptr;
    void *Source = nullptr;

private:
    void Grow(bool reachTriggers);
    void ShrinkIfSpare();
    void Resize(int n);
    void ScaleAboutCentre(const Tvertex &Value);
};

using TpolyArray = std::vector<Tpolygon>;

// Vertex k of the left polygon combined with vertex k of the right one (the
// result has the left polygon's size), or with a single vertex.
Tpolygon operator+(const Tpolygon &a, const Tpolygon &b);
Tpolygon operator-(const Tpolygon &a, const Tpolygon &b);
Tpolygon operator*(const Tpolygon &a, const Tpolygon &b);
Tpolygon operator+(const Tvertex &v, const Tpolygon &P);
Tpolygon operator-(const Tvertex &v, const Tpolygon &P);
Tpolygon operator*(const Tvertex &v, const Tpolygon &P);
Tpolygon operator+(const Tpolygon &P, const Tvertex &v);
Tpolygon operator-(const Tpolygon &P, const Tvertex &v);
Tpolygon operator*(const Tpolygon &P, const Tvertex &v);

void DeletePolygon(int index, TpolyArray &polys);
TPextents PolyArrayExtents(const TpolyArray &polys);
// Turns v about the origin by angle degrees.
Tvertex RotateVertex(const Tvertex &v, double angle);
// (radius·cos, radius·sin) with the angle in radians.
Tvertex PolarVertex(double radius, double angle);
// centre + radius·(cos, sin) with the angle in degrees.
Tvertex CirclePoint(const Tvertex &centre, double radius, double angle);
// Crossing point of the lines AB and CD; B when they are parallel (within
// rounding: sines of 1e-9 and less).
Tvertex LineIntersection(const Tvertex &A, const Tvertex &B, const Tvertex &C, const Tvertex &D);
// Distance of P from the line AB.
double LineDistance(const Tvertex &A, const Tvertex &B, const Tvertex &P);
