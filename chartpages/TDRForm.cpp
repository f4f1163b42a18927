/*
 * Asks which reflection curves of a Smith page to transform and with what bandwidth, range and
 * permittivity, then makes a new XY page of their profiles. Execute has FormActivate fill the
 * fields and runs the dialog; StartButtonClick checks the entries, makes the page and leaves it in
 * ThisForm, which Execute returns. The dialog closes on Start only when a page was made, so the
 * user can correct the entries after an error. Typing a range resets the bandwidth, while typing a
 * bandwidth leaves the range alone.
 */
#include "chartpages/TDRForm.h"

#include "analysis/QuickAnalysis.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

const QString HelpTopic = QStringLiteral("html\\TimeDomain.htm");

// A curve's highest frequency in GHz, whatever the chart's unit.
double MaxFreqGHz(const TSmithChart &smith, const TVectCurve &curve)
{
    // Goes by way of hertz: 500 on a chart in MHz is 500 * 1e6 / 1e9 = 0.5 GHz.
    return curve.Maxfreq() * FreqMultiplier(smith.XUnits.toStdString()) / 1e9;
}

} // namespace

QString NextTdrPageName()
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("TDR") + QString::number(n);
        if (!ShellServices().FindChart(name))
            return name;
    }
}

TTDRform::TTDRform(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Time domain analyser"));
    auto *form = new QFormLayout(this);
    CurveList = new QListWidget(this);
    CurveList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CurveList->setMaximumHeight(120);
    form->addRow(QStringLiteral("Curves"), CurveList);
    auto edit = [&](const QString &label, double min, double max) {
        auto *e = new TFloatSpinEdit(this);
        e->MinValue = min;
        e->MaxValue = max;
        form->addRow(label, e);
        return e;
    };
    Bandwidth = edit(QStringLiteral("Bandwidth (GHz)"), 0, 100);
    VRange = edit(QStringLiteral("Range (mm)"), 0, 1e9);
    VRange->SetValue(1000);
    Eeff = edit(QStringLiteral("Eeff"), 1, 1000);
    Eeff->SetValue(1);
    Autoscale = new QCheckBox(QStringLiteral("Autoscale"), this);
    form->addRow(Autoscale);
    // QLineEdit sends textEdited for the user's typing but not for setText, so the code's own
    // changes to the range do not come back as a new bandwidth.
    connect(VRange, &QLineEdit::textEdited, this, &TTDRform::VRangeChange);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    StartButton = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    StartButton->setDefault(true);
    buttons->button(QDialogButtonBox::Help)->setEnabled(HelpTopicExists(HelpTopic));
    // The accept role makes the box send accepted on Start. Nothing may act on that signal, as the
    // click handler below decides whether the dialog closes.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(StartButton, &QPushButton::clicked, this, [this] {
        if (StartButtonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(HelpTopic); });
    form->addRow(buttons);
}

TChartFrame *TTDRform::Execute(TChartFrame &source)
{
    // Clears the page of an earlier run, so that Cancel returns null.
    ThisForm = nullptr;
    FormActivate(source);
    ExecModal(*this);
    return ThisForm;
}

void TTDRform::FormActivate(TChartFrame &source)
{
    // A QPointer, which turns null when the page is destroyed; StartButtonClick tests for that
    // before it uses the page.
    ParentForm = &source;
    CurveList->clear();
    const TSmithChart *smith = source.Smith();
    if (!smith)
        return;
    // The reflections: a TDR profile is the impedance a port sees.
    QStringList leftOut;
    for (int k : CurvesTaken(*smith, TCurveNeed::Sparameter, &leftOut)) {
        const QString &name = smith->GetCurve(k)->Legend;
        int i = 0, j = 0;
        // Keeps names whose two port numbers are equal: "S22" is listed, while "S21" and names
        // without port numbers are passed over. These are not added to leftOut, so the message
        // below does not mention them.
        if (ParsePortNumbers(name, i, j) && i == j)
            CurveList->addItem(name);
    }
    SayLeftOut(QStringLiteral("The TDR analyser"), leftOut, TCurveNeed::Sparameter);
    if (CurveList->count() > 0) {
        CurveList->item(0)->setSelected(true);
        CurveList->setCurrentRow(0);
    }
    if (smith->CurveCount() > 0)
        Bandwidth->SetValue(MaxFreqGHz(*smith, *smith->GetCurve(0)));
    // Has to follow the setting of the bandwidth, from which the range is worked out. A bandwidth
    // of 0 leaves the range as it was.
    if (Bandwidth->Value() > 0)
        VRange->SetValue(TdrRange(Bandwidth->Value(), Eeff->Value()));
}

