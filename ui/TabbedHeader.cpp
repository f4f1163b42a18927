/*
 * Lays out, paints and hit-tests a single strip of tabs with icons at its right end. Positions are
 * worked out afresh from the font, images and texts through TabHeight and TabEdges; Draw and the
 * hit tests both rely on these and must stay in step. Setters store a value and request a repaint,
 * and those that change gradient colours or the height also rebuild the cached colour tables.
 * Mouse handlers turn a position into a tab or icon, then select, report or highlight it.
 */
#include "ui/TabbedHeader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Channel k of n from start to end, rounded as a multiply-divide.
int Blend(int a, int b, int k, int n)
{
    // The ends are exact: k = 0 gives a and k = n - 1 gives b. From 0 to 255 with n = 3 the middle
    // is 127.5, rounded to 128. n = 1 would divide by zero, so it gives a.
    return n <= 1 ? a : a + static_cast<int>(std::lround(double(b - a) * k / (n - 1)));
}

std::vector<QColor> Gradient(const QColor &s, const QColor &e, int n)
{
    std::vector<QColor> r;
    for (int k = 0; k < n; ++k)
        r.emplace_back(Blend(s.red(), e.red(), k, n), Blend(s.green(), e.green(), k, n),
                       Blend(s.blue(), e.blue(), k, n));
    return r;
}

QPixmap IconPixmap(TtabIcon type)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    switch (type) {
    case Tpbicross:
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TpbiPin:
        p.drawRect(QRectF(5.5, 3.5, 5, 6));
        p.drawLine(QPointF(3, 9.5), QPointF(13, 9.5));
        p.drawLine(QPointF(8, 9.5), QPointF(8, 14));
        break;
    case TpbiDrop: {
        QPainterPath tri;
        tri.moveTo(4, 6);
        tri.lineTo(12, 6);
        tri.lineTo(8, 11);
        tri.closeSubpath();
        p.fillPath(tri, Qt::black);
        break;
    }
    }
    return pm;
}

} // namespace

TtabbedHeader::TtabbedHeader(QWidget *parent) : QWidget(parent)
{
    BorderColor = QApplication::palette().color(QPalette::Button);
    FTabGradStart = BorderColor;
    FTabGradEnd = Qt::white;
    for (auto [name, type] : {std::pair{"BICROSS", Tpbicross}, {"BIPIN", TpbiPin}, {"BIDROP", TpbiDrop}})
        FIcons.push_back({QString::fromLatin1(name), type, IconPixmap(type)});
    // Without tracking, Qt reports moves only while a button is down, and hot tracking would not
    // work.
    setMouseTracking(true);
    resize(50, TabHeight());
    setFixedHeight(TabHeight());
    RebuildGradients();
}

QSize TtabbedHeader::sizeHint() const
{
    return {50, TabHeight()};
}

int TtabbedHeader::TabHeight() const
{
    int h = fontMetrics().boundingRect(QStringLiteral("0")).height();
    if (!FImages.empty())
        h = std::max(h, FImages.front().height());
    return h + 12;
}

void TtabbedHeader::RebuildGradients()
{
    const int n = TabHeight();
    FBackGradient = Gradient(FGradStart, FGradEnd, n);
    // At least one colour, because Draw divides by the size of this table.
    FTabGradientColors = Gradient(FTabGradStart, FTabGradEnd, std::max(1, n - 6));
}

void TtabbedHeader::ResetImageIndices()
{
    FImageIndex.assign(FTabs.size(), -1);
    // Tabs beyond the last image share it: two images and four tabs give 0, 1, 1, 1. Without
    // images each stays at -1, meaning none.
    if (!FImages.empty())
        for (int i = 0; i < int(FImageIndex.size()); ++i)
            FImageIndex[i] = std::min(i, int(FImages.size()) - 1);
}

void TtabbedHeader::SetTabs(const QStringList &tabs)
{
    FTabs = tabs;
    // Image choices made with SetIndices are lost here, while the selected index is kept even if
    // the new list is shorter.
    ResetImageIndices();
    update();
}

void TtabbedHeader::SetTabText(int index, const QString &text)
{
    if (index >= 0 && index < FTabs.size() && FTabs[index] != text) {
        FTabs[index] = text;
        update();
    }
}

void TtabbedHeader::SetTabIndex(int index)
{
    FTabIndex = index;
    update();
    if (Onchange)
        Onchange();
}

void TtabbedHeader::SetTabPos(Ttabpos pos)
{
    FTabPos = pos;
    update();
}

void TtabbedHeader::SetBorderWidth(int width)
{
    FBorderWidth = width;
    update();
}

TtabIconSet TtabbedHeader::BorderIcons() const
{
    TtabIconSet s = 0;
    for (const TborderIcon &i : FIcons)
        if (i.Enabled)
            s |= 1u << i.IconType;
    return s;
}

