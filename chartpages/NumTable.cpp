/*
 * Presents the points of a chart's curves as an editable grid and turns the edited grid back into
 * point arrays. A read looks first for typed text, kept by row id and column, and falls back to
 * the chart's point through the row's index. Show has to run first to bind the chart, which is
 * held by a const pointer and must stay alive until Clear or the next Show. Edits stay in the
 * table's own lists until ChangedCurves hands the caller new arrays.
 */
#include "chartpages/NumTable.h"

#include "chartfiles/CsvFile.h"

#include "charts/SmithChart.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>

namespace {

const char *const FormatSuffixes[4][2] = {{"(Mag)", "(Ang)"}, {"(dB)", "(Ang)"}, {"(U)", "(V)"}, {"(R)", "(X)"}};

} // namespace

std::pair<double, double> NumTableCells(int format, const Tcomplex &g)
{
    switch (format) {
    case 0: return {CMag(g), CAngle(g)};
    // Zero magnitude has no finite logarithm and is shown as -1000 dB; read back, that gives
    // 10^(-1000/20) = 1e-50, practically zero but not exactly.
    case 1: return {CMag(g) == 0 ? -1000.0 : CdB(g), CAngle(g)};
    case 2: return {g.r, g.i};
    default: {
        const Tcomplex z = GammaToZ(g);
        return {z.r, z.i};
    }
    }
}

Tcomplex NumTableValue(int format, double x, double y)
{
    switch (format) {
    case 0: return MAtoRI(Tcomplex{x, y});
    case 1: return MAtoRI(Tcomplex{std::pow(10.0, x / 20), y});
    case 2: return Tcomplex{x, y};
    default: return ZtoGamma(Tcomplex{x, y});
    }
}

QString NumTableSuffix(int format, int which)
{
    return QString::fromLatin1(FormatSuffixes[std::clamp(format, 0, 3)][which == 0 ? 0 : 1]);
}

QString NumTableText(double v) { return QString::fromStdString(FloatToStr(v)); }

TNumTable::TNumTable(QObject *parent) : QAbstractTableModel(parent) {}

void TNumTable::Show(const TSmithChart &chart, std::vector<int> curves, int format)
{
    beginResetModel();
    FChart = &chart;
    FCurves = std::move(curves);
    FFormat = format;
    // The frequency column named with its unit, as every table names it.
    FCaptions = QStringList{TableColumnTitle(QStringLiteral("Freq"), chart.XUnits)};
    for (int k : FCurves) {
        const QString &legend = chart.GetCurve(k)->Legend;
        FCaptions << legend + NumTableSuffix(format, 0) << legend + NumTableSuffix(format, 1);
    }
    // The first curve alone sets the number of rows; in a curve with fewer points the rows past
    // its end read as blank, because SourceNumber checks that curve's own size.
    const int points = FCurves.empty() ? 0 : chart.GetCurve(FCurves.front())->PointCount(-1);
    FRows.clear();
    FRows.reserve(std::size_t(points));
    FTyped.clear();
    // Ids restart with the typed map just emptied, so row p gets id p; ChangedCurves depends on
    // this match while no row has been inserted or deleted.
    FNextId = 0;
    for (int p = 0; p < points; ++p)
        FRows.push_back({p, NewId()});
    FEdited = false;
    FRowsChanged = false;
    endResetModel();
}

void TNumTable::Clear()
{
    beginResetModel();
    FChart = nullptr;
    FCurves.clear();
    FCaptions.clear();
    FRows = {};
    FTyped = {};
    FEdited = false;
    FRowsChanged = false;
    endResetModel();
}

int TNumTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TNumTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FCaptions.size()); }

// Folds row id and column into one number: with 5 columns, id 3 and column 2 give 3 * 5 + 2 = 17,
// and 17 / 5 and 17 % 5 give them back. The id is used, not the position, so typed text stays with
// its row when rows above it come or go. The column count must not change while typed text is
// held.
std::int64_t TNumTable::Key(int row, int col) const
{
    return FRows[std::size_t(row)].id * std::int64_t(FCaptions.size()) + col;
}

const QString *TNumTable::Typed(int row, int col) const
{
    const auto it = FTyped.find(Key(row, col));
    return it == FTyped.end() ? nullptr : &it->second;
}

