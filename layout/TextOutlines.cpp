#include "layout/TextOutlines.h"

#include "numeric/Errors.h"
#include "numeric/PolyUtils.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <iterator>

namespace {

constexpr double kCellHeight = 400;

// A piece of the outline is flattened at t = 0, 0.1, ... 0.9 (t summed in
// single precision, each point rounded to it), then its end point.
// p0 by value: it is the contour's own last vertex, which the first addition may move.
void AddCurvePoints(Tpolygon &contour, Tvertex p0, const Tvertex &p1, const Tvertex &p2, const Tvertex &p3)
{
    float t = 0;
    for (int k = 0; k < 10; ++k, t += 0.1f) {
        const double u = 1 - double(t), w = t;
        const Tvertex p = p0 * Tvertex(u * u * u) + p1 * Tvertex(3 * u * u * w) + p2 * Tvertex(3 * u * w * w) +
                          p3 * Tvertex(w * w * w);
        contour.AddVertex(float(p.x), float(p.y));
    }
    contour.AddVertex(p3);
}

// Drops each vertex equal to the one before it, and a last one that only
// closes the contour.
Tpolygon WithoutRepeats(const Tpolygon &c)
{
    Tpolygon r;
    for (int k = 0; k < c.Fsize; ++k) {
        const Tvertex &v = c.GetVertex(k);
        if (r.Fsize > 0 && v.x == r.Last().x && v.y == r.Last().y)
            continue;
        r.AddVertex(v);
    }
    if (r.Fsize > 1 && r.Last().x == r.First().x && r.Last().y == r.First().y)
        r.DeleteVertex(r.Fsize - 1);
    return r;
}

// The contours of a glyph path, y turned upwards.
TpolyArray Contours(const QPainterPath &path)
{
    TpolyArray contours;
    Tpolygon current;
    auto at = [&](int k) {
        const QPainterPath::Element e = path.elementAt(k);
        return Tvertex(e.x, -e.y);
    };
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (e.isMoveTo()) {
            if (current.Fsize > 0)
                contours.push_back(WithoutRepeats(current));
            current.Clear();
            current.AddVertex(at(k));
        } else if (e.isLineTo()) {
            current.AddVertex(at(k));
        } else if (e.isCurveTo() && k + 2 < path.elementCount() && current.Fsize > 0) {
            AddCurvePoints(current, current.Last(), at(k), at(k + 1), at(k + 2));
            k += 2;
        }
    }
    if (current.Fsize > 0)
        contours.push_back(WithoutRepeats(current));
    return contours;
}

// Cuts each counter into the outline that encloses it, the lowest counter
// first. A difference that does not give exactly one outline leaves the pair
// as it is, and the search moves on.
void MergeCounters(TpolyArray &polys)
{
    int r = 0;
    while (r < int(polys.size()) - 1) {
        int best = -1;
        for (int n = int(polys.size()) - 1; n >= 1; --n) {
            if (n == r)
                continue;
            if (polys[std::size_t(n)].Encloses(polys[std::size_t(r)]))
                std::swap(polys[std::size_t(n)], polys[std::size_t(r)]);
            if (polys[std::size_t(r)].Encloses(polys[std::size_t(n)]) &&
                (best < 0 || polys[std::size_t(n)].LowestVal().y < polys[std::size_t(best)].LowestVal().y))
                best = n;
        }
        if (best < 0) {
            ++r;
            continue;
        }
        TpolyArray diff;
        PolygonBoolean(polys[std::size_t(r)], polys[std::size_t(best)], GPC_DIFF, diff);
        if (diff.size() != 1) {
            ++r;
            continue;
        }
        polys[std::size_t(r)] = std::move(diff.front());
        polys.erase(polys.begin() + best);
        if (best < r)
            --r;
    }
}

} // namespace

QRawFont OutlineFont(const QString &fontName)
{
    QFont font(fontName);
    font.setPixelSize(int(kCellHeight));
    font.setStyleStrategy(QFont::PreferOutline);
    QRawFont raw = QRawFont::fromFont(font);
    const double cell = raw.isValid() ? raw.ascent() + raw.descent() : 0;
    if (!(cell > 0))
        throw ETrellinError(("No outline font can be had for \"" + fontName + "\".").toStdString());
    raw.setPixelSize(raw.pixelSize() * kCellHeight / cell);
    return raw;
}

TpolyArray GlyphToPolygons(const QRawFont &font, char32_t ch)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    TpolyArray polys = glyphs.isEmpty() ? TpolyArray() : Contours(font.pathForGlyph(glyphs.front()));
    polys.erase(std::remove_if(polys.begin(), polys.end(), [](const Tpolygon &p) { return p.Fsize < 3; }),
                polys.end());
    if (polys.empty())
        return TpolyArray(1);
    MergeCounters(polys);
    return polys;
}

TtextArray TextToGlyphPolygons(const QString &text, const QString &fontName)
{
    TtextArray chars;
    if (text.isEmpty())
        return chars;
    const QRawFont font = OutlineFont(fontName);
    for (char32_t ch : text.toUcs4())
        chars.push_back(GlyphToPolygons(font, ch));
    return chars;
}

TpolyArray TextToPolygons(const QString &text, const QString &fontName)
{
    const TtextArray chars = TextToGlyphPolygons(text, fontName);
    TpolyArray result;
    if (chars.empty())
        return result;
    double average = 0;
    for (const TpolyArray &c : chars) {
        const TPextents e = PolyArrayExtents(c);
        average += e.Right - e.Left;
    }
    average /= double(chars.size());

    result = chars.front();
    TPextents run = PolyArrayExtents(chars.front());
    for (std::size_t c = 1; c < chars.size(); ++c) {
        // The extents of the whole character: those of its last polygon
        // alone (the dots of an umlaut, a ring of "%") let the next one overlap it.
        TpolyArray moved;
        for (const Tpolygon &p : chars[c])
            moved.push_back(p + Tvertex(run.Right, 0));
        TPextents e2 = PolyArrayExtents(moved);
        // A character without outline advances by the average width.
        if (e2.Left == 0 && e2.Right == 0) {
            e2 = run;
            e2.Right += average;
        }
        std::move(moved.begin(), moved.end(), std::back_inserter(result));
        run.Left = std::min(run.Left, e2.Left);
        run.Right = std::max(run.Right, e2.Right) + average / 3;
        run.top = std::max(run.top, e2.top);
        run.bot = std::min(run.bot, e2.bot);
    }
    return result;
}