void TtabbedHeader::SetBorderIcons(TtabIconSet icons)
{
    // DispIndex numbers the enabled icons only: cross and drop without the pin get 0 and 1, the
    // pin -1.
    int shown = 0;
    for (TborderIcon &i : FIcons) {
        i.Enabled = icons & (1u << i.IconType);
        i.DispIndex = i.Enabled ? shown++ : -1;
    }
    update();
}

void TtabbedHeader::SetDisplayOptions(TDispOptSet options)
{
    FDisplayOptions = options;
    update();
}

void TtabbedHeader::SetTabGradient(const QColor &start, const QColor &end)
{
    FTabGradStart = start;
    FTabGradEnd = end;
    RebuildGradients();
    update();
}

void TtabbedHeader::SetGradient(const QColor &start, const QColor &end)
{
    FGradStart = start;
    FGradEnd = end;
    RebuildGradients();
    update();
}

void TtabbedHeader::SetImages(const std::vector<QPixmap> &images)
{
    FImages = images;
    ResetImageIndices();
    // The first image can change TabHeight, on which both the fixed height and the number of
    // gradient colours depend.
    setFixedHeight(TabHeight());
    RebuildGradients();
    update();
}

int TtabbedHeader::GetIndices(int tab) const
{
    return tab >= 0 && tab < int(FImageIndex.size()) ? FImageIndex[tab] : -1;
}

void TtabbedHeader::SetIndices(int tab, int image)
{
    if (tab >= 0 && tab < int(FImageIndex.size())) {
        FImageIndex[tab] = image;
        update();
    }
}

int TtabbedHeader::TabPadding() const
{
    return std::max(6, fontMetrics().averageCharWidth());
}

int TtabbedHeader::TabWidth(int i) const
{
    int w = fontMetrics().horizontalAdvance(FTabs[i]) + 2 * TabPadding();
    // Once there are images, each tab reserves room for one, even a tab whose index is -1.
    if (!FImages.empty())
        w += FImages.front().width() + 2;
    return w;
}

std::vector<int> TtabbedHeader::TabEdges() const
{
    // Widths of 40 and 50 give 10, 50, 100: one entry more than there are tabs, so the list is
    // never empty.
    std::vector<int> edges{10};
    for (int i = 0; i < FTabs.size(); ++i)
        edges.push_back(edges.back() + TabWidth(i));
    return edges;
}

int TtabbedHeader::TabAt(QPoint p) const
{
    const int th = TabHeight();
    if (FTabPos == tphTop ? p.y() > th : p.y() < height() - th)
        return -1;
    const std::vector<int> e = TabEdges();
    for (int i = 0; i + 1 < int(e.size()); ++i)
        if (e[i] < p.x() && p.x() < e[i + 1])
            return i;
    return -1;
}

int TtabbedHeader::IconAt(QPoint p) const
{
    int shown = 0;
    for (const TborderIcon &i : FIcons)
        shown += i.Enabled;
    const int mid = TabHeight() / 2;
    if (shown == 0 || p.y() < mid - 8 || p.y() > mid + 8)
        return -1;
    // Positions count from the right over enabled icons. In a widget 200 wide, position 0 covers x
    // 183 to 197 and position 1 covers 165 to 179, inside the boxes where Draw puts them.
    for (int k = 0; k < shown; ++k)
        if (width() - 18 - 18 * k < p.x() && p.x() < width() - 2 - 18 * k)
            return k;
    return -1;
}

