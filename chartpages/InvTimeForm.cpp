/*
 * Turns the first curve of a TDR page into a new Smith page, with a modal dialog for the settings.
 * Execute fills the fields through FormActivate and runs the dialog, and edits to Stop or Points
 * recompute Bandwidth in StopChange. The Start button calls StartButtonClick, which describes the
 * curve through PageProfile, runs the transform and leaves the new page in FResult for Execute to
 * return. If that fails, a message appears and the dialog stays open for another try.
 */
#include "chartpages/InvTimeForm.h"

#include "analysis/InverseTime.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

const QString HelpTopic = QStringLiteral("html\\TimeDomain.htm");

// A non-null result has at least one point, so callers may read the first and last point without a
// further check.
const Tcurve *Profile(const TChartFrame *page)
{
    if (!page || !page->XY() || page->XY()->CurveCount() == 0)
        return nullptr;
    const Tcurve *c = page->XY()->Getcurve(0);
    return c->Points.count() > 0 ? c : nullptr;
}

} // namespace

TInvTimeForm::TInvTimeForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Create S-parameter set  from Time domain"));
    auto *form = new QFormLayout(this);
    auto edit = [&](const QString &label) {
        auto *e = new TFloatSpinEdit(this);
        e->MinValue = 0;
        e->MaxValue = 1e12;
        form->addRow(label, e);
        return e;
    };
    Bandwidth = edit(QStringLiteral("Bandwidth (GHz)"));
    Points = new QSpinBox(this);
    Points->setRange(2, MaxInverseTimePoints);
    Points->setValue(256);
    form->addRow(QStringLiteral("Points"), Points);
    Start = edit(QStringLiteral("Start"));
    Start->setReadOnly(true);
    Stop = edit(QStringLiteral("Stop"));
    // QLineEdit emits textEdited for the user's typing but not for setText, so this connection
    // follows the user alone.
    connect(Stop, &QLineEdit::textEdited, this, &TInvTimeForm::StopChange);
    connect(Points, &QSpinBox::valueChanged, this, &TInvTimeForm::StopChange);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    QPushButton *start = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    start->setDefault(true);
    buttons->button(QDialogButtonBox::Help)->setEnabled(HelpTopicExists(HelpTopic));
    // The dialog may close only once a page exists. The accepted signal is therefore left without
    // receivers, and the click handler below calls accept itself after a success.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(start, &QPushButton::clicked, this, [this] {
        if (StartButtonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(HelpTopic); });
    form->addRow(buttons);
}

TChartFrame *TInvTimeForm::Execute(TChartFrame &tdrPage)
{
    // Clears the page of an earlier run, which would otherwise be returned again after Cancel.
    FResult = nullptr;
    FormActivate(tdrPage);
    ExecModal(*this);
    return FResult;
}

void TInvTimeForm::FormActivate(TChartFrame &tdrPage)
{
    FSource = &tdrPage;
    const Tcurve *c = Profile(&tdrPage);
    if (!c)
        return;
    // Setting Points would run StopChange while Stop still holds its former value. The blocker
    // holds that back, and StopChange runs once at the end with both fields filled.
    const QSignalBlocker block(Points);
    Points->setValue(c->Points.count());
    Start->SetValue(c->GetPoint(0).x);
    Stop->SetValue(c->GetPoint(c->Points.count() - 1).x);
    StopChange();
}

