#include "chartpages/NormaliseForm.h"

#include "analysis/SparamShift.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>

const char *const InvalidDataSetMessage = "Invalid data set for operation";

namespace {

// The ports of a single-ended S-parameter curve ("S21", "S[12,3]"); false
// for any other name, mixed-mode terms ("Sdd[1,1]") among them.
bool SingleEndedPorts(const QString &name, int &i, int &j)
{
    return name.size() >= 3 && name[0].toUpper() == QLatin1Char('S') &&
           (name[1] == QLatin1Char('[') || name[1].isDigit()) && ParsePortNumbers(name, i, j);
}

// A lone curve is a one-port only when it is a reflection: a transmission
// such as S21 alone is no data set to renormalise. A curve of any other
// name on a Smith chart is a reflection coefficient.
bool IsReflection(const QString &name)
{
    int i = 0, j = 0;
    return !SingleEndedPorts(name, i, j) || i == j;
}

} // namespace

void RenormaliseChart(TSmithChart &chart, double Z1, TnoiseDataList *noise)
{
    const double Z0 = chart.Impedance;
    const auto renormaliseCurve = [Z0, Z1](TVectCurve &c) {
        for (Tvectorpoint &p : c.points)
            p.Data = RenormaliseGamma(p.Data, Z0, Z1);
        for (TVsegment &s : c.FSegments)
            for (Tvectorpoint &p : s.Values)
                p.Data = RenormaliseGamma(p.Data, Z0, Z1);
    };
    // A quantity measured on the page that is no coefficient (a group delay,
    // an impedance) has no reference to change: it is left out, and said.
    QStringList leftOut;
    const QList<int> coefficients = CurvesTaken(chart, TCurveNeed::Coefficient, &leftOut);
    if (coefficients.size() == 1 && IsReflection(chart.GetCurve(coefficients.front())->Legend)) {
        if (Z0 != Z1)
            renormaliseCurve(*chart.GetCurve(coefficients.front()));
    } else {
        // The set's curves may be named "S[i,j]" (files) or "S21" (a new data
        // set); every S-parameter of the highest port named must be there.
        int n = 0;
        for (int k = 0; k < chart.CurveCount(); ++k) {
            int i = 0, j = 0;
            if (SingleEndedPorts(chart.GetCurve(k)->Legend, i, j))
                n = std::max({n, i, j});
        }
        if (n <= 0 || chart.CheckDataset(n))
            throw ETrellinError(InvalidDataSetMessage);
        std::vector<TVectCurve *> curves(std::size_t(n * n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                curves[std::size_t(i * n + j)] = chart.GetCurve(chart.FindScurve(i + 1, j + 1));
        // Every curve of the set needs the point the matrix takes from it.
        const std::size_t points = curves[0]->points.size();
        for (const TVectCurve *c : curves)
            if (c->points.size() != points)
                throw ETrellinError(InvalidDataSetMessage);
        TCmatrix M(n);
        for (std::size_t k = 0; k < points && Z0 != Z1; ++k) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    M(i, j) = curves[std::size_t(i * n + j)]->points[k].Data;
            M = StoS(M, Tcomplex(Z0, 0), Tcomplex(Z1, 0));
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    curves[std::size_t(i * n + j)]->points[k].Data = M(i, j);
        }
        // The set's other curves are reflections seen from its ports (the
        // noise's optimum source "Gopt"); S-terms outside the set (mixed-mode
        // ones) are no reflections, and circles are drawn again from the set.
        for (int k : coefficients) {
            TVectCurve *c = chart.GetCurve(k);
            if (Z0 != Z1 && !c->Legend.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
                renormaliseCurve(*c);
        }
        if (noise && Z0 != Z1)
            for (TnoiseData &row : *noise)
                row.Gopt = RenormaliseGamma(row.Gopt, Z0, Z1);
    }
    chart.Impedance = Z1;
    chart.SetDataChanged();
    chart.Repaint();
    SayLeftOut(QStringLiteral("Re-Normalise"), leftOut, TCurveNeed::Coefficient);
}

TNormalise::TNormalise(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Normalization");
    setObjectName("Normalise");
    auto *form = new QFormLayout(this);
    NewImp = new TFloatSpinEdit(this);
    NewImp->MinValue = 1;
    NewImp->MaxValue = 10000;
    NewImp->SetValue(50);
    form->addRow("Impedance", NewImp);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (StartButtonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\normalizedlg.htm")); });
    form->addRow(buttons);
}

int TNormalise::Execute(TSmithChart *Achart, TnoiseDataList *noise)
{
    if (!Achart)
        return QDialog::Rejected;
    chart = Achart;
    FNoise = noise;
    NewImp->SetValue(chart->Impedance);
    const int result = ExecModal(*this);
    chart = nullptr;
    FNoise = nullptr;
    return result;
}

bool TNormalise::StartButtonClick()
{
    if (!chart)
        return false;
    try {
        RenormaliseChart(*chart, NewImp->CheckValue(NewImp->Value()), FNoise);
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    ShellServices().SetStatus(4, QLocale().toString(chart->Impedance));
    return true;
}

void TNormalise::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\normalizedlg.htm"));
    QDialog::keyReleaseEvent(e);
}
