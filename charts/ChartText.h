#pragma once
// Text on chart surfaces, shared by the XY and Smith chart controls.
//
// Chart fonts keep the family names that chart files carry ("Arial"); when a
// font is used for drawing, that name is mapped once to an installed family
// and its height is scaled to the surface. Texts are placed as the charts
// specify them: by the top-left corner of the text cell, not by the baseline.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>

class QPainter;

// A chart font: the font with the family name as stored, and its colour.
// Escapement is in tenths of a degree; the Y titles' font runs at 900.
struct TChartFont {
    QFont Font;
    QColor Color = Qt::black;
    int Escapement = 0;
    bool operator==(const TChartFont &) const = default;
};

// An installed family standing in for `family` (Windows names such as
// "Arial", "Times New Roman", "Courier New" map to metric-compatible or
// similar families). Looked up once per name.
QString InstalledFontFamily(const QString &family);

// The font's own height in pixels at 96 dots per inch.
int FontPixelHeight(const QFont &font);

// The font for drawing: the installed family and a pixel height of the own
// height times `scale`, rounded halves to even (at least 1).
QFont ScaledChartFont(const QFont &font, double scale);

// A new chart font: family name as stored, size in points.
QFont ChartFont(const QString &family, int pointSize);
TChartFont MakeChartFont(const QString &family, int pointSize, const QColor &color = Qt::black);

// Width and height of a text's cell in the painter's current font.
int TextWidth(const QPainter &p, const QString &text);
int TextHeight(const QPainter &p, const QString &text);

// Draws `text` with the top-left corner of its cell at (x, y), in the pen's
// colour. With a valid `background` the cell is filled with it first.
void TextOut(QPainter &p, int x, int y, const QString &text, const QColor &background = QColor());

// Draws `text` turned by 90 degrees so that it runs upwards from (x, y); the
// cell occupies x .. x + height to the right of that point.
void TextOutUp(QPainter &p, int x, int y, const QString &text, const QColor &background = QColor());
