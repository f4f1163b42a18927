/*
 * Holds a table of numbers as cell text and converts it to and from doubles in the default locale.
 * Callers count the header as row 0, so value row r is table row r - 1; Cells and SetCells make
 * that shift, and the value methods go through them. Keys from the grid and from its in-place
 * editors both pass through FilterKey, while Normalise rewrites the tracked cell and then tracks
 * the current one.
 */
#include "ui/XYgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>

namespace {

// Hands every in-place editor to the grid's key filter.
class TXYgridDelegate : public QStyledItemDelegate {
public:
    TXYgridDelegate(Txygrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        w->installEventFilter(FGrid);
        return w;
    }

private:
    Txygrid *FGrid;
};

} // namespace

Txygrid::Txygrid(QWidget *parent) : QTableWidget(1, 2, parent), FDecimal(QLocale().decimalPoint().at(0))
{
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalHeaderItem(0, new QTableWidgetItem);
    setHorizontalHeaderItem(1, new QTableWidgetItem);
    setItemDelegate(new TXYgridDelegate(this));
    setCurrentCell(0, 0);
    FitColumns();
}

// The header takes one of the n rows: 2 leaves a single value row, and 1 or less leaves none.
void Txygrid::SetRowCount(int n) { setRowCount(std::max(0, n - 1)); }

void Txygrid::setColcount(int n)
{
    const int old = columnCount();
    setColumnCount(n);
    for (int c = old; c < n; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem);
    FitColumns();
    FillValues();
    viewport()->update();
}

QString Txygrid::Cells(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem *h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *i = item(row - 1, col);
    return i ? i->text() : QString();
}

void Txygrid::SetCells(int col, int row, const QString &text)
{
    if (row == 0) {
        if (!horizontalHeaderItem(col))
            setHorizontalHeaderItem(col, new QTableWidgetItem);
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    if (QTableWidgetItem *i = item(row - 1, col))
        i->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

double Txygrid::getvalues(int col, int row) const
{
    bool ok = false;
    const double v = QLocale().toDouble(Cells(col, row).trimmed(), &ok);
    return ok ? v : 0;
}

void Txygrid::setvalues(int col, int row, double value)
{
    // Without this option 12345 could be written with a group separator, a character FilterKey may
    // refuse when typed.
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    SetCells(col, row, l.toString(value, 'g', 15));
}

void Txygrid::add(double x, double y, double z)
{
    // After Clear, the first add fills row 1 and the next grows the table to three rows and fills
    // row 2. Empty cells also read as 0, so a blank single row is reused too.
    if (!(RowCount() == 2 && getvalues(0, 1) == 0 && getvalues(1, 1) == 0))
        SetRowCount(RowCount() + 1);
    const int r = RowCount() - 1;
    setvalues(0, r, x);
    setvalues(1, r, y);
    if (colcount() == 3)
        setvalues(2, r, z);
}

void Txygrid::Clear()
{
    SetRowCount(2);
    SetCells(0, 1, "0");
    SetCells(1, 1, "0");
}

void Txygrid::RowInsert()
{
    // With no current cell Row() is 0, and the new row goes in at the top.
    const int r = std::max(1, Row());
    insertRow(r - 1);
}

void Txygrid::DeleteRow(int row)
{
    if (row < 1 || row >= RowCount())
        return;
    // Only text moves: deleting row 2 of a RowCount of 5 copies row 3 to 2 and row 4 to 3, then
    // drops the last row.
    for (int r = row; r < RowCount() - 1; ++r)
        for (int c = 0; c < std::min(3, colcount()); ++c)
            SetCells(c, r, Cells(c, r + 1));
    SetRowCount(RowCount() - 1);
}

void Txygrid::FillValues()
{
    for (int r = 1; r < RowCount(); ++r)
        for (int c = 0; c < colcount(); ++c)
            if (Cells(c, r).isEmpty())
                SetCells(c, r, "0");
}

void Txygrid::FitColumns()
{
    const int n = colcount();
    if (n <= 0)
        return;
    const int w = viewport()->width();
    // For a width of 302 and three columns, the first two get 301 / 3 = 100 and the last 100 - 2 =
    // 98. The sum stays below the viewport's width.
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, (w - 1) / n - (c == n - 1 ? w % n : 0));
}

void Txygrid::Normalise()
{
    // The tracked cell may have gone since it was noted, when rows or columns were removed. Text
    // that is no number, such as "1e", becomes 0 here, and "007" becomes 7.
    if (FTrackRow >= 1 && FTrackRow < RowCount() && FTrackCol < colcount())
        setvalues(FTrackCol, FTrackRow, getvalues(FTrackCol, FTrackRow));
    FTrackCol = std::max(0, Col());
    FTrackRow = std::max(1, Row());
}

bool Txygrid::FilterKey(int key, const QString &text, QWidget *editor)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (Col() == colcount() - 1 && Row() == RowCount() - 1) {
            if (editor) {
                // The typed text must reach the cell before the editor closes and the current cell
                // moves to the new row.
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            SetRowCount(RowCount() + 1);
            SetCurrentCell(0, RowCount() - 1);
            Normalise();
            return true;
        }
        QApplication::beep();
        return true;
    }
    if (key == Qt::Key_Tab) {
        // Runs before the base class moves on, so the tracked cell becomes the one being left and
        // is rewritten at the next Normalise.
        Normalise();
        return false;
    }
    if (text.isEmpty())
        return false;
    const QChar ch = text.at(0);
    // Codes below 32 pass so that control keys such as Backspace keep working.
    if (ch.unicode() < 32 || ch.isDigit() || ch == u'+' || ch == u'-' || ch == u'E' || ch == u'e' || ch == FDecimal)
        return false;
    QApplication::beep();
    return true;
}

void Txygrid::keyPressEvent(QKeyEvent *e)
{
    if (FilterKey(e->key(), e->text(), nullptr))
        return;
    QTableWidget::keyPressEvent(e);
}

bool Txygrid::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (FilterKey(k->key(), k->text(), qobject_cast<QWidget *>(watched)))
            return true;
    }
    return QTableWidget::eventFilter(watched, e);
}

void Txygrid::mousePressEvent(QMouseEvent *e)
{
    QTableWidget::mousePressEvent(e);
    // Compared after the base class has moved the current cell, so a press inside the tracked cell
    // leaves its text as it is.
    if (Col() != FTrackCol || Row() != FTrackRow)
        Normalise();
}

void Txygrid::resizeEvent(QResizeEvent *e)
{
    QTableWidget::resizeEvent(e);
    FitColumns();
}
