#include "ui/ShellIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace {

// The rounded tile under a glyph: a window shows dozens of glyphs on a few
// tiles, so each tile is drawn once per colour and size.
QPixmap Tile(const QColor &tile, int size)
{
    const QString key = QStringLiteral("trellin-tile-%1-%2").arg(tile.rgba(), 8, 16, QLatin1Char('0')).arg(size);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, size - 1, size - 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, tile.lighter(135));
    g.setColorAt(1, tile);
    p.setPen(QPen(tile.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, size / 5.0, size / 5.0);
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

constexpr int kHeadingPixels = 20;

// The glyph drawn at the size asked for, when first asked. Its letters are
// the heading font, scaled to the tile (a font of its own for every size
// would be looked up and set up anew for each): three letters fill 9, two 11
// and one 15 of every 24 pixels.
QPixmap DrawGlyph(const QString &glyph, const QColor &tile, int size)
{
    QPixmap pm = Tile(tile, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(HeadingFont());
    p.setPen(Qt::white);
    const double letters = glyph.size() > 2 ? 9 : glyph.size() > 1 ? 11 : 15;
    const double k = size * letters / 24.0 / kHeadingPixels;
    p.translate(size / 2.0, size / 2.0);
    p.scale(k, k);
    const double room = 4.0 * size / k;
    p.drawText(QRectF(-room / 2, -room / 2, room, room), Qt::AlignCenter, glyph);
    return pm;
}

// The largest side a glyph is drawn at; a larger size gets this one.
constexpr int kMaxGlyphSide = 32;

class TGlyphEngine final : public QIconEngine {
public:
    TGlyphEngine(QString glyph, QColor tile) : FGlyph(std::move(glyph)), FTile(tile) {}
    QIconEngine *clone() const override { return new TGlyphEngine(FGlyph, FTile); }
    QString key() const override { return QStringLiteral("TGlyphEngine"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(kMaxGlyphSide, kMaxGlyphSide)};
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kMaxGlyphSide});
        return {side, side};
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize size = actualSize(rect.size(), mode, state);
        const QRect at(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                       size.width(), size.height());
        painter->drawPixmap(at, pixmap(size, mode, state));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize want = actualSize(size, mode, state);
        if (want.isEmpty())
            return {};
        const int key = want.width() * 8 + int(mode);
        if (const auto at = FDrawn.constFind(key); at != FDrawn.constEnd())
            return *at;
        QPixmap pm = DrawGlyph(FGlyph, FTile, want.width());
        if (mode != QIcon::Normal) {
            QStyleOption opt(0);
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        FDrawn.insert(key, pm);
        return pm;
    }

private:
    QString FGlyph;
    QColor FTile;
    QHash<int, QPixmap> FDrawn;
};

} // namespace

QFont HeadingFont()
{
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(kHeadingPixels);
    return f;
}

QIcon GlyphIcon(const QString &glyph, const QColor &tile) { return QIcon(new TGlyphEngine(glyph, tile)); }

QIcon FolderIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6, 3.5);
    path.lineTo(7.5, 5);
    path.lineTo(14.5, 5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.setPen(QColor(0xB0, 0x84, 0x20));
    p.setBrush(QColor(0xF4, 0xC8, 0x50));
    p.drawPath(path);
    return QIcon(pm);
}
