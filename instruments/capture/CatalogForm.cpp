/*
 * Fills a grid with the traces a network analyser reports and copies the selected one into a chart
 * page. catalog stores both targets and reads the list before the window opens. FormActivate keeps
 * the entries in the same order as the grid rows, so CaptureClick can use the row number as its
 * index. Analyser access runs inside ReportCaptureErrors, which shows failures instead of passing
 * them on.
 */
#include "instruments/capture/CatalogForm.h"

#include "chartpages/ChartFrame.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/drivers/VNA.h"
#include "ui/ModalDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TCatalogForm::TCatalogForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Trace catalog"));
    resize(262, 389);
    Traces = new QTableWidget(1, 3, this);
    Traces->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Name"), QStringLiteral("Measurement")});
    Traces->setSelectionBehavior(QAbstractItemView::SelectRows);
    Traces->setSelectionMode(QAbstractItemView::SingleSelection);
    Traces->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Traces->verticalHeader()->hide();
    Traces->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Capture = new QPushButton(QStringLiteral("Capture"), this);
    okbutton = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Capture);
    buttons->addStretch();
    buttons->addWidget(okbutton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Traces);
    layout->addLayout(buttons);
    connect(Capture, &QPushButton::clicked, this, &TCatalogForm::CaptureClick);
    connect(okbutton, &QPushButton::clicked, this, &QDialog::accept);
}

int TCatalogForm::catalog(TVNA *vna, TChartFrame *cf)
{
    vna1 = vna;
    ChartForm = cf;
    FormActivate();
    return ExecModal(*this);
}

bool TCatalogForm::FormActivate()
{
    // Old entries go first, so a failed read leaves an empty list rather than another analyser's
    // traces.
    FEntries.clear();
    Traces->setRowCount(1);
    Traces->clearContents();
    if (!vna1)
        return false;
    bool read = false;
    ReportCaptureErrors([&] {
        FEntries = ReadCatalog(*vna1);
        // Reached only when ReadCatalog did not throw; ReportCaptureErrors swallows the exception,
        // so this flag carries the outcome.
        read = true;
    });
    // An empty catalogue still shows one blank row, which has no entry behind it.
    Traces->setRowCount(std::max(1, int(FEntries.size())));
    for (int r = 0; r < int(FEntries.size()); ++r) {
        const TCatalogEntry &e = FEntries[std::size_t(r)];
        Traces->setItem(r, 0, new QTableWidgetItem(QString::number(e.Channel)));
        Traces->setItem(r, 1, new QTableWidgetItem(e.Name));
        Traces->setItem(r, 2, new QTableWidgetItem(e.Measurement));
    }
    if (!FEntries.empty())
        Traces->selectRow(0);
    return read;
}

bool TCatalogForm::CaptureClick()
{
    const int r = Traces->currentRow();
    // Rejects that blank row, and also a page or analyser destroyed meanwhile, which the QPointers
    // turn to null.
    if (!vna1 || !ChartForm || r < 0 || r >= int(FEntries.size()))
        return false;
    bool done = false;
    ReportCaptureErrors([&] {
        CaptureCatalogEntry(*vna1, *ChartForm, FEntries[std::size_t(r)], r);
        done = true;
    });
    return done;
}
