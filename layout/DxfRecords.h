#pragma once
// A layout's drawing entities as DXF groups. Each string of the list holds a
// group: its code with one leading blank, CR LF, its value (one string holds
// two groups, the polyline's flags). Coordinates are world coordinates
// unscaled; numbers are general text of up to 15 digits with a point. The
// items append their own entities; DxfDocument frames the list as a file.

#include "numeric/PolygonTypes.h"
#include "numeric/UnitTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

// A number as the entity records write it.
QString DxfNumber(double v);

// One closed outline: POLYLINE, its vertices offset by offset, SEQEND; the
// layer group follows POLYLINE and every VERTEX.
void DxfPolyline(QStringList &f, const Tpolygon &outline, const Tvertex &offset, const QString &layer);
void DxfCircle(QStringList &f, const Tvertex &centre, double radius, const QString &layer);
// An ellipse of the given width and height turned by orientation degrees.
// DXF wants the minor-to-major ratio at most 1: a tall ellipse takes its
// major axis along its height.
void DxfEllipse(QStringList &f, const Tvertex &centre, double width, double height, double orientation,
                const QString &layer);
// A placed library cell: always on the layer "Info".
void DxfInsert(QStringList &f, const QString &block, const Tvertex &pos, const Tvertex &mag, double orientation);

// Moves entity records as a block shows them: every point (groups 10/20)
// about centre, turned by angle degrees, to pos; axis vectors (11/21) turned;
// insertion angles (50) increased by angle.
void DxfPlace(QStringList &f, const Tvertex &centre, double angle, const Tvertex &pos);

// A whole DXF file around entity records, in the R12 frame the board
// houses' tools all read (ELLIPSE came later, but readers take it there
// too; ezdxf does): the header, the layer table of
// every layer the records name, a block definition per name in blocks (its
// own entity records, drawn about the block's origin), the entities and the
// end of file. Lines end in CR LF. The header says the unit of the
// coordinates ($INSUNITS), so that a board house need not guess.
QByteArray DxfDocument(const QStringList &entities, const std::map<QString, QStringList> &blocks = {},
                       TlenUnits units = lu_mm);
// The header's $INSUNITS code of a length unit (4 for millimetres); 0,
// unitless, for a unit DXF has no code for.
int DxfUnitsCode(TlenUnits units);
