// The XY value grid: adding points, rows, the key filter and column widths.
#include "ui/XYgrid.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(XYgrid, NewGridAndAdd)
{
    Txygrid g;
    // Row 0 holds the captions, so a new grid has one data row, row 1. Cells takes the column
    // first, then the row.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.colcount(), 2);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);
    // The first point fills the blank data row; only the second one adds a row.
    g.add(1, 2, 0);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 1), "1");
    EXPECT_EQ(g.Cells(1, 1), "2");
    g.add(3, 4, 0);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.getvalues(1, 2), 4);

    Txygrid zero;
    zero.add(0, 0, 0);
    zero.add(5, 6, 0);
    EXPECT_EQ(zero.RowCount(), 2); // a (0, 0) row is used again
    EXPECT_EQ(zero.Cells(0, 1), "5");

    Txygrid three;
    three.setColcount(3);
    // The third value goes to column 2, which this grid has since setColcount.
    three.add(1, 2, 5);
    EXPECT_EQ(three.Cells(2, 1), "5");
}

TEST(XYgrid, ClearInsertDeleteFill)
{
    Txygrid g;
    for (int i = 1; i <= 3; ++i)
        g.add(i, 10 * i, 0);
    EXPECT_EQ(g.RowCount(), 4);
    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(0, 1), "2");
    EXPECT_EQ(g.Cells(0, 2), "3");
    g.SetCurrentCell(0, 2);
    // The empty row goes in at the current row, so the 3 moves from row 2 to row 3.
    g.RowInsert();
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.Cells(0, 2), "");
    EXPECT_EQ(g.Cells(0, 3), "3");
    // Only the inserted row had blank cells; they become "0".
    g.FillValues();
    EXPECT_EQ(g.Cells(1, 2), "0");
    g.Clear();
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(0, 1), "0");
    g.SetLeftcaption("X value");
    g.SetRightcaption("Limit");
    EXPECT_EQ(g.Leftcaption(), "X value");
    EXPECT_EQ(g.Cells(1, 0), "Limit");
}

TEST(XYgrid, KeyFilterAndEnterInTheLastCell)
{
    Txygrid g;
    g.show();
    g.SetCells(0, 1, "7");
    QTest::keyClick(&g, Qt::Key_X); // beeps, nothing typed
    EXPECT_EQ(g.Cells(0, 1), "7");
    QTest::keyClick(&g, Qt::Key_Return); // not the bottom-right cell: swallowed
    EXPECT_EQ(g.RowCount(), 2);

    g.SetCells(1, 1, "0");
    g.SetCurrentCell(1, 1);
    // item() takes the row first and does not count the caption row, so grid cell (1, 1) is item
    // (0, 1).
    g.editItem(g.item(0, 1));
    auto *editor = g.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The filter drops the x and the space, and the rest still forms a number.
    QTest::keyClicks(editor, "1x e-3");
    EXPECT_EQ(editor->text(), "1e-3");
    // Return in the bottom-right cell stores the text, adds a row and moves to that row's first
    // column.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.getvalues(1, 1), 0.001);
}

TEST(XYgrid, TrackedCellIsRewrittenAsANumberOnTab)
{
    Txygrid g;
    g.show();
    g.SetCells(0, 1, "abc");
    g.SetCurrentCell(0, 1);
    // Leaving the cell turns its text into a number, and text that is no number becomes 0.
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_EQ(g.Cells(0, 1), "0");
}

TEST(XYgrid, ColumnWidthsShareTheClientWidth)
{
    Txygrid g;
    g.resize(400, 200);
    g.show();
    const int w = g.viewport()->width();
    EXPECT_EQ(g.columnWidth(0), (w - 1) / 2);
    // Both parities leave 2 pixels free: a width of 397 gives 198 and 197, a width of 398 gives
    // 198 and 198.
    EXPECT_EQ(g.columnWidth(1), (w - 1) / 2 - w % 2);
}
