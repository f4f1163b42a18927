/*
 * Lets the user choose what to draw from a load-pull data set and draws it on a Smith or XY chart
 * page. Execute calls Setup for a new data set, which fills the lists, and the change handlers
 * then propose a level range from the data. OKbuttonClick gathers the points for the present
 * Choice and hands them to one of the Plot methods. FFilling holds the handlers back while the
 * lists are being refilled. Failures travel as exceptions to the handler of the Plot button, which
 * reports them and keeps the dialog open.
 */
#include "datapages/LoadPullForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/FileOpen.h"
#include "ui/ChartColors.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/Dataset.h"
#include "datapages/DataFileDialog.h"
#include "datapages/PlotPage.h"
#include "numeric/Errors.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/Range.h"
#include "ui/WorkProgress.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Fits through many points run on a worker, with progress and Cancel, while
// the window goes on; fewer run at once. False when the user cancelled.
bool FitSurface(QWidget *parent, const TLoadPullPoints &points, const std::function<void(const TFitProgress &)> &fit)
{
    // A small fit is called directly with a default-made TFitProgress, so the callback has to work
    // with one. This path cannot be cancelled and returns true unless the fit throws.
    if (points.Count() < LoadPullProgressPoints) {
        fit({});
        return true;
    }
    return RunWithProgress(parent, "Fitting a surface through " + QString::number(points.Count()) + " points...",
                           fit);
}

