/*
 * Shows the time-domain impulse of a page's S-parameter curves and their response after gating.
 * Recompute resamples each source curve, derives its impulse and stores both in Fdata with the
 * index of its curve on the upper chart. Gate then reads vertical markers 0 and 1 of the impulse
 * chart and refills those upper curves from the stored impulses, so moving the gate needs no new
 * resampling. Recompute must therefore come before Gate, and the two gate markers must stay first
 * in their list. The menu commands, the properties dialog and PlaceMarks all end in Gate when they
 * may have changed the gate.
 */
#include "chartpages/GatingFrame.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartReadouts.h"
#include "chartpages/CommandPage.h"
#include "chartpages/EditText.h"
#include "chartpages/MarkerProps.h"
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
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Keeps a reference to the page's chart, which must outlive this view. The charts and the splitter
// are Qt children and go with it.
TGatingFrame::TGatingFrame(QWidget *Aowner, TSmithChart &Achart) : QWidget(Aowner), Fchart(Achart)
{
    setObjectName(QStringLiteral("GatingFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    layout->addWidget(Splitter1);
    SmithChart1 = new TSmithChart(Splitter1);
    ImpulseChart = new TXYchart(Splitter1);
    Splitter1->addWidget(SmithChart1);
    Splitter1->addWidget(ImpulseChart);
    SetSplitFraction(0.5);
    // Reports the user's drags only: setSizes does not emit splitterMoved, so restoring or
    // resizing the view does not call OnSplitMoved.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        FSplit = SplitFraction();
        if (OnSplitMoved)
            OnSplitMoved(FSplit);
    });

    // Both charts show what is computed here: nothing of them is a user's edit to undo.
    SmithChart1->Loading = true;
    ImpulseChart->Loading = true;
    ChartDefaults().ApplyStyle(*SmithChart1);
    ChartDefaults().ApplyStyle(*ImpulseChart);
    SmithChart1->SetTitle(QStringLiteral("Gated response"));
    SmithChart1->ShowTitle = true;
    SmithChart1->SetChartType(Logmag);
    SmithChart1->SetLeftTitle(QStringLiteral("|S|"));
    SmithChart1->LeftUnits = QStringLiteral("dB");
    SmithChart1->SetRightTitle(QStringLiteral("Phase"));
    SmithChart1->RightUnits = QStringLiteral("Deg");
    SmithChart1->SetXTitle(QStringLiteral("Freq "));
    SmithChart1->SetLYmin(-50);
    SmithChart1->SetRYmin(-180);
    SmithChart1->SetRYmax(180);
    ImpulseChart->SetTitle(QStringLiteral("Impulse response"));
    ImpulseChart->XTitle = QStringLiteral("Time ");
    ImpulseChart->LeftTitle = QStringLiteral("Amplitude");
    ImpulseChart->SetLYmin(-5);
    ImpulseChart->SetLYmax(5);
    ImpulseChart->SetXmax(10);
    ImpulseChart->Autoscale = false;
    TShowoptions shown = ImpulseChart->ShowOptions();
    shown.include(SOcoltraces); // each impulse in its curve's colour, as on the page
    ImpulseChart->SetShowOptions(shown);
    // The pointer over either chart reads out on the status bar as over a page's.
    InstallSmithReadout(*SmithChart1);
    InstallXYReadout(*ImpulseChart, false);
    BuildMenus(true);
    BuildMenus(false);
    // Must come before the markers are added, because it settles the impulse chart's X range from
    // which they take their positions. Without impulse curves the range set above stays in force.
    Recompute();
    // The gate opens wide: from the first time shown (before 0, where a
    // reflection at the reference plane begins) to the last.
    ImpulseChart->AddVmarker(ImpulseChart->Xmin());
    ImpulseChart->AddVmarker(ImpulseChart->Xmax());
    Gate();
    FitResponse();
}

void TGatingFrame::FitResponse()
{
    // Fitted as a page's view is when first shown: an amplifier's gain is no
    // less in sight than a reflection, and a line's loss near 0 dB runs
    // clear of the frame.
    FitAxisToCurves(*SmithChart1, TChartAxis::Left);
}

