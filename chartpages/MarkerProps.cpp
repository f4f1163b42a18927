/*
 * Edits chart markers through two modal dialogs. The point-marker dialog writes straight into the
 * marker it was given, while the vertical-marker dialog writes into its caller's TVmarker, which
 * ReplaceVmarker can then put into a chart as one undo step. In both dialogs Execute keeps a
 * pointer to the marker, fills the controls and runs the dialog, and OkClick parses the typed
 * numbers before it writes a field. A failed parse shows the message and leaves the dialog open.
 * Undo steps are recorded before the chart or marker changes, because they need the old state.
 */
#include "chartpages/MarkerProps.h"

#include "chartpages/ColourBox.h"
#include "charts/ChartMarker.h"
#include "charts/ChartModel.h"
#include "charts/ChartUndo.h"
#include "charts/Curve.h"
#include "charts/VectCurve.h"
#include "platform/UserPrompt.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fifteen significant digits hide the rounding noise of a double but can drop its last bits: 0.1 +
// 0.2 shows as 0.3. Text that was shown and read back may therefore differ slightly from the
// stored value.
QString Number(double v) { return QLocale().toString(v, 'g', 15); }

// Parses in the user's locale, ignoring blanks at either end. The error text is set only on
// failure, and it quotes the text as typed, blanks included.
bool ReadNumber(const QString &text, double &v, QString &error)
{
    bool ok = false;
    v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        error = "'" + text + "' is not a valid floating point value";
    return ok;
}

} // namespace

bool MarkerXValue(const QString &text, double lo, double hi, double &x, QString &error)
{
    if (!ReadNumber(text, x, error))
        return false;
    // The bounds may come in either order, as std::clamp needs the lower one first: with lo 10 and
    // hi 1, a typed 12 becomes 10. A number out of range is moved to the nearest bound without a
    // message.
    x = std::clamp(x, std::min(lo, hi), std::max(lo, hi));
    return true;
}

void MarkerCurveRange(const TChartMarker &marker, double &lo, double &hi)
{
    // A null curve, or one of neither type below, fails both casts and leaves the range at 0 .. 0.
    lo = hi = 0;
    if (const auto *c = dynamic_cast<const Tcurve *>(marker.Curve)) {
        lo = c->MinFreq(-1);
        hi = c->MaxFreq(-1);
    } else if (const auto *v = dynamic_cast<const TVectCurve *>(marker.Curve)) {
        lo = v->Minfreq();
        hi = v->Maxfreq();
    }
}

namespace {

// Swaps one vertical marker between two whole values. The old value is copied on construction, so
// the step must be built before the marker is changed. The new value is picked up only in Undo, so
// Redo has a value to restore only after an Undo.
class TVmarkerEditUndo final : public TUndo {
public:
    TVmarkerEditUndo(TChartModel &chart, int pos) : FChart(chart), FPos(pos), FBefore(chart.GetVmarker(pos)) {}
    void Undo() override
    {
        // The marker is known by its position alone, so a position past the end of the list is
        // left alone.
        if (FPos >= FChart.MarkerVcount())
            return;
        FAfter = FChart.GetVmarker(FPos);
        Put(FBefore);
    }
    void Redo() override
    {
        if (FPos < FChart.MarkerVcount())
            Put(FAfter);
    }

private:
    void Put(const TVmarker &value)
    {
        TVmarker m = FChart.GetVmarker(FPos);
        m.Assign(value);
        FChart.setVmarker(FPos, m);
    }
    TChartModel &FChart;
    int FPos;
    TVmarker FBefore, FAfter;
};

} // namespace

void ReplaceVmarker(TChartModel &chart, int Aindex, const TVmarker &Amarker)
{
    // An index outside the list is ignored: no undo step is recorded and the chart is not marked
    // as changed.
    if (Aindex < 0 || Aindex >= chart.MarkerVcount())
        return;
    // This has to come before setVmarker, since the undo step reads the marker from the chart as
    // its old value.
    if (chart.CanRecordUndo())
        chart.UndoBuffer()->Record<TVmarkerEditUndo>(chart, Aindex);
    TVmarker m = chart.GetVmarker(Aindex);
    m.Assign(Amarker);
    chart.setVmarker(Aindex, m);
    chart.SetDataChanged();
}

