#include "ui/RangeSpinBox.h"

#include <QLocale>
#include <QToolTip>

TRangeSpinBox::TRangeSpinBox(int min, int max, QWidget *parent) : QSpinBox(parent)
{
    setRange(min, max);
    setToolTip(RangeText());
}

QString TRangeSpinBox::RangeText() const
{
    const QLocale loc;
    return "From " + loc.toString(minimum()) + " to " + loc.toString(maximum());
}

QValidator::State TRangeSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    // A number out of range, not a stray letter: the box tells its range
    // where the user looks, beside the box.
    bool number = false;
    locale().toInt(text.trimmed(), &number);
    if (state == QValidator::Invalid && number)
        QToolTip::showText(mapToGlobal(QPoint(0, height())), RangeText(), const_cast<TRangeSpinBox *>(this));
    return state;
}
