#pragma once
// A one-row tab strip drawn by the program itself: text tabs with optional
// images, optional gradients, hot tracking and up to three border icons
// (cross, pin, drop) at the right end that report clicks.

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

enum Ttabpos { tphTop, tphBottom };
enum TtabIcon { Tpbicross, TpbiPin, TpbiDrop };
enum TdisplayOption { hdoTabGrad = 1, hdoBackGrad = 2, hdoHotTrack = 4 };
using TtabIconSet = unsigned;   // bits 1 << TtabIcon
using TDispOptSet = unsigned;   // or-ed TdisplayOption

struct TborderIcon {
    QString Name;
    TtabIcon IconType;
    QPixmap Bitmap;
    int DispIndex = -1;
    bool Enabled = false;
};

class TtabbedHeader : public QWidget {
    Q_OBJECT
public:
    explicit TtabbedHeader(QWidget *parent = nullptr);

    const QStringList &Tabs() const { return FTabs; }
    void SetTabs(const QStringList &tabs);
    void SetTabText(int index, const QString &text);
    int TabIndex() const { return FTabIndex; }
    // Stores without a range check and fires OnChange even when unchanged.
    void SetTabIndex(int index);
    Ttabpos TabPos() const { return FTabPos; }
    void SetTabPos(Ttabpos pos);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    TtabIconSet BorderIcons() const;
    void SetBorderIcons(TtabIconSet icons);
    TDispOptSet DisplayOptions() const { return FDisplayOptions; }
    void SetDisplayOptions(TDispOptSet options);
    void SetTabGradient(const QColor &start, const QColor &end);
    void SetGradient(const QColor &start, const QColor &end);
    // The images (all of one size); each tab takes image min(tab, count - 1).
    void SetImages(const std::vector<QPixmap> &images);
    int GetIndices(int tab) const;
    void SetIndices(int tab, int image);

    QColor BackgroundColor = Qt::white;
    QColor HotColor{0xFF, 0x9D, 0xFF};
    QColor BorderColor;

    std::function<void()> Onchange;
    std::function<void(int iconIndex)> OnBorderIconClick;

    int TabHeight() const;
    // Hit tests in widget coordinates: the tab or shown-icon position, -1 for none.
    int TabAt(QPoint p) const;
    int IconAt(QPoint p) const;
    int HotTab() const { return FHotTab; }
    int HotIcon() const { return FHotIcon; }
    // Left edge of the first tab, then the right edge of each tab.
    std::vector<int> TabEdges() const;
    // The strip as painted (for the chart page's printouts and for tests).
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    QSize sizeHint() const override;

private:
    void Draw(QPainter &p) const;
    void RebuildGradients();
    void ResetImageIndices();
    int TabWidth(int i) const;
    // Room on either side of a tab's text (and image): a text that reached
    // its tab's edges ran into the next tab's separator.
    int TabPadding() const;

    QStringList FTabs;
    std::vector<int> FImageIndex;
    std::vector<QPixmap> FImages;
    std::vector<TborderIcon> FIcons;
    std::vector<QColor> FBackGradient, FTabGradientColors;
    QColor FTabGradStart, FTabGradEnd, FGradStart{0xA6, 0xCA, 0xF0}, FGradEnd = Qt::white;
    int FTabIndex = 0;
    Ttabpos FTabPos = tphTop;
    int FBorderWidth = 3;
    TDispOptSet FDisplayOptions = 0;
    int FHotTab = -1;
    int FHotIcon = -1;
};
