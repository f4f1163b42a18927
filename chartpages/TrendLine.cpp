/*
 * Fits a polynomial to one curve through a modal dialog, and can also turn a list of coefficients
 * into text or a plotted curve without it. execute copies the points of the curve into X and Y.
 * ComputeClick fits those copies into coeffs and shows the equation, and PlotClick runs the same
 * fit again before it hands coeffs to PlotTrend. Coefficients are kept lowest power first
 * throughout, so the text and the drawn curve agree.
 */
#include "chartpages/TrendLine.h"

#include "charts/XYchart.h"
#include "numeric/CurveFit.h"
#include "platform/UserPrompt.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

QString TrendEquation(const std::vector<double> &coeffs)
{
    const QLocale loc;
    auto number = [&loc](double v) { return loc.toString(v, 'g', 10); };
    if (coeffs.empty())
        return QString();
    QString s = number(coeffs[0]);
    for (std::size_t i = 1; i < coeffs.size(); ++i) {
        // The sign is written apart from the absolute value, so -0.25 gives "-0.25*X" and not
        // "+-0.25*X".
        s += (coeffs[i] < 0 ? "-" : "+") + number(std::abs(coeffs[i])) + "*X";
        if (i >= 2)
            s += "^" + QString::number(i);
    }
    return s;
}

int PlotTrend(TXYchart &chart, const Tcurve &source, const std::vector<double> &coeffs)
{
    const int k = chart.Addcurve("TL_" + source.Legend, source.YScale);
    // Updating is held off while the points go in, then put back as the caller had it; the one
    // Repaint at the end shows the finished curve.
    const bool autoUpdate = chart.AutoUpdate;
    chart.AutoUpdate = false;
    for (const Tfpoint &p : source.Points.Points()) {
        double y = 0;
        // Horner's scheme from the highest power down: coefficients 1, 2, 3 at x = 2 give 3, then
        // 3*2+2 = 8, then 8*2+1 = 17. The index is tested before it is decremented, so the
        // unsigned count ends cleanly at 0, and an empty list leaves y at 0.
        for (std::size_t i = coeffs.size(); i-- > 0;)
            y = y * p.x + coeffs[i];
        chart.Addpoint(k, p.x, y);
    }
    chart.AutoUpdate = autoUpdate;
    chart.Getcurve(k)->Info = TrendEquation(coeffs);
    chart.Repaint();
    return k;
}

TTrendLineForm::TTrendLineForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Trend Line");
    auto *form = new QFormLayout(this);
    Terms = new QSpinBox(this);
    Terms->setRange(1, 9);
    Terms->setValue(2);
    form->addRow("No of terms", Terms);
    Equation = new QLineEdit(this);
    Equation->setMinimumWidth(320);
    form->addRow("Equation", Equation);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    auto *compute = buttons->addButton("Compute", QDialogButtonBox::ActionRole);
    auto *plot = buttons->addButton("Plot", QDialogButtonBox::AcceptRole);
    compute->setDefault(true);
    connect(compute, &QPushButton::clicked, this, &TTrendLineForm::ComputeClick);
    // Plot has the accept role, so the button box emits accepted on each click of it. Nothing may
    // close the dialog on that signal: only a successful PlotClick does.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(plot, &QPushButton::clicked, this, [this] {
        if (PlotClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\TrendAnalysis.htm")); });
    form->addRow(buttons);
}

int TTrendLineForm::execute(TXYchart *Achart, Tcurve *ACurve)
{
    if (!Achart || !ACurve)
        return QDialog::Rejected;
    Chart = Achart;
    Curve = ACurve;
    setWindowTitle("Trend line - " + ACurve->Legend);
    X.clear();
    Y.clear();
    for (const Tfpoint &p : ACurve->Points.Points()) {
        X.push_back(p.x);
        Y.push_back(p.y);
    }
    Equation->clear();
    const int result = ExecModal(*this);
    // The pointers are held only while the dialog runs; afterwards PlotClick refuses instead of
    // using a chart or curve that may be gone.
    Chart = nullptr;
    Curve = nullptr;
    return result;
}

bool TTrendLineForm::ComputeClick()
{
    try {
        coeffs = PolyFit(X, Y, Terms->value());
    } catch (const std::exception &e) {
        // Coefficients of an earlier fit must not outlive a failed one.
        coeffs.clear();
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
        return false;
    }
    Equation->setText(TrendEquation(coeffs));
    return true;
}

bool TTrendLineForm::PlotClick()
{
    // Fitting again here makes the plotted curve follow the present number of terms, even when it
    // was changed after the last Compute.
    if (!Chart || !Curve || !ComputeClick())
        return false;
    PlotTrend(*Chart, *Curve, coeffs);
    return true;
}

void TTrendLineForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("html\\TrendAnalysis.htm"));
        return;
    }
    QDialog::keyReleaseEvent(e);
}
