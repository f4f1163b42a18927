/*
 * Creates a new S-parameter page on a Smith chart, with a zero-valued curve for each port pair,
 * ready to be filled in. The dialog gathers ports, format, impedance and sweep; on OK, Spec turns
 * the controls into a TNewFileSpec and MakeNewDataPage builds the page from it. Errors are thrown
 * by the builder and shown by OKButtonClick, which then keeps the dialog open. Page holds the
 * result after a successful run and is null after a cancelled one.
 */
#include "chartpages/NewFileForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TChartFrame *MakeNewDataPage(const TNewFileSpec &spec)
{
    bool ok = false;
    // Parsed in the user's locale. The test below is written as !(z0 > 0) so that it turns away
    // not only zero and negative numbers but also NaN, for which every comparison is false.
    const double z0 = QLocale().toDouble(spec.z0.trimmed(), &ok);
    // Checked first: a bad value leaves no half-made page behind.
    if (!ok || !(z0 > 0))
        throw EConvertError("'" + spec.z0.toStdString() + "' is not a valid floating point value");
    TChartFrame *page = AddChart(QStringLiteral("Newfile"), gtSmith);
    if (!page || !page->Smith())
        throw ETrellinError("The chart page could not be made");
    ShellServices().EnableButtons(true);
    TSmithChart &chart = *page->Smith();
    chart.ClearGraph();
    chart.SetLYmax(0);
    chart.SetLYmin(-50);
    chart.SetXmin(spec.start);
    chart.SetXmax(spec.stop);
    chart.SetXTitle(QStringLiteral("Freq "));
    chart.XUnits = spec.units;
    chart.SetColouredTraces(true);
    chart.SetShowmarkers(true);
    chart.SetTitle(QStringLiteral("NewFile"));
    chart.Impedance = z0;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc;
    chart.Comments = {QStringLiteral("Created by Trellin3"),
                      "Date: " + loc.toString(now.date(), QLocale::ShortFormat) +
                          " Time: " + loc.toString(now.time(), QLocale::ShortFormat)};
    chart.ClearRefPlane();
    const int n = spec.ports;
    page->NoPorts = n;
    {
        // From ten ports on, numbers run together would repeat ("S112" is
        // S1,12 and S11,2): the names take brackets.
        TCurveNamingBatch batch(chart);
        // Curves are added row by row, so two ports give S11, S12, S21, S22. Only the single curve
        // of a one-port file is given a fixed colour.
        if (n == 1)
            chart.Addcurve(QStringLiteral("S11"), chart.XUnits, clRed);
        else
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    chart.Addcurve(n < 10 ? QStringLiteral("S%1%2").arg(i).arg(j)
                                          : QStringLiteral("S[%1,%2]").arg(i).arg(j),
                                   chart.XUnits);
    }
    // At least two points are needed, because the step below divides by points - 1.
    const int points = std::max(spec.points, 2);
    // The points are evenly spaced and include both ends: from 0 to 10 with 11 points, k = 3 lies
    // at 3 and k = 10 at the stop value. Both parts of each value start at 0.
    for (int c = 0; c < chart.CurveCount(); ++c) {
        chart.EnableCurve(c, true);
        for (int k = 0; k < points; ++k)
            chart.Addpoint(c, spec.start + (spec.stop - spec.start) * k / (points - 1), 0, 0);
    }
    page->SetNumformat(spec.dataFormat);
    // Filling the chart is not an edit by the user, so the flags are cleared after the last point
    // has been added.
    chart.DataChanged = false;
    page->DataChanged = false;
    page->PaintChart();
    return page;
}

TNewForm::TNewForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Trellin- Create New File");
    setObjectName("NewForm");
    auto *form = new QFormLayout(this);
    auto *types = new QGroupBox("File Type", this);
    auto *typeRow = new QHBoxLayout(types);
    const char *typeNames[4] = {"S1P", "S2P", "S3P", "SNP"};
    for (int i = 0; i < 4; ++i) {
        FileType[i] = new QRadioButton(typeNames[i], types);
        typeRow->addWidget(FileType[i]);
        // The handler uses Ports, which is created only further down. That works because no button
        // is checked before the spin box exists.
        connect(FileType[i], &QRadioButton::toggled, this, [this] { Ports->setEnabled(FileType[3]->isChecked()); });
    }
    form->addRow(types);
    Ports = new QSpinBox(this);
    Ports->setRange(0, 99);
    Ports->setValue(4);
    form->addRow("Ports", Ports);
    // Checking S2P also runs the handler above, which greys the Ports box until SNP is chosen.
    // Moving this line above the creation of Ports would make the handler use an unset pointer.
    FileType[1]->setChecked(true);
    auto *formats = new QGroupBox("Data Format", this);
    auto *formatColumn = new QVBoxLayout(formats);
    const char *formatNames[3] = {"MA (Magnitude/Angle)", "DB (Log magnitude/Angle)", "RI  (u/v)"};
    for (int i = 0; i < 3; ++i) {
        // The group box as parent keeps these buttons exclusive among themselves and independent
        // of the file type buttons.
        DataFormat[i] = new QRadioButton(formatNames[i], formats);
        formatColumn->addWidget(DataFormat[i]);
    }
    DataFormat[0]->setChecked(true);
    form->addRow(formats);
    Z0 = new QLineEdit(QStringLiteral("50"), this);
    form->addRow("Z0", Z0);
    Start = new TFloatSpinEdit(this);
    Stop = new TFloatSpinEdit(this);
    for (TFloatSpinEdit *e : {Start, Stop}) {
        e->MinValue = e->MaxValue = 0;
        e->Increment = 1;
    }
    Start->SetValue(0);
    Stop->SetValue(10);
    form->addRow("Start", Start);
    form->addRow("Stop", Stop);
    Points = new QSpinBox(this);
    Points->setRange(2, 10000);
    Points->setValue(11);
    form->addRow("Points", Points);
    Units = new QComboBox(this);
    Units->addItems({"THZ", "GHZ", "MHZ", "KHZ", "HZ"});
    Units->setCurrentIndex(1);
    form->addRow("Units", Units);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    // The dialog closes only once the page has been made. On a bad Z0 it stays open with the
    // entries intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (OKButtonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("html\\Createnew.htm")); });
    form->addRow(buttons);
}

int TNewForm::Execute()
{
    // Cleared so that a cancelled run does not hand back the page of an earlier one.
    Page = nullptr;
    return ExecModal(*this);
}

TNewFileSpec TNewForm::Spec() const
{
    TNewFileSpec s;
    const int fixed[3] = {1, 2, 3};
    // The spin box counts only for SNP. One of the three fixed types overrides it: with S2P
    // checked and 4 in the box, the result is 2 ports.
    s.ports = Ports->value();
    for (int i = 0; i < 3; ++i)
        if (FileType[i]->isChecked())
            s.ports = fixed[i];
    // The position of the button is the stored format: 0 for MA, 1 for DB, 2 for RI.
    for (int i = 0; i < 3; ++i)
        if (DataFormat[i]->isChecked())
            s.dataFormat = i;
    // Passed on as raw text, because MakeNewDataPage does the parsing and quotes the text in its
    // error message.
    s.z0 = Z0->text();
    s.start = Start->Value();
    s.stop = Stop->Value();
    s.points = Points->value();
    s.units = Units->currentText();
    return s;
}

bool TNewForm::OKButtonClick()
{
    try {
        // Page is assigned only if no exception is thrown, so it stays null until a page has
        // really been built.
        Page = MakeNewDataPage(Spec());
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TNewForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\Createnew.htm"));
    QDialog::keyReleaseEvent(e);
}
