// The table view of a Smith page: one row per frequency, two columns per
// curve in the page's number format, edited in place and written back into
// the chart when another view is shown.
#include "chartpages/ChartFrame.h"
#include "chartfiles/CsvFile.h"
#include "chartpages/NumTable.h"
#include "chartpages/QuickCharts.h"

#include "charts/SmithChart.h"
#include "data/CNumber.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"
#include "ui/WorkProgress.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Each column as wide as its caption and its cells' texts (looked at in the
// first few hundred rows: a table of a big file is sized at once).
void FitColumns(QTableView &grid)
{
    grid.horizontalHeader()->setResizeContentsPrecision(200);
    grid.resizeColumnsToContents();
}

} // namespace

void TChartFrame::SetNumformat(int value)
{
    const bool shown = FSmith && Fview == 5 && FGridShown;
    if (shown && NumTable->Edited() && !CopyGridToChart())
        return; // cancelled: the table stays as it is
    FNumformat = std::clamp(value, 0, 3);
    if (shown)
        ShowNumeric();
}

void TChartFrame::ShowNumeric()
{
    if (!FSmith || FSmith->CurveCount() == 0)
        return;
    // The noise parameters' Gopt curve (so the readers name it) has
    // frequencies of its own: the noise rows get a table of their own, and
    // the curves of the network one.
    const auto isNoiseCurve = [](const TVectCurve *c) { return c->Legend.startsWith(QStringLiteral("Gopt")); };
    // Reflections and transmissions only: a delay measured on the page has
    // no pair of their parts (charts/CurveQuantity.h).
    std::vector<int> curves;
    QStringList leftOut;
    for (int k : CurvesTaken(*FSmith, TCurveNeed::Coefficient, &leftOut))
        if (!isNoiseCurve(FSmith->GetCurve(k)))
            curves.push_back(k);
    SayLeftOut(QStringLiteral("The Tabular view"), leftOut, TCurveNeed::Coefficient);
    if (curves.empty())
        return;
    const TVectCurve *first = FSmith->GetCurve(curves.front());
    const int points = first->PointCount(-1);
    for (int k : curves)
        if (FSmith->GetCurve(k)->PointCount(-1) != points)
            throw ETrellinError("DataSet not consistent");
    for (const char *b : {"ChartToolBar/Show right axis", "ChartToolBar/Scales"})
        if (QAction *a = ShellServices().Action(QString::fromLatin1(b)))
            a->setEnabled(false);
    // The circles belong to the chart, which the table hides.
    if (FStabCircles)
        SetStabCircles(false);
    ShellServices().SetStatus(3, QString());
    ShellServices().SetStatus(4, QString());
    SetupGridMenu();
    // The cells are worked out as they are shown: the table of any page opens at once.
    NumTable->Show(*FSmith, std::move(curves), FNumformat);
    FitColumns(*NumGrid);
    ShowNoiseTable();
    FGridShown = true;
}

void TChartFrame::ShowNoiseTable()
{
    NoiseGrid->clear();
    NoiseGrid->setRowCount(static_cast<int>(NoiseData.size()));
    NoiseGrid->setColumnCount(5);
    NoiseGrid->setHorizontalHeaderLabels({TableColumnTitle(QStringLiteral("Noise Freq"), FSmith->XUnits),
                                          TableColumnTitle(QStringLiteral("NFmin"), QStringLiteral("dB")),
                                          QStringLiteral("Gopt") + NumTableSuffix(FNumformat, 0),
                                          QStringLiteral("Gopt") + NumTableSuffix(FNumformat, 1),
                                          TableColumnTitle(QStringLiteral("Rn"), QStringLiteral("Ohm"))});
    for (int r = 0; r < NoiseGrid->rowCount(); ++r) {
        const TnoiseData &d = NoiseData[std::size_t(r)];
        const auto [x, y] = NumTableCells(FNumformat, d.Gopt);
        const double cells[5] = {d.Freq, 10 * std::log10(d.Fmin), x, y, d.Rn};
        for (int c = 0; c < 5; ++c)
            NoiseGrid->setItem(r, c, new QTableWidgetItem(NumTableText(cells[c])));
    }
    NoiseGrid->horizontalHeader()->setResizeContentsPrecision(200);
    NoiseGrid->resizeColumnsToContents();
    // Tall enough for its rows (up to a third of the page); the network's table takes the rest.
    int h = NoiseGrid->horizontalHeader()->height() + 2 * NoiseGrid->frameWidth();
    for (int r = 0; r < NoiseGrid->rowCount(); ++r)
        h += NoiseGrid->rowHeight(r);
    NoiseGrid->setMaximumHeight(std::max(h, 40));
    NoiseGrid->setMinimumHeight(std::min(h, std::max(height() / 3, 80)));
    NoiseGrid->setVisible(Fview == 5 && !NoiseData.empty());
}

