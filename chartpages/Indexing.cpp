/*
 * Steps a chart through its segments or points while a modal dialog is open. Execute stores the
 * chart in FChart, and from then on a click on a mode button or a change of the number box ends in
 * IndexChange. That asks IndexChoice what the number means for this chart, corrects the box and
 * passes the index to the Smith or XY chart. Without FChart the handlers do nothing, so signals
 * before or after a run have no effect.
 */
#include "chartpages/Indexing.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TIndexChoice IndexChoice(const TChartModel &chart, int mode, int value)
{
    TIndexChoice r;
    r.index = value == -1 ? 0 : value;
    const TChartCurve *first = chart.CurveAt(0);
    if (!first)
        return r;
    const auto *smith = dynamic_cast<const TSmithChart *>(&chart);
    if (smith) {
        const TVectCurve &c = *smith->GetCurve(0);
        if (c.SegmentCount() == 0)
            return r;
        r.labelled = true;
        // Mode 2 counts points within a segment, the other modes count segments. With 201 points
        // in the first segment an index of 500 becomes 200 here; with 12 segments it becomes 11 in
        // the other branch.
        if (mode == 2) {
            // Every segment holds its own points; the first one's count stands for all.
            r.index = std::clamp(r.index, 0, std::max(0, c.SegPointCount(0) - 1));
            r.label = QLocale().toString(c.GetSegmentPoint(0, r.index).Frequency, 'g', 10) + " " + smith->XUnits;
        } else {
            r.index = std::clamp(r.index, 0, c.SegmentCount() - 1);
            r.label = c.FSegments[std::size_t(r.index)].Name;
        }
    } else if (static_cast<const Tcurve *>(first)->SegmentCount() == 0) {
        return r;
    }
    // A chart that is not a Smith chart gets here with the index as asked, apart from -1 turned
    // into 0, and with no label.
    r.pass = true;
    return r;
}

TIndexform::TIndexform(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Curve Indexing");
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox("Display Mode", this);
    auto *bl = new QVBoxLayout(box);
    DisplayMode = new QButtonGroup(this);
    const char *modes[3] = {"Normal", "Single Segment", "Single Point"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(modes[i]), box);
        // The button ids 0 to 2 are the very numbers handed to SetIndexMode and IndexChoice, so
        // the order of the names matters.
        DisplayMode->addButton(b, i);
        bl->addWidget(b);
    }
    DisplayMode->button(1)->setChecked(true);
    connect(DisplayMode, &QButtonGroup::idClicked, this, &TIndexform::ModeClick);
    layout->addWidget(box);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel("Index Number", this));
    IndexNumber = new QSpinBox(this);
    IndexNumber->setRange(-1, 100000);
    connect(IndexNumber, &QSpinBox::valueChanged, this, &TIndexform::IndexChange);
    row->addWidget(IndexNumber);
    IndexLabel = new QLabel(this);
    IndexLabel->setMinimumWidth(120);
    row->addWidget(IndexLabel, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\mdif_analysis.htm")); });
    layout->addWidget(buttons);
}

int TIndexform::Execute(TChartModel &chart)
{
    FChart = &chart;
    chart.SetIndexMode(std::max(0, DisplayMode->checkedId()));
    // The number box signals only when its value changes, so the index it already shows has to be
    // applied by hand.
    IndexChange(IndexNumber->value());
    const int result = ExecModal(*this);
    FChart = nullptr;
    return result;
}

void TIndexform::ModeClick(int mode)
{
    if (!FChart)
        return;
    FChart->SetIndexMode(mode);
    IndexChange(IndexNumber->value());
}

void TIndexform::IndexChange(int value)
{
    if (!FChart)
        return;
    const TIndexChoice choice = IndexChoice(*FChart, DisplayMode->checkedId(), value);
    if (!choice.pass)
        return;
    if (choice.index != value) {
        // Without the blocker, setValue would emit valueChanged and run IndexChange a second time
        // from within itself.
        const QSignalBlocker block(IndexNumber);
        IndexNumber->setValue(choice.index);
    }
    if (choice.labelled)
        IndexLabel->setText(choice.label);
    if (auto *smith = dynamic_cast<TSmithChart *>(FChart))
        smith->SetCurveIndex(choice.index);
    else if (auto *xy = dynamic_cast<TXYchart *>(FChart))
        xy->SetSegmentIndex(choice.index);
}

// Qt sends accept, reject and the window's close button through done. FChart is still set at that
// point, because Execute clears it only after ExecModal has returned.
void TIndexform::done(int r)
{
    // However the dialog closes, the chart shows all its curves again.
    if (FChart)
        FChart->SetIndexMode(-1);
    QDialog::done(r);
}

void TIndexform::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("html\\mdif_analysis.htm"));
        return;
    }
    QDialog::keyReleaseEvent(e);
}
