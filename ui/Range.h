#pragma once
// A framed group of three numbers, Start, Stop and Step, each with the same
// units text behind it. It only holds and shows them; the dialogs that use
// it decide what they mean.

#include <QGroupBox>

#include <functional>

class QLabel;
class TFloatSpinEdit;

class Trange : public QGroupBox {
    Q_OBJECT
public:
    explicit Trange(QWidget *parent = nullptr);

    double Start() const;
    double Stop() const;
    double Step() const;
    void SetStart(double v);
    void SetStop(double v);
    void SetStep(double v);
    QString Units() const;
    void SetUnits(const QString &units);

    TFloatSpinEdit *StartEdit() const { return FEdits[0]; }
    TFloatSpinEdit *StopEdit() const { return FEdits[1]; }
    TFloatSpinEdit *StepEdit() const { return FEdits[2]; }

    // Fires whenever the text of any of the three fields changes.
    std::function<void(Trange *Sender)> OnChange;

private:
    TFloatSpinEdit *FEdits[3];
    QLabel *FUnits[3];
};
