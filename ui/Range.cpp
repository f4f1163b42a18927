#include "ui/Range.h"

#include "ui/FloatSpinEdit.h"

#include <QLabel>

Trange::Trange(QWidget *parent) : QGroupBox(parent)
{
    resize(185, 165);
    const char *captions[3] = {"Start", "Stop", "Step"};
    for (int i = 0; i < 3; ++i) {
        FEdits[i] = new TFloatSpinEdit(this);
        FEdits[i]->setGeometry(50, 30 + 40 * i, 70, FEdits[i]->sizeHint().height());
        auto *caption = new QLabel(captions[i], this);
        caption->move(10, 35 + 40 * i);
        FUnits[i] = new QLabel(this);
        FUnits[i]->move(128, 35 + 40 * i);
        connect(FEdits[i], &QLineEdit::textChanged, this, [this] {
            if (OnChange)
                OnChange(this);
        });
    }
}

double Trange::Start() const { return FEdits[0]->Value(); }
double Trange::Stop() const { return FEdits[1]->Value(); }
double Trange::Step() const { return FEdits[2]->Value(); }
void Trange::SetStart(double v) { FEdits[0]->SetValue(v); }
void Trange::SetStop(double v) { FEdits[1]->SetValue(v); }
void Trange::SetStep(double v) { FEdits[2]->SetValue(v); }
QString Trange::Units() const { return FUnits[0]->text(); }

void Trange::SetUnits(const QString &units)
{
    for (QLabel *l : FUnits) {
        l->setText(units);
        l->adjustSize();
    }
}