bool TNumTable::SourceNumber(int point, int col, double &v) const
{
    if (!FChart || point < 0 || col < 0 || col >= int(FCaptions.size()))
        return false;
    // Column 0 is the first curve's frequency, then a pair per curve.
    const TVectCurve *curve = FChart->GetCurve(FCurves[std::size_t(col == 0 ? 0 : (col - 1) / 2)]);
    if (!curve || point >= int(curve->points.size()))
        return false;
    const Tvectorpoint &p = curve->points[std::size_t(point)];
    if (col == 0) {
        v = p.Frequency;
        return true;
    }
    // Odd columns hold the pair's first number and even ones its second: columns 3 and 4 both give
    // (col - 1) / 2 = 1, the second curve.
    const auto [x, y] = NumTableCells(FFormat, p.Data);
    v = col % 2 == 1 ? x : y;
    return true;
}

QString TNumTable::Text(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return {};
    if (const QString *typed = Typed(row, col))
        return *typed;
    double v = 0;
    return SourceNumber(FRows[std::size_t(row)].point, col, v) ? NumTableText(v) : QString();
}

// Typed text that does not parse makes the cell hold no number; the chart's value underneath is
// not used in its place. Infinity and NaN are refused in the same way.
bool TNumTable::Number(int row, int col, double &v) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return false;
    if (const QString *typed = Typed(row, col)) {
        try {
            v = StrToFloat(typed->trimmed().toStdString());
            return std::isfinite(v);
        } catch (const EConvertError &) {
            return false;
        }
    }
    return SourceNumber(FRows[std::size_t(row)].point, col, v);
}

void TNumTable::SetText(int row, int col, const QString &text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    FTyped[Key(row, col)] = text;
    FEdited = true;
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

void TNumTable::SetNumber(int row, int col, double v)
{
    FTyped[Key(row, col)] = NumTableText(v);
}

QVariant TNumTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Text(index.row(), index.column());
}

QVariant TNumTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FCaptions.value(section);
    return section + 1;
}

Qt::ItemFlags TNumTable::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool TNumTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Storing the shown text would make the cell count as typed and replace the chart's exact
    // value with its rounded display.
    if (text == Text(index.row(), index.column()))
        return true; // an edit that changed nothing leaves the chart's value
    SetText(index.row(), index.column(), text);
    return true;
}

void TNumTable::InsertBefore(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginInsertRows({}, row, row);
    FRows.insert(FRows.begin() + row, TRow{-1, NewId()});
    endInsertRows();
    FRowsChanged = true;
    for (int col = 0; col < columnCount(); ++col) {
        // The row pushed down is now at row + 1 and the one above is still at row - 1. Frequencies
        // 1 and 3 give 2, while a row put before a first frequency of 2 gets 1.
        double below = 0, above = 0;
        if (!Number(row + 1, col, below))
            continue;
        if (row == 0)
            SetNumber(row, col, below / 2);
        else if (Number(row - 1, col, above))
            SetNumber(row, col, (above + below) / 2);
    }
    FEdited = true;
    // The cells were filled after endInsertRows, so the views are told to read the row again.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TNumTable::InsertAfter(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginInsertRows({}, row + 1, row + 1);
    FRows.insert(FRows.begin() + row + 1, TRow{-1, NewId()});
    endInsertRows();
    FRowsChanged = true;
    FEdited = true;
    // rowCount already includes the new row, so row + 2 is the former next row; with 3 rows and
    // row = 2 there are now 4, and 4 >= 4 means no neighbour below.
    if (row + 2 >= rowCount())
        return; // a new last row stays empty
    for (int col = 0; col < columnCount(); ++col) {
        double a = 0, b = 0;
        // Midpoints are taken in the displayed format: 0 dB and -20 dB give -10 dB, not the mean
        // of the magnitudes.
        if (Number(row, col, a) && Number(row + 2, col, b))
            SetNumber(row + 1, col, (a + b) / 2);
    }
    emit dataChanged(index(row + 1, 0), index(row + 1, columnCount() - 1));
}

void TNumTable::DeleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Key reads the id from FRows, so the typed text must go before the row itself is erased.
    for (int col = 0; col < columnCount(); ++col)
        FTyped.erase(Key(row, col));
    beginRemoveRows({}, row, row);
    FRows.erase(FRows.begin() + row);
    endRemoveRows();
    FEdited = true;
    FRowsChanged = true;
}

