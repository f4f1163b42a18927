/*
 * Entities are built as a flat list of strings that later steps recognise by their leading group
 * code. LayersOf finds layer names that way and DxfPlace rewrites coordinates in place, so both
 * depend on the exact text Group produces. DxfDocument comes last: it collects the layers, then
 * joins everything into one byte array.
 */
#include "layout/DxfRecords.h"

#include <QSet>

#include <cmath>

namespace {

QString Group(int code, const QString &value)
{
    // No line break follows the value, because DxfDocument adds one between strings when it joins
    // them.
    return QLatin1Char(' ') + QString::number(code) + QStringLiteral("\r\n") + value;
}

QString Group(int code, double value)
{
    return Group(code, DxfNumber(value));
}

// The layer names the records use, in order of first use.
QStringList LayersOf(const QStringList &records, QStringList layers)
{
    for (const QString &r : records)
        if (r.startsWith(QLatin1String(" 8\r\n"))) {
            // The four characters skipped are the blank, the 8, CR and LF, so " 8\r\nInfo" yields
            // "Info".
            const QString name = r.mid(4);
            if (!layers.contains(name))
                layers << name;
        }
    return layers;
}

} // namespace

QString DxfNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0"); // no "-0"
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    return QString::number(v, 'g', 15);
}

void DxfPolyline(QStringList &f, const Tpolygon &outline, const Tvertex &offset, const QString &layer)
{
    // Flag 70 with value 1 closes the polyline, so the first vertex is not repeated at the end; 66
    // with value 1 announces that vertices follow.
    f << Group(0, QStringLiteral("POLYLINE")) << Group(8, layer) << QStringLiteral(" 70\r\n1\r\n 66\r\n1");
    for (int i = 0; i < outline.Fsize; ++i) {
        const Tvertex &v = outline.GetVertex(i);
        f << Group(0, QStringLiteral("VERTEX")) << Group(8, layer) << Group(10, offset.x + v.x)
          << Group(20, offset.y + v.y);
    }
    f << Group(0, QStringLiteral("SEQEND"));
}

void DxfCircle(QStringList &f, const Tvertex &centre, double radius, const QString &layer)
{
    f << Group(0, QStringLiteral("CIRCLE")) << Group(8, layer) << Group(10, centre.x) << Group(20, centre.y)
      << Group(40, radius);
}

void DxfEllipse(QStringList &f, const Tvertex &centre, double width, double height, double orientation,
                const QString &layer)
{
    double major = width;
    double minor = height;
    double angle = orientation;
    // For width 2, height 6 and orientation 0, the major axis becomes 6 at 90 degrees, its end
    // lies 3 above the centre, and the ratio is 2/6.
    if (height > width) {
        major = height;
        minor = width;
        angle += 90;
    }
    const double a = angle * M_PI / 180;
    // Groups 11 and 21 hold the major axis end relative to the centre. An ellipse of zero size
    // gets ratio 1 instead of a division by zero. Groups 41 and 42 are start and end in radians,
    // here a full turn.
    f << Group(0, QStringLiteral("ELLIPSE")) << Group(8, layer) << Group(10, centre.x) << Group(20, centre.y)
      << Group(11, major / 2 * std::cos(a)) << Group(21, major / 2 * std::sin(a))
      << Group(40, major != 0 ? minor / major : 1.0) << Group(41, 0.0) << Group(42, 6.2832);
}

void DxfInsert(QStringList &f, const QString &block, const Tvertex &pos, const Tvertex &mag, double orientation)
{
    f << Group(0, QStringLiteral("INSERT")) << Group(8, QStringLiteral("Info")) << Group(2, block)
      << Group(10, pos.x) << Group(20, pos.y) << Group(41, mag.x) << Group(42, mag.y) << Group(50, orientation);
}

