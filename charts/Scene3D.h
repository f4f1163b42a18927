#pragma once
// The 3-D views of the two chart controls as a scene of lines, quadrilaterals
// and outline text placed in model space, seen through a perspective camera
// and drawn back to front through QPainter. The screen, pictures, the
// clipboard and the printer all draw a view with the same routine, and no
// graphics context is needed (offscreen and under any X server alike).

#include <QColor>
#include <QPolygonF>
#include <QString>

#include <vector>

class QPainter;
class QRect;

struct TVec3 {
    double x = 0, y = 0, z = 0;
};

// A 4 x 4 transform of homogeneous points, row-major; products compose as
// the fixed-function pipeline does: (A * B) applies B first.
class TMat4 {
public:
    TMat4(); // identity
    static TMat4 Translation(double x, double y, double z);
    // A turn by `degrees` about the axis (x, y, z), counter-clockwise looking down the axis.
    static TMat4 Rotation(double degrees, double x, double y, double z);
    static TMat4 Scaling(double x, double y, double z);
    TMat4 operator*(const TMat4 &o) const;
    TVec3 Apply(const TVec3 &v) const;
    double m[4][4];
};

// The view both charts start from: the camera 8 units from the scene centre,
// looking down at 45 degrees from 45 degrees to the side, the model origin
// moved to the corner of a box of side normalSize.
TMat4 BaseView3D(double normalSize);

// The screen view of a chart's 3-D scene: what the mouse did to the base
// view (turns and shifts, composed in the model's own frame) and the angles
// turned about each axis, which pictures for other surfaces apply afresh.
struct TView3D {
    TMat4 User;
    double Fxrot = 0, FYrot = 0, FZrot = 0;
    // The view has been shown on screen: shifts are kept from then on.
    bool Shown = false;
    void Rotate(double angle, double x, double y, double z);
    void Shift(double x, double y, double z);
    // The turns of the accumulated angles about X, then Y, then Z.
    TMat4 StoredRotation() const;
};

class TScene3D {
public:
    // The transform new primitives are placed with, from model to eye space.
    TMat4 Model;

    void Line(const TVec3 &a, const TVec3 &b, const QColor &colour);
    // A quadrilateral a b c d, filled, or else its outline as a closed loop.
    void Quad(const TVec3 &a, const TVec3 &b, const TVec3 &c, const TVec3 &d, const QColor &colour, bool filled);
    // Text in the outline font, one em high, its baseline running from the
    // origin of Model along x with the glyphs rising along y.
    void Text(const QString &text, const QColor &colour);
    // The same text placed by `place` in place of Model, which stays as it was.
    void Text(const QString &text, const QColor &colour, const TMat4 &place);
    // One step of a curve's ribbon: the quadrilateral from the near edge a b
    // to the far edge c d (filled, or else its outline), both edges in black.
    void Ribbon(const TVec3 &a, const TVec3 &b, const TVec3 &c, const TVec3 &d, const QColor &colour, bool filled);
    // The advance of a text and the height of the glyph "0", in ems.
    static double TextWidth(const QString &text);
    static double DigitHeight();

    // What the scene holds, in eye space (the model itself when Model was
    // the identity): for tests and measurements.
    enum TKind { pkLine, pkQuad, pkLoop, pkText };
    struct TPrimitive {
        TKind kind;
        std::vector<TVec3> points; // a text's: every outline point
        QColor colour;
    };
    std::vector<TPrimitive> Primitives() const;
    int PrimitiveCount() const { return int(FPrims.size()); }
    // Draws the scene into a viewport of the painter (aspect 1: a viewport
    // that is not square stretches the picture). Primitives reaching behind
    // the near or beyond the far plane are left out.
    void Render(QPainter &p, const QRect &viewport) const;

private:
    struct TPrim {
        TKind kind;
        int first;    // first eye-space point
        int count;    // points (text: polygons, each run in FPolySizes)
        int polys;    // text: first entry of FPolySizes
        QRgb colour;
        double depth; // distance along the view axis, for the back-to-front order
    };
    void Add(TKind kind, const TVec3 *pts, int n, const QColor &colour);
    std::vector<TPrim> FPrims;
    std::vector<TVec3> FPoints;
    std::vector<int> FPolySizes;
};

// A platform colour value as the 3-D scenes show it: each byte / 256, so
// that white is 255/256 of full.
QColor GLColor(unsigned int colour);
