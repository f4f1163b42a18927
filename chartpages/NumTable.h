#pragma once
// The table view of a Smith page as a model over the chart's curves: one row
// per frequency, two columns per curve in one of the four number formats.
// A cell is worked out when it is shown, so the table of a page of millions
// of points costs what the rows on the screen cost and opens at once. What
// the user types is kept apart, cell by cell, and the rows are a list of the
// points they show (an inserted row shows none); written back, an untouched
// cell gives the chart's own value again, exactly.

#include "charts/VectCurve.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class TSmithChart;

// The two numbers of a sample in a number format (0 magnitude and angle,
// 1 dB and angle, 2 real and imaginary Γ, 3 normalised R and X), and back.
std::pair<double, double> NumTableCells(int format, const Tcomplex &g);
Tcomplex NumTableValue(int format, double x, double y);
// The caption suffix of a format's first (0) or second (1) number: "(dB)".
QString NumTableSuffix(int format, int which);
// A number as a cell shows it: the value as a file writes it, 15 significant
// digits in the user's number format, so 0.015548 read from a file is shown
// 0.015548, not the 0.015547999999999998 its conversion to and from the
// chart's form leaves.
QString NumTableText(double v);

class TNumTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TNumTable(QObject *parent = nullptr);

    // Shows the points of the given curves of chart (each as many as the
    // first's) in format, with their captions; forgets what was typed.
    void Show(const TSmithChart &chart, std::vector<int> curves, int format);
    void Clear();
    const std::vector<int> &Curves() const { return FCurves; }
    bool Edited() const { return FEdited; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The text of a cell as shown (empty in an inserted row not filled in).
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString &text);
    // The number a cell holds: the chart's own value where it is untouched,
    // the typed text read in the user's number format where typed. False
    // where the cell holds no number.
    bool Number(int row, int col, double &v) const;
    // The point a row shows rebuilt from its cells (the chart's own value
    // where its pair is untouched); false naming no cell when it holds one
    // that is no number (cell is set to it).
    bool RowPoint(int row, std::size_t curve, Tvectorpoint &p, int &cell) const;

    // A new row before (after) row, filled with the midpoints of its
    // neighbours (half the row below for the first); a new last row stays
    // empty. Row counts from 0.
    void InsertBefore(int row);
    void InsertAfter(int row);
    void DeleteRow(int row);

    // Whether rows were inserted or deleted since the table was shown.
    bool RowsChanged() const { return FRowsChanged; }
    // The curves the table changes, each (its place in Curves(), its points
    // as the table holds them): while the rows are the chart's own, only the
    // curves with a typed cell (every curve for a typed frequency), each the
    // chart's points with the typed ones replaced; once rows were inserted
    // or deleted, every curve, row by row. Every cell is read before any
    // point is kept: one that holds no number raises EConvertError naming
    // it. progress is told the share done (it may raise to stop the work).
    std::vector<std::pair<std::size_t, TvectorpointArray>>
    ChangedCurves(const std::function<void(double)> &progress = {}) const;

private:
    struct TRow {
        int point; // the curves' point the row shows; -1 for an inserted row
        std::int64_t id; // keys what is typed into the row
    };
    std::int64_t Key(int row, int col) const;
    const QString *Typed(int row, int col) const;
    bool SourceNumber(int point, int col, double &v) const;
    void SetNumber(int row, int col, double v);
    std::int64_t NewId() { return FNextId++; }

    const TSmithChart *FChart = nullptr;
    std::vector<int> FCurves;
    int FFormat = 0;
    QStringList FCaptions;
    std::vector<TRow> FRows;
    std::int64_t FNextId = 0;
    std::unordered_map<std::int64_t, QString> FTyped;
    bool FEdited = false;
    bool FRowsChanged = false;
};