void DxfPlace(QStringList &f, const Tvertex &centre, double angle, const Tvertex &pos)
{
    // The value of a one-group record of that code; nothing for another record.
    const auto value = [&f](qsizetype i, int code, double &v) {
        // The head includes the line break, so code 1 cannot match code 10. Another CR after it
        // means the string holds several groups, and rewriting it would lose the others.
        const QString head = Group(code, QString());
        if (i >= f.size() || !f[i].startsWith(head) || f[i].indexOf(QLatin1Char('\r'), head.size()) >= 0)
            return false;
        bool ok = false;
        v = f[i].mid(head.size()).toDouble(&ok);
        return ok;
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        double x = 0, y = 0, a = 0;
        // Both halves of the pair must parse before either is rewritten, so an x without a y
        // directly after it stays as it was.
        if (value(i, 10, x) && value(i + 1, 20, y)) {
            // With centre (1, 0), angle 180 and pos (5, 5), the point (3, 0) is offset by (2, 0),
            // turns to (-2, 0) and lands on (3, 5).
            const Tvertex p = pos + RotateVertex(Tvertex(x, y) - centre, angle);
            f[i] = Group(10, p.x);
            f[i + 1] = Group(20, p.y);
            ++i;
        } else if (value(i, 11, x) && value(i + 1, 21, y)) {
            // An axis vector is a direction from its own centre, so neither centre nor pos may
            // enter here.
            const Tvertex p = RotateVertex(Tvertex(x, y), angle);
            f[i] = Group(11, p.x);
            f[i + 1] = Group(21, p.y);
            ++i;
        } else if (value(i, 50, a)) {
            f[i] = Group(50, a + angle);
        }
    }
}

int DxfUnitsCode(TlenUnits units)
{
    switch (units) {
    case lu_nm:
        return 12;
    case lu_um:
        return 13;
    case lu_mm:
        return 4;
    case lu_cm:
        return 5;
    case lu_m:
        return 6;
    case lu_km:
        return 7;
    case lu_mil:
        return 9;
    case lu_Inch:
        return 1;
    case lu_feet:
        return 2;
    case lu_mile:
        return 3;
    default:
        return 0;
    }
}

QByteArray DxfDocument(const QStringList &entities, const std::map<QString, QStringList> &blocks, TlenUnits units)
{
    QStringList out;
    out << Group(0, QStringLiteral("SECTION")) << Group(2, QStringLiteral("HEADER"))
        << Group(9, QStringLiteral("$ACADVER")) << Group(1, QStringLiteral("AC1009"))
        << Group(9, QStringLiteral("$INSUNITS")) << Group(70, QString::number(DxfUnitsCode(units)))
        << Group(0, QStringLiteral("ENDSEC"));

    // Layer "0" is seeded because the BLOCK records below use it, even when no entity does.
    QStringList layers = LayersOf(entities, {QStringLiteral("0")});
    for (const auto &[name, records] : blocks)
        layers = LayersOf(records, layers);
    // The table states its length first, so the entities and all blocks have to be scanned before
    // this point.
    out << Group(0, QStringLiteral("SECTION")) << Group(2, QStringLiteral("TABLES")) << Group(0, QStringLiteral("TABLE"))
        << Group(2, QStringLiteral("LAYER")) << Group(70, QString::number(layers.size()));
    for (const QString &name : layers)
        out << Group(0, QStringLiteral("LAYER")) << Group(2, name) << Group(70, QStringLiteral("0"))
            << Group(62, QStringLiteral("7")) << Group(6, QStringLiteral("CONTINUOUS"));
    out << Group(0, QStringLiteral("ENDTAB")) << Group(0, QStringLiteral("ENDSEC"));

    out << Group(0, QStringLiteral("SECTION")) << Group(2, QStringLiteral("BLOCKS"));
    // Definitions precede the ENTITIES section, whose INSERT records refer to them by name. The
    // base point is zero, so the records keep their own origin.
    for (const auto &[name, records] : blocks)
        out << Group(0, QStringLiteral("BLOCK")) << Group(8, QStringLiteral("0")) << Group(2, name)
            << Group(70, QStringLiteral("0")) << Group(10, 0.0) << Group(20, 0.0) << records
            << Group(0, QStringLiteral("ENDBLK")) << Group(8, QStringLiteral("0"));
    out << Group(0, QStringLiteral("ENDSEC"));

    out << Group(0, QStringLiteral("SECTION")) << Group(2, QStringLiteral("ENTITIES")) << entities
        << Group(0, QStringLiteral("ENDSEC")) << Group(0, QStringLiteral("EOF"));
    // The join only separates groups; the extra CR LF ends the last line.
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
