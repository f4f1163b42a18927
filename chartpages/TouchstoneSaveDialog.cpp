/*
 * Asks for the options of a Touchstone save and then carries it out. The constructor fills the
 * fields from the page's chart; Execute shows the form, fixes the file name once the port count is
 * known, and passes the field values to the page. The positions in the two type lists are passed
 * on as numbers, so their order has to stay that of the tables in SaveTouchstoneChart.
 */
#include "chartpages/TouchstoneSaveDialog.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/ModalDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <cmath>

TTouchstoneSaveDialog::TTouchstoneSaveDialog(TChartFrame &page, const QString &fileName, QWidget *parent)
    : QDialog(parent), FPage(page), FFileName(fileName)
{
    // Execute relies on this check when it uses Smith() again.
    TSmithChart *chart = page.Smith();
    if (!chart || chart->CurveCount() == 0)
        throw ETrellinError("No Data in chart");
    setWindowTitle(QStringLiteral("File Import/Export options"));
    auto *form = new QFormLayout(this);
    ParameterType = new QComboBox(this);
    ParameterType->addItems({"S parameters", "Y parameters", "Z parameters", "H parameters"});
    DataFormat = new QComboBox(this);
    DataFormat->addItems({"MA (Magnitude/Angle)", "DB (Log magnitude/Angle)", "RI  (u/v)"});
    PortCount = new QSpinBox(this);
    // An n-port has n * n curves, so the root gives n; rounding down absorbs an extra curve, as 5
    // curves give 2.
    const int maxPorts = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(chart->CurveCount()))));
    PortCount->setRange(1, maxPorts);
    PortCount->setValue(page.NoPorts != 0 ? page.NoPorts : maxPorts);
    Digits = new QSpinBox(this);
    Digits->setRange(0, 7);
    Digits->setValue(5);
    FreqUnits = new QComboBox(this);
    FreqUnits->addItems({"PHZ", "THZ", "GHZ", "MHZ", "KHZ", "HZ"});
    FreqUnits->setCurrentText(QStringLiteral("GHZ"));
    // findText compares case, hence the upper case; an unknown unit returns -1 and leaves GHZ
    // selected.
    const int unit = FreqUnits->findText(chart->XUnits.toUpper());
    if (unit >= 0)
        FreqUnits->setCurrentIndex(unit);
    // 0 keeps the frequencies the chart holds; another count resamples.
    Points = new QSpinBox(this);
    Points->setRange(0, 100000);
    Points->setSpecialValueText(QStringLiteral("as stored"));
    Points->setValue(0);
    Impedance = new QDoubleSpinBox(this);
    // Limits and decimals come before the value, which the box clamps and rounds to them as it is
    // set.
    Impedance->setRange(1, 1000000);
    Impedance->setDecimals(3);
    Impedance->setValue(chart->Impedance > 0 ? chart->Impedance : 50);
    Comments = new QPlainTextEdit(this);
    Comments->setPlainText(chart->Comments.join(u'\n'));
    form->addRow(QStringLiteral("Parameter Type"), ParameterType);
    form->addRow(QStringLiteral("Data Format"), DataFormat);
    form->addRow(QStringLiteral("Ports"), PortCount);
    form->addRow(QStringLiteral("Digits "), Digits);
    form->addRow(QStringLiteral("Units"), FreqUnits);
    form->addRow(QStringLiteral("Points"), Points);
    form->addRow(QStringLiteral("Z0"), Impedance);
    form->addRow(QStringLiteral("Additional comment lines"), Comments);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString TTouchstoneSaveDialog::Execute()
{
    if (ExecModal(*this) != QDialog::Accepted)
        return QString();
    const QString name = TouchstoneFileName(FFileName, PortCount->value());
    if (QFileInfo::exists(name) &&
        UserPrompt().Ask(TPromptKind::Confirmation, name + " already exists.\nDo you want to replace it?",
                         pbYes | pbNo) != pbYes)
        return QString();
    // The comments go into the chart because SaveTouchstoneChart reads them from there. This
    // happens after both questions, so a cancelled dialog changes nothing; empty lines are
    // dropped.
    FPage.Smith()->Comments = Comments->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    FPage.SaveToFile(name, Digits->value(), Impedance->value(), FreqUnits->currentText(),
                     ParameterType->currentIndex(), Points->value(), PortCount->value(), DataFormat->currentIndex());
    return name;
}
