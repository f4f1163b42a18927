#pragma once
// Polygon routines the planar editors share: booleans (through the Clipper
// library), a path of some width turned into one closed outline with its
// ends and joints, the band of an elliptic arc, circles, and turn angles.
// World geometry, y growing upwards; angles of segments in radians, turns in
// degrees. Nothing here keeps state.

#include "numeric/PolygonTypes.h"

enum Tgpc_op {
    GPC_DIFF,  // subject minus clip
    GPC_INT,   // intersection
    GPC_XOR,   // exclusive or
    GPC_UNION, // union
};

// How a path ends: square at the end vertex, a round cap, running on by half
// the width; PetCustom ends like Pet_ext here.
enum TpathEndType { Pet_flush, Pet_round, Pet_ext, PetCustom };

// How a path turns: pjt_none mitres turns under 120 degrees and cuts the
// sharper ones; pjt_trunc always cuts the outer corner; pjt_miter cuts it a
// full width out from the inner corner.
enum TpathJointType { pjt_none, pjt_trunc, pjt_miter };

// The two lines parallel to a segment at +half (left, the side of the
// segment's direction turned by +90 degrees) and -half.
struct TOffsetPair {
    TLineSeg Left;
    TLineSeg Right;
};

// Appends the outlines of subject op clip to result, each with the holes
// that lie in it cut into it from their lowest vertex (Tpolygon::MergeHole),
// so that every area is one polygon without holes. Outlines run clockwise.
// Nothing is appended when the result is empty, or when a vertex is not a
// finite number. Both operands are filled by the non-zero rule, so a path
// outline that crosses itself stays filled where it overlaps.
void PolygonBoolean(const Tpolygon &subject, const Tpolygon &clip, Tgpc_op op, TpolyArray &result);

// The same over many outlines in one pass: the subjects united op the clips
// united; for GPC_UNION all of them united; GPC_XOR with no clips keeps
// what an odd number of the subjects cover. owners, when given, gets for each
// subject the index in result of the outline it lies in (a vertex of it
// inside or on the edge), or -1 where none holds a vertex of it (what an
// intersection or a difference left of it lies elsewhere).
void OutlinesBoolean(const TpolyArray &subjects, const TpolyArray &clips, Tgpc_op op, TpolyArray &result,
                     std::vector<int> *owners = nullptr);

// (angle of s1 - angle of s2) in degrees, brought into -180..180: a
// negative turn is to the left.
double SegmentTurnAngle(const TLineSeg &s1, const TLineSeg &s2);

double VertexDistance(const Tvertex &a, const Tvertex &b);

// How far apart two closed outlines lie: 0 when they overlap, touch or one
// holds the other, else the least distance between their edges.
double PolygonGap(const Tpolygon &a, const Tpolygon &b);

// 360 div step vertices centre + (rx cos a, ry sin a), a = 0, step, ...
// degrees; none for a step that is not positive.
void CirclePolygon(const Tvertex &centre, int step, Tpolygon &poly, double rx, double ry);

// The offset lines of seg at distance half; with mode > 1 seg is first
// lengthened by half at both ends.
TOffsetPair OffsetSegment(const TLineSeg &seg, int mode, double half);

// The outline of the path drawn with the given width: left edge forwards,
// right edge backwards. An empty path leaves poly as it was; a single vertex
// is a path of length 0 (a square, or a disc with round ends).
void PathToPolygon(const Tpolygon &path, TpathEndType ends, TpathJointType joints, Tpolygon &poly, double width);
void PathToPolygonTrunc(const Tpolygon &path, TpathEndType ends, Tpolygon &poly, double width);
void PathToPolygonMiter(const Tpolygon &path, TpathEndType ends, Tpolygon &poly, double width);

// The band of an arc of the ellipse of the given diameters around the
// origin, start and sweep in degrees (one vertex per degree, Tpolygon::Arc).
// A sweep that is not a number gives an empty polygon.
void ArcToPolygon(Tpolygon &poly, double width, double height, double start, double sweep, double lineWidth);