// ---- Point markers

TMarkerPropsForm::TMarkerPropsForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Marker properties");
    auto *form = new QFormLayout(this);
    const auto readOnly = [this] {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    CurveName = readOnly();
    ShowCurve = new QCheckBox("Show", this);
    auto *curveRow = new QHBoxLayout;
    curveRow->addWidget(CurveName, 1);
    curveRow->addWidget(ShowCurve);
    form->addRow("Curve", curveRow);
    SegmentName = readOnly();
    ShowSeg = new QCheckBox("Show", this);
    auto *segRow = new QHBoxLayout;
    segRow->addWidget(SegmentName, 1);
    segRow->addWidget(ShowSeg);
    form->addRow("Segment", segRow);
    XValue = new QLineEdit(this);
    // This fires for setText as well as for typing, which is why Fill clears the flag after it has
    // set the text.
    connect(XValue, &QLineEdit::textChanged, this, [this] { XEdited = true; });
    form->addRow("X value", XValue);
    Delta = new QCheckBox("Delta marker", this);
    form->addRow(Delta);
    // Cancel does what closing the window does: nothing is written.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OkClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TMarkerPropsForm::Fill(TChartMarker *AMarker)
{
    FMarker = AMarker;
    CurveName->setText(AMarker->Curve ? AMarker->Curve->Legend : QString());
    ShowCurve->setChecked(AMarker->ShowCurve);
    // A negative Segment means the marker has no segment, so the check box is hidden. OkClick
    // looks at this visibility to decide whether the box counts.
    ShowSeg->setVisible(AMarker->Segment >= 0);
    QString seg;
    if (AMarker->Segment >= 0) {
        if (const auto *c = dynamic_cast<const Tcurve *>(AMarker->Curve)) {
            // The index is checked against the curve's present segment count. A marker pointing
            // past it shows an empty name.
            if (AMarker->Segment < c->SegmentCount())
                seg = c->Segments[std::size_t(AMarker->Segment)].Name;
        } else if (const auto *v = dynamic_cast<const TVectCurve *>(AMarker->Curve)) {
            if (AMarker->Segment < v->SegmentCount())
                seg = v->FSegments[std::size_t(AMarker->Segment)].Name;
        }
    }
    SegmentName->setText(seg);
    for (QLineEdit *e : {CurveName, SegmentName}) {
        // The whole name is shown, however long.
        e->setCursorPosition(0);
        // The width follows the text, with two letters M of spare room and a floor of 120 pixels.
        e->setMinimumWidth(std::max(e->fontMetrics().horizontalAdvance(e->text() + QStringLiteral("MM")), 120));
    }
    ShowSeg->setChecked(AMarker->ShowSeg);
    XValue->setText(Number(MarkerFrequency(*AMarker)));
    Delta->setChecked(AMarker->IsDelta);
    // Must stay last: setting the X text above has just raised the flag.
    XEdited = false;
}

int TMarkerPropsForm::Execute(TChartMarker *AMarker)
{
    if (!AMarker)
        return QDialog::Rejected;
    Fill(AMarker);
    return ExecModal(*this);
}

bool TMarkerPropsForm::OkClick()
{
    if (!FMarker)
        return false;
    // Starts from the stored position, so without an edit the rounded text of the X field never
    // replaces the exact value.
    double x = FMarker->Freq;
    if (XEdited) {
        double lo = 0, hi = 0;
        MarkerCurveRange(*FMarker, lo, hi);
        QString error;
        if (!MarkerXValue(XValue->text(), lo, hi, x, error)) {
            UserPrompt().Show(TPromptKind::Error, error);
            return false;
        }
    }
    // isVisibleTo asks whether the box would show if the dialog were shown, so the answer holds
    // even while the dialog itself is not on screen. With the box hidden the marker keeps its own
    // ShowSeg.
    const bool showSeg = ShowSeg->isVisibleTo(this) ? ShowSeg->isChecked() : FMarker->ShowSeg;
    // An edited X counts as a change even when the number is the same, if Findex is not yet -1,
    // because the write below would reset it.
    const bool changed = FMarker->ShowCurve != ShowCurve->isChecked() || FMarker->ShowSeg != showSeg ||
                         FMarker->IsDelta != Delta->isChecked() || (XEdited && (FMarker->Findex != -1 || x != FMarker->Freq));
    // Pressing OK without a change closes the dialog but adds no undo step and leaves the chart
    // unmarked.
    if (!changed)
        return true;
    TChartModel *chart = FMarker->Parentchart;
    // Recorded before the first field is written, so that the step can still see the old marker.
    if (chart && chart->CanRecordUndo())
        chart->UndoBuffer()->Record<TmoveMarkerUndo>(*chart, FMarker);
    FMarker->ShowCurve = ShowCurve->isChecked();
    FMarker->ShowSeg = showSeg;
    if (XEdited) {
        FMarker->Freq = x;
        FMarker->Findex = -1;
    }
    FMarker->IsDelta = Delta->isChecked();
    if (chart)
        chart->SetDataChanged();
    return true;
}

// ---- Vertical markers

TMarkerVpropsForm::TMarkerVpropsForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Vertical marker properties");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    XValue = new QLineEdit(this);
    Width = new QLineEdit(this);
    Colour = new QComboBox(this);
    FillColourBox(*Colour);
    form->addRow("X value", XValue);
    form->addRow("Width", Width);
    form->addRow("Color", Colour);
    layout->addLayout(form);
    auto *box = new QGroupBox("Indication", this);
    auto *bl = new QVBoxLayout(box);
    Indication = new QButtonGroup(this);
    const char *items[4] = {"Center", "Mean", "Integral", "Log Integral"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(items[i]), box);
        // The button id is the ReadoutType it stands for, so the order of the captions fixes the
        // stored numbers 0 to 3.
        Indication->addButton(b, i);
        bl->addWidget(b);
    }
    layout->addWidget(box);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OkClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\WideMarkers.htm")); });
    layout->addWidget(buttons);
}

