/*
 * Paints a combo box whose closed field and open list share one drawing routine. TImgItemDelegate
 * hands a list row to DrawItem, and paintEvent hands it the current item; DrawItem takes its
 * positions from TextPos and ImagePos and its picture number from ImageIndex. The setters store
 * pictures or indices and then ask for a repaint.
 */
#include "ui/ImgComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

class TImgItemDelegate : public QStyledItemDelegate {
public:
    // The box is also the parent, so the delegate is destroyed with the box that FBox points to.
    explicit TImgItemDelegate(TImgComboBox *box) : QStyledItemDelegate(box), FBox(box) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        FBox->DrawItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), int(TImgComboBox::ItemHeight)));
        return s;
    }

private:
    TImgComboBox *FBox;
};

} // namespace

TImgComboBox::TImgComboBox(QWidget *parent) : QComboBox(parent) {}

void TImgComboBox::showPopup()
{
    // The list's view is made with the first drop-down, not with the box:
    // a window starts with the box closed, and would make the view for
    // nothing at every start.
    if (!FDelegateSet) {
        // Set before the base call, so the first list shown already has its rows sized and drawn
        // by the delegate.
        setItemDelegate(new TImgItemDelegate(this));
        FDelegateSet = true;
    }
    QComboBox::showPopup();
}

void TImgComboBox::SetImages(const QList<QPixmap> &images)
{
    FImages = images;
    FHasImages = true;
    update();
}

void TImgComboBox::SetImageIndex(int item, int index)
{
    if (item < 0)
        return;
    // FIndices keeps FMaxItem + 1 entries, which is why ImageIndex need only test FMaxItem. With
    // two pictures, a first call (2, 1) makes {0, 0, 0} and then {0, 0, 1}, so items 0 and 1 show
    // the first picture.
    if (item > FMaxItem) {
        FMaxItem = item;
        FIndices.resize(item + 1, 0);
        if (FHasImages)
            for (int &i : FIndices)
                if (i < 0 || i > int(FImages.size()) - 1)
                    i = -1;
    }
    // Stored as given, after the sweep, so DrawItem tests the range again before it picks a
    // picture.
    FIndices[item] = index;
    update();
}

int TImgComboBox::ImageIndex(int item) const
{
    if (item < 0 || item > FMaxItem)
        return -1;
    return FIndices[item];
}

QPoint TImgComboBox::ImagePos(const QRect &r) const
{
    const int h = FImages.isEmpty() ? 0 : FImages.first().height();
    return {r.left() + 3, r.top() + (r.height() - h) / 2};
}

QPoint TImgComboBox::TextPos(const QRect &r, const QFontMetrics &fm) const
{
    const int textHeight = fm.height() + 2;
    // Pictures start at 3, so one 16 wide ends before 19 and the text starts at 20. The first
    // picture's width stands for all, which keeps the texts aligned.
    const int x = FImages.isEmpty() ? 3 : FImages.first().width() + 4;
    return {r.left() + x, r.top() + r.height() / 2 - textHeight / 2};
}

void TImgComboBox::DrawItem(QPainter &p, const QRect &r, int item, bool selected) const
{
    p.save();
    p.fillRect(r, selected ? palette().highlight() : palette().base());
    p.setPen(selected ? palette().highlightedText().color() : palette().text().color());
    const QFontMetrics fm(font());
    const QPoint t = TextPos(r, fm);
    p.drawText(QRect(t, QSize(r.right() - t.x(), fm.height() + 2)), Qt::AlignLeft | Qt::AlignVCenter, itemText(item));
    const int index = ImageIndex(item);
    if (index >= 0 && index < FImages.size())
        p.drawPixmap(ImagePos(r), FImages[index]);
    p.restore();
}

void TImgComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Emptied so that the style has no text or icon of its own to draw; DrawItem adds both.
    opt.currentText.clear();
    opt.currentIcon = {};
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0)
        DrawItem(p, field, currentIndex(), false);
    else if (!placeholderText().isEmpty()) {
        p.setPen(palette().placeholderText().color());
        p.drawText(field.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, placeholderText());
    }
}
