#include "ui/ShellIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace {

// The glyph drawn at the size asked for, when first asked: a window builds
// dozens of these and shows each at one size.
QPixmap DrawGlyph(const QString &glyph, const QColor &tile, int size)
{
    QPixmap pm(size, size);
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
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(glyph.size() > 2 ? size * 9 / 24 : glyph.size() > 1 ? size * 11 / 24 : size * 15 / 24);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

// The sizes the glyph is drawn at; a size between them is the next larger
// one scaled down, as an icon of pixmaps gives it.
constexpr int kGlyphSizes[] = {16, 24, 32};

class TGlyphEngine final : public QIconEngine {
public:
    TGlyphEngine(QString glyph, QColor tile) : FGlyph(std::move(glyph)), FTile(tile) {}
    QIconEngine *clone() const override { return new TGlyphEngine(FGlyph, FTile); }
    QString key() const override { return QStringLiteral("TGlyphEngine"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : kGlyphSizes)
            sizes << QSize(s, s);
        return sizes;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kGlyphSizes[2]});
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
        int side = kGlyphSizes[2];
        for (int s : kGlyphSizes)
            if (s >= want.width()) {
                side = s;
                break;
            }
        QPixmap pm = DrawGlyph(FGlyph, FTile, side);
        if (side != want.width())
            pm = pm.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
