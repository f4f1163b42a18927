/*
 * Shows a summary of one Touchstone data set in a modal dialog and plots the set on a new Smith
 * page when asked. The constructor builds the widgets once, and each execute() call refills them
 * from the ready-made strings of SnPProps() and then waits in ExecModal(). D links the two: it
 * points at the caller's file during that wait, which is when the Plot button needs it.
 */
#include "datapages/SnPPropsForm.h"

#include "chartpages/FileOpen.h"
#include "chartpages/PlotData.h"
#include "charts/SmithChart.h"
#include "data/DataFileProps.h"
#include "data/TouchstoneFile.h"
#include "ui/ModalDialog.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSnPPropsForm::TSnPPropsForm(QWidget *parent)
    : TDataFileDialog(parent, QStringLiteral("SnP File Properties"), QStringLiteral("html\\SnPProps.htm"))
{
    resize(324, 300);
    auto *form = new QFormLayout;
    NoPorts = AddField(form, QStringLiteral("No Ports"), QStringLiteral("NoPorts"));
    NoPoints = AddField(form, QStringLiteral("No Points"), QStringLiteral("NoPoints"));
    MinFreq = AddField(form, QStringLiteral("Min Freq"), QStringLiteral("MinFreq"));
    MaxFreq = AddField(form, QStringLiteral("Max Freq"), QStringLiteral("MaxFreq"));
    PortProps = new QTableWidget(0, 4);
    PortProps->setObjectName(QStringLiteral("PortProps"));
    PortProps->setHorizontalHeaderLabels({"#", "Z", "Desig", "GMM"});
    PortProps->verticalHeader()->hide();
    PortProps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PortProps->setColumnWidth(0, 30);
    PortProps->setColumnWidth(2, 40);
    PlotButton = AddButton(QStringLiteral("Plot"), QStringLiteral("PlotButton"));
    connect(PlotButton, &QPushButton::clicked, this, [this] { RunReporting([this] { PlotBtnClick(); }); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Port Properties")));
    layout->addWidget(PortProps);
    layout->addLayout(FButtons);
}

int TSnPPropsForm::execute(TtouchstoneFile &Afile)
{
    // The dialog only borrows the file. D is set before the modal loop so that PlotBtnClick() can
    // reach it, and reset afterwards so that no pointer to the caller's object remains.
    D = &Afile;
    const TSnPProps p = SnPProps(Afile);
    setWindowTitle(p.Caption);
    NoPorts->setText(p.NoPorts);
    NoPoints->setText(p.NoPoints);
    MinFreq->setText(p.MinFreq);
    MaxFreq->setText(p.MaxFreq);
    PortProps->setRowCount(static_cast<int>(p.Ports.size()));
    for (int r = 0; r < PortProps->rowCount(); ++r) {
        const TSnPPortRow &row = p.Ports[static_cast<std::size_t>(r)];
        // The order must match the header labels set in the constructor.
        const QString cells[] = {row.Port, row.Z, row.Desig, row.GMM};
        for (int c = 0; c < 4; ++c)
            PortProps->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    const int result = ExecModal(*this);
    D = nullptr;
    return result;
}

void TSnPPropsForm::PlotBtnClick()
{
    // D is null outside execute(), so a call made then does nothing.
    if (!D)
        return;
    TChartFrame *page = AddChart(D->Name, gtSmith);
    PlotTouchstoneFile(*D, *page->Smith());
    page->PaintChart();
}
