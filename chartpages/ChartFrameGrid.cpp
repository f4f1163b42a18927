// The table view of a Smith page: one row per frequency, two columns per
// curve in the page's number format, edited in place and written back into
// the chart when another view is shown.
#include "chartpages/ChartFrame.h"

#include "charts/SmithChart.h"
#include "data/CNumber.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

const char *const FormatSuffixes[4][2] = {{"(Mag)", "(Ang)"}, {"(dB)", "(Ang)"}, {"(U)", "(V)"}, {"(R)", "(X)"}};

// The two cells of a sample in a number format.
std::pair<double, double> ToCells(int format, const Tcomplex &g)
{
    switch (format) {
    case 0: return {CMag(g), CAngle(g)};
    case 1: return {CMag(g) == 0 ? -1000.0 : CdB(g), CAngle(g)};
    case 2: return {g.r, g.i};
    default: {
        const Tcomplex z = GammaToZ(g);
        return {z.r, z.i};
    }
    }
}

Tcomplex FromCells(int format, double x, double y)
{
    switch (format) {
    case 0: return MAtoRI(Tcomplex{x, y});
    case 1: return MAtoRI(Tcomplex{std::pow(10.0, x / 20), y});
    case 2: return Tcomplex{x, y};
    default: return ZtoGamma(Tcomplex{x, y});
    }
}

// The shortest text that reads back to the same value, in the user's number format.
QString CellText(double v)
{
    QString s = FloatToStrC(v);
    const QChar sep = QChar::fromLatin1(UserFormatSettings().DecimalSeparator);
    if (sep != u'.')
        s.replace(u'.', sep);
    return s;
}

// Each column as wide as its caption and its cells' texts (looked at in the
// first few hundred rows: a table of a big file is sized at once).
void FitColumns(QTableWidget &grid)
{
    grid.horizontalHeader()->setResizeContentsPrecision(200);
    grid.resizeColumnsToContents();
}