// Each button's id is its position in items, and that id is what checkedId gives later. The list
// must not be empty, since button 0 is checked without a test. The group belongs to the box and is
// handed back through the reference.
QGroupBox *RadioGroup(const QString &title, const QStringList &items, QButtonGroup *&group, const QString &name)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int k = 0; k < items.size(); ++k) {
        auto *b = new QRadioButton(items[k]);
        group->addButton(b, k);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

TLoadPullForm::TLoadPullForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Pull Contour map"));
    const auto combo = [](const QString &name) {
        auto *c = new QComboBox;
        c->setObjectName(name);
        return c;
    };
    const auto number = [](const QString &name, double value) {
        auto *e = new TFloatSpinEdit;
        e->setObjectName(name);
        e->SetValue(value);
        return e;
    };
    Measure = combo(QStringLiteral("Measure"));
    Measure2 = combo(QStringLiteral("Measure2"));
    SwpCombo = combo(QStringLiteral("SwpCombo"));
    GammaSet = combo(QStringLiteral("GammaSet"));
    VarCombo = combo(QStringLiteral("VarCombo"));
    SwpLabel = new QLabel(QStringLiteral("Freq Point"));
    VarPoint = new QSpinBox;
    VarPoint->setObjectName(QStringLiteral("VarPoint"));
    // The index of the swept variable counts from 1, and Choice passes it on in that form.
    VarPoint->setMinimum(1);
    Z0 = number(QStringLiteral("Z0"), 1);
    VSWR = number(QStringLiteral("VSWR"), 2);
    // A standing wave ratio is 1 for a perfect match and cannot be lower.
    VSWR->MinValue = 1;
    VSWR->MaxValue = 1000;
    TargetVal = number(QStringLiteral("TargetVal"), 2);
    Range1 = new Trange;
    Range1->setTitle(QStringLiteral("Measurement Range"));
    Range1->setObjectName(QStringLiteral("Range1"));
    Range1->SetStop(10);
    Range1->SetStep(1);
    Range1->SetUnits(QStringLiteral("MHz"));

    auto *lists = new QFormLayout;
    lists->addRow(QStringLiteral("Measurement"), Measure);
    lists->addRow(QStringLiteral("Measurement 2"), Measure2);
    lists->addRow(SwpLabel, SwpCombo);
    lists->addRow(QStringLiteral("Gamma set"), GammaSet);
    lists->addRow(QStringLiteral("Z0"), Z0);
    lists->addRow(QStringLiteral("Constant VSWR"), VSWR);
    VarBox = new QGroupBox(QStringLiteral("Swept Variable"));
    auto *var = new QFormLayout(VarBox);
    var->addRow(QStringLiteral("Variable"), VarCombo);
    var->addRow(QStringLiteral("Var index"), VarPoint);
    Meas2Range = new QGroupBox(QStringLiteral("Meas2 Range"));
    Meas2Range->setObjectName(QStringLiteral("Meas2Range"));
    auto *meas2 = new QGridLayout(Meas2Range);
    const auto readOnly = [](const QString &name) {
        auto *e = new QLineEdit;
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    Meas2Min = readOnly(QStringLiteral("Meas2Min"));
    Meas2Max = readOnly(QStringLiteral("Meas2Max"));
    MinUnitLbl = new QLabel(QStringLiteral("dB"));
    MaxUnitLbl = new QLabel(QStringLiteral("dB"));
    meas2->addWidget(new QLabel(QStringLiteral("Min")), 0, 0);
    meas2->addWidget(Meas2Min, 0, 1);
    meas2->addWidget(MinUnitLbl, 0, 2);
    meas2->addWidget(new QLabel(QStringLiteral("Max")), 1, 0);
    meas2->addWidget(Meas2Max, 1, 1);
    meas2->addWidget(MaxUnitLbl, 1, 2);
    meas2->addWidget(new QLabel(QStringLiteral("Target")), 2, 0);
    meas2->addWidget(TargetVal, 2, 1);

    // The order of the captions is part of the logic: ids 0, 1 and 2 must agree with ctNewSmith,
    // ctNewGrid and ctActive.
    QGroupBox *chartBox = RadioGroup(QStringLiteral("Chart Type"),
                                     {"New Smith chart", "New Grid chart", "Use current active chart"}, ChartType,
                                     QStringLiteral("ChartType"));
    // The ids 0 to 4 must likewise agree with the lp constants tested in PlotTypeClick and
    // OKbuttonClick. A new caption in the middle would shift the meaning of those after it.
    QGroupBox *plotBox = RadioGroup(QStringLiteral("Plot "),
                                    {"Contours", "Gamma points", "Contour @ Meas2", "Constant VSWR", "Meas1 V Meas2"},
                                    PlotType, QStringLiteral("PlotType"));

    OKbutton = new QPushButton(QStringLiteral("Plot"));
    OKbutton->setObjectName(QStringLiteral("OKbutton"));
    OKbutton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("Help"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbutton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);

    auto *left = new QVBoxLayout;
    left->addLayout(lists);
    left->addWidget(VarBox);
    left->addWidget(Range1);
    left->addWidget(Meas2Range);
    auto *right = new QVBoxLayout;
    right->addWidget(chartBox);
    right->addWidget(plotBox);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Shared by the measurement, gamma set and variable index, as each of them changes the points
    // that the proposed range is taken from. While FFilling is set, FillMeasurements is still at
    // work on the lists and makes the call itself afterwards.
    const auto changed = [this] {
        if (!FFilling)
            MeasureChange();
    };
    connect(Measure, &QComboBox::currentIndexChanged, this, changed);
    connect(GammaSet, &QComboBox::currentIndexChanged, this, changed);
    connect(VarPoint, &QSpinBox::valueChanged, this, changed);
    connect(Measure2, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            Measure2Change();
    });
    // Another frequency may come with other measurements, so the lists are filled anew instead of
    // just the range. The swept variable is treated the same way.
    connect(SwpCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            FillMeasurements();
    });
    connect(VarCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            FillMeasurements();
    });
    // The range depends on the target value in just one plot type. Typing fires this as well, so
    // the range follows the text as it is entered.
    connect(TargetVal, &QLineEdit::textChanged, this, [this] {
        if (!FFilling && PlotType->checkedId() == lpContourAtMeas2)
            TargetRange();
    });
    // idClicked comes from user clicks and not from setChecked, which is why the constructor calls
    // PlotTypeClick itself at its end.
    connect(PlotType, &QButtonGroup::idClicked, this, [this] { PlotTypeClick(); });
    connect(OKbutton, &QPushButton::clicked, this, [this] {
        // A plot that fails keeps the dialog open for another choice.
        bool drawn = false;
        // There are two ways to stay open: an exception makes RunReporting return false after its
        // message, and a cancelled fit leaves drawn false without one.
        if (RunReporting([&] { drawn = OKbuttonClick(); }) && drawn)
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("html\\LoadPull.htm")); });
    // Brings the enabled and visible controls in line with the first plot type. No data set is
    // present yet, which the methods called from there allow for.
    PlotTypeClick();
}

