/*
 * Turns the family names stored in chart fonts into installed ones and draws text by the top-left
 * corner of its cell. ScaledChartFont links the two halves: it takes a stored font and returns the
 * one to set on the painter. The measuring and drawing functions take no font and read the
 * painter's current one, so it has to be set before they are called.
 */
#include "charts/ChartText.h"

#include "numeric/ChartGeometry.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace {

// Families tried, in order, for the Windows names that chart files carry.
QStringList Substitutes(const QString &family)
{
    const QString f = family.toLower();
    if (f == QLatin1String("times new roman") || f == QLatin1String("times"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("FreeSerif")};
    if (f == QLatin1String("courier new") || f == QLatin1String("courier") || f == QLatin1String("consolas"))
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                QStringLiteral("FreeMono")};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("FreeSans")};
}

QString LookUpFamily(const QString &family)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &f : installed)
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return f;
    // The candidates form the outer loop, so their order decides which one wins, not the order of
    // the installed list.
    for (const QString &candidate : Substitutes(family))
        for (const QString &f : installed)
            if (f.compare(candidate, Qt::CaseInsensitive) == 0)
                return f;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString InstalledFontFamily(const QString &family)
{
    static QHash<QString, QString> cache;
    // Lower case makes "Arial" and "ARIAL" share one entry. Entries are not dropped, so a family
    // installed later goes unnoticed for a name already asked.
    const QString key = family.toLower();
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, LookUpFamily(family));
    return *it;
}

int FontPixelHeight(const QFont &font)
{
    // A font sized in points, as ChartFont makes it, has a pixelSize() of -1 and is converted
    // below: 10 points give 13.33, so 13 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return std::max(1, NearestInt(font.pointSizeF() * 96.0 / 72.0));
}

QFont ScaledChartFont(const QFont &font, double scale)
{
    QFont f(font);
    f.setFamily(InstalledFontFamily(font.family()));
    f.setPixelSize(std::max(1, NearestInt(FontPixelHeight(font) * scale)));
    return f;
}

QFont ChartFont(const QString &family, int pointSize)
{
    QFont f(family);
    f.setPointSize(pointSize);
    return f;
}

TChartFont MakeChartFont(const QString &family, int pointSize, const QColor &color)
{
    return TChartFont{ChartFont(family, pointSize), color, 0};
}

int TextWidth(const QPainter &p, const QString &text) { return p.fontMetrics().horizontalAdvance(text); }

int TextHeight(const QPainter &p, const QString &) { return p.fontMetrics().height(); }

void TextOut(QPainter &p, int x, int y, const QString &text, const QColor &background)
{
    const QFontMetrics fm = p.fontMetrics();
    if (background.isValid())
        p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), background);
    // drawText() takes the baseline, so the ascent is added to the cell's top.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

void TextOutUp(QPainter &p, int x, int y, const QString &text, const QColor &background)
{
    p.save();
    p.translate(x, y);
    // After this turn the text's own x axis points up and its y axis right, so TextOut can draw at
    // the origin as usual.
    p.rotate(-90);
    TextOut(p, 0, 0, text, background);
    p.restore();
}
