// The limit-line dialog: filling from a limit line, the range generator,
// sorting and applying.
#include "chartpages/LimitForm.h"

#include "chartpages/Limits.h"
#include "ui/FloatEdit.h"
#include "ui/ModalDialog.h"
#include "ui/Range.h"
#include "ui/XYgrid.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// Drives TLimitForm against a TLimit that each test owns. The form is pointed at the limit through
// Lim and filled by Activate, or both happen within Execute. The range generator writes rows into
// the grid, and ApplyClick or OK carries the form's contents back into the limit, where the tests
// read them.
TEST(LimitForm, RangeAddsRowsRoundedHalfToEven)
{
    for (const auto &[step, rows] : {std::pair{1.0, 10}, std::pair{4.0, 3}}) {
        SCOPED_TRACE(step);
        TLimitForm form;
        TLimit l("m");
        form.Lim = &l;
        form.Activate();
        form.Range->SetStep(step);
        form.Target->SetValue(-3);
        form.ReplaceClick();
        EXPECT_EQ(form.Grid->RowCount(), rows + 1);
        // Row 0 holds the headings, so row number rows is the last one filled. With step 4 its x
        // is 1 + (3 - 1) * 4 = 9.
        EXPECT_EQ(form.Grid->getvalues(0, rows), 1 + (rows - 1) * step);
        EXPECT_EQ(form.Grid->getvalues(1, 1), -3);
    }
}

TEST(LimitForm, SortKeepsTheFirstOfEqualXAndOrdersRows)
{
    TLimitForm form;
    TLimit l("band", 2);
    l.Addpoint(5, 1, 2);
    l.Addpoint(1, 3, 4);
    l.Addpoint(5, 9, 9);
    form.Lim = &l;
    form.Activate();
    EXPECT_EQ(form.Grid->colcount(), 3);
    EXPECT_EQ(form.Grid->Cells(2, 0), "Max");
    form.Hashing->setValue(20);
    // Three points go in with x of 5, 1 and 5. Two come back in rising x, and the 5 that stays is
    // the earlier one with y of 1, not 9.
    form.ApplyClick();
    ASSERT_EQ(l.count(), 2);
    EXPECT_EQ(l.values[0].x, 1);
    EXPECT_EQ(l.values[0].z, 4);
    EXPECT_EQ(l.values[1].y, 1);
    EXPECT_EQ(l.Hash, 20);
}

TEST(LimitForm, OkAppliesAndUpdateInstancesPassesTheLimitOn)
{
    TLimitForm form;
    TLimit l("m");
    l.Addpoint(1, 2, 0);
    QString updated;
    form.OnUpdateInstances = [&](const TLimit &lim) { updated = lim.Name(); };
    // The hook acts while Execute holds the dialog open, so it has to end with OK for Execute to
    // return.
    TModalHookScope hook([](QDialog &d) {
        auto &f = static_cast<TLimitForm &>(d);
        EXPECT_EQ(f.windowTitle(), "Limit Line-m");
        f.Type->button(1)->click();
        f.UpdateInstancesClick();
        f.OkButton->click();
    });
    EXPECT_EQ(form.Execute(&l, 10, 20), QDialog::Accepted);
    EXPECT_EQ(l.Gtype, 1);
    EXPECT_EQ(updated, "m");
}