bool TNumTable::RowPoint(int row, std::size_t curve, Tvectorpoint &p, int &cell) const
{
    double f = 0;
    if (!Number(row, 0, f)) {
        cell = 0;
        return false;
    }
    const int point = FRows[std::size_t(row)].point;
    const int col = 2 * int(curve) + 1;
    const TVectCurve *c = FChart ? FChart->GetCurve(FCurves[curve]) : nullptr;
    // An untouched pair is the chart's own value, not its text.
    if (point >= 0 && c && point < int(c->points.size()) && !Typed(row, col) && !Typed(row, col + 1)) {
        p = MakeVectorPoint(f, c->points[std::size_t(point)].Data, 0);
        return true;
    }
    // One typed cell is enough to rebuild the pair; its untouched partner comes unrounded from the
    // chart through Number.
    double x = 0, y = 0;
    if (!Number(row, col, x)) {
        cell = col;
        return false;
    }
    if (!Number(row, col + 1, y)) {
        cell = col + 1;
        return false;
    }
    p = MakeVectorPoint(f, NumTableValue(FFormat, x, y), 0);
    return true;
}

std::vector<std::pair<std::size_t, TvectorpointArray>>
TNumTable::ChangedCurves(const std::function<void(double)> &progress) const
{
    const auto fail = [this](int row, int col) {
        throw EConvertError(("'" + Text(row, col) + "' is not a valid floating point value (row " +
                             QString::number(row + 1) + ", " + FCaptions.value(col) + ")")
                                .toStdString());
    };
    std::vector<std::pair<std::size_t, TvectorpointArray>> out;
    const int rows = rowCount();
    const std::int64_t cols = columnCount();
    if (!FRowsChanged) {
        // The rows are the chart's points, row i point i: the curves with a
        // typed cell are the chart's points with those rows rebuilt.
        std::vector<std::vector<int>> typedRows(FCurves.size());
        bool allCurves = false;
        // A key divided by the column count gives a row id, which equals the row's position only
        // in this branch. The frequency column belongs to no single curve, so typing there
        // rebuilds that row in every curve.
        for (const auto &[key, text] : FTyped) {
            const int row = int(key / cols), col = int(key % cols);
            if (col == 0)
                allCurves = true;
            else
                typedRows[std::size_t((col - 1) / 2)].push_back(row);
        }
        for (std::size_t c = 0; c < FCurves.size(); ++c) {
            if (!allCurves && typedRows[c].empty())
                continue;
            const TVectCurve *curve = FChart ? FChart->GetCurve(FCurves[c]) : nullptr;
            if (!curve)
                continue;
            TvectorpointArray points = curve->points;
            std::vector<int> &touched = typedRows[c];
            if (allCurves) {
                touched.clear();
                for (const auto &[key, text] : FTyped)
                    touched.push_back(int(key / cols));
            }
            // A row can be listed more than once when several of its cells were typed; rebuilding
            // it again gives the same point. The map has no order, so which of several bad cells
            // is named first is not fixed.
            for (int r : touched) {
                int cell = 0;
                if (r < 0 || r >= rows || std::size_t(r) >= points.size())
                    continue;
                if (!RowPoint(r, c, points[std::size_t(r)], cell))
                    fail(r, cell);
            }
            out.emplace_back(c, std::move(points));
        }
        return out;
    }
    // Rows inserted or deleted: every curve, row by row.
    for (std::size_t c = 0; c < FCurves.size(); ++c) {
        out.emplace_back(c, TvectorpointArray());
        out.back().second.reserve(FRows.size());
    }
    for (int r = 0; r < rows; ++r) {
        if (progress && r % 1024 == 0)
            progress(double(r) / rows);
        for (std::size_t c = 0; c < FCurves.size(); ++c) {
            Tvectorpoint p{};
            int cell = 0;
            // An inserted row left blank fails here at cell 0, its frequency, so it has to be
            // filled or deleted before the table can be written back.
            if (!RowPoint(r, c, p, cell))
                fail(r, cell);
            out[c].second.push_back(p);
        }
    }
    return out;
}
