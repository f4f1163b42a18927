/*
 * Applies arithmetic or a power conversion to the values of one curve or of the whole chart, for
 * XY and Smith charts alike, and provides the dialog that asks for it. RunTraceMath reads a curve
 * into plain lists of numbers through TMathValues, computes on them and writes them back in the
 * same layout. Its refusals come before the first change and are returned as text, which the form
 * shows while it stays open. The form holds its chart just while Execute runs.
 */
#include "chartpages/TraceMathForm.h"

#include "chartpages/QuickCharts.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

// The two characters backslash and n stand in the text as the program has always shown it.
const char *const DifferingPointsMessage = "Can't execute operation because\\n curves have differing number of data points";

namespace {

using TValueLists = std::vector<std::vector<double>>;

// Trace math on a Smith page works on what the view shows: in Logmag, adding 3 raises a curve by 3
// dB. Views not listed work on the magnitude.
TGammaQuantity ViewQuantity(Tcharttype t)
{
    switch (t) {
    case Logmag:
        return TGammaQuantity::dB;
    case GridU:
        return TGammaQuantity::Re;
    case GridV:
        return TGammaQuantity::Im;
    case GridR:
        return TGammaQuantity::ReZ;
    case GridX:
        return TGammaQuantity::ImZ;
    case ct_phase:
        return TGammaQuantity::Angle;
    default:
        return TGammaQuantity::Mag;
    }
}

// A curve's values as the operation sees them, its main list first and then
// each segment, and the way back into the curve.
class TMathValues {
public:
    TMathValues(TChartModel &chart, bool x) : FXY(dynamic_cast<TXYchartModel *>(&chart)), FX(x)
    {
        if (auto *smith = dynamic_cast<TSmithChart *>(&chart))
            FQuantity = ViewQuantity(smith->ChartType());
    }

    TValueLists Read(const TChartCurve *c) const
    {
        // The layout is the contract with Write. An XY curve with segments gives the segments
        // alone, and its Points when there are none; a Smith curve gives its main list first, even
        // when empty, then each segment.
        TValueLists out;
        // An XY curve's points are real pairs; a Smith curve's complex values.
        if (const auto *xy = dynamic_cast<const Tcurve *>(c)) {
            auto value = [this](const Tfpoint &p) { return FX ? p.x : p.y; };
            if (xy->SegmentCount() == 0) {
                out.emplace_back();
                for (int i = 0; i < xy->Points.count(); ++i)
                    out.back().push_back(value(xy->Points.get(i)));
            }
            for (const Tsegment &s : xy->Segments) {
                out.emplace_back();
                for (const Tfpoint &p : s.data)
                    out.back().push_back(value(p));
            }
            return out;
        }
        const auto *v = static_cast<const TVectCurve *>(c);
        auto value = [this](const Tvectorpoint &p) { return FX ? p.Frequency : GammaQuantity(FQuantity, p.Data); };
        out.emplace_back();
        for (const Tvectorpoint &p : v->points)
            out.back().push_back(value(p));
        for (const TVsegment &s : v->FSegments) {
            out.emplace_back();
            for (const Tvectorpoint &p : s.Values)
                out.back().push_back(value(p));
        }
        return out;
    }

    void Write(TChartCurve *c, const TValueLists &values) const
    {
        // values must have exactly the layout that Read gives for this curve, since it is indexed
        // without a check.
        if (auto *xy = dynamic_cast<Tcurve *>(c)) {
            auto set = [this](Tfpoint &p, double v) { (FX ? p.x : p.y) = v; };
            std::size_t list = 0;
            if (xy->SegmentCount() == 0) {
                for (int i = 0; i < xy->Points.count(); ++i) {
                    // p is a copy, so the changed point has to be put back.
                    Tfpoint p = xy->Points.get(i);
                    set(p, values[0][std::size_t(i)]);
                    xy->Points.put(i, p);
                }
                ++list;
            }
            for (Tsegment &s : xy->Segments) {
                for (std::size_t i = 0; i < s.data.size(); ++i)
                    set(s.data[i], values[list][i]);
                ++list;
            }
            return;
        }
        auto *v = static_cast<TVectCurve *>(c);
        auto set = [this](Tvectorpoint &p, double x) {
            if (FX)
                p.Frequency = x;
            else
                p.Data = WithGammaQuantity(FQuantity, p.Data, x);
        };
        for (std::size_t i = 0; i < v->points.size(); ++i)
            set(v->points[i], values[0][i]);
        // List 0 holds the main points, so segment s is found in list s + 1.
        for (std::size_t s = 0; s < v->FSegments.size(); ++s)
            for (std::size_t i = 0; i < v->FSegments[s].Values.size(); ++i)
                set(v->FSegments[s].Values[i], values[s + 1][i]);
    }

