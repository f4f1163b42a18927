/*
 * Runs the text editor dialog on a three-line dataset twice, closed untouched and then with a line
 * appended, checking the result, the changed flag and the stored lines.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "data/Dataset.h"
#include "shell/EditForm.h"
#include "ui/ModalDialog.h"

#include <QPlainTextEdit>

TEST(EditForm, ReturnsWhetherTheTextWasEdited)
{
    std::unique_ptr<Tdataset> data = CreateDataset("SNP");
    ASSERT_NE(data, nullptr);
    data->Name = "amp";
    data->SetText({"! comment", "# GHz S MA R 50", "1 0.5 10"});
    // Cleared so that a set flag later can only come from Execute.
    data->changed = false;
    TEditForm form;
    QString caption;
    {
        TModalHookScope hook([&](QDialog &d) {
            caption = d.windowTitle();
            d.close();
        });
        EXPECT_FALSE(form.Execute(*data));
    }
    EXPECT_EQ(caption, QStringLiteral("amp"));
    EXPECT_FALSE(data->changed);
    EXPECT_EQ(data->text.Count(), 3);

    // appendPlainText starts a new paragraph, so the three lines become four.
    TModalHookScope edit([&](QDialog &) { form.Memo1->appendPlainText("2 0.4 20"); });
    EXPECT_TRUE(form.Execute(*data));
    EXPECT_TRUE(data->changed);
    EXPECT_EQ(data->text.Lines(), (QStringList{"! comment", "# GHz S MA R 50", "1 0.5 10", "2 0.4 20"}));
}
