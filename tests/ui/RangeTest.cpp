// The range control: values, units and the change event.
#include "ui/Range.h"

#include "ui/FloatSpinEdit.h"

#include <gtest/gtest.h>

TEST(Range, ValuesUnitsAndChanges)
{
    Trange r;
    EXPECT_EQ(r.width(), 185);
    EXPECT_EQ(r.height(), 165);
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