// A data set counts as the same when its address, name and text all agree. The address alone would
// not do, since another data set may come to lie at the same place or the text may have been
// loaded again.
int TLoadPullForm::Execute(Tdataset &Adata)
{
    // The same data set again keeps the previous choices.
    if (&Adata != FData || Adata.Name != FName || Adata.text != FText)
        Setup(Adata);
    return ExecModal(*this);
}

void TLoadPullForm::Setup(Tdataset &Adata)
{
    // This test comes before any member changes, so a refused data set leaves the dialog with its
    // former one.
    if (!IsLoadPullDataset(&Adata))
        throw ETrellinError("\"" + Adata.Name.toStdString() + "\" is no load-pull data set");
    FData = &Adata;
    FName = Adata.Name;
    FText = Adata.text;
    setWindowTitle("Load Pull - " + Adata.Name);
    const TLoadPullLists l = LoadPullLists(Adata);
    {
        // Both boxes are filled with their signals blocked, because their handlers would call
        // FillMeasurements for each passing state. The single call at the end of Setup does the
        // work once both have their first entry chosen.
        const QSignalBlocker a(SwpCombo), b(VarCombo);
        SwpCombo->clear();
        SwpCombo->addItems(l.FreqNames);
        SwpCombo->setCurrentIndex(l.FreqNames.isEmpty() ? -1 : 0);
        VarCombo->clear();
        VarCombo->addItems(l.VarNames);
        VarCombo->setCurrentIndex(l.VarNames.isEmpty() ? -1 : 0);
    }
    SwpCombo->setVisible(l.Swept);
    SwpLabel->setVisible(l.Swept);
    // A data set without swept variables has nothing to choose here, and Choice then passes 0 for
    // the variable.
    VarBox->setVisible(l.VarNames.size() > 0);
    Z0->SetValue(l.Z0);
    FillMeasurements();
}

// Refills whatever depends on the chosen frequency and variable, then brings the proposed range,
// the limits of the second measurement and the enabled controls up to date. The order matters: the
// handlers called at the end read the boxes filled above and return early or skip work if FFilling
// or the indices are not settled.
void TLoadPullForm::FillMeasurements()
{
    if (!FData)
        return;
    const TLoadPullLists l = LoadPullLists(*FData, std::max(SwpCombo->currentIndex(), 0),
                                           std::max(VarCombo->currentIndex(), 0));
    FFilling = true;
    const auto refill = [](QComboBox *box, const QStringList &items) {
        // The item shown before stays chosen when the new list holds it.
        const QString was = box->currentText();
        box->clear();
        box->addItems(items);
        // indexOf gives -1 for an entry that is gone, and the first one is taken instead. On an
        // empty list the box keeps index -1, which MeasureChange and Measure2Change test for.
        box->setCurrentIndex(std::max(static_cast<int>(items.indexOf(was)), 0));
    };
    refill(Measure, l.Measures);
    refill(Measure2, l.Measures);
    refill(GammaSet, l.GammaNames);
    // The limit is at least 1 to agree with the minimum, and the last point of the sweep is the
    // one proposed. With 12 points the box runs from 1 to 12 and shows 12.
    VarPoint->setMaximum(std::max(l.VarPoints, 1));
    VarPoint->setValue(VarPoint->maximum());
    // The flag must fall after the last box is filled, or the signals of the remaining ones would
    // start the handlers on half-filled lists.
    FFilling = false;
    MeasureChange();
    Measure2Change();
    // VarPoint may be used only if it has more than one value, so its new maximum has to be
    // weighed again here.
    PlotTypeClick();
}

