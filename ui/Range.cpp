/*
 * Builds three rows of caption, number field and units label, and passes each call to the field of
 * its row. Rows 0, 1 and 2 are Start, Stop and Step throughout, so the captions and the accessors
 * must keep that order.
 */
#include "ui/Range.h"

#include "ui/FloatSpinEdit.h"

#include <QGridLayout>
#include <QLabel>

Trange::Trange(QWidget *parent) : QGroupBox(parent)
{
    // Laid out, not placed: the box asks the room its rows need, so a
    // dialog's layout never squeezes it shut.
    auto *grid = new QGridLayout(this);
    const char *captions[3] = {"Start", "Stop", "Step"};
    for (int i = 0; i < 3; ++i) {
        FEdits[i] = new TFloatSpinEdit(this);
        FEdits[i]->setMinimumWidth(70);
        FUnits[i] = new QLabel(this);
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), i, 0);
        grid->addWidget(FEdits[i], i, 1);
        grid->addWidget(FUnits[i], i, 2);
        // textChanged also reports text set by the program, so a handler that changes a field's
        // text can be entered again.
        connect(FEdits[i], &QLineEdit::textChanged, this, [this] {
            if (OnChange)
                OnChange(this);
        });
    }
    grid->setColumnStretch(1, 1);
}

double Trange::Start() const { return FEdits[0]->Value(); }
double Trange::Stop() const { return FEdits[1]->Value(); }
double Trange::Step() const { return FEdits[2]->Value(); }
void Trange::SetStart(double v) { FEdits[0]->SetValue(v); }
void Trange::SetStop(double v) { FEdits[1]->SetValue(v); }
void Trange::SetStep(double v) { FEdits[2]->SetValue(v); }
// The first label answers for all three, since SetUnits writes the same text to each.
QString Trange::Units() const { return FUnits[0]->text(); }

void Trange::SetUnits(const QString &units)
{
    for (QLabel *l : FUnits)
        l->setText(units);
}
