/*
 * Edits one curve's points, legend, colour and Y scale in a modal dialog. The controls hold a copy
 * of the curve, and the curve itself is written only on OK, after the whole table has been parsed,
 * so Cancel or a bad number leaves it as it was. The changed flag gathers edits from all the
 * controls and lets OK skip the write when there were none.
 */
#include "chartpages/CurveEdit.h"

#include "chartpages/ColourBox.h"
#include "charts/ChartModel.h"
#include "charts/Curve.h"
#include "platform/UserPrompt.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/XYgrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Reads the table from row 1 down, column 0 as X and column 1 as Y. Blank rows are skipped, so an
// empty table succeeds with no points. On failure, points still holds the rows read before the bad
// one, so use it only when the result is true.
bool ReadCurveRows(const Txygrid &grid, std::vector<Tfpoint> &points, QString &error)
{
    points.clear();
    // Numbers are read by the default locale, so the decimal sign follows it.
    const QLocale loc;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString x = grid.Cells(0, row).trimmed(), y = grid.Cells(1, row).trimmed();
        // Only a wholly blank row is skipped: X "5" with an empty Y goes on to fail as a number,
        // and the message quotes the empty Y. When both cells are bad, X is the one quoted.
        if (x.isEmpty() && y.isEmpty())
            continue;
        bool okx = false, oky = false;
        const double vx = loc.toDouble(x, &okx), vy = loc.toDouble(y, &oky);
        if (!okx || !oky) {
            error = QStringLiteral("Row %1: '%2' is not a valid floating point value").arg(row).arg(okx ? y : x);
            return false;
        }
        points.push_back({vx, vy});
    }
    return true;
}

TCurveEditForm::TCurveEditForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Curve Editor");
    auto *layout = new QHBoxLayout(this);
    DataValues = new Txygrid(this);
    DataValues->setColcount(2);
    DataValues->SetLeftcaption("Freq");
    DataValues->SetRightcaption("Error(dB)");
    DataValues->setMinimumWidth(260);
    // cellChanged also fires when code fills cells, hence the signal blockers in the methods
    // below. The signals used for the other controls come from the user's actions alone.
    connect(DataValues, &QTableWidget::cellChanged, this, [this] { changed = true; });
    layout->addWidget(DataValues, 1);
    auto *side = new QVBoxLayout;
    auto *form = new QFormLayout;
    Legend = new QLineEdit("Trace1", this);
    connect(Legend, &QLineEdit::textEdited, this, [this] { changed = true; });
    form->addRow("Legend", Legend);
    Colour = new QComboBox(this);
    FillColourBox(*Colour);
    connect(Colour, &QComboBox::activated, this, [this] { changed = true; });
    form->addRow("Colour", Colour);
    side->addLayout(form);
    auto *scaleBox = new QGroupBox("Scale", this);
    auto *sl = new QHBoxLayout(scaleBox);
    Scale = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(i == 0 ? "Left" : "Right", scaleBox);
        // The ids are the link to the curve's scale: 0 is left and 1 is right, both when loading
        // and when OK reads checkedId.
        Scale->addButton(b, i);
        sl->addWidget(b);
    }
    connect(Scale, &QButtonGroup::idClicked, this, [this] { changed = true; });
    side->addWidget(scaleBox);
    for (auto [caption, slot] : {std::pair{"Insert Row", &TCurveEditForm::InsertRowClick},
                                 {"Delete Row", &TCurveEditForm::DeleteRowClick},
                                 {"Clear All", &TCurveEditForm::ClearAllClick}}) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
    }
    side->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Vertical, this);
    // When OkClick refuses, the dialog stays open with the entries intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OkClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\CurveEdit.htm")); });
    side->addWidget(buttons);
    layout->addLayout(side);
    resize(520, 420);
}

// Data points at the caller's curve only while the dialog runs, so the curve must outlive this
// call. Accepted is returned even when nothing was edited.
int TCurveEditForm::execute(const QString &Xcap, const QString &Ycap, Tcurve *AData)
{
    if (!AData)
        return QDialog::Rejected;
    Data = AData;
    CopyData(*AData);
    DataValues->SetLeftcaption(Xcap);
    DataValues->SetRightcaption(Ycap);
    changed = false;
    const int result = ExecModal(*this);
    Data = nullptr;
    return result;
}

void TCurveEditForm::CopyData(const Tcurve &curve)
{
    const QSignalBlocker block(DataValues);
    DataValues->Clear();
    // A curve without points gets one row of zeros to start from.
    if (curve.Points.count() == 0)
        DataValues->add(0, 0, 0);
    for (const Tfpoint &p : curve.Points.Points())
        DataValues->add(p.x, p.y, 0);
    SelectColour(*Colour, curve.Color);
    Legend->setText(curve.Legend);
    Scale->button(curve.YScale == RightScale ? 1 : 0)->setChecked(true);
    changed = false;
}

void TCurveEditForm::InsertRowClick()
{
    DataValues->RowInsert();
    changed = true;
}

void TCurveEditForm::DeleteRowClick()
{
    const QSignalBlocker block(DataValues);
    DataValues->DeleteRow(DataValues->Row());
    // Set by hand, because the blocked table cannot report the deletion.
    changed = true;
}

void TCurveEditForm::ClearAllClick()
{
    const QSignalBlocker block(DataValues);
    DataValues->Clear();
    // ReadCurveRows skips this blank row, so Clear All followed by OK leaves the curve with no
    // points.
    DataValues->SetCells(0, 1, QString());
    DataValues->SetCells(1, 1, QString());
    changed = true;
}

// Returns whether the dialog may close. Every refusal comes before the first write to the curve.
bool TCurveEditForm::OkClick()
{
    if (!Data || !changed)
        return true;
    std::vector<Tfpoint> points;
    QString error;
    if (!ReadCurveRows(*DataValues, points, error)) {
        UserPrompt().Show(TPromptKind::Error, error);
        return false;
    }
    // The table is one flat list of points, so writing it back loses the division into segments.
    // Answering No returns to the dialog.
    if (Data->SegmentCount() > 0 &&
        UserPrompt().Ask(TPromptKind::Confirmation,
                         QStringLiteral("The curve's %1 segments will be replaced by the points of the table. "
                                        "Continue ?")
                             .arg(Data->SegmentCount()),
                         pbYes | pbNo) != pbYes)
        return false;
    TChartModel *chart = Data->Fparent;
    // A curve not yet on its chart (a new one) has no history to join.
    if (chart && chart->IndexOfCurve(Data) >= 0)
        Data->BeginUpdate();
    // From here the curve is rebuilt from the parsed points, in table order and without sorting.
    Data->Clear();
    for (const Tfpoint &p : points)
        Data->AddPoint(p.x, p.y);
    Data->Legend = Legend->text();
    Data->Color = SelectedColour(*Colour);
    Data->YScale = Scale->checkedId() == 1 ? RightScale : LeftScale;
    if (chart && chart->IndexOfCurve(Data) >= 0)
        chart->SetDataChanged();
    return true;
}

void TCurveEditForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("html\\CurveEdit.htm"));
        return;
    }
    QDialog::keyReleaseEvent(e);
}