// Collects the state of the widgets for the data functions. Frequency and variable fall back to 0
// when their box is empty, while the measurements and the gamma set stay -1 if nothing is chosen,
// so callers have to check these where it matters.
TLoadPullChoice TLoadPullForm::Choice() const
{
    TLoadPullChoice c;
    c.Measure = Measure->currentIndex();
    c.Measure2 = Measure2->currentIndex();
    c.GammaSet = GammaSet->currentIndex();
    c.Freq = std::max(SwpCombo->currentIndex(), 0);
    c.Var = std::max(VarCombo->currentIndex(), 0);
    c.VarPoint = VarPoint->value();
    c.Z0 = Z0->Value();
    c.Target = TargetVal->Value();
    return c;
}

void TLoadPullForm::SetRange(const TLevelRange &r)
{
    Range1->SetStart(r.Start);
    Range1->SetStop(r.Stop);
    Range1->SetStep(r.Step);
}

// Proposes a level range for the chosen measurement. The units are set first and stay right even
// if no range can be worked out. For contours at a target the range comes from the target points
// instead, since their values differ from those at one sweep index.
void TLoadPullForm::MeasureChange()
{
    if (!FData || Measure->currentIndex() < 0 || GammaSet->currentIndex() < 0)
        return;
    const TLoadPullLists l = LoadPullLists(*FData, Choice().Freq, Choice().Var);
    // value() gives an empty text when the list of units is shorter than the list of measurements.
    Range1->SetUnits(l.Units.value(Measure->currentIndex()));
    if (PlotType->checkedId() == lpContourAtMeas2) {
        TargetRange();
        return;
    }
    try {
        SetRange(MeasurementRange(LoadPullPoints(*FData, Choice())));
    } catch (const ETrellinError &) {
        // A choice the data set cannot give leaves the range as it was.
    }
}

// Shows the span of the second measurement and limits the target to it. A data set that is not
// swept has no such span, and the fields then keep what they show.
void TLoadPullForm::Measure2Change()
{
    if (!FData || Measure2->currentIndex() < 0 || !LoadPullLists(*FData).Swept)
        return;
    const QString units = LoadPullLists(*FData, Choice().Freq, Choice().Var).Units.value(Measure2->currentIndex());
    MinUnitLbl->setText(units);
    MaxUnitLbl->setText(units);
    double min = 0, max = 0;
    try {
        // The leading colons are needed: they call the free function, while the plain name means
        // the group box that is a member here.
        if (!::Meas2Range(*FData, Choice(), min, max))
            return;
    } catch (const ETrellinError &) {
        return;
    }
    // The fields show two decimals in the user's locale, but the limits below keep the full
    // values: 10.456 is shown as 10.46 and still limits at 10.456.
    Meas2Min->setText(QLocale().toString(min, 'f', 2));
    Meas2Max->setText(QLocale().toString(max, 'f', 2));
    TargetVal->MinValue = min;
    TargetVal->MaxValue = max;
    // Set again once both limits are new. If this alters the text, the textChanged handler works
    // out the range anew for contours at a target.
    TargetVal->SetValue(TargetVal->Value());
}

// Proposes the level range from the points at the target value. Choice reads TargetVal, so the
// target has to be within its new limits before this is called.
void TLoadPullForm::TargetRange()
{
    if (!FData)
        return;
    try {
        SetRange(MeasurementRange(TargetPoints(*FData, Choice())));
    } catch (const ETrellinError &) {
        // A plain load-pull file has no target values: the range stays.
    }
}

void TLoadPullForm::PlotTypeClick()
{
    // VarPoint counts for contours and constant VSWR alone. Choice passes its value even when it
    // is disabled.
    const int type = PlotType->checkedId();
    VSWR->setEnabled(type == lpConstantVswr);
    Range1->setVisible(type == lpContours || type == lpContourAtMeas2);
    Meas2Range->setVisible(type == lpContourAtMeas2);
    VarPoint->setEnabled((type == lpContours || type == lpConstantVswr) && VarPoint->maximum() > 1);
    if (type == lpContourAtMeas2) {
        // Measure2Change may move the target into new limits, so it has to come before
        // TargetRange, which reads it.
        Measure2Change();
        TargetRange();
    }
    // These two draw against an X axis of their own: no Smith chart.
    if ((type == lpConstantVswr || type == lpMeasVsMeas) && ChartType->checkedId() == ctNewSmith)
        ChartType->button(ctNewGrid)->setChecked(true);
}

