#pragma once
// A drop-down list that draws a picture from an image list in front of each
// item (the capture toolbar's instrument box: one picture per instrument
// kind). Items keep their image index in an array that grows as indices are
// given; an item past the highest one given is drawn with its text only,
// still indented by the image width.

#include <QComboBox>
#include <QList>
#include <QPixmap>
#include <vector>

class TImgComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TImgComboBox(QWidget *parent = nullptr);

    const QList<QPixmap> &Images() const { return FImages; }
    void SetImages(const QList<QPixmap> &images);
    // Gives item its image; grows the index array to item + 1 entries (new
    // ones 0) and, with images set, resets every stored index outside the
    // image list to -1.
    void SetImageIndex(int item, int index);
    // The item's image index; -1 for none (also past the highest item given).
    int ImageIndex(int item) const;
    static constexpr int ItemHeight = 15;

    // Where an item's picture and text go inside its rectangle.
    QPoint ImagePos(const QRect &r) const;
    QPoint TextPos(const QRect &r, const QFontMetrics &fm) const;
    // Draws one item as the list and the closed box show it.
    void DrawItem(QPainter &p, const QRect &r, int item, bool selected) const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QList<QPixmap> FImages;
    bool FHasImages = false; // an image list was given, even an empty one
    std::vector<int> FIndices;
    int FMaxItem = -1;
    bool FDelegateSet = false;
};
