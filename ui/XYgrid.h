#pragma once
// An editable table of numbers in two or three columns (X, Y, optionally Z)
// under one header row. Typing is limited to number characters; a finished
// cell is re-written as a plain number; Enter in the bottom-right cell adds a
// row. Rows are counted as the header being row 0: value rows are 1 and up.

#include <QStringList>
#include <QTableWidget>

class Txygrid : public QTableWidget {
    Q_OBJECT
public:
    explicit Txygrid(QWidget *parent = nullptr);

    // Row count including the header row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int n);
    int colcount() const { return columnCount(); }
    // Sets the column count, fits the widths, fills empty cells with "0".
    void setColcount(int n);

    // Cell text; row 0 is the header.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    QString Leftcaption() const { return Cells(0, 0); }
    void SetLeftcaption(const QString &s) { SetCells(0, 0, s); }
    QString Rightcaption() const { return Cells(1, 0); }
    void SetRightcaption(const QString &s) { SetCells(1, 0, s); }

    // The current cell in grid rows (1 and up).
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn(); }
    void SetCurrentCell(int col, int row) { setCurrentCell(row - 1, col); }

    // The cell read with the locale's settings; 0 when empty or not a number.
    double getvalues(int col, int row) const;
    // Shortest general form, up to 15 significant digits, locale separator.
    void setvalues(int col, int row, double value);
    // Appends a point; a single value row reading (0, 0) is used first.
    void add(double x, double y, double z);
    // Two rows again, "0" in the X and Y cells of row 1.
    void Clear();
    // An empty row at the current row, the rows from there moving down.
    void RowInsert();
    // Removes a value row; the rows below move up.
    void DeleteRow(int row);
    // "0" in every empty value cell.
    void FillValues();
    // Column widths from the client width: (w - 1) div n each, the last
    // narrower by w mod n.
    void FitColumns();

    // Comment lines of the table; nothing fills them.
    QStringList *Comments = nullptr;

    // The filter of every typed character, from the grid or its in-place
    // editor; true when the key was consumed.
    bool FilterKey(int key, const QString &text, QWidget *editor);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Normalise();
    QChar FDecimal;
    int FTrackCol = 0;
    int FTrackRow = 1;
};