// Gives the page for contours or gamma points. The active chart is accepted only with IsLoadPull
// set, as it is below on pages made here, so these curves are not mixed into a chart of another
// kind. An active page is returned unchanged, and titles and limits are up to the caller.
TChartFrame *TLoadPullForm::TargetPage(const QString &title, const QString &units, const TLevelRange &range)
{
    const int chartType = ChartType->checkedId();
    if (chartType == ctActive) {
        if (!TPageFrame::ActiveFrame)
            throw ETrellinError("No Active Chart");
        auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
        // The cast gives null for a page that is not a chart, which the same message covers.
        if (!page || !page->IsLoadPull)
            throw ETrellinError("Invalid Active Chart type");
        return page;
    }
    TChartFrame *page = AddChart("Load Pull-" + FData->Name, chartType == ctNewSmith ? gtSmith : gtXY);
    page->IsLoadPull = true;
    if (TSmithChart *s = page->Smith()) {
        s->ShowFreqs = false;
        s->ShowSegNames = true;
        s->SetTitle(title);
        s->SetXTitle(title);
        // The X value of a point on this Smith chart is its contour level, so the X limits are the
        // range of levels and the X units those of the measurement.
        s->SetXmin(range.Start);
        s->SetXmax(range.Stop);
        s->XUnits = units;
        s->Impedance = Z0->Value();
    } else if (TXYchart *xy = page->XY()) {
        // On a grid the reflection coefficient is drawn as it is, real part across and imaginary
        // part up. Its axes are scaled to the points later, so the level range is not used in this
        // branch.
        TShowoptions show = xy->ShowOptions();
        show.include(SOSegnames);
        xy->SetShowOptions(show);
        xy->SetTitle(title);
        xy->XUnits = QStringLiteral("R");
        xy->XTitle = QStringLiteral("Real ");
        xy->LeftTitle = QStringLiteral("Imag");
        xy->LeftUnits = QStringLiteral("X");
    }
    return page;
}

// Returns true when something was drawn and false when there is no data set or the fit was
// cancelled. Errors are thrown, which lets the caller tell them from a cancel.
bool TLoadPullForm::OKbuttonClick()
{
    if (!FData)
        return false;
    const int type = PlotType->checkedId();
    // Comes first because this plot gathers its own values and needs neither the point set nor a
    // fitted surface.
    if (type == lpMeasVsMeas) {
        PlotMeasVsMeas();
        return true;
    }
    const TLoadPullPoints points =
        type == lpContourAtMeas2 ? TargetPoints(*FData, Choice()) : LoadPullPoints(*FData, Choice());
    if (points.Count() == 0)
        throw ETrellinError("The data set holds no measured points for this choice");
    if (type == lpConstantVswr)
        return PlotConstantVswr(points);
    if (type == lpGammaPoints) {
        PlotGammaPoints(points);
        return true;
    }
    if (type == lpContours)
        return PlotContours(points, Measure->currentText());
    // Contours at a target are the one type left here. The name carries the target, as in
    // \"Gain@2dB\", to tell such curves apart on a shared chart.
    return PlotContours(points, Measure->currentText() + "@" +
                                    QString::fromStdString(FloatToStr(TargetVal->Value())) + MinUnitLbl->text());
}

