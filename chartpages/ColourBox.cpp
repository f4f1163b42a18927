/*
 * Fills a combo box with Qt's named colours and keeps each QColor as its entry's item data;
 * selecting and reading back go by that data, not by the text shown.
 */
#include "chartpages/ColourBox.h"

#include "ui/ChartColors.h"

#include <QColor>
#include <QComboBox>
#include <QPixmap>

namespace {

void AddColour(QComboBox &box, const QColor &c, const QString &name)
{
    QPixmap swatch(16, 12);
    swatch.fill(c);
    box.addItem(QIcon(swatch), name, c);
}

} // namespace

void FillColourBox(QComboBox &box)
{
    for (const QString &name : QColor::colorNames())
        AddColour(box, QColor::fromString(name), name);
}

void SelectColour(QComboBox &box, TColor colour)
{
    const QColor c = ToQColor(colour);
    int k = box.findData(c);
    if (k < 0) {
        // The new entry is labelled with its #rrggbb text.
        AddColour(box, c, c.name());
        k = box.count() - 1;
    }
    box.setCurrentIndex(k);
}

TColor SelectedColour(const QComboBox &box) { return ToTColor(box.currentData().value<QColor>()); }
