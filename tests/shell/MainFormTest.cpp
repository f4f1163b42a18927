#include <gtest/gtest.h>

#include "shell/MainForm.h"

TEST(MainForm, OpensTitledAndCloses)
{
    TMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Trellin3"));
    EXPECT_TRUE(form.close());
}