void TMarkerVpropsForm::Fill(const TVmarker &AMarker)
{
    XValue->setText(Number(AMarker.Value));
    Width->setText(Number(AMarker.Width));
    SelectColour(*Colour, AMarker.color);
    // A type outside 0 .. 3 selects the nearest button: 7 checks "Log Integral" and -2 checks
    // "Center".
    if (QAbstractButton *b = Indication->button(std::clamp(AMarker.ReadoutType, 0, 3)))
        b->setChecked(true);
}

int TMarkerVpropsForm::Execute(TVmarker &AMarker)
{
    // Only the address is kept, so the caller's marker must outlive the dialog's use of it.
    FMarker = &AMarker;
    Fill(AMarker);
    return ExecModal(*this);
}

bool TMarkerVpropsForm::OkClick()
{
    if (!FMarker)
        return false;
    double value = 0, width = 0;
    QString error;
    // Both numbers are parsed into locals before the marker is touched. X is read first, so when
    // both are bad the message is about X.
    if (!ReadNumber(XValue->text(), value, error) || !ReadNumber(Width->text(), width, error)) {
        UserPrompt().Show(TPromptKind::Error, error);
        return false;
    }
    FMarker->color = SelectedColour(*Colour);
    FMarker->Value = value;
    // A negative width is stored as 0 without a message.
    FMarker->Width = std::max(0.0, width);
    // checkedId gives -1 when no button is checked, which is stored as 0, "Center".
    FMarker->ReadoutType = std::max(0, Indication->checkedId());
    return true;
}

void TMarkerVpropsForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("html\\WideMarkers.htm"));
        return;
    }
    QDialog::keyReleaseEvent(e);
}