namespace {

// The TDR page's first profile as the transform reads it, with what its
// reflectometer left: its band's window and the times before 0.
TInverseTimeProfile PageProfile(TChartFrame &page, const Tcurve &c)
{
    TInverseTimeProfile p;
    // The function refers to the curve instead of copying it, so the profile must not be used
    // after the curve is gone.
    p.Z = [&c](double x) { return c.GetValue(x); };
    p.Count = c.Points.count();
    p.Last = c.GetPoint(p.Count - 1).x;
    p.Eeff = page.TdrEeff;
    // A page the reflectometer made holds its band: its window comes out again.
    p.WindowStop = page.TDRflag && page.Stop ? page.Stop->Value() : 0;
    // And the times before 0 that its first value sums, at the same spacing;
    // a page read back from the project computes them again first.
    if (p.WindowStop > 0 && !FindTdrBefore(page, c.Legend))
        page.TDRUpdate();
    const std::vector<double> *kept = FindTdrBefore(page, c.Legend);
    if (p.WindowStop > 0 && kept && p.Count > 1) {
        const std::vector<double> &z = *kept;
        const double dx = c.GetPoint(1).x - c.GetPoint(0).x;
        // Takes x as a distance before 0 and interpolates between the kept samples, of which z[0]
        // lies one spacing before 0. With dx 0.5, an x of 1.25 gives at = 1.5, halfway between
        // z[1] and z[2]. Past the last sample its value holds for one more spacing, then 50 is
        // returned. The lambda refers to the kept vector, so that must outlive it.
        p.Before = [&z, dx](double x) {
            const double at = x / dx - 1; // sample j - 1 stands j samples before 0
            if (at <= 0)
                return z.front();
            const auto i = static_cast<std::size_t>(at);
            if (i + 1 >= z.size())
                return i < z.size() ? z[i] : 50.0; // the sum starts at 0 there
            const double t = at - static_cast<double>(i);
            return z[i] + t * (z[i + 1] - z[i]);
        };
    }
    return p;
}

} // namespace

void TInvTimeForm::StopChange()
{
    // Written as a negation so that NaN is turned away as well as zero and negative values;
    // Bandwidth then keeps what it shows.
    if (!(Stop->Value() > 0))
        return;
    // The page's distances are on its line: the bandwidth follows its Eeff,
    // up to what the profile's samples carry.
    const double eeff = FSource ? FSource->TdrEeff : 1;
    double bandwidth = InverseTimeBandwidth(Points->value(), Stop->Value(), eeff);
    // FSource is a QPointer and becomes null when the page is destroyed; the cap is then skipped.
    if (const Tcurve *c = Profile(FSource); c && c->Points.count() > 1) {
        const int n = c->Points.count();
        // The cap is worked out from the curve's own count and last x, so neither more Points nor
        // a different Stop can lift Bandwidth above it.
        bandwidth = std::min(bandwidth, InverseTimeBandwidth(n, c->GetPoint(n - 1).x, eeff));
    }
    Bandwidth->SetValue(bandwidth);
}

TChartFrame *TInvTimeForm::StartButtonClick()
{
    try {
        const Tcurve *c = Profile(FSource);
        if (!c || c->Points.count() < 2)
            throw ETrellinError("The TDR page holds no impedance profile to transform");
        // The transform runs before AddChart, so settings it rejects by throwing leave no empty
        // page behind.
        const std::vector<TInverseTimePoint> result =
            InverseTimeTransform(PageProfile(*FSource, *c), Points->value(), Stop->Value(), Bandwidth->Value());
        TChartFrame *page = AddChart(QStringLiteral("Inverse Time transform"), gtSmith);
        if (!page || !page->Smith())
            throw ETrellinError("The chart page could not be made");
        TSmithChart &smith = *page->Smith();
        const int k = smith.Addcurve(c->Legend, QStringLiteral("GHz"), 255);
        smith.XUnits = QStringLiteral("GHz");
        for (const TInverseTimePoint &p : result)
            smith.Addpoint(k, p.Freq, p.Value);
        smith.SetXmin(0);
        smith.SetXmax(Bandwidth->Value());
        page->PaintChart();
        FResult = page;
        return page;
    } catch (const std::exception &e) {
        // Exceptions must not escape into Qt's event loop, so they end here as a message. The null
        // result keeps the click handler from closing the dialog.
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void TInvTimeForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && HelpTopicExists(HelpTopic))
        ShowHelpTopic(HelpTopic);
    QDialog::keyReleaseEvent(e);
}

TChartFrame *ShowInverseTimeTransform(TChartFrame &tdrPage)
{
    if (!tdrPage.TDRflag)
        return nullptr;
    // The form lives on the stack and is destroyed before its parent page, which therefore never
    // tries to delete it.
    TInvTimeForm form(&tdrPage);
    return form.Execute(tdrPage);
}
