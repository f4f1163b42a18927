// The range control: values, units and the change event.
#include "ui/Range.h"

#include "ui/FloatSpinEdit.h"

#include <gtest/gtest.h>

TEST(Range, ValuesUnitsAndChanges)
{
    Trange r;
    // Its rows are laid out: the box asks for the room they need, so a
    // dialog's layout never squeezes its fields shut.
    r.show();
    EXPECT_GE(r.sizeHint().height(), 3 * r.StartEdit()->sizeHint().height());
    EXPECT_GE(r.minimumSizeHint().height(), 3 * r.StartEdit()->minimumSizeHint().height());
    EXPECT_LT(r.StartEdit()->y(), r.StopEdit()->y());
    EXPECT_LT(r.StopEdit()->y(), r.StepEdit()->y());
    int changes = 0;
    r.OnChange = [&](Trange *sender) {
        EXPECT_EQ(sender, &r);
        ++changes;
    };
    r.StartEdit()->setText("0.0");
    changes = 0;
    r.SetStart(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(r.StartEdit()->text(), "1");
    r.SetStart(1);
    EXPECT_EQ(changes, 1); // the value shown already: no change
    r.SetStop(10);
    r.SetStep(0.5);
    EXPECT_EQ(r.Stop(), 10);
    EXPECT_EQ(r.Step(), 0.5);
    r.SetUnits("MHz");
    EXPECT_EQ(r.Units(), "MHz");
    r.StepEdit()->setText("abc");
    EXPECT_EQ(r.Step(), 0); // not a number: the field's minimum
}