QImage TtabbedHeader::Render() const
{
    QImage img(width(), TabHeight(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    Draw(p);
    return img;
}

void TtabbedHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (FTabPos == tphBottom)
        p.translate(0, height() - TabHeight());
    Draw(p);
}

void TtabbedHeader::Draw(QPainter &p) const
{
    const int w = width();
    const int h = TabHeight();
    const int bw = FBorderWidth;
    p.fillRect(0, 0, w, h, BackgroundColor);
    if (FTabs.isEmpty())
        return;
    if (FDisplayOptions & hdoBackGrad) {
        const int n = int(FBackGradient.size());
        // Neighbouring bands share an integer edge, so rounding leaves no gap. For bottom tabs the
        // table is read backwards, which spares SetTabPos a rebuild.
        for (int k = 0; k < n; ++k) {
            const QColor &c = FBackGradient[FTabPos == tphTop ? k : n - 1 - k];
            const int y0 = n > 1 ? h * k / (n - 1) : 0;
            const int y1 = n > 1 ? h * (k + 1) / (n - 1) : h;
            p.fillRect(0, y0, w, y1 - y0, c);
        }
    }
    // The selected tab's gradient runs towards its start colour at the base line, so the strip
    // takes that colour to blend with it.
    const QColor strip = (FDisplayOptions & hdoTabGrad) ? FTabGradStart : BorderColor;
    // The line the tabs stand on: with h = 28 and a border of 3 it is y = 24 for top tabs and y =
    // 3 for bottom ones.
    const int base = FTabPos == tphTop ? h - bw - 1 : bw;
    if (FTabPos == tphTop)
        p.fillRect(0, base, w, h - base, strip);
    else
        p.fillRect(0, 0, w, bw, strip);
    p.setPen(Qt::black);
    p.drawLine(0, base, 10, base);

    const std::vector<int> edges = TabEdges();
    for (int i = 0; i < FTabs.size(); ++i) {
        const int x0 = edges[i], x1 = edges[i + 1], tw = x1 - x0;
        // Drawn before the selected tab's fill, which covers it, so the hot colour shows on the
        // other tabs.
        if ((FDisplayOptions & hdoHotTrack) && i == FHotTab) {
            p.setPen(Qt::black);
            p.setBrush(HotColor);
            p.drawRect(x0, bw, tw, h - 2 * bw);
            p.setBrush(Qt::NoBrush);
        }
        if (i == FTabIndex) {
            const int top = FTabPos == tphTop ? bw : base;
            const int bottom = FTabPos == tphTop ? base : h - bw;
            if (FDisplayOptions & hdoTabGrad) {
                const int n = int(FTabGradientColors.size());
                const int span = h - 2 * bw;
                for (int k = 0; k < n; ++k) {
                    const QColor &c = FTabGradientColors[FTabPos == tphTop ? n - 1 - k : k];
                    const int y0 = top + span * k / n, y1 = top + span * (k + 1) / n;
                    // For top tabs the bands reach one pixel past the base (with h = 28 and a
                    // border of 3, to 25 against 24), so they are clipped.
                    p.fillRect(x0, y0, tw, std::min(y1, bottom) - y0, c);
                }
            } else {
                p.fillRect(x0, top, tw, bottom - top, BorderColor);
            }
            p.setPen(Qt::black);
            if (FTabPos == tphTop) {
                p.drawLine(x0, base, x0, top);
                p.drawLine(x0, top, x1, top);
                p.drawLine(x1, top, x1, base);
            } else {
                p.drawLine(x0, base, x0, bottom);
                p.drawLine(x0, bottom, x1, bottom);
                p.drawLine(x1, bottom, x1, base);
            }
        } else {
            p.setPen(Qt::black);
            p.drawLine(x0, base, x1, base);
            p.setPen(QColor(0xC0, 0xC0, 0xC0));
            p.drawLine(x1, bw + 3, x1, h - bw - 3);
        }
        int tx = x0 + TabPadding();
        const int img = GetIndices(i);
        // SetIndices stores any number, so the range is tested here; a tab without an image starts
        // its text at the padding.
        if (img >= 0 && img < int(FImages.size())) {
            p.drawPixmap(tx, h / 2 - FImages[img].height() / 2 + 1, FImages[img]);
            tx += FImages[img].width() + 2;
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(tx, 0, x1 - tx, h), Qt::AlignVCenter | Qt::AlignLeft, FTabs[i]);
    }
    p.setPen(Qt::black);
    p.drawLine(edges.back(), base, w, base);

    int k = 0;
    for (const TborderIcon &icon : FIcons) {
        // k counts shown icons only and must match the positions IconAt returns, since FHotIcon
        // holds one of those.
        if (!icon.Enabled)
            continue;
        const int x = w - 18 - 18 * k, y = h / 2 - 8;
        if (k == FHotIcon) {
            p.setPen(Qt::black);
            p.setBrush(HotColor);
            p.drawRect(x, y, 16, 16);
            p.setBrush(Qt::NoBrush);
        }
        p.drawPixmap(x, y, icon.Bitmap);
        ++k;
    }
}

void TtabbedHeader::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    const QPoint pos = e->position().toPoint();
    const int tab = TabAt(pos);
    if (tab < 0) {
        // Icons are tried only where no tab was hit. The callback gets the position among the
        // shown icons, not the TtabIcon: with only the pin shown, it reports 0.
        if (OnBorderIconClick) {
            const int icon = IconAt(pos);
            if (icon >= 0)
                OnBorderIconClick(icon);
        }
        return;
    }
    // Goes through SetTabIndex, so a click on the selected tab runs Onchange again.
    SetTabIndex(tab);
}

void TtabbedHeader::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    if (!(FDisplayOptions & hdoHotTrack))
        return;
    const QPoint pos = e->position().toPoint();
    const int tab = TabAt(pos);
    const int icon = tab < 0 ? IconAt(pos) : -1;
    if (tab != FHotTab || icon != FHotIcon) {
        FHotTab = tab;
        FHotIcon = icon;
        update();
    }
}

void TtabbedHeader::leaveEvent(QEvent *)
{
    // No more moves arrive once the pointer is outside, so the highlight has to be cleared here.
    if (FHotTab >= 0 || FHotIcon >= 0) {
        FHotTab = FHotIcon = -1;
        update();
    }
}