bool TLoadPullForm::PlotContours(const TLoadPullPoints &points, const QString &curveName)
{
    // Levels and units are read from the widgets before the fit, so the callback handles plain
    // local values and touches no control.
    const TLevelRange range{Range1->Start(), Range1->Stop(), Range1->Step()};
    const QString units = Range1->Units();
    const std::vector<double> levels = ContourLevels(range);
    TContourSegments segments;
    // The fit runs before TargetPage is called, so a cancel or a surface that cannot be fitted
    // leaves no empty page behind.
    if (!FitSurface(this, points,
                    [&](const TFitProgress &progress) { segments = LoadPullContours(points, levels, units, progress); }))
        return false;
    if (segments.segments.empty())
        throw ETrellinError("No surface can be fitted through these points");
    TChartFrame *page = TargetPage(Measure->currentText(), units, range);
    // A chart that already holds curves gets the new name added to its title, and its limits are
    // widened but not narrowed: 10 to 20 joined by 15 to 25 becomes 10 to 25. A new page has its
    // limits from TargetPage.
    if (ChartType->checkedId() == ctActive) {
        const QString more = "+" + curveName + "_" + SwpCombo->currentText();
        if (TSmithChart *s = page->Smith()) {
            s->SetTitle(s->Title() + more);
            s->SetXmin(std::min(s->Xmin(), range.Start));
            s->SetXmax(std::max(s->Xmax(), range.Stop));
        } else {
            page->XY()->SetTitle(page->XY()->Title() + more);
        }
    }
    if (TSmithChart *s = page->Smith()) {
        s->Loading = true;
        const int curve = s->Addcurve(curveName, units);
        TVectCurve *c = s->GetCurve(curve);
        // The surface goes with its contours: the readout under the mouse is its value there.
        if (segments.Surface)
            c->Spline = segments.Surface->Clone();
        // Each contour line becomes a named segment of one curve, and its points carry the level
        // along with the position.
        for (const TContourSegment &seg : segments.segments) {
            const int k = c->AddSegment(QString::fromStdString(seg.name));
            for (const TContourPoint &p : seg.points)
                s->AddSegPoint(curve, k, p.level, p.gamma);
        }
        // Cleared after the last point, so whatever the additions did to the flag does not last.
        s->DataChanged = false;
        s->Loading = false;
    } else {
        TPlotCurve curve{curveName, {}};
        for (const TContourSegment &seg : segments.segments) {
            curve.Segments.push_back({QString::fromStdString(seg.name), {}});
            // A gamma of 0.3 + j0.4 becomes the point (0.3, 0.4). The level is not stored with it,
            // so only the segment's name can tell it here.
            for (const TContourPoint &p : seg.points)
                curve.Segments.back().Points.push_back(Fpoint(p.gamma.r, p.gamma.i));
        }
        TXYchart &xy = *page->XY();
        xy.Getcurve(AddPlotCurves(xy, {curve}))->Yunits = units;
        xy.RescaleX();
        xy.Rescale(LeftScale);
    }
    page->PaintChart();
    return true;
}

// Draws the measured positions themselves without fitting a surface, so there is no progress
// window and nothing to cancel.
void TLoadPullForm::PlotGammaPoints(const TLoadPullPoints &points)
{
    const TLevelRange range{Range1->Start(), Range1->Stop(), Range1->Step()};
    TChartFrame *page = TargetPage(Measure->currentText(), Range1->Units(), range);
    const QString name = GammaSet->currentText();
    if (TSmithChart *s = page->Smith()) {
        s->Loading = true;
        const int curve = s->Addcurve(name, QString());
        s->GetCurve(curve)->Style = csPoints;
        // LoadPullGammas gives positions without a level, so all of them share the start of the
        // range as X, which is the lower limit that TargetPage gives a new Smith chart.
        for (const Tcomplex &g : LoadPullGammas(points))
            s->Addpoint(curve, range.Start, g);
        s->DataChanged = false;
        s->Loading = false;
    } else {
        // The curve starts with one empty segment, because the loop writes to Segments[0]
        // directly.
        TPlotCurve curve{name, {TPlotSegment{}}};
        for (const Tcomplex &g : LoadPullGammas(points))
            curve.Segments[0].Points.push_back(Fpoint(g.r, g.i));
        TXYchart &xy = *page->XY();
        xy.Getcurve(AddPlotCurves(xy, {curve}))->Style = 1;
        xy.RescaleX();
        xy.Rescale(LeftScale);
    }
    page->PaintChart();
}

namespace {

// The active page for a plot against an X axis of its own: an XY page.
TChartFrame *ActiveXYPage()
{
    if (!TPageFrame::ActiveFrame)
        throw ETrellinError("No Active Chart");
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    // Unlike TargetPage this asks for no IsLoadPull mark, only for an XY chart. A Smith chart is
    // refused, as it has no X axis for these plots.
    if (!page || !page->XY())
        throw ETrellinError("Invalid Active Chart type");
    return page;
}

} // namespace

