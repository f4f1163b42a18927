#pragma once
// Text as filled polygons, so that lettering can go on a metal or marking
// layer as ordinary geometry. The glyph outlines come from the font file
// through Qt (QRawFont); quadratic and cubic pieces are flattened into ten
// steps each, the counters of letters ("o", "A", "B") are cut into their
// outlines, and the characters are set side by side. Units: the font's cell
// (ascent + descent) is 400 high, x to the right, y up, the origin on the
// base line. Needs a QGuiApplication (the font database).
//
// Arial, Helvetica, Times New Roman and Courier New resolve to the
// metric-compatible Liberation fonts where they are installed, so that
// outlines are the same on every machine.

#include "numeric/PolygonTypes.h"

#include <QString>

#include <vector>

class QRawFont;

// One TpolyArray per character.
using TtextArray = std::vector<TpolyArray>;

// The polygons of all characters in a row: each character moved on to the
// right edge of those before it, with a gap of a third of the average
// character width after the second and later ones; a blank advances by the
// average width.
TpolyArray TextToPolygons(const QString &text, const QString &fontName);
// Each character's polygons in its own glyph units.
TtextArray TextToGlyphPolygons(const QString &text, const QString &fontName);
// One character's polygons, counters merged; a character without outline
// (a blank) gives one empty polygon.
TpolyArray GlyphToPolygons(const QRawFont &font, char32_t ch);

// The font for outlines of that family, its cell 400 units high. Raises
// ETrellinError when no font can be had.
QRawFont OutlineFont(const QString &fontName);