// Builds the chart menu and the marker menu for one of the two charts. Each action captures the
// flag by value, so one set of commands serves both charts, and the menus are children of the
// view.
void TGatingFrame::BuildMenus(bool impulse)
{
    auto *chart = new QMenu(this);
    chart->setObjectName(impulse ? QStringLiteral("ImpulseChartPopup") : QStringLiteral("GatedChartPopup"));
    chart->addAction(QStringLiteral("Gating Properties"), this, [this] { GatingProperties(); });
    chart->addAction(QStringLiteral("Select All"), this, [this, impulse] {
        Model(impulse).Selectall(true);
    });
    chart->addAction(QStringLiteral("Select Zoom"), this, [this, impulse] { Model(impulse).SelectZoom(); });
    chart->addAction(QStringLiteral("Add Text"), this, [this, impulse] { AddText(impulse); });
    chart->addAction(QStringLiteral("Add Vertical Marker"), this, [this, impulse] { AddVerticalMarker(impulse); });
    auto *marker = new QMenu(this);
    marker->setObjectName(impulse ? QStringLiteral("ImpulseMarkerPopup") : QStringLiteral("GatedMarkerPopup"));
    marker->addAction(QStringLiteral("Properties"), this, [this, impulse] { MarkerProperties(impulse); });
    marker->addAction(QStringLiteral("Delete Marker"), this, [this, impulse] {
        // DeleteMarker raises for a gate marker. It is caught here because an exception must not
        // travel through Qt's event loop.
        try {
            DeleteMarker(impulse);
        } catch (const std::exception &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
    TChartPointer &p = Pointer(impulse);
    p.ChartMenu = chart;
    p.MarkerMenu = marker;
}

// Lets the commands treat either chart through its common base; true picks the impulse chart,
// false the gated one.
TChartModel &TGatingFrame::Model(bool impulse) const
{
    if (impulse)
        return *ImpulseChart;
    return *SmithChart1;
}

TChartPointer &TGatingFrame::Pointer(bool impulse) const
{
    if (impulse)
        return *ImpulseChart;
    return *SmithChart1;
}

void TGatingFrame::Repaint(bool impulse)
{
    if (impulse)
        ImpulseChart->Repaint();
    else
        SmithChart1->Repaint();
}

// Discards both charts' curves and Fdata and builds them again from the page. The upper chart gets
// the resampled but ungated values here; they are replaced when Gate next runs with two gate
// markers in place.
void TGatingFrame::Recompute()
{
    SmithChart1->AutoUpdate = false;
    ImpulseChart->AutoUpdate = false;
    SmithChart1->SetChartType(Logmag);
    SmithChart1->DeleteAllCurves();
    SmithChart1->ShowLegend = false;
    SmithChart1->SetShowmarkers(true);
    SmithChart1->XUnits = Fchart.XUnits;
    ImpulseChart->DeleteAllCurves();
    // Any vertical marker's move gates again, not just a move of the first two; for the others the
    // result is the same as before.
    ImpulseChart->OnMarkerMove = [this](const TVmarker &) { Gate(); };
    ImpulseChart->XUnits = QString::fromStdString(ImpulseUnits(Fchart.XUnits.toStdString()));

    Fdata.clear();
    // S-parameters only: the noise data's Gopt, a circle or an impedance
    // has no impulse response to gate.
    QStringList leftOut;
    for (int k : CurvesTaken(Fchart, TCurveNeed::Sparameter, &leftOut)) {
        const TVectCurve &c = *Fchart.GetCurve(k);
        TSource s;
        const int n = c.PointCount(-1);
        s.First = c.Minfreq();
        s.Last = c.Maxfreq();
        // With fewer than two points Samples stays empty. The curve then still gets its entry in
        // Fdata and an empty curve on the upper chart, so the upper chart lists every curve taken.
        if (n >= 2)
            s.Samples = GateResample(s.First, s.Last, n, [&c](double f) { return c.Value(f, -1).Data; });
        // The gated curve reads out as its source: its frequency in the source's units.
        s.GatedCurve = SmithChart1->Addcurve(c.Legend, c.Units, c.Color);
        SmithChart1->GetCurve(s.GatedCurve)->Title = c.Title;
        // InBand allows a relative slack of 1e-9, so rounding does not lose the end points: with a
        // band ending at 3, a sample at 3.000000001 is still drawn.
        for (std::size_t i = 0; i < s.Samples.Freq.size(); ++i)
            if (s.InBand(s.Samples.Freq[i]))
                SmithChart1->Addpoint(s.GatedCurve, s.Samples.Freq[i], s.Samples.Value[i]);
        s.Impulse = GateImpulse(s.Samples);
        // A curve without two distinct frequencies has no impulse to draw.
        if (!s.Impulse.Samples.empty()) {
            const int t = ImpulseChart->Addcurve(c.Legend, c.Color, LeftScale);
            // Sample i lies at Start + i * Step: with Start -1 and Step 0.5, sample 3 is drawn at
            // 0.5.
            for (std::size_t i = 0; i < s.Impulse.Samples.size(); ++i)
                ImpulseChart->Addpoint(t, s.Impulse.Start + double(i) * s.Impulse.Step, s.Impulse.Samples[i]);
        }
        Fdata.push_back(std::move(s));
    }
    SayLeftOut(QStringLiteral("The Gate view"), leftOut, TCurveNeed::Sparameter);
    SmithChart1->RescaleX();
    // With no impulse curve there is nothing to fit, and the axes keep their former range.
    if (ImpulseChart->CurveCount() > 0) {
        ImpulseChart->RescaleX();
        FitToCurves(*ImpulseChart, TPresetRange::Fills);
    }
    SmithChart1->AutoUpdate = true;
    ImpulseChart->AutoUpdate = true;
}

// Recalculates every gated curve from its stored impulse. It starts from the impulse and not from
// the curve now shown, so widening the gate brings back what a narrower one removed.
void TGatingFrame::Gate()
{
    // The state while the constructor is still filling the charts: without both markers there is
    // no gate to apply.
    if (ImpulseChart->MarkerVcount() < 2)
        return;
    const double g1 = ImpulseChart->GetVmarker(0).Value;
    const double g2 = ImpulseChart->GetVmarker(1).Value;
    SmithChart1->AutoUpdate = false;
    for (const TSource &s : Fdata) {
        // Emptied rather than deleted, so that GatedCurve stays a valid index for this refill and
        // the next.
        SmithChart1->ClearCurveAt(s.GatedCurve);
        const std::vector<Tcomplex> gated = GateResponse(s.Impulse, g1, g2);
        // Gated values pair with the resampled frequencies by index, and the loop ends at the
        // shorter of the two. Out-of-band points are left out as in Recompute.
        for (std::size_t i = 0; i < gated.size() && i < s.Samples.Freq.size(); ++i)
            if (s.InBand(s.Samples.Freq[i]))
                SmithChart1->Addpoint(s.GatedCurve, s.Samples.Freq[i], gated[i]);
    }
    SmithChart1->AutoUpdate = true;
    // A gate that takes much away (or gives back) moves the response out of sight.
    if (!AxisShowsCurves(*SmithChart1, TChartAxis::Left))
        FitResponse();
    SmithChart1->Repaint();
    ImpulseChart->Repaint();
}

// Puts a marker in the middle of the visible X range: an axis from -2 to 10 gives 4. No gating
// follows, since only markers 0 and 1 shape the gate.
void TGatingFrame::AddVerticalMarker(bool impulse)
{
    if (impulse)
        ImpulseChart->AddVmarker((ImpulseChart->Xmin() + ImpulseChart->Xmax()) / 2);
    else
        SmithChart1->AddVmarker((SmithChart1->Xmin() + SmithChart1->Xmax()) / 2);
    Repaint(impulse);
}

// SelMarkertype tells which list SelectedMarker indexes: nonzero for the vertical markers, 0 for
// the point markers. An index outside that list deletes nothing.
void TGatingFrame::DeleteMarker(bool impulse)
{
    TChartModel &chart = Model(impulse);
    TChartPointer &pointer = Pointer(impulse);
    const int k = pointer.SelectedMarker;
    if (pointer.SelMarkertype != 0) {
        // Raised before anything changes, so the marker stays and remains selected.
        if (impulse && (k == 0 || k == 1))
            throw ETrellinError("Can not delete gate markers");
        if (k >= 0 && k < chart.MarkerVcount())
            chart.DeleteVMarker(k);
    } else if (k >= 0 && k < chart.MarkerCount()) {
        chart.DeleteMarker(k);
    }
    // The old index may now belong to another marker or to none, so the selection is dropped.
    pointer.SelectedMarker = -1;
    Repaint(impulse);
}

void TGatingFrame::MarkerProperties(bool impulse)
{
    TChartModel &chart = Model(impulse);
    const TChartPointer &pointer = Pointer(impulse);
    const int k = pointer.SelectedMarker;
    if (pointer.SelMarkertype != 0) {
        if (k < 0 || k >= chart.MarkerVcount())
            return;
        // The form edits a copy, which goes back to the chart only on OK; Cancel leaves the marker
        // as it was.
        TVmarker copy = chart.GetVmarker(k);
        TMarkerVpropsForm form(this);
        if (form.Execute(copy) == QDialog::Accepted) {
            chart.setVmarker(k, copy);
            // Only the first two markers bound the gate, so changes to later ones need just the
            // repaint below.
            if (impulse && k < 2)
                Gate();
        }
    } else if (k >= 0 && k < chart.MarkerCount()) {
        TMarkerPropsForm form(this);
        // Unlike the vertical case, the form gets the chart's own marker, so there is nothing to
        // copy back.
        form.Execute(chart.MarkerItem(k));
    }
    Repaint(impulse);
}

void TGatingFrame::AddText(bool impulse)
{
    // The text belongs to this function until OK hands it to the chart; on Cancel it is freed on
    // return.
    auto text = std::make_unique<TArbtext>();
    TEditTextForm form(this);
    if (form.Execute(text.get()) == QDialog::Accepted)
        Model(impulse).PlaceText(std::move(text));
}

void TGatingFrame::GatingProperties()
{
    if (ImpulseChart->MarkerVcount() < 2)
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("GatingProperties"));
    dialog.setWindowTitle(QStringLiteral("Gating Properties"));
    auto *form = new QFormLayout(&dialog);
    const QString units = ImpulseChart->XUnits;
    // The name serves both as object name and as row label: with units "ns" the first row reads
    // "Gate start (ns)".
    auto edit = [&](const char *name, double value) {
        auto *e = new TFloatSpinEdit(&dialog);
        e->setObjectName(QString::fromLatin1(name));
        e->SetValue(value);
        form->addRow(QString::fromLatin1(name) + QStringLiteral(" (") + units + QStringLiteral(")"), e);
        return e;
    };
    TFloatSpinEdit *start = edit("Gate start", ImpulseChart->GetVmarker(0).Value);
    TFloatSpinEdit *stop = edit("Gate stop", ImpulseChart->GetVmarker(1).Value);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [] { ShowHelpTopic(QStringLiteral("html\\TimeDomain.htm")); });
    form->addRow(buttons);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // Each marker is copied and only its Value replaced, so its other properties survive. The
    // fields are children of the dialog, which is still alive here.
    for (int k = 0; k < 2; ++k) {
        TVmarker m = ImpulseChart->GetVmarker(k);
        m.Value = (k == 0 ? start : stop)->Value();
        ImpulseChart->setVmarker(k, m);
    }
    // Run once both markers are set, so the final response comes from the new pair.
    Gate();
}

TGateMarks TGatingFrame::Marks() const
{
    TGateMarks marks;
    marks.Impulse = MarksOf(*ImpulseChart);
    marks.Gated = MarksOf(*SmithChart1);
    marks.Kept = true;
    return marks;
}

void TGatingFrame::PlaceMarks(const TGateMarks &marks)
{
    if (!marks.Kept)
        return;
    // A gate is its two markers: fewer would be no gate.
    TChartMarks impulse = marks.Impulse;
    // With an empty list the markers now on the chart stay. If just one vertical marker was kept,
    // the view therefore holds on to its present two.
    if (impulse.Vertical.size() < 2)
        impulse.Vertical.clear();
    // Placing marks only adds point markers, so without this the present ones would stay beside
    // those kept.
    SmithChart1->Clearmarkerlist();
    ImpulseChart->Clearmarkerlist();
    ::PlaceMarks(*ImpulseChart, impulse);
    // Comes between the two charts on purpose: it empties and refills the gated curves, and point
    // markers can go only on points that exist. The gate markers must be in place before it.
    Gate();
    ::PlaceMarks(*SmithChart1, marks.Gated);
    SmithChart1->Repaint();
    ImpulseChart->Repaint();
}

// The upper chart's share of the two heights: 300 over 100 gives 0.75. Before the splitter has
// been laid out the heights may add up to 0, and the stored fraction is returned instead.
double TGatingFrame::SplitFraction() const
{
    const QList<int> sizes = Splitter1->sizes();
    const double total = sizes.size() == 2 ? double(sizes[0]) + sizes[1] : 0;
    return total > 0 ? sizes[0] / total : FSplit;
}

void TGatingFrame::SetSplitFraction(double fraction)
{
    // Neither chart can be squeezed out by a stored value: 0.98 becomes 0.95, which is handed on
    // as 9500 to 500.
    FSplit = std::clamp(fraction, 0.05, 0.95);
    // In parts of ten thousand: the splitter shares its height in that proportion
    // now and keeps it when the page is resized.
    const int upper = int(std::lround(FSplit * 10000));
    Splitter1->setSizes({upper, 10000 - upper});
}

// Uses the stored FSplit and not SplitFraction(), since the sizes measured after a resize may
// already have drifted from the user's share.
void TGatingFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The splitter would hand the change to one chart: the share stays the user's.
    SetSplitFraction(FSplit);
}