// Plots the measurement along a circle of constant VSWR against the phase in degrees. As with
// contours the fit comes first, so a cancel adds no page.
bool TLoadPullForm::PlotConstantVswr(const TLoadPullPoints &points)
{
    const double vswr = VSWR->Value();
    TPlotCurve curve;
    if (!FitSurface(this, points,
                    [&](const TFitProgress &progress) { curve = ConstantVswrCurve(points, vswr, progress); }))
        return false;
    const QString measure = Measure->currentText();
    curve.Name = measure;
    // Without a frequency the name is the measurement alone, with no trailing underscore.
    if (!SwpCombo->currentText().isEmpty())
        curve.Name += "_" + SwpCombo->currentText();
    TChartFrame *page = nullptr;
    if (ChartType->checkedId() == ctActive) {
        page = ActiveXYPage();
        page->XY()->SetTitle(page->XY()->Title() + "+" + measure + "_" + SwpCombo->currentText());
    } else {
        page = AddChart(QStringLiteral("Const VSWR"), gtXY);
        TXYchart &xy = *page->XY();
        xy.SetTitle(measure);
        xy.XUnits = QStringLiteral("Degs");
        xy.XTitle = QStringLiteral("Phase ");
    }
    TXYchart &xy = *page->XY();
    // Range1 is hidden for this plot type, but MeasureChange still keeps its units in step with
    // the measurement.
    xy.Getcurve(AddPlotCurves(xy, {curve}))->Yunits = Range1->Units();
    xy.RescaleX();
    // A shared chart is just rescaled to hold the old and new curves, while a new one gets its
    // left axis text through ShowCommandPage.
    if (ChartType->checkedId() == ctActive)
        xy.Rescale(LeftScale);
    else
        ShowCommandPage(*page, {.Left = measure, .LeftUnits = Range1->Units()}, TPresetRange::Fills);
    page->PaintChart();
    return true;
}

void TLoadPullForm::PlotMeasVsMeas()
{
    // Worked out before a page is made, so an exception leaves no empty chart.
    TPlotCurve curve = MeasVsMeas(*FData, Choice());
    const QString m1 = Measure->currentText(), m2 = Measure2->currentText();
    curve.Name = m1 + "_v_" + m2;
    TChartFrame *page = nullptr;
    if (ChartType->checkedId() == ctActive) {
        page = ActiveXYPage();
        page->XY()->SetTitle(page->XY()->Title() + "+" + m1 + " v " + m2);
    } else {
        page = AddChart(curve.Name, gtXY);
        // Emptying the X title makes the comparison below fail for a new page, so that its title
        // and units are both set there.
        page->XY()->XTitle.clear();
        page->XY()->XUnits.clear();
    }
    TXYchart &xy = *page->XY();
    const TLoadPullLists l = LoadPullLists(*FData, Choice().Freq, Choice().Var);
    // A shared chart that already has this measurement across keeps its X units. The left axis is
    // renamed in either case, even if older curves show something else.
    if (xy.XTitle != m1) {
        xy.XTitle = m1;
        xy.XUnits = l.Units.value(Measure->currentIndex());
    }
    xy.LeftTitle = m2;
    xy.LeftUnits = l.Units.value(Measure2->currentIndex());
    // With no segments there is nothing to scale to: the page is painted with its titles alone,
    // and the plot still counts as drawn.
    if (curve.Segments.empty()) {
        page->PaintChart();
        return;
    }
    xy.Getcurve(AddPlotCurves(xy, {curve}))->Color = clBlue;
    xy.RescaleX();
    xy.Rescale(LeftScale);
    page->PaintChart();
}

void TLoadPullForm::keyReleaseEvent(QKeyEvent *e)
{
    // F1 goes through the Help button, so both open the same topic, and the event then passes on
    // to QDialog.
    if (e->key() == Qt::Key_F1)
        HelpButton->click();
    QDialog::keyReleaseEvent(e);
}