bool ReadCell(const QTableWidget *grid, int row, int col, double &v)
{
    const QTableWidgetItem *item = grid->item(row, col);
    if (!item)
        return false;
    try {
        v = StrToFloat(item->text().toStdString());
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

} // namespace

void TChartFrame::SetNumformat(int value)
{
    const bool shown = FSmith && Fview == 5 && FGridShown;
    if (shown && FGridEdited)
        CopyGridToChart();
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
    std::vector<int> curves;
    for (int k = 0; k < FSmith->CurveCount(); ++k)
        if (!isNoiseCurve(FSmith->GetCurve(k)))
            curves.push_back(k);
    if (curves.empty())
        return;
    const int n = static_cast<int>(curves.size());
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
    const QSignalBlocker quiet(NumGrid);
    NumGrid->clear();
    NumGrid->setRowCount(points);
    NumGrid->setColumnCount(2 * n + 1);
    QStringList captions{QStringLiteral("Frequency")};
    for (int k : curves) {
        const QString &legend = FSmith->GetCurve(k)->Legend;
        captions << legend + FormatSuffixes[FNumformat][0] << legend + FormatSuffixes[FNumformat][1];
    }
    NumGrid->setHorizontalHeaderLabels(captions);
    for (int p = 0; p < points; ++p) {
        NumGrid->setItem(p, 0, new QTableWidgetItem(CellText(first->points[std::size_t(p)].Frequency)));
        for (int c = 0; c < n; ++c) {
            const TVectCurve *curve = FSmith->GetCurve(curves[std::size_t(c)]);
            const auto [x, y] = ToCells(FNumformat, curve->points[std::size_t(p)].Data);
            NumGrid->setItem(p, 2 * c + 1, new QTableWidgetItem(CellText(x)));
            NumGrid->setItem(p, 2 * c + 2, new QTableWidgetItem(CellText(y)));
        }
    }
    FitColumns(*NumGrid);
    ShowNoiseTable();
    FGridCurves = std::move(curves);
    FGridShown = true;
    FGridEdited = false;
}

void TChartFrame::ShowNoiseTable()
{
    NoiseGrid->clear();
    NoiseGrid->setRowCount(static_cast<int>(NoiseData.size()));
    NoiseGrid->setColumnCount(5);
    NoiseGrid->setHorizontalHeaderLabels({QStringLiteral("Noise Frequency"), QStringLiteral("NFmin(dB)"),
                                          QStringLiteral("Gopt") + FormatSuffixes[FNumformat][0],
                                          QStringLiteral("Gopt") + FormatSuffixes[FNumformat][1],
                                          QStringLiteral("Rn(Ohm)")});
    for (int r = 0; r < NoiseGrid->rowCount(); ++r) {
        const TnoiseData &d = NoiseData[std::size_t(r)];
        const auto [x, y] = ToCells(FNumformat, d.Gopt);
        const double cells[5] = {d.Freq, 10 * std::log10(d.Fmin), x, y, d.Rn};
        for (int c = 0; c < 5; ++c)
            NoiseGrid->setItem(r, c, new QTableWidgetItem(CellText(cells[c])));
    }
    FitColumns(*NoiseGrid);
    // Tall enough for its rows (up to a third of the page); the network's table takes the rest.
    int h = NoiseGrid->horizontalHeader()->height() + 2 * NoiseGrid->frameWidth();
    for (int r = 0; r < NoiseGrid->rowCount(); ++r)
        h += NoiseGrid->rowHeight(r);
    NoiseGrid->setMaximumHeight(std::max(h, 40));
    NoiseGrid->setMinimumHeight(std::min(h, std::max(height() / 3, 80)));
    NoiseGrid->setVisible(Fview == 5 && !NoiseData.empty());
}

void TChartFrame::CopyGridToChart()
{
    if (!FSmith || !FGridShown)
        return;
    const int rows = NumGrid->rowCount();
    const int n = std::min(static_cast<int>(FGridCurves.size()), (NumGrid->columnCount() - 1) / 2);
    // Every cell is read before the chart is touched: one that is no number
    // leaves every curve as it was.
    std::vector<TvectorpointArray> curves(static_cast<std::size_t>(n));
    for (int r = 0; r < rows; ++r) {
        double f = 0;
        if (!ReadCell(NumGrid, r, 0, f))
            throw EConvertError(("'" + (NumGrid->item(r, 0) ? NumGrid->item(r, 0)->text() : QString()) +
                                 "' is not a valid floating point value (row " + QString::number(r + 1) +
                                 ", Frequency)")
                                    .toStdString());
        for (int c = 0; c < n; ++c) {
            double x = 0, y = 0;
            for (int col : {2 * c + 1, 2 * c + 2}) {
                double &v = col == 2 * c + 1 ? x : y;
                if (!ReadCell(NumGrid, r, col, v)) {
                    const QTableWidgetItem *item = NumGrid->item(r, col);
                    throw EConvertError(("'" + (item ? item->text() : QString()) +
                                         "' is not a valid floating point value (row " + QString::number(r + 1) +
                                         ", " + NumGrid->horizontalHeaderItem(col)->text() + ")")
                                            .toStdString());
                }
            }
            curves[std::size_t(c)].push_back(MakeVectorPoint(f, FromCells(FNumformat, x, y), 0));
        }
    }
    FSmith->BeginCompound();
    for (int c = 0; c < n; ++c) {
        TVectCurve *curve = FSmith->GetCurve(FGridCurves[std::size_t(c)]);
        if (!curve)
            continue;
        curve->BeginUpdate();
        curve->points = std::move(curves[std::size_t(c)]);
        curve->Enabled = true;
    }
    FSmith->EndCompound();
    FGridEdited = false;
    FSmith->SetDataChanged();
}

void TChartFrame::InsertBefore(int r)
{
    const int row = r - 1; // table row of data row r
    if (row < 0 || row >= NumGrid->rowCount())
        return;
    const QSignalBlocker quiet(NumGrid);
    NumGrid->insertRow(row);
    for (int col = 0; col < NumGrid->columnCount(); ++col) {
        double below = 0, above = 0;
        if (!ReadCell(NumGrid, row + 1, col, below))
            continue;
        double v = below / 2;
        if (row > 0) {
            if (!ReadCell(NumGrid, row - 1, col, above))
                continue;
            v = (above + below) / 2;
        }
        NumGrid->setItem(row, col, new QTableWidgetItem(CellText(v)));
    }
    FGridEdited = true;
}

void TChartFrame::InsertAfter(int r)
{
    const int row = r - 1;
    if (row < 0 || row >= NumGrid->rowCount())
        return;
    const QSignalBlocker quiet(NumGrid);
    NumGrid->insertRow(row + 1);
    FGridEdited = true;
    if (row + 2 >= NumGrid->rowCount())
        return; // a new last row stays empty
    for (int col = 0; col < NumGrid->columnCount(); ++col) {
        double a = 0, b = 0;
        if (ReadCell(NumGrid, row, col, a) && ReadCell(NumGrid, row + 2, col, b))
            NumGrid->setItem(row + 1, col, new QTableWidgetItem(CellText((a + b) / 2)));
    }
}

void TChartFrame::DeleteRow(int r)
{
    // A table keeps at least two rows of data.
    if (NumGrid->rowCount() <= 2 || r < 1 || r > NumGrid->rowCount())
        return;
    NumGrid->removeRow(r - 1);
    FGridEdited = true;
}

void TChartFrame::SetupGridMenu()
{
    if (NumGrid->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    NumGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    connect(NumGrid, &QTableWidget::itemChanged, this, [this] { FGridEdited = true; });
    NumGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NumGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int r = NumGrid->currentRow() + 1;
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
        if (Fview == 5 && value != 5 && FGridEdited)
            CopyGridToChart();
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
