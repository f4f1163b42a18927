#include "ui/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon GlyphIcon(const QString &glyph, const QColor &tile)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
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
        icon.addPixmap(pm);
    }
    return icon;
}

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