    bool Complex() const { return !FXY; }

private:
    // Null for a chart with complex data; Complex relies on it.
    TXYchartModel *FXY;
    bool FX;
    TGammaQuantity FQuantity = TGammaQuantity::Mag;
};

bool SameShape(const TValueLists &a, const TValueLists &b)
{
    // Equal totals are not enough: two lists of 3 and one list of 6 differ, since values are
    // paired by list and index.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size())
            return false;
    return true;
}

} // namespace

bool SamePointCounts(const TChartModel &chart, int curve)
{
    const TChartCurve *sel = chart.CurveAt(curve);
    if (!sel)
        return false;
    // The cast is needed for the constructor alone; Read changes nothing. Which quantity is read
    // does not matter, as the sizes are compared and not the values.
    TMathValues values(const_cast<TChartModel &>(chart), false);
    const TValueLists shape = values.Read(sel);
    for (int k = 0; k < chart.CurveCount(); ++k)
        if (!SameShape(values.Read(chart.CurveAt(k)), shape))
            return false;
    return true;
}

QString RunTraceMath(TChartModel &chart, const TTraceMathRequest &r)
{
    TMathValues values(chart, r.xValues);
    TChartCurve *sel = chart.CurveAt(r.curve);
    if (!sel)
        return QString();
    // On a Smith page the view's quantity of a reflection or transmission:
    // a quantity measured on the page that is none (a delay) is left out.
    const auto *smith = dynamic_cast<const TSmithChart *>(&chart);
    const auto taken = [&](const TChartCurve *c, QString *why = nullptr) {
        const auto *v = dynamic_cast<const TVectCurve *>(c);
        return !smith || !v || TakesCurve(*v, TCurveNeed::Coefficient, why);
    };
    if (QString why; !taken(sel, &why))
        return LeftOutSentence(QStringLiteral("Trace math"), {sel->Legend + " (" + why + ")"}, TCurveNeed::Coefficient);
    // Said once for the whole operation, and nothing is recorded or changed.
    if (IsPowerConversion(r.action) && values.Complex())
        return QStringLiteral("Transform is not applicable to complex data");
    // Using a curve as operand implies the whole chart, whatever allCurves says.
    const bool all = r.allCurves || r.useSelected;
    TValueLists operand;
    if (r.useSelected) {
        if (!SamePointCounts(chart, r.curve))
            return QString::fromLatin1(DifferingPointsMessage);
        // Read once, before any curve changes; the operand curve itself is skipped in the loop
        // below and keeps its values.
        operand = values.Read(sel);
    }
    // A zero divisor would fill the curves with infinities: refused before anything changes.
    if (r.action == maDivide) {
        // The constant counts when no curve is the operand; otherwise operand is filled and a
        // single zero in it refuses the whole division.
        bool zero = !r.useSelected && r.value == 0;
        for (const auto &list : operand)
            for (double w : list)
                zero = zero || w == 0;
        if (zero)
            return QStringLiteral("Floating point division by zero");
    }
    // operand[l][i] is in range because SamePointCounts has compared the shapes. BeginUpdate comes
    // after the computation and before the first write, while the curve still has its old values.
    // Dividing 6, 8 by a selected curve holding 2, 4 gives 3, 2.
    auto change = [&](TChartCurve *c) {
        TValueLists v = values.Read(c);
        for (std::size_t l = 0; l < v.size(); ++l)
            for (std::size_t i = 0; i < v[l].size(); ++i)
                v[l][i] = ApplyMathAction(r.action, v[l][i], r.useSelected ? operand[l][i] : r.value);
        c->BeginUpdate();
        values.Write(c, v);
    };
    if (!all) {
        change(sel);
    } else {
        // The curve updates are bracketed into one compound; curves that are left out are gathered
        // and reported after it is closed.
        chart.BeginCompound();
        QStringList leftOut;
        for (int k = 0; k < chart.CurveCount(); ++k) {
            QString why;
            if (!taken(chart.CurveAt(k), &why))
                leftOut << chart.CurveAt(k)->Legend + " (" + why + ")";
            else if (!(r.useSelected && k == r.curve))
                change(chart.CurveAt(k));
        }
        chart.EndCompound();
        SayLeftOut(QStringLiteral("Trace math"), leftOut, TCurveNeed::Coefficient);
    }
    chart.SetDataChanged();
    chart.Repaint();
    return QString();
}