bool TChartFrame::CopyGridToChart()
{
    if (!FSmith || !FGridShown)
        return true;
    // Every cell is read before the chart is touched: one that is no number
    // leaves every curve as it was. Rows inserted or deleted in a big table
    // rebuild every curve: that runs beside a progress dialog with Cancel,
    // which leaves the table as it is.
    std::vector<std::pair<std::size_t, TvectorpointArray>> changed;
    const auto work = [&](const TWorkProgress &progress) { changed = NumTable->ChangedCurves(progress); };
    const double cells = double(NumTable->rowCount()) * double(NumTable->columnCount());
    if (NumTable->RowsChanged() && cells > 2e6) {
        if (!RunWithProgress(this, QStringLiteral("Writing the table back into the chart..."), work))
            return false;
    } else {
        work({});
    }
    const std::vector<int> &indices = NumTable->Curves();
    FSmith->BeginCompound();
    for (auto &[c, points] : changed) {
        TVectCurve *curve = c < indices.size() ? FSmith->GetCurve(indices[c]) : nullptr;
        if (!curve)
            continue;
        curve->BeginUpdate();
        curve->points = std::move(points);
        curve->Enabled = true;
    }
    FSmith->EndCompound();
    // The table shows the chart as it now is, nothing typed.
    NumTable->Show(*FSmith, indices, FNumformat);
    if (!changed.empty())
        FSmith->SetDataChanged();
    return true;
}

void TChartFrame::InsertBefore(int r) { NumTable->InsertBefore(r - 1); }

void TChartFrame::InsertAfter(int r) { NumTable->InsertAfter(r - 1); }

void TChartFrame::DeleteRow(int r)
{
    // A table keeps at least two rows of data.
    if (NumTable->rowCount() > 2)
        NumTable->DeleteRow(r - 1);
}

void TChartFrame::SetupGridMenu()
{
    if (NumGrid->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    NumGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    NumGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NumGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int r = NumGrid->currentIndex().row() + 1;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("insertPopup"));
        menu.addAction(QStringLiteral("Insert Before"), this, [this, r] { InsertBefore(r); });
        menu.addAction(QStringLiteral("Insert After"), this, [this, r] { InsertAfter(r); });
        menu.addAction(QStringLiteral("Delete Row"), this, [this, r] { DeleteRow(r); });
        menu.exec(NumGrid->viewport()->mapToGlobal(pos));
    });
}

bool TChartFrame::LeaveOrEnterTable(int value)
{
    try {
        if (Fview == 5 && value != 5 && NumTable->Edited() && !CopyGridToChart()) {
            if (GraphTabs && GraphTabs->TabIndex() != Fview)
                GraphTabs->SetTabIndex(Fview);
            return false; // cancelled: the table stays
        }
        if (value == 5)
            ShowNumeric();
        else
            FGridShown = false;
        return true;
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        if (GraphTabs && GraphTabs->TabIndex() != Fview)
            GraphTabs->SetTabIndex(Fview);
        return false;
    }
}
