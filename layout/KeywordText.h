#pragma once
// The small text forms of the planar editors' keyword files (layer stacks,
// cell libraries, geometries): reals as the shortest text that reads back
// to the same double, with a point whatever the locale, booleans as "-1"
// and "0".

#include <QString>

class TFileParser;

QString RealText(double x);
QString BoolText(bool b);

// The next keyword line of a block; raises the reading error "The file ends
// before the "<end>" of <what>." when the text ends first.
QString NextBlockLine(TFileParser &F, const QString &end, const QString &what);