void TTDRform::VRangeChange()
{
    // The function that turns bandwidth into range is used here the other way round, which works
    // only while it is its own inverse for a given Eeff. A range of 0, as when the field is half
    // typed, leaves the bandwidth alone.
    if (VRange->Value() > 0)
        Bandwidth->SetValue(TdrRange(VRange->Value(), Eeff->Value()));
}

TChartFrame *TTDRform::StartButtonClick()
{
    QStringList names;
    // Goes through the list from the top, so the first name is the uppermost selected curve,
    // whatever the order of the clicks. That curve sets the scale of the stop slider below.
    for (int i = 0; i < CurveList->count(); ++i)
        if (CurveList->item(i)->isSelected())
            names << CurveList->item(i)->text();
    if (names.isEmpty()) {
        UserPrompt().Show(TPromptKind::Information, QStringLiteral("No curves selected"));
        return nullptr;
    }
    try {
        if (!ParentForm || !ParentForm->Smith())
            throw ETrellinError("The Smith chart page the curves came from is no longer open");
        const TSmithChart &smith = *ParentForm->Smith();
        const TVectCurve *first = smith.FindcurveX(names.front());
        if (!first)
            throw ETrellinError("The curve " + names.front().toStdString() + " is no longer on the page");
        // Written as negated comparisons so that a NaN is refused as well.
        if (!(VRange->Value() >= 1) || !(Eeff->Value() > 0) || !(Bandwidth->Value() > 0))
            throw ERangeError("The TDR range must be at least 1 mm, the bandwidth and Eeff above 0");
        TTdrPageSpec spec;
        spec.Range = VRange->Value();
        spec.Eeff = Eeff->Value();
        spec.Autoscale = Autoscale->isChecked();
        spec.Curves = names;
        spec.PageColours = true;
        // The bandwidth as the page's stop slider: no data above the curve's own top.
        const double top = MaxFreqGHz(smith, *first);
        // In thousandths of the first curve's top frequency: 5 GHz of 20 gives 250, and 30 GHz of
        // 20 is held at 1000. A top of 0 cannot be divided by and gives the full band.
        spec.StopPerMille = top > 0 ? int(std::lround(std::min(1000.0, 1000 * Bandwidth->Value() / top))) : 1000;
        // Data that cannot carry a profile get none drawn, and no page.
        QStringList refusals;
        // Comes before AddChart so that a refusal leaves no empty page behind. One drawable curve
        // is enough to go on.
        if (TdrDrawableCurves(smith, names, spec.StopPerMille, refusals).isEmpty() && !refusals.isEmpty())
            throw ETrellinError(refusals.join(QStringLiteral(". ")).toStdString());
        TChartFrame *page = AddChart(NextTdrPageName(), gtXY);
        if (!page || !page->XY())
            throw ETrellinError("The chart page could not be made");
        ShellServices().EnableButtons(true);
        FillTdrPage(*page, *ParentForm, spec);
        // Set only once the page is filled, so after a failure Execute still returns null.
        ThisForm = page;
        return page;
    } catch (const std::exception &e) {
        // This runs inside a Qt click handler, which an exception must not leave, so errors end
        // here as a message and a null result.
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void TTDRform::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && HelpTopicExists(HelpTopic))
        ShowHelpTopic(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
