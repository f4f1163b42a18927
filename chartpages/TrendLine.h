#pragma once
// Trend lines: a least-squares polynomial through the points of one XY
// curve, shown as an equation and drawn as a new curve "TL_" + legend.

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QSpinBox;
class Tcurve;
class TXYchart;

// The polynomial as text: c0, then each further term with its sign, the
// absolute value, "*X" and from the third term on "^" and its power
// ("1.5+2*X-0.25*X^2"); numbers in the user's format.
QString TrendEquation(const std::vector<double> &coeffs);

// Adds the curve "TL_" + the source's legend on the source's Y scale,
// through the polynomial at every X of the source; its information text is
// the equation. Returns its index.
int PlotTrend(TXYchart &chart, const Tcurve &source, const std::vector<double> &coeffs);

class TTrendLineForm : public QDialog {
    Q_OBJECT
public:
    explicit TTrendLineForm(QWidget *parent = nullptr);

    int execute(TXYchart *Achart, Tcurve *ACurve);
    // Fits and shows the equation; false with the error shown.
    bool ComputeClick();
    // Computes and adds the trend curve; false (no curve added) on an error.
    bool PlotClick();

    QSpinBox *Terms = nullptr;
    QLineEdit *Equation = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TXYchart *Chart = nullptr;
    Tcurve *Curve = nullptr;
    std::vector<double> X, Y, coeffs;
};
