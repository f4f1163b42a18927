#pragma once
// A spin box for a whole number that says its range when it refuses what is
// typed: a plain spin box drops a keystroke that would leave its range
// without a word, and the user is left guessing why "9" does not appear.

#include <QSpinBox>

class TRangeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    TRangeSpinBox(int min, int max, QWidget *parent = nullptr);

    // What the box says on a refusal: "From 0 to 7".
    QString RangeText() const;

protected:
    QValidator::State validate(QString &text, int &pos) const override;
};