TMathForm::TMathForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Trace Math");
    setObjectName("MathForm");
    auto *form = new QFormLayout(this);
    ActionBox = new QComboBox(this);
    // Request casts the position to TMathAction, so the order must follow that enum.
    ActionBox->addItems({"Add", "Subtract", "Multiply", "Divide", "dBm to Watts", "dBm to mWs", "Watts to dBm",
                         "mWs to dBm"});
    form->addRow("Action", ActionBox);
    What = new QComboBox(this);
    What->addItems({"Selected Curve", "All Curves"});
    form->addRow("Curves", What);
    Value = new TFloatSpinEdit(this);
    Value->MinValue = Value->MaxValue = 0;
    Value->SetValue(1);
    form->addRow("Value", Value);
    auto *apply = new QGroupBox("Apply to", this);
    auto *row = new QHBoxLayout(apply);
    YValues = new QRadioButton("Y Values", apply);
    XValues = new QRadioButton("X Values", apply);
    YValues->setChecked(true);
    row->addWidget(YValues);
    row->addWidget(XValues);
    form->addRow(apply);
    UseSelected = new QCheckBox("Use Selected Curve", this);
    form->addRow(UseSelected);
    // clicked is sent for user clicks and not for setChecked, so clearing the box in code does not
    // run the handler again.
    connect(UseSelected, &QCheckBox::clicked, this, &TMathForm::UseSelectedClick);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    // OK runs the operation first and closes the dialog when it succeeds; a refusal leaves it open
    // for another try.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OKbuttonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("html\\Tracmath.htm")); });
    form->addRow(buttons);
}

int TMathForm::Execute(TChartModel *AChart, int ACurve)
{
    if (!AChart || !AChart->CurveAt(ACurve))
        return QDialog::Rejected;
    Chart = AChart;
    FCurve = ACurve;
    // The box is checked against the chart it is shown for.
    UseSelected->setChecked(false);
    // Clearing the box sends no clicked signal, so the field it may have disabled last time is
    // enabled here.
    Value->setEnabled(true);
    const int result = ExecModal(*this);
    // The pointer is dropped with the end of the call; while it is null, OKbuttonClick and
    // UseSelectedClick do not act on a chart.
    Chart = nullptr;
    return result;
}

TTraceMathRequest TMathForm::Request() const
{
    TTraceMathRequest r;
    r.action = TMathAction(ActionBox->currentIndex());
    r.allCurves = What->currentIndex() == 1;
    r.useSelected = UseSelected->isChecked();
    r.xValues = XValues->isChecked();
    r.value = Value->Value();
    r.curve = FCurve;
    return r;
}

bool TMathForm::OKbuttonClick()
{
    if (!Chart)
        return false;
    const QString why = RunTraceMath(*Chart, Request());
    if (!why.isEmpty()) {
        UserPrompt().Show(TPromptKind::Error, why);
        return false;
    }
    return true;
}

void TMathForm::UseSelectedClick()
{
    if (!UseSelected->isChecked()) {
        Value->setEnabled(true);
        return;
    }
    // The mismatch is told at the click and the box goes back; RunTraceMath tests again when OK is
    // pressed.
    if (!Chart || !SamePointCounts(*Chart, FCurve)) {
        UserPrompt().Show(TPromptKind::Warning, QString::fromLatin1(DifferingPointsMessage));
        UseSelected->setChecked(false);
        return;
    }
    // The number has no effect while a curve supplies the operand.
    Value->setEnabled(false);
    // The list still says Selected Curve, but the operation will run on the others, so the user is
    // told.
    if (What->currentIndex() == 0)
        UserPrompt().Show(TPromptKind::Information, QStringLiteral("Selected Curve will be applied to all other curves!"));
}

void TMathForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\Tracmath.htm"));
    QDialog::keyReleaseEvent(e);
}
